// The JSON body of every refused or failed request:
//
//   {"error":"KIND","field":"NAME","message":"TEXT"}
//
// KIND is a word a client may test (bad_json, wrong_type, missing_field,
// unknown_field, bad_value, too_many_lines, too_large, unauthorized,
// not_found, method_not_allowed, no_item_unit, bad_request, internal); field
// names the offending request field and is left out when the body as a whole
// is at fault.
#ifndef TARVEL_TOOLS_SERVE_ERRORREPLY_H
#define TARVEL_TOOLS_SERVE_ERRORREPLY_H

#include <httplib.h>

#include "tools/serve/LineFields.h"
#include "tools/serve/Metrics.h"

namespace serve {

// error as its JSON body, one line.
std::string ErrorBody(const FieldError& error);

// Answers the request with status and error's body, and counts the error.
void Refuse(httplib::Response& response, int status, const FieldError& error, Metrics& metrics);

}  // namespace serve

#endif
