/*
 * Serves the price book route. The handler turns the path's customer and the query parameters into
 * a selection, refreshes the library's parameters and has PlanBook check and plan the book. Only
 * then does it hand httplib a content provider that prices the planned lines one by one and
 * streams them. Every refusal happens before the provider is set, so a client gets either an error
 * body or a stream. The plan is shared with the provider because the provider runs after the
 * handler has returned.
 */
#include "tools/serve/PriceBookRoute.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tools/Json.h"
#include "tools/LinePricing.h"
#include "tools/desk/BookSelection.h"
#include "tools/desk/PriceBook.h"
#include "tools/serve/ErrorReply.h"
#include "tools/serve/ParameterRefresh.h"

namespace serve {

namespace {

// A query or path text of at most width bytes without control characters.
bool TextOk(const std::string& text, std::size_t width) {
    // Length is counted in bytes. An empty text is refused, as is one over width, and bytes below
    // 0x20 and DEL count as control characters.
    if (text.empty() || text.size() > width) return false;
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    return true;
}

// Reads the selection from the request; false with error for a bad one.
bool ReadSelection(const httplib::Request& request, desk::BookSelection& selection,
                   FieldError& error) {
    // The route's capture group, which is one path segment with no slash in it.
    const std::string customer = request.matches[1];
    if (!TextOk(customer, 6)) {
        error = {"bad_value", "customer",
                 "customer must be 1 to 6 bytes without control characters"};
        return false;
    }
    selection.customers = {customer};
    for (const auto& [name, value] : request.params) {
        // Width 0 marks a name this route does not know. "productLine=ABC" is a known name but is
        // refused, since its 3 bytes are over the limit of 2.
        std::size_t width = name == "item"          ? 12
                            : name == "productLine" ? 2
                            : name == "category"    ? 5
                                                    : 0;
        if (width == 0) {
            error = {"unknown_field", name, name + " is no parameter of a price book"};
            return false;
        }
        if (!TextOk(value, width)) {
            error = {"bad_value", name,
                     name + " must be 1 to " + std::to_string(width) +
                         " bytes without control characters"};
            return false;
        }
        // item may repeat and each value is kept; a repeated productLine or category keeps the
        // last value read.
        if (name == "item")
            selection.items.push_back(value);
        else if (name == "productLine")
            selection.productLine = value;
        else
            selection.category = value;
    }
    return true;
}

std::string BookLineJson(const desk::BookLine& line, const desk::BookPlan& plan) {
    std::vector<std::pair<std::string, std::string>> fields = {
        {"customer", line.customer},
        {"item", line.unit->item},
        {"unit", line.unit->unit},
        {"description", line.unit->description},
    };
    // A line whose item unit was not found keeps only its identifying fields and names the error,
    // so the stream goes on.
    if (line.priced.status != 0) {
        fields.emplace_back("error", "no_item_unit");
        return tool::JsonObject(fields) + "\n";
    }
    for (auto& field : tool::OutputFields(line.priced.block)) fields.push_back(std::move(field));
    fields.emplace_back("method", desk::MethodName(line, plan));
    fields.emplace_back("margin", tool::Amount(line.margin));
    fields.emplace_back("questioned", line.questioned ? "1" : "0");
    return tool::JsonObject(fields) + "\n";
}

void PriceBookHandler(const httplib::Request& request, httplib::Response& response,
                      Metrics& metrics) {
    desk::BookSelection selection;
    FieldError error;
    if (!ReadSelection(request, selection, error)) return Refuse(response, 400, error, metrics);
    auto plan = std::make_shared<desk::BookPlan>();
    // Refreshed before planning, so the plan and the prices come from the tables as they are now.
    RefreshParametersIfChanged();
    std::string problem = desk::PlanBook(selection, plan.get());
    if (!problem.empty()) return Refuse(response, 404, {"not_found", "", problem}, metrics);

    response.set_chunked_content_provider(
        "application/x-ndjson", [plan, &metrics](std::size_t, httplib::DataSink& sink) {
            // Lines go out in chunks of about 16 KiB, each as soon as it is full.
            constexpr std::size_t kChunk = 16 << 10;
            desk::BookOptions options;
            // The whole book is priced in one provider call; the offset argument is not used.
            std::size_t count = plan->LineCount(), priced = 0;
            std::string chunk;
            bool written = true;
            // When a write fails the loop still advances priced, so the count includes the lines
            // of the chunk the client never got.
            for (; priced < count && written; ++priced) {
                chunk += BookLineJson(desk::PriceBookLine(*plan, priced, options), *plan);
                // A chunk goes out once it reaches 16384 bytes, or at the last line, so a one-line
                // book is written at once.
                if (chunk.size() >= kChunk || priced + 1 == count) {
                    written = sink.write(chunk.data(), chunk.size());
                    chunk.clear();
                }
            }
            metrics.CountLines(priced);
            if (!written) return false;  // the client went away
            sink.done();
            return true;
        });
}

}  // namespace

void AddPriceBookRoute(httplib::Server& server, Metrics& metrics) {
    server.Get(R"(/v1/customers/([^/]+)/price-book)",
               [&metrics](const httplib::Request& request, httplib::Response& response) {
                   PriceBookHandler(request, response, metrics);
               });
}

}  // namespace serve
