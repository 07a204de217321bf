// The endpoints of the pricing service. Every body is JSON (one object and a
// line end) unless said otherwise; every refusal is an ErrorReply body.
//
//   POST /v1/price     one order line (LineFields.h) -> the object `tarvel price
//                      --json` prints for it; 404 no_item_unit when the item
//                      has no such unit
//   POST /v1/prices    {"lines":[LINE,...]} -> {"lines":[RESULT,...]}, a RESULT
//                      per line in order: the /v1/price object, or
//                      {"error":"no_item_unit",...}
//   GET  /v1/customers/{customer}/price-book
//                      the customer's price book, streamed (PriceBookRoute.h)
//   GET  /v1/params    the object `tarvel params --json` prints
//   GET  /health       {"status":"ok"}
//   GET  /metrics      the counters (Metrics.h), text/plain
//
// Nothing here writes to the data folder: the handlers only price and read.
#ifndef TARVEL_TOOLS_SERVE_ROUTES_H
#define TARVEL_TOOLS_SERVE_ROUTES_H

#include <httplib.h>

#include <string>

#include "tools/serve/Metrics.h"
#include "tools/serve/ServeSettings.h"

namespace serve {

// Registers every endpoint on server. settings and metrics outlive it.
void AddRoutes(httplib::Server& server, const ServeSettings& settings, Metrics& metrics);

// The route a request path belongs to, as the metrics label it: one of the
// endpoints above, or "other".
std::string RouteOf(const std::string& path);

}  // namespace serve

#endif
