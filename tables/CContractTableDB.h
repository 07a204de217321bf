// CContractTableDB: what the price contract and purchase contract tables
// share. Both key their contracts the same way (key 1: customer number, item
// code, unit; key 2: chain code, item code, unit), both take delete lines of
// the same shape, and both skip a malformed update line and go on with the
// next one instead of ending the run.
#ifndef TARVEL_TABLES_CCONTRACTTABLEDB_H
#define TARVEL_TABLES_CCONTRACTTABLEDB_H

#include <string>
#include <string_view>

#include "tables/CFixedRecordDB.h"

class CContractTableDB : public CFixedRecordDB {
  public:
    static constexpr int kCustomerKey = 1;  // customer number (6), item code (12), unit (3)
    static constexpr int kChainKey = 2;     // chain code (4), item code (12), unit (3)

    // Deletes the contracts named by the text of a delete line: chain code
    // (columns 0-3), customer number (4-9), item code and unit (10-24); a
    // shorter text counts as blank-padded. With a chain code, every contract
    // of that chain for the item unit goes, group contracts included;
    // otherwise every contract of that customer for the item unit. A text
    // that names neither a chain nor a customer deletes nothing. Returns 0
    // also when no contract matched; otherwise the failing status.
    int DeleteByLineText(std::string_view text);

  protected:
    using CFixedRecordDB::CFixedRecordDB;

    // Where a contract record holds its customer number and the key that a
    // chain-level (or group-level) lookup reads.
    struct PartyKey {
        int keyNumber;
        int keyOffset;  // of the key's bytes in the record
        int keyLength;
        int customerOffset;
    };
    // Reads into image the first record whose key equals m_key (the caller
    // filled it for key.keyNumber) among those without a customer number: a
    // contract of a single customer that happens to carry the chain (or
    // group) code never stands for the chain. 0, 4 none, 22 a record of the
    // wrong length, 3 table not open.
    int ReadPartyContract(const PartyKey& key, uint8_t* image);

    // Reads one update line as ReadLine does and applies a delete line with
    // DeleteByLineText, adding deleteFailure (a format taking the status and
    // the line's text) when that fails. True when line holds a record line,
    // for the caller to apply.
    bool ReadRecordLine(char firstChar, int deleteKeyChars, const char* deleteFailure,
                        std::string& line);

  private:
    enum class LineKind {
        kDelete,   // line holds the key text of a delete line
        kRecord,   // line holds a whole record line
        kSkipped,  // malformed: reported, and the file is positioned after it
    };
    // Reads the rest of one update line beginning with firstChar into line
    // (without its newline). A newline right after deleteKeyChars characters
    // makes a delete line; a newline exactly at GetUpdateLineLength() - 1 a
    // record line. Any other line adds "Invalid Record Format at offset %ld"
    // and is passed over through its newline (a line that ends early gives
    // back what it read of the next line), so the run goes on.
    LineKind ReadLine(char firstChar, int deleteKeyChars, std::string& line);
};

#endif
