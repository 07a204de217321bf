// Walks a table's records in physical order (step first, step next) and
// writes each as a text line through the table's ExportRecord.
#ifndef TARVEL_STORE_EXPORTSTEPPER_H
#define TARVEL_STORE_EXPORTSTEPPER_H

#include <cstdint>

class CBtrieveDB;
class CFile;

namespace store {

class ExportStepper {
  public:
    // Exports the first record (first) or the next one of table to file:
    // 0; 12 for a table without export; 9 at the end; 22 for a record whose
    // length is not the table's export length; else the step's or
    // ExportRecord's status. The first step also takes the table's record
    // count.
    int Step(CBtrieveDB& table, bool first, CFile* file);

    // The records exported since the first step.
    uint32_t Exported() const { return m_exported; }
    // The table's record count when the first step was taken.
    uint32_t RecordCount() const { return m_recordCount; }

  private:
    uint32_t m_recordCount = 0;
    uint32_t m_exported = 0;
};

}  // namespace store

#endif
