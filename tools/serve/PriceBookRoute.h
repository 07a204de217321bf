// GET /v1/customers/{customer}/price-book: a customer's price book, streamed
// as it is priced, one JSON object a line (application/x-ndjson), item units
// by item number and unit:
//
//   {"customer":..,"item":..,"unit":..,"description":..,
//    <the fields of `tarvel price --json`>,"method":..,"margin":..,"questioned":"0"|"1"}
//
// Query parameters narrow the item units: productLine, category, and item
// (repeated for several). Any other parameter is refused (400
// unknown_field); a customer that does not exist or a selection that leaves
// no item unit is answered 404 not_found before anything is streamed.
#ifndef TARVEL_TOOLS_SERVE_PRICEBOOKROUTE_H
#define TARVEL_TOOLS_SERVE_PRICEBOOKROUTE_H

#include <httplib.h>

#include "tools/serve/Metrics.h"

namespace serve {

// The route's pattern, as the metrics label it.
inline constexpr const char* kPriceBookRoute = "/v1/customers/{customer}/price-book";

void AddPriceBookRoute(httplib::Server& server, Metrics& metrics);

}  // namespace serve

#endif
