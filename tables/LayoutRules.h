// Rules that the contract, special, deviated cost and allowance tables add to
// the shared layout walkers:
//
// - Their text fields are stored upper case and blank-padded, so that a key
//   built from blank-padded text finds a record whatever way it was written
//   (from an update line, whose fields arrive at full width, or from a
//   record object holding shorter text).
// - A date text in their update lines is either blank (no date) or a full
//   month/day/year; anything else rejects the line.
// - Their export lines end with one newline.
#ifndef TARVEL_TABLES_LAYOUTRULES_H
#define TARVEL_TABLES_LAYOUTRULES_H

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/CFile.h"
#include "platform/recman/RecordManager.h"
#include "store/DateText.h"
#include "store/FieldLayout.h"
#include "store/UpdateLineError.h"
#include "tables/KeyText.h"

namespace tables {

// Encodes record over image (as store::Encode) and then pads every text
// field with blanks in place of zero bytes.
template <class T>
void EncodePadded(std::span<const store::ImageField<T>> fields, T& record, uint8_t* image) {
    store::Encode<T>(fields, record, image);
    tables::BlankPadTexts<T>(fields, image);
}

// Throws CUpdateLineError when a date column of line (for this version) holds
// text that is neither blank nor a convertible month/day/year date; call it
// before store::Parse so that no half-read date reaches a record.
template <class T>
void RejectIncompleteDates(std::span<const store::LineField<T>> fields, std::string_view line,
                           int version) {
    for (const store::LineField<T>& f : fields) {
        if (f.kind != store::Col::kDate || version < f.firstVersion || version > f.lastVersion)
            continue;
        if (f.column + static_cast<size_t>(f.width) > line.size()) continue;
        std::string_view text = line.substr(f.column, f.width);
        int64_t value = 0;
        if (store::ParseDate(text, &value) != store::DateParse::kOk)
            throw CUpdateLineError("Invalid date " + CString(std::string(text)));
    }
}

// Writes the export line of record and its newline to file: 0, or 2 (I/O
// error) when the file cannot be written.
template <class T>
int WriteExportLine(std::span<const store::ExportField<T>> fields, T& record, CFile* file) {
    std::string line = store::Format<T>(fields, record);
    line += '\n';
    if (!file || !file->Write(line.data(), static_cast<unsigned>(line.size())))
        return recman::kIoError;
    return 0;
}

}  // namespace tables

#endif
