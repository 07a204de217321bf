/*
 * Keyed whole-image operations shared by the fixed-length tables, all through m_key and
 * m_recordLength.
 */
#include "tables/CFixedRecordDB.h"

#include <cstring>

int CFixedRecordDB::ReadImage(int operation, int keyNumber, uint8_t* image) {
    return ReadKeyed(operation, image, m_recordLength, m_key, keyNumber, m_recordLength);
}

int CFixedRecordDB::RewriteImage(uint8_t* image, int keyNumber, int keyLength) {
    std::memset(m_key, 0, sizeof m_key);
    // Only the key's bytes are copied, and the zeroed rest keeps the buffer defined. The read that
    // follows reports 4 for a missing key and makes the found record the current one for the
    // write.
    std::memcpy(m_key, image, static_cast<size_t>(keyLength));
    uint8_t stored[kMaxRecordLength];
    int rc = ReadImage(recman::kGetEqual, keyNumber, stored);
    if (rc != 0) return rc;
    return WriteImage(false, image, m_recordLength, m_key, keyNumber);
}

int CFixedRecordDB::InsertImage(uint8_t* image, int keyNumber) {
    return WriteImage(true, image, m_recordLength, m_key, keyNumber);
}

int CFixedRecordDB::DeleteEqual(int keyNumber) {
    uint8_t stored[kMaxRecordLength];
    // Each pass removes one match, so duplicates on keyNumber are deleted until the read reports
    // key not found.
    for (;;) {
        int rc = ReadImage(recman::kGetEqual, keyNumber, stored);
        if (rc == recman::kKeyNotFound) return 0;
        if (rc != 0) return rc;
        rc = Delete();
        if (rc != 0) return rc;
    }
}
