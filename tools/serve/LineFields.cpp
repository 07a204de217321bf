/*
 * Turns a JSON request body into order line requests, stopping at the first problem with a
 * FieldError that gives its kind, field and message. ParseBody makes the JSON value. ReadBatch
 * checks the batch object and its lines array, then reads each element through ReadLine with a
 * prefix such as "lines[2].", while a single line is read with an empty prefix. ReadLine hands
 * each member to ReadMember, which finds it in kTextFields, in kAmountFields or among the flags,
 * and stores it through a member pointer into the line's request.
 */
#include "tools/serve/LineFields.h"

#include <cfloat>
#include <cmath>
#include <nlohmann/json.hpp>

namespace serve {

namespace {

using nlohmann::json;

FieldError Refuse(std::string kind, std::string field, std::string message) {
    return {std::move(kind), std::move(field), std::move(message)};
}

// The text members of a line and the width of the request block field each fills.
struct TextField {
    const char* name;
    // width bounds the byte length, not the character count, since ReadText compares given.size().
    std::size_t width;
    // A required field must be present and hold more than spaces.
    bool required;
    std::string tool::LineRequest::*member;
};

// clang-format off
constexpr TextField kTextFields[] = {
    {"customer", 6, true, &tool::LineRequest::customer},
    {"item", 12, true, &tool::LineRequest::item},
    {"unit", 3, true, &tool::LineRequest::unit},
    {"lastPriceCode", 4, false, &tool::LineRequest::lastPriceCode},
};
// clang-format on

struct AmountField {
    const char* name;
    float tool::LineRequest::*member;
};

constexpr AmountField kAmountFields[] = {
    {"lastPrice", &tool::LineRequest::lastPrice},
    {"lastCost", &tool::LineRequest::lastCost},
};

bool ReadText(const json& value, const TextField& field, const std::string& name, std::string& text,
              FieldError& error) {
    if (!value.is_string()) {
        error = Refuse("wrong_type", name, name + " must be a string");
        return false;
    }
    const std::string& given = value.get_ref<const std::string&>();
    // Longer text is refused, not cut: with width 6, a customer of 7 bytes fails.
    if (given.size() > field.width) {
        error = Refuse("bad_value", name,
                       name + " is longer than " + std::to_string(field.width) + " bytes");
        return false;
    }
    for (char c : given) {
        unsigned char byte = static_cast<unsigned char>(c);
        // Space and bytes 0x80 and up pass, so UTF-8 text goes through byte for byte; only C0
        // controls and DEL are refused.
        if (byte < 0x20 || byte == 0x7F) {
            error = Refuse("bad_value", name, name + " holds a control character");
            return false;
        }
    }
    // find_first_not_of gives npos both for "" and for all spaces, so both count as empty; an
    // optional field such as lastPriceCode may be either.
    if (field.required && given.find_first_not_of(' ') == std::string::npos) {
        error = Refuse("bad_value", name, name + " is empty");
        return false;
    }
    text = given;
    return true;
}

bool ReadAmount(const json& value, const std::string& name, float& amount, FieldError& error) {
    if (!value.is_number()) {
        error = Refuse("wrong_type", name, name + " must be a number");
        return false;
    }
    double number = value.get<double>();
    // Checking against FLT_MAX keeps the cast below in range; 1e39, for one, is refused, while
    // very small values may round to zero.
    if (!std::isfinite(number) || std::fabs(number) > FLT_MAX) {
        error = Refuse("bad_value", name, name + " is out of range");
        return false;
    }
    amount = static_cast<float>(number);
    return true;
}

bool ReadFlag(const json& value, const std::string& name, bool& flag, FieldError& error) {
    if (!value.is_boolean()) {
        error = Refuse("wrong_type", name, name + " must be true or false");
        return false;
    }
    flag = value.get<bool>();
    return true;
}

// Reads one member of a line object; false with error for a bad value or a
// member no line has.
bool ReadMember(const std::string& key, const json& value, const std::string& prefix, LineAsk& line,
                FieldError& error) {
    // name is the full path used in errors: prefix "lines[0]." and key "item" give
    // "lines[0].item".
    std::string name = prefix + key;
    for (const TextField& field : kTextFields)
        if (key == field.name)
            return ReadText(value, field, name, line.request.*field.member, error);
    for (const AmountField& field : kAmountFields)
        if (key == field.name) return ReadAmount(value, name, line.request.*field.member, error);
    if (key == "lastMargin") return ReadFlag(value, name, line.request.lastMargin, error);
    if (key == "altCost") return ReadFlag(value, name, line.request.altCost, error);
    if (key == "explain") return ReadFlag(value, name, line.explain, error);
    // Unknown keys are refused rather than ignored, so a misspelt field cannot pass unnoticed.
    error = Refuse("unknown_field", name, name + " is no field of an order line");
    return false;
}

}  // namespace

bool ParseBody(const std::string& body, json& value, FieldError& error) {
    try {
        value = json::parse(body);
        return true;
    } catch (const json::parse_error& e) {
        error = Refuse("bad_json", "",
                       "the body is no JSON text (at byte " + std::to_string(e.byte) + ")");
        return false;
    }
}

bool ReadLine(const json& value, const std::string& prefix, LineAsk& line, FieldError& error) {
    // The prefix ends in a dot, which is dropped: "lines[3]." becomes "lines[3]", while an empty
    // prefix makes the message name the body.
    std::string where = prefix.empty() ? "" : prefix.substr(0, prefix.size() - 1);
    if (!value.is_object()) {
        error = Refuse("wrong_type", where,
                       (where.empty() ? std::string("the body") : where) + " must be an object");
        return false;
    }
    // Resetting first lets omitted members keep LineAsk's defaults, with nothing left over from an
    // earlier read.
    line = LineAsk{};
    for (const auto& [key, member] : value.items())
        if (!ReadMember(key, member, prefix, line, error)) return false;
    // Required fields are checked only after every member is read, so a bad value is reported
    // ahead of a missing field.
    for (const TextField& field : kTextFields)
        if (field.required && !value.contains(field.name)) {
            std::string name = prefix + field.name;
            error = Refuse("missing_field", name, name + " is required");
            return false;
        }
    return true;
}

bool ReadBatch(const json& value, std::size_t maxLines, std::vector<LineAsk>& lines,
               FieldError& error) {
    if (!value.is_object()) {
        error = Refuse("wrong_type", "", "the body must be an object");
        return false;
    }
    for (const auto& [key, member] : value.items())
        if (key != "lines") {
            error = Refuse("unknown_field", key, key + " is no field of a batch");
            return false;
        }
    auto found = value.find("lines");
    if (found == value.end()) {
        error = Refuse("missing_field", "lines", "lines is required");
        return false;
    }
    if (!found->is_array()) {
        error = Refuse("wrong_type", "lines", "lines must be an array");
        return false;
    }
    // The count is checked before any line is read, so an oversized batch costs no work per line.
    if (found->size() > maxLines) {
        error = Refuse("too_many_lines", "lines",
                       "lines holds more than " + std::to_string(maxLines) + " order lines");
        return false;
    }
    // On a failing element, the lines read before it stay filled and the error names that
    // element's index.
    lines.assign(found->size(), LineAsk{});
    for (std::size_t i = 0; i < found->size(); ++i)
        if (!ReadLine((*found)[i], "lines[" + std::to_string(i) + "].", lines[i], error))
            return false;
    return true;
}

}  // namespace serve
