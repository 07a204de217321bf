/*
 * Exports a table one record per call, keeping the record count taken at the first step and the
 * number of records exported since.
 */
#include "store/ExportStepper.h"

#include <memory>

#include "store/CBtrieveDB.h"

namespace store {

int ExportStepper::Step(CBtrieveDB& table, bool first, CFile* file) {
    if (!table.CanExport()) return recman::kFileNotFound;
    if (first) {
        m_recordCount = table.GetRecordCount();
        m_exported = 0;
    }
    const int exportLength = table.GetExportLength();
    // Twice the export length leaves room for a longer record, which the length check below then
    // reports as wrong length.
    uint16_t size = static_cast<uint16_t>(2 * exportLength);
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[size]());
    int rc = first ? table.StepFirst(buffer.get(), &size) : table.StepNext(buffer.get(), &size);
    if (rc != 0) return rc;
    if (size != exportLength) return recman::kWrongLength;
    rc = table.ExportRecord(buffer.get(), file);
    ++m_exported;
    return rc;
}

}  // namespace store
