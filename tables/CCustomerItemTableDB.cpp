/*
 * Shared plumbing of the customer-item tables: opening an update file leaves the table empty,
 * creation gives it its two keys, reads go by the whole 21-byte key 1, and each update line is
 * passed whole to the subclass's handler.
 */
#include "tables/CCustomerItemTableDB.h"

#include "store/FileDefinition.h"
#include "store/KeyBuffer.h"

bool CCustomerItemTableDB::OpenUpdateFile(const char* fileName, uint32_t startOffset, int version,
                                          bool rebuild) {
    if (!CBtrieveDB::OpenUpdateFile(fileName, startOffset, version, rebuild)) return false;
    return m_rebuild != 0 || ReplaceByEmptyTable() == 0;
}

int CCustomerItemTableDB::CreateTable(const char* path) {
    // Key positions are one-based, so both keys start at the record's first byte; key 1 spans 6 +
    // 12 + 3 = 21 bytes: customer, item and unit.
    static const KeySegment keys[] = {
        {1, 6, recman::kKeyDuplicates, recman::kKeyTypeString},
        {1, 21, 0, recman::kKeyTypeString},
    };
    return CreateFromDefinition(*this, path, {m_recordLength, 1024, 0}, keys, 2);
}

int CCustomerItemTableDB::ReadCustomerItem(const char* customerNumber, const char* itemNumber,
                                           const char* unit, uint8_t* image) {
    // Builds key 1 in m_key with customer at 0-5, item at 6-17 and unit at 18-20, matching the
    // stored record's first 21 bytes.
    store::Put(m_key, 6, Text(customerNumber));
    store::Put(m_key + 6, 12, Text(itemNumber));
    store::Put(m_key + 18, 3, Text(unit));
    return ReadImage(recman::kGetEqual, kCustomerItemKey, image);
}

void CCustomerItemTableDB::ProcessRecordLine(char firstChar,
                                             const std::function<void(std::string_view)>& onLine) {
    // With no delete form, the whole line stands where a delete line's key
    // would: a newline in the last column completes it.
    ProcessFixedLine(firstChar, GetUpdateLineLength() - 1, onLine, onLine);
}
