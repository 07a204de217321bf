/*
 * Reads every record of a named table. FindTable gives its layout, a fresh CBtrieveDB opens the
 * file, and each record is stepped into a zeroed buffer and described as member name and value
 * pairs. The visitor reads those pairs through RecordFields, which trims trailing padding.
 */
#include "tools/desk/TableRecords.h"

#include <cctype>
#include <cstdlib>
#include <memory>
#include <vector>

namespace desk {

namespace {

// Trims only the end, removing the spaces and NULs that pad fixed-width fields.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
    return text;
}

}  // namespace

std::string RecordFields::Text(std::string_view member) const {
    for (const auto& [name, value] : m_fields)
        if (name == member) return std::string(Trimmed(value));
    return "";
}

double RecordFields::Number(std::string_view member) const {
    std::string text = Text(member);
    // "true" reads as 1; any other text goes through strtod, so blank or non-numeric text gives 0.
    if (text == "true") return 1;
    return std::strtod(text.c_str(), nullptr);
}

std::string KeyText(std::string_view text) {
    std::string key(Trimmed(text));
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return key;
}

int ForEachRecord(std::string_view fileName,
                  const std::function<void(const RecordFields&)>& visit) {
    const TableInfo* info = FindTable(fileName);
    if (!info) return recman::kFileNotFound;
    std::unique_ptr<CBtrieveDB> table = info->make();
    const int rc = table->Open(info->fileName);
    if (rc != 0) return rc;
    return ForEachRecord(*table, *info, visit);
}

int ForEachRecord(CBtrieveDB& table, const TableInfo& info,
                  const std::function<void(const RecordFields&)>& visit) {
    std::vector<uint8_t> image(info.maxRecordLength);
    for (bool first = true;; first = false) {
        std::fill(image.begin(), image.end(), uint8_t{0});
        // Reset each time because the step call writes back the length it read.
        uint16_t length = info.maxRecordLength;
        const int rc =
            first ? table.StepFirst(image.data(), &length) : table.StepNext(image.data(), &length);
        // End of file ends the walk with 0; any other error stops it with that status.
        if (rc == recman::kEndOfFile) return 0;
        if (rc != 0) return rc;
        visit(RecordFields(info.describe(image.data(), length)));
    }
}

}  // namespace desk
