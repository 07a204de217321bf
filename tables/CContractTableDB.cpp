/*
 * Shared steps of the contract tables for update lines and party keys. ReadLine reads one delete
 * line or one full record line from the update file. ReadRecordLine applies a delete itself and
 * returns only record lines to the caller. DeleteByLineText builds the delete key from the line's
 * chain or customer columns plus the item and unit. ReadPartyContract starts at the key already in
 * m_key and walks forward to the first record of that key whose customer field is blank.
 */
#include "tables/CContractTableDB.h"

#include <algorithm>
#include <cstring>

#include "store/KeyBuffer.h"

namespace {

// The key text holds the chain in columns 0-3, the customer in 4-9, and the item and unit in
// 10-24.
constexpr int kChainWidth = 4;
constexpr int kCustomerWidth = 6;
constexpr int kItemUnitWidth = 15;

// Columns [column, column + width) of text, empty where text is shorter.
std::string_view Columns(std::string_view text, size_t column, size_t width) {
    // A short delete line gives empty views, and an empty view counts as blank.
    if (column >= text.size()) return {};
    return text.substr(column, width);
}

// Blank: only blanks or zero bytes.
bool IsBlank(std::string_view text) {
    // Zero bytes count as blank, as in a zero-filled buffer.
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\0'; });
}

}  // namespace

int CContractTableDB::DeleteByLineText(std::string_view text) {
    std::string_view chain = Columns(text, 0, kChainWidth);
    std::string_view customer = Columns(text, kChainWidth, kCustomerWidth);
    std::string_view itemUnit = Columns(text, kChainWidth + kCustomerWidth, kItemUnitWidth);
    // A nonblank chain takes precedence, and the customer columns are then ignored. When both are
    // blank, nothing is deleted and the result is 0.
    const bool byChain = !IsBlank(chain);
    if (!byChain && IsBlank(customer)) return 0;

    std::string_view party = byChain ? chain : customer;
    int partyWidth = byChain ? kChainWidth : kCustomerWidth;
    // The item and unit follow the party directly. A chain key is 4 + 15 = 19 bytes; a customer
    // key is 6 + 15 = 21 bytes.
    store::Put(m_key, partyWidth, party);
    store::Put(m_key + partyWidth, kItemUnitWidth, itemUnit);
    return DeleteEqual(byChain ? kChainKey : kCustomerKey);
}

int CContractTableDB::ReadPartyContract(const PartyKey& key, uint8_t* image) {
    uint8_t wanted[kKeyBufferLength];
    // The wanted key is copied before any read, so every later record is compared with the key
    // asked for, whatever the reads do to m_key.
    std::memcpy(wanted, m_key, sizeof wanted);
    auto customerOf = [&] {
        return std::string_view(reinterpret_cast<const char*>(image) + key.customerOffset,
                                kCustomerWidth);
    };
    int rc = ReadImage(recman::kGetEqual, key.keyNumber, image);
    // Records of the key whose customer field is filled are skipped. The first one with a blank
    // customer returns 0 with its image. End of file, or a record whose key bytes differ, becomes
    // kKeyNotFound. Any other status is returned as it is.
    while (rc == 0 && !IsBlank(customerOf())) {
        rc = ReadImage(recman::kGetNext, key.keyNumber, image);
        if (rc == recman::kEndOfFile ||
            (rc == 0 &&
             std::memcmp(image + key.keyOffset, wanted, static_cast<size_t>(key.keyLength)) != 0))
            rc = recman::kKeyNotFound;
    }
    return rc;
}

bool CContractTableDB::ReadRecordLine(char firstChar, int deleteKeyChars, const char* deleteFailure,
                                      std::string& line) {
    // Returns true only for a record line. Delete lines are applied here, and a failed delete adds
    // deleteFailure with its status and key text.
    switch (ReadLine(firstChar, deleteKeyChars, line)) {
        case LineKind::kSkipped:
            return false;
        case LineKind::kDelete: {
            int rc = DeleteByLineText(line);
            if (rc != 0) AddMessageF(deleteFailure, rc, line.c_str());
            return false;
        }
        case LineKind::kRecord:
            break;
    }
    return true;
}

CContractTableDB::LineKind CContractTableDB::ReadLine(char firstChar, int deleteKeyChars,
                                                      std::string& line) {
    const size_t length = static_cast<size_t>(GetUpdateLineLength());
    // The buffer is large enough for either a full line or a delete key with its newline.
    std::string text(std::max(length, static_cast<size_t>(deleteKeyChars) + 1), '\0');
    text[0] = firstChar;
    size_t have = 1 + ReadUpdateChars(text.data() + 1, static_cast<unsigned>(deleteKeyChars));
    size_t newline = std::string_view(text.data(), have).find('\n');
    // Reading goes on only when no newline came yet, the key read was complete, and the line is
    // longer than a delete line.
    if (newline == std::string_view::npos && have == static_cast<size_t>(deleteKeyChars) + 1 &&
        have < length) {
        have += ReadUpdateChars(text.data() + have, static_cast<unsigned>(length - have));
        newline = std::string_view(text.data(), have).find('\n');
    }
    // A line is accepted only when its newline falls at deleteKeyChars (a delete) or at length - 1
    // (a record). With length 53 and 5 key characters, a newline at 5 is a delete and a newline at
    // 52 is a record.
    if (newline == static_cast<size_t>(deleteKeyChars) || newline == length - 1) {
        line.assign(text.data(), newline);
        return newline == length - 1 ? LineKind::kRecord : LineKind::kDelete;
    }

    if (newline != std::string_view::npos) {
        // The line ended early: what follows its newline belongs to the next line.
        unsigned extra = static_cast<unsigned>(have - (newline + 1));
        GiveBackUpdateChars(extra);
        AddMessageF("Invalid Record Format at offset %ld", static_cast<long>(GetOffset()));
        return LineKind::kSkipped;
    }
    // No newline was read at all, so the rest of the line is skipped through its newline or to the
    // end of the run.
    AddMessageF("Invalid Record Format at offset %ld", static_cast<long>(GetOffset()));
    char c = 0;
    while (!UpdateRunDone() && ReadUpdateChar(&c) && c != '\n') {
    }
    return LineKind::kSkipped;
}
