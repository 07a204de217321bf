// The style sheet and the scripts of the desk's HTML pages.
#ifndef TARVEL_TOOLS_DESK_PAGEASSETS_H
#define TARVEL_TOOLS_DESK_PAGEASSETS_H

namespace desk {

// Screen and print style.
extern const char* const kPageStyle;
// Runs first: records script errors and console errors before anything
// else can raise one.
extern const char* const kErrorHook;
// Builds the page from the JSON in <script id="report-data">: facts, charts
// (Chart.js, which must be loaded before it) and tables (sort, filter,
// details on demand); then sets data-charts and data-errors on <body>.
extern const char* const kPageScript;

}  // namespace desk

#endif
