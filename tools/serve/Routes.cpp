/*
 * Registers the service's handlers and maps request paths to the route labels the metrics use.
 * Both pricing handlers validate the whole body through LineFields before anything is priced, then
 * refresh the library's parameters and price. A bad body is refused with 400 and prices nothing.
 * RouteOf limits the labels to the fixed endpoints, the price book pattern and "other".
 */
#include "tools/serve/Routes.h"

#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "tools/Json.h"
#include "tools/LinePricing.h"
#include "tools/Params.h"
#include "tools/serve/ErrorReply.h"
#include "tools/serve/LineFields.h"
#include "tools/serve/ParameterRefresh.h"
#include "tools/serve/PriceBookRoute.h"

namespace serve {

namespace {

constexpr const char* kJson = "application/json";

const char* const kRoutes[] = {"/v1/price", "/v1/prices", "/v1/params", "/health", "/metrics"};

tool::PricedLine Price(const LineAsk& line) { return tool::PriceLine(line.request, line.explain); }

FieldError NoItemUnit(const tool::LineRequest& request) {
    return {"no_item_unit", "unit",
            "no item unit " + request.item + " " + request.unit + " (DefaultPrice returned -1)"};
}

void PriceOne(const httplib::Request& request, httplib::Response& response, Metrics& metrics) {
    nlohmann::json body;
    FieldError error;
    LineAsk line;
    // ReadLine runs only when the body parsed; error holds whichever step failed.
    if (!ParseBody(request.body, body, error) || !ReadLine(body, "", line, error))
        return Refuse(response, 400, error, metrics);
    RefreshParametersIfChanged();
    tool::PricedLine priced = Price(line);
    // Counted even when the line has no item unit and the answer is 404.
    metrics.CountLines(1);
    if (priced.status != 0) return Refuse(response, 404, NoItemUnit(line.request), metrics);
    response.set_content(tool::JsonObject(tool::PricedFields(priced, line.explain)) + "\n", kJson);
}

void PriceMany(const httplib::Request& request, httplib::Response& response,
               const ServeSettings& settings, Metrics& metrics) {
    nlohmann::json body;
    FieldError error;
    std::vector<LineAsk> lines;
    // ReadBatch checks every line and the line limit before any line is priced.
    if (!ParseBody(request.body, body, error) || !ReadBatch(body, settings.maxLines, lines, error))
        return Refuse(response, 400, error, metrics);
    RefreshParametersIfChanged();
    std::string out = "{\"lines\":[";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out += ',';
        tool::PricedLine priced = Price(lines[i]);
        // A line without its item unit becomes an error object in its place. The other lines are
        // still priced and the reply stays 200.
        if (priced.status == 0) {
            out += tool::JsonObject(tool::PricedFields(priced, lines[i].explain));
        } else {
            FieldError missing = NoItemUnit(lines[i].request);
            // Names the line by its index in the request, so the third line gives "lines[2].unit".
            missing.field = "lines[" + std::to_string(i) + "].unit";
            std::string object = ErrorBody(missing);
            // Removed so the object can sit inside the array.
            object.pop_back();  // its line end
            out += object;
        }
    }
    out += "]}\n";
    metrics.CountLines(lines.size());
    response.set_content(out, kJson);
}

void Params(httplib::Response& response) {
    RefreshParametersIfChanged();
    response.set_content(tool::JsonObject(tool::LoadedParameters()) + "\n", kJson);
}

}  // namespace

std::string RouteOf(const std::string& path) {
    for (const char* route : kRoutes)
        if (path == route) return route;
    constexpr std::string_view kCustomers = "/v1/customers/", kBook = "/price-book";
    // The price book label needs one non-empty customer segment. "/v1/customers/C00001/price-book"
    // matches. "/v1/customers//price-book" is 25 bytes, not more than 14 plus 11, and
    // "/v1/customers/a/b/price-book" has a slash before the suffix, so both of these are "other".
    if (path.size() > kCustomers.size() + kBook.size() && path.rfind(kCustomers, 0) == 0 &&
        path.compare(path.size() - kBook.size(), kBook.size(), kBook) == 0 &&
        path.find('/', kCustomers.size()) == path.size() - kBook.size())
        return kPriceBookRoute;
    return "other";
}

void AddRoutes(httplib::Server& server, const ServeSettings& settings, Metrics& metrics) {
    server.Post("/v1/price",
                [&metrics](const httplib::Request& request, httplib::Response& response) {
                    PriceOne(request, response, metrics);
                });
    server.Post("/v1/prices", [&settings, &metrics](const httplib::Request& request,
                                                    httplib::Response& response) {
        PriceMany(request, response, settings, metrics);
    });
    server.Get("/v1/params",
               [](const httplib::Request&, httplib::Response& response) { Params(response); });
    AddPriceBookRoute(server, metrics);
    server.Get("/health", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("{\"status\":\"ok\"}\n", kJson);
    });
    server.Get("/metrics", [&metrics](const httplib::Request&, httplib::Response& response) {
        response.set_content(metrics.Render(), "text/plain; version=0.0.4");
    });
}

}  // namespace serve
