// Order lines as callers of the service send them: JSON objects with the
// fields of `tarvel price`, checked field by field.
//
//   {"customer": "C00001", "item": "100200", "unit": "CS",
//    "lastPrice": 39.0, "lastCost": 26.0, "lastPriceCode": "M1",
//    "lastMargin": false, "altCost": false, "explain": false}
//
// customer, item and unit are required; the rest are optional with the
// defaults of `tarvel price` (0, blank, false). Texts are at most as long as
// their fields (6, 12, 3 and 4 bytes) and hold no control characters; amounts
// are JSON numbers that a 32-bit float holds; flags are JSON booleans. Any
// other member is refused.
#ifndef TARVEL_TOOLS_SERVE_LINEFIELDS_H
#define TARVEL_TOOLS_SERVE_LINEFIELDS_H

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "tools/LinePricing.h"

namespace serve {

// Why a request was refused: the kind (a word a client may test, and the
// label of the error counter), the field it concerns ("" for the whole body;
// "lines[3].item" inside a batch) and a sentence for a person.
struct FieldError {
    std::string
        kind;  // bad_json, wrong_type, missing_field, unknown_field, bad_value, too_many_lines
    std::string field;
    std::string message;
};

// One order line to price and whether its trace is asked for.
struct LineAsk {
    tool::LineRequest request;
    bool explain = false;
};

// Parses body as one JSON value. False, with error (kind bad_json), when it is
// no JSON text.
bool ParseBody(const std::string& body, nlohmann::json& value, FieldError& error);

// Reads one order line object. prefix is put before the field names in error
// ("lines[3]."). False, with error naming the first bad field, when value is
// no object, lacks a required field, has one of a wrong type or value, or has
// a member this format does not know.
bool ReadLine(const nlohmann::json& value, const std::string& prefix, LineAsk& line,
              FieldError& error);

// Reads a batch: {"lines": [LINE, ...]} with at most maxLines lines. False,
// with error, as ReadLine, or kind too_many_lines for field "lines".
bool ReadBatch(const nlohmann::json& value, std::size_t maxLines, std::vector<LineAsk>& lines,
               FieldError& error);

}  // namespace serve

#endif
