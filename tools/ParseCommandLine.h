// The command lines of the programs beside `tarvel` (gen-data, the
// benchmarks), read with CLI11 and ending as `tarvel` ends.
#ifndef TARVEL_TOOLS_PARSECOMMANDLINE_H
#define TARVEL_TOOLS_PARSECOMMANDLINE_H

#include <CLI/CLI.hpp>
#include <optional>

namespace tool {

// Parses argc/argv with app. Returns the exit status to stop with: 0 after
// --help (printed on standard output), 2 for bad usage (CLI11's message on
// standard error); none to go on.
inline std::optional<int> ParseOrStop(CLI::App& app, int argc, const char* const* argv) {
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return app.exit(error) == 0 ? 0 : 2;
    }
    return std::nullopt;
}

}  // namespace tool

#endif
