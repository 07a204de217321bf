/*
 * Implements the base table object on top of RecordManagerCall. Most operations pass through
 * Guarded, which returns status 3 without a call when the file is not open. Guarded then goes to
 * Call, which uses the object's position block and reports failing reads through store::CheckRead.
 * Open and Close first try to reopen or park the position block, and make a real open or close
 * call only when that does not succeed. Transactions, Stop, Reset, SetDirectory and Version pass
 * m_scratch as their position block, data and key. Update runs go to m_run and exports to
 * m_export; tables supply the line length, export length and Create.
 */
#include "store/CBtrieveDB.h"

#include <cstdarg>
#include <cstring>

#include "platform/recman/Engine.h"
#include "store/RecordManagerCall.h"
#include "store/StoreFailure.h"

using namespace recman;

namespace {

// The key buffer of a call that names a file: the path, cut to the buffer,
// ended by a zero (the record manager reads up to it, never past).
struct PathKey {
    // strnlen reads at most 255 bytes of path, so a 300-character path keeps its first 255 and the
    // zero lands at index 255, the last byte of the buffer.
    explicit PathKey(const char* path) {
        const size_t n = strnlen(path, sizeof text - 1);
        std::memcpy(text, path, n);
        text[n] = '\0';
    }
    char text[kKeyBufferLength];
};

}  // namespace

// Both buffers start zeroed; m_key is zeroed by its own initializer.
CBtrieveDB::CBtrieveDB() : m_bOpen(false), m_version(0), m_rebuild(0), m_scratchLength(0) {
    std::memset(m_posBlock, 0, sizeof m_posBlock);
    std::memset(m_scratch, 0, sizeof m_scratch);
}

CBtrieveDB::~CBtrieveDB() {
    if (m_bOpen) Close();
}

// Only read operations are checked, and statuses that store::AnswersLookup accepts are not sent to
// CheckRead; either way rc is returned unchanged.
int CBtrieveDB::Call(int operation, void* data, uint16_t* length, void* key, int keyNumber) {
    int rc =
        RecordManagerCall(operation, m_posBlock, data, length, key, static_cast<int8_t>(keyNumber));
    if (!store::AnswersLookup(rc) && store::IsReadOperation(operation))
        store::CheckRead(GetFileName(), rc);
    return rc;
}

int CBtrieveDB::Guarded(int operation, void* data, uint16_t* length, void* key, int keyNumber) {
    if (!m_bOpen) return recman::kFileNotOpen;
    return Call(operation, data, length, key, keyNumber);
}

// Reopening the same path is 0 with no call. If closing the old path fails, its status is
// returned, and the object is left closed because Close clears the open state anyway.
int CBtrieveDB::OpenFile(void* data, uint16_t* length, const char* path, int mode) {
    if (m_bOpen) {
        if (m_strPath != path) {
            int rc = Close();
            if (rc != 0) return rc;
        } else {
            return 0;
        }
    }
    // Every pricing call opens and closes its tables: one closed by an
    // earlier call is taken back where the record manager can.
    int rc = 0;
    // When the parked block is restored, rc stays 0 and no open call is made. Otherwise the path
    // goes in the key buffer and mode travels as the key number.
    if (!recman::ReopenParked(m_posBlock, path, static_cast<int8_t>(mode))) {
        PathKey key(path);
        rc = Call(kOpen, data, length, key.text, mode);
    }
    // The path is recorded only on success, so a failed open leaves the object closed with an
    // empty path.
    if (rc == 0) {
        m_bOpen = true;
        m_strPath = path;
    }
    return rc;
}

int CBtrieveDB::Open(const char* path) {
    // With no path, the file name comes from the virtual GetFileName, so each derived table opens
    // its own file; the mode is always 0.
    if (path) return OpenFile(m_scratch, &m_scratchLength, path, 0);
    CString name = GetFileName();
    return OpenFile(m_scratch, &m_scratchLength, name, 0);
}

int CBtrieveDB::Close() {
    if (!m_bOpen) return recman::kFileNotOpen;
    // A parked block counts as a successful close with no record manager call.
    const int rc = recman::ParkPositionBlock(m_posBlock)
                       ? 0
                       : Call(kClose, m_scratch, &m_scratchLength, m_scratch, 0);
    m_bOpen = false;
    m_strPath.Empty();
    return rc;
}

// No open check here; the transaction members and Stop do it before calling.
int CBtrieveDB::ScratchCall(int operation) {
    return RecordManagerCall(operation, m_scratch, m_scratch, &m_scratchLength, m_scratch, 0);
}

int CBtrieveDB::AbortTransaction() {
    if (!m_bOpen) return recman::kFileNotOpen;
    return ScratchCall(kAbortTransaction);
}

int CBtrieveDB::BeginTransaction() {
    if (!m_bOpen) return recman::kFileNotOpen;
    return ScratchCall(kBeginTransaction);
}

int CBtrieveDB::EndTransaction() {
    if (!m_bOpen) return recman::kFileNotOpen;
    return ScratchCall(kEndTransaction);
}

CString CBtrieveDB::GetFileName() { return "BTRIEVE.DB"; }

CString CBtrieveDB::GetDisplayName() { return "EMPTY"; }

// Version and rebuild are stored before any check. A table with no update line length returns
// false before the update file is opened. The table is replaced only after the update file opened,
// so a missing update file leaves the table whole.
bool CBtrieveDB::OpenUpdateFile(const char* fileName, uint32_t startOffset, int version,
                                bool rebuild) {
    m_version = version;
    m_rebuild = rebuild ? 1 : 0;
    if (GetUpdateLineLength() == 0) return false;
    if (!m_run.Open(fileName, startOffset)) return false;
    return m_rebuild == 0 || ReplaceByEmptyTable() == 0;
}

int CBtrieveDB::ReplaceByEmptyTable() {
    // The path is taken before Close, because Close empties m_strPath; Close's status (3 when not
    // open) is ignored.
    CString path = (m_bOpen && !m_strPath.IsEmpty()) ? m_strPath : GetFileName();
    Close();
    return Create(path);
}

void CBtrieveDB::RunUpdate(const std::function<void(uint32_t, uint32_t)>& progress) {
    m_run.Run([this](char firstChar) { ProcessUpdateRecord(firstChar); }, progress);
}

void CBtrieveDB::ProcessFixedLine(char firstChar, int keyChars,
                                  const std::function<void(std::string_view)>& onDelete,
                                  const std::function<void(std::string_view)>& onApply) {
    m_run.ReadFixedLine(firstChar, keyChars, GetUpdateLineLength(), onDelete, onApply);
}

// The base export length is 0, so export is available only where a derived table overrides
// GetExportLength.
bool CBtrieveDB::CanExport() { return GetExportLength() > 0; }

int CBtrieveDB::ExportFirst(CFile* file) { return m_export.Step(*this, true, file); }

int CBtrieveDB::ExportNext(CFile* file) { return m_export.Step(*this, false, file); }

int CBtrieveDB::ExportRecord(const uint8_t*, CFile*) { return recman::kFileNotFound; }

int CBtrieveDB::GetExportLength() { return 0; }

int CBtrieveDB::GetUpdateLineLength() { return 0; }

uint32_t CBtrieveDB::GetRecordCount() {
    // The four bytes at offset 6 of the 336-byte statistics are copied out as the count. memcpy
    // avoids an unaligned read. Any Stat failure, including the file not being open, gives 1.
    uint8_t stats[336] = {};
    uint16_t length = sizeof stats;
    uint8_t key[kKeyBufferLength] = {};
    if (Stat(stats, &length, key) != 0) return 1;
    uint32_t count;
    std::memcpy(&count, stats + 6, sizeof count);
    return count;
}

int CBtrieveDB::ClearOwner() {
    return Guarded(kClearOwner, m_scratch, &m_scratchLength, m_scratch, 0);
}

// Uses Call, not Guarded, so it runs on a closed object; mode is passed as the key number, as in
// OpenFile.
int CBtrieveDB::CreateFile(void* data, uint16_t* length, const char* path, int mode) {
    if (m_bOpen) Close();
    PathKey key(path);
    return Call(kCreate, data, length, key.text, mode);
}

int CBtrieveDB::CreateIndex(void* data, uint16_t* length) {
    return Guarded(kCreateIndex, data, length, m_scratch, 0);
}

int CBtrieveDB::Delete() { return Guarded(kDelete, m_scratch, &m_scratchLength, m_scratch, 0); }

int CBtrieveDB::DropIndex(int keyNumber) {
    return Guarded(kDropIndex, m_scratch, &m_scratchLength, m_scratch, keyNumber);
}

int CBtrieveDB::Extend(void* key, int keyNumber) {
    return Guarded(kExtend, m_scratch, &m_scratchLength, key, keyNumber);
}

int CBtrieveDB::GetDirectory(void* key, int keyNumber) {
    return Guarded(kGetDirectory, m_scratch, &m_scratchLength, key, keyNumber);
}

// Defines the thirteen data-and-key operations listed below; each one forwards its arguments
// unchanged to Guarded with its own operation code.
#define TARVEL_KEYED_OP(Name, Code)                                                \
    int CBtrieveDB::Name(void* data, uint16_t* length, void* key, int keyNumber) { \
        return Guarded(Code, data, length, key, keyNumber);                        \
    }
TARVEL_KEYED_OP(GetDirect, kGetDirect)
TARVEL_KEYED_OP(GetEqual, kGetEqual)
TARVEL_KEYED_OP(GetFirst, kGetFirst)
TARVEL_KEYED_OP(GetGreater, kGetGreater)
TARVEL_KEYED_OP(GetGreaterOrEqual, kGetGreaterOrEqual)
TARVEL_KEYED_OP(GetLast, kGetLast)
TARVEL_KEYED_OP(GetLessThan, kGetLessThan)
TARVEL_KEYED_OP(GetLessOrEqual, kGetLessOrEqual)
TARVEL_KEYED_OP(GetNext, kGetNext)
TARVEL_KEYED_OP(GetPrevious, kGetPrevious)
TARVEL_KEYED_OP(Insert, kInsert)
TARVEL_KEYED_OP(SetOwner, kSetOwner)
TARVEL_KEYED_OP(Update, kUpdate)
#undef TARVEL_KEYED_OP

int CBtrieveDB::GetPosition(void* data, uint16_t* length) {
    return Guarded(kGetPosition, data, length, m_scratch, 0);
}

// Makes no open check and uses m_scratch as the position block, so it does not touch the file's
// own block.
int CBtrieveDB::Reset(void* key, int keyNumber) {
    return RecordManagerCall(kReset, m_scratch, m_scratch, &m_scratchLength, key,
                             static_cast<int8_t>(keyNumber));
}

// Requires an open file, yet passes m_scratch as the position block; only the path key concerns
// the call.
int CBtrieveDB::SetDirectory(const char* path) {
    if (!m_bOpen) return recman::kFileNotOpen;
    PathKey key(path);
    return RecordManagerCall(kSetDirectory, m_scratch, m_scratch, &m_scratchLength, key.text, 0);
}

int CBtrieveDB::Stat(void* data, uint16_t* length, void* key) {
    return Guarded(kStat, data, length, key, 0);
}

int CBtrieveDB::StepFirst(void* data, uint16_t* length) {
    return Guarded(kStepFirst, data, length, m_scratch, 0);
}

int CBtrieveDB::StepLast(void* data, uint16_t* length) {
    return Guarded(kStepLast, data, length, m_scratch, 0);
}

int CBtrieveDB::StepNext(void* data, uint16_t* length) {
    return Guarded(kStepNext, data, length, m_scratch, 0);
}

int CBtrieveDB::StepPrevious(void* data, uint16_t* length) {
    return Guarded(kStepPrevious, data, length, m_scratch, 0);
}

int CBtrieveDB::Stop() {
    if (!m_bOpen) return recman::kFileNotOpen;
    return ScratchCall(kStop);
}

int CBtrieveDB::Unlock(void* data, uint16_t* length, int keyNumber) {
    return Guarded(kUnlock, data, length, m_scratch, keyNumber);
}

int CBtrieveDB::Version(void* data, uint16_t* length) {
    // Makes no open check; the caller's data buffer receives the answer.
    return RecordManagerCall(kVersion, m_scratch, data, length, m_scratch, 0);
}

void CBtrieveDB::AddMessage(const CString& text) { m_log.Add(text); }

void CBtrieveDB::AddMessageF(const char* format, ...) {
    va_list args;
    va_start(args, format);
    m_log.AddV(format, args);
    va_end(args);
}

// kKeyNotFound counts as done, so deleting an absent record returns 0. Delete then removes the
// record that the equal read just positioned on.
int CBtrieveDB::DeleteKeyed(uint8_t* buffer, uint16_t bufferSize, void* key, int keyNumber,
                            uint16_t expectedLength, uint16_t minLength) {
    int rc = ReadKeyed(recman::kGetEqual, buffer, bufferSize, key, keyNumber, expectedLength,
                       nullptr, minLength);
    if (rc == recman::kKeyNotFound) return 0;
    if (rc != 0) return rc;
    return Delete();
}

int CBtrieveDB::ReadKeyed(int operation, uint8_t* buffer, uint16_t bufferSize, void* key,
                          int keyNumber, uint16_t expectedLength, uint16_t* returned,
                          uint16_t minLength) {
    // length starts at the buffer size and comes back as the record's length. *returned is set
    // even when the read fails.
    uint16_t length = bufferSize;
    int rc = Guarded(operation, buffer, &length, key, keyNumber);
    if (returned) *returned = length;
    if (rc != 0) return rc;
    // Example: with expectedLength 0 and minLength 10, an 8-byte record gives 22, reported through
    // CheckRead like any failing read.
    if (expectedLength != 0 ? length != expectedLength : length < minLength) {
        store::CheckRead(GetFileName(), recman::kWrongLength);
        return recman::kWrongLength;
    }
    return 0;
}

int CBtrieveDB::WriteImage(bool insert, uint8_t* buffer, uint16_t length, void* key,
                           int keyNumber) {
    // The record manager returns the length it wrote in written; any difference from length is
    // turned into 22 even though the call succeeded.
    uint16_t written = length;
    int rc = insert ? Insert(buffer, &written, key, keyNumber)
                    : Update(buffer, &written, key, keyNumber);
    if (rc != 0) return rc;
    return written == length ? 0 : recman::kWrongLength;
}
