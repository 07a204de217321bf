/*
 * Builds the one-line JSON error body of a refused request and sends it, counting each refusal by
 * its kind.
 */
#include "tools/serve/ErrorReply.h"

#include <string>
#include <utility>
#include <vector>

#include "tools/Json.h"

namespace serve {

std::string ErrorBody(const FieldError& error) {
    std::vector<std::pair<std::string, std::string>> fields = {{"error", error.kind}};
    // An empty field leaves the member out, blaming the body as a whole.
    if (!error.field.empty()) fields.emplace_back("field", error.field);
    fields.emplace_back("message", error.message);
    return tool::JsonObject(fields) + "\n";
}

void Refuse(httplib::Response& response, int status, const FieldError& error, Metrics& metrics) {
    response.status = status;
    response.set_content(ErrorBody(error), "application/json");
    metrics.CountError(error.kind);
}

}  // namespace serve
