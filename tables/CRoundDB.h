// ROUND.DB: the rounding rules, each named by a one-character rounding code
// that item units refer to. A rule rounds a price to a multiple of its
// increment (in cents), up or to the nearest.
//
// Record (20 bytes):
//   0   1  rounding code, upper case (the key)
//   1  10  description
//   11  1  reserved
//   12  4  increment in cents, 32-bit signed
//   16  1  ceiling 'Y' (round up) or 'N' (to the nearest)
//   17  3  reserved
#ifndef TARVEL_TABLES_CROUNDDB_H
#define TARVEL_TABLES_CROUNDDB_H

#include <cstdint>

#include "store/CBtrieveDB.h"
#include "store/TableRegistry.h"
#include "tarvel/CObject.h"
#include "tarvel/CString.h"
#include "tarvel/Records.h"

class CRound : public CObject {
  public:
    char m_code = ' ';
    CString m_description;
    int32_t m_increment = 0;  // cents; 0 or less: no rule of increments
    BOOL m_bCeiling = 0;      // round up to the next multiple, else to the nearest
};

class CRoundDB : public CBtrieveDB {
  public:
    static constexpr int kRecordLength = 20;

    CString GetFileName() override { return "ROUND.DB"; }
    CString GetDisplayName() override { return "Rounding Info"; }
    int Create(const char* path) override;
    // 19: code, description, increment and sign, ceiling flag, newline. A
    // code and a newline delete the rule.
    int GetUpdateLineLength() override { return 19; }
    void ProcessUpdateRecord(char firstChar) override;
    // The update line (its newline included) that adds or changes record in an
    // update file of format version `version`: the inverse of the line layout.
    static std::string FormatUpdateLine(CRound& record, int version);

    // Codes are matched without regard to case.

    // Reads the rule of code. 0 fills rule; 4 no such rule; 3 table not
    // open; 22 a record that is not 20 bytes long. rule is unchanged on every
    // nonzero status.
    int GetRule(char code, CRound& rule);
    // Changes the stored rule of rule.m_code (reserved bytes keep their
    // values). 4 when there is no such rule (nothing written).
    int UpdateRule(CRound& rule);
    // Inserts rule; 5 when its code exists.
    int InsertRule(CRound& rule);
    // Deletes the rule of code; a missing rule is success (0).
    int DeleteRule(char code);

  private:
    void PutKey(char code);
};

// ROUND.DB in the table registry.
const TableInfo& RoundTableInfo();

#endif
