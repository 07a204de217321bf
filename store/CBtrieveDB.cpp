#include "store/CBtrieveDB.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <memory>
#include <string>

#include "store/RecordManagerCall.h"
#include "store/StoreFailure.h"
#include "store/UpdateLineError.h"

using namespace recman;

CBtrieveDB::CBtrieveDB()
    : m_bOpen(false),
      m_lastOffset(0),
      m_offset(0),
      m_messageCount(0),
      m_version(0),
      m_rebuild(0),
      m_scratchLength(0),
      m_messages(10) {
    std::memset(m_posBlock, 0, sizeof m_posBlock);
    std::memset(m_scratch, 0, sizeof m_scratch);
}

CBtrieveDB::~CBtrieveDB() {
    if (m_bOpen) Close();
    m_messages.RemoveAll();
}

int CBtrieveDB::Call(int operation, void* data, uint16_t* length, void* key, int keyNumber) {
    int rc = RecordManagerCall(operation, m_posBlock, data, length, key,
                               static_cast<int8_t>(keyNumber));
    if (rc != 0 && store::IsReadOperation(operation)) store::CheckRead(GetFileName(), rc);
    return rc;
}

int CBtrieveDB::Guarded(int operation, void* data, uint16_t* length, void* key, int keyNumber) {
    if (!m_bOpen) return status::kFileNotOpen;
    return Call(operation, data, length, key, keyNumber);
}

int CBtrieveDB::OpenFile(void* data, uint16_t* length, const char* path, int mode) {
    if (m_bOpen) {
        if (m_strPath != path) {
            int rc = Close();
            if (rc != 0) return rc;
        } else {
            return 0;
        }
    }
    char key[256] = {};
    std::strncpy(key, path, sizeof key - 1);
    int rc = Call(kOpen, data, length, key, mode);
    if (rc == 0) {
        m_bOpen = true;
        m_strPath = path;
    }
    return rc;
}

int CBtrieveDB::Open(const char* path) {
    if (path) return OpenFile(m_scratch, &m_scratchLength, path, 0);
    CString name = GetFileName();
    return OpenFile(m_scratch, &m_scratchLength, name, 0);
}

int CBtrieveDB::Close() {
    if (!m_bOpen) return status::kFileNotOpen;
    int rc = Call(kClose, m_scratch, &m_scratchLength, m_scratch, 0);
    m_bOpen = false;
    m_strPath.Empty();
    return rc;
}

int CBtrieveDB::AbortTransaction() {
    if (!m_bOpen) return status::kFileNotOpen;
    return RecordManagerCall(kAbortTransaction, m_scratch, m_scratch, &m_scratchLength, m_scratch,
                             0);
}

int CBtrieveDB::BeginTransaction() {
    if (!m_bOpen) return status::kFileNotOpen;
    return RecordManagerCall(kBeginTransaction, m_scratch, m_scratch, &m_scratchLength, m_scratch,
                             0);
}

int CBtrieveDB::EndTransaction() {
    if (!m_bOpen) return status::kFileNotOpen;
    return RecordManagerCall(kEndTransaction, m_scratch, m_scratch, &m_scratchLength, m_scratch, 0);
}

CString CBtrieveDB::GetFileName() { return "BTRIEVE.DB"; }

CString CBtrieveDB::GetDisplayName() { return "EMPTY"; }

namespace {

// Removes a table file with its journal companions. FALSE when the main file
// is still there afterwards.
bool RemoveTableFile(const CString& path) {
    ::unlink(path);
    ::unlink(path + "-wal");
    ::unlink(path + "-shm");
    struct stat st {};
    return ::stat(path, &st) != 0;
}

// Moves a table file that could not be removed out of the way, to a fresh
// name in the folder TEMP. Leaves it where it is when no name can be had.
void MoveAsideTableFile(const CString& path) {
    char name[] = "TEMP/TMPXXXXXX";
    int fd = ::mkstemp(name);
    if (fd < 0) return;
    ::close(fd);
    if (::rename(path, name) != 0) ::unlink(name);
}

}  // namespace

bool CBtrieveDB::OpenUpdateFile(const char* fileName, uint32_t startOffset, int version,
                                bool rebuild) {
    m_version = version;
    m_rebuild = rebuild ? 1 : 0;
    if (GetUpdateLineLength() == 0) return false;
    if (!m_updateFile.Open(fileName, CFile::modeRead | CFile::shareDenyWrite)) return false;
    uint64_t length = m_updateFile.GetLength();
    if (length <= startOffset || length > 0xFFFFFFFFull) {
        m_updateFile.Close();
        return false;
    }
    m_lastOffset = static_cast<uint32_t>(length - 1);
    m_updateFile.Seek(startOffset, CFile::begin);
    m_offset = startOffset;
    m_messageCount = 0;
    m_stopped = false;
    if (!rebuild) return true;

    // The record manager replaces a table in one step (the old one stays
    // until the new one is there); what it cannot replace (a folder, a file
    // it may not remove) is moved out of the way first.
    CString path = (m_bOpen && !m_strPath.IsEmpty()) ? m_strPath : GetFileName();
    Close();
    if (Create(path) == 0) return true;
    if (!RemoveTableFile(path)) MoveAsideTableFile(path);
    return Create(path) == 0;
}

bool CBtrieveDB::CanExport() { return GetExportLength() > 0; }

int CBtrieveDB::ExportStep(bool first, CFile* file) {
    if (!CanExport()) return status::kNotSupported;
    if (first) {
        m_lastOffset = GetRecordCount();
        m_offset = 0;
    }
    int exportLength = GetExportLength();
    uint16_t size = static_cast<uint16_t>(2 * exportLength);
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[size]());
    int rc = first ? StepFirst(buffer.get(), &size) : StepNext(buffer.get(), &size);
    if (rc != 0) return rc;
    if (size != exportLength) return status::kWrongLength;
    rc = ExportRecord(buffer.get(), file);
    ++m_offset;
    return rc;
}

int CBtrieveDB::ExportFirst(CFile* file) { return ExportStep(true, file); }

int CBtrieveDB::ExportNext(CFile* file) { return ExportStep(false, file); }

int CBtrieveDB::ExportRecord(const uint8_t*, CFile*) { return status::kNotSupported; }

int CBtrieveDB::GetExportLength() { return 0; }

int CBtrieveDB::GetUpdateLineLength() { return 0; }

uint32_t CBtrieveDB::GetRecordCount() {
    uint8_t stats[336] = {};
    uint16_t length = sizeof stats;
    uint8_t key[256] = {};
    if (Stat(stats, &length, key) != 0) return 1;
    uint32_t count;
    std::memcpy(&count, stats + 6, sizeof count);
    return count;
}

int CBtrieveDB::ClearOwner() {
    return Guarded(kClearOwner, m_scratch, &m_scratchLength, m_scratch, 0);
}

int CBtrieveDB::CreateFile(void* data, uint16_t* length, const char* path, int mode) {
    if (m_bOpen) Close();
    char key[256] = {};
    std::strncpy(key, path, sizeof key - 1);
    return Call(kCreate, data, length, key, mode);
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

int CBtrieveDB::Reset(void* key, int keyNumber) {
    return RecordManagerCall(kReset, m_scratch, m_scratch, &m_scratchLength, key,
                             static_cast<int8_t>(keyNumber));
}

int CBtrieveDB::SetDirectory(const char* path) {
    if (!m_bOpen) return status::kFileNotOpen;
    char key[256] = {};
    std::strncpy(key, path, sizeof key - 1);
    return RecordManagerCall(kSetDirectory, m_scratch, m_scratch, &m_scratchLength, key, 0);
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
    if (!m_bOpen) return status::kFileNotOpen;
    return RecordManagerCall(kStop, m_scratch, m_scratch, &m_scratchLength, m_scratch, 0);
}

int CBtrieveDB::Unlock(void* data, uint16_t* length, int keyNumber) {
    return Guarded(kUnlock, data, length, m_scratch, keyNumber);
}

int CBtrieveDB::Version(void* data, uint16_t* length) {
    return RecordManagerCall(kVersion, m_scratch, data, length, m_scratch, 0);
}

void CBtrieveDB::AddMessage(const CString& text) {
    m_messages.AddTail(text);
    ++m_messageCount;
}

void CBtrieveDB::AddMessageF(const char* format, ...) {
    va_list args;
    va_start(args, format);
    CString text;
    text.FormatV(format, args);
    va_end(args);
    AddMessage(text);
}

int CBtrieveDB::DeleteKeyed(uint8_t* buffer, uint16_t bufferSize, void* key, int keyNumber,
                            uint16_t expectedLength, uint16_t minLength) {
    int rc = ReadKeyed(recman::kGetEqual, buffer, bufferSize, key, keyNumber, expectedLength,
                       nullptr, minLength);
    if (rc == status::kKeyNotFound) return 0;
    if (rc != 0) return rc;
    return Delete();
}

int CBtrieveDB::ReadKeyed(int operation, uint8_t* buffer, uint16_t bufferSize, void* key,
                          int keyNumber, uint16_t expectedLength, uint16_t* returned,
                          uint16_t minLength) {
    uint16_t length = bufferSize;
    int rc = Guarded(operation, buffer, &length, key, keyNumber);
    if (returned) *returned = length;
    if (rc != 0) return rc;
    if (expectedLength != 0 ? length != expectedLength : length < minLength) {
        store::CheckRead(GetFileName(), status::kWrongLength);
        return status::kWrongLength;
    }
    return 0;
}

int CBtrieveDB::WriteImage(bool insert, uint8_t* buffer, uint16_t length, void* key,
                           int keyNumber) {
    uint16_t written = length;
    int rc = insert ? Insert(buffer, &written, key, keyNumber)
                    : Update(buffer, &written, key, keyNumber);
    if (rc != 0) return rc;
    return written == length ? 0 : status::kWrongLength;
}

unsigned CBtrieveDB::ReadUpdateChars(char* out, unsigned count) {
    unsigned n = m_updateFile.Read(out, count);
    m_offset += n;
    if (n > 0) m_lastReadChar = out[n - 1];
    return n;
}

bool CBtrieveDB::ReadUpdateChar(char* out) { return ReadUpdateChars(out, 1) == 1; }

void CBtrieveDB::FormatError() {
    AddMessageF("Invalid Record Format at offset %ld", static_cast<long>(m_offset));
    m_offset = m_lastOffset + 1;
}

void CBtrieveDB::ProcessFixedLine(char firstChar, int keyChars,
                                  const std::function<void(std::string_view)>& onDelete,
                                  const std::function<void(std::string_view)>& onApply) {
    int lineLength = GetUpdateLineLength();
    std::string line(static_cast<size_t>(std::max(lineLength, keyChars + 1)), '\0');
    line[0] = firstChar;
    unsigned got = ReadUpdateChars(line.data() + 1, static_cast<unsigned>(keyChars));
    if (got == static_cast<unsigned>(keyChars) && line[keyChars] == '\n') {
        onDelete(std::string_view(line.data(), static_cast<size_t>(keyChars)));
        return;
    }
    unsigned have = 1 + got;
    if (got == static_cast<unsigned>(keyChars) && static_cast<int>(have) < lineLength)
        have += ReadUpdateChars(line.data() + have, static_cast<unsigned>(lineLength) - have);
    if (static_cast<int>(have) != lineLength || line[static_cast<size_t>(lineLength) - 1] != '\n') {
        FormatError();
        return;
    }
    onApply(std::string_view(line.data(), static_cast<size_t>(lineLength) - 1));
}

int CBtrieveDB::TransactionCall(int operation) {
    return RecordManagerCall(operation, m_scratch, m_scratch, &m_scratchLength, m_scratch, 0);
}

void CBtrieveDB::ApplyUpdateLine() {
    char first;
    if (!ReadUpdateChar(&first)) {
        FormatError();
        return;
    }
    try {
        ProcessUpdateRecord(first);
    } catch (CUpdateLineError* error) {
        error->Delete();
        AddMessageF("Invalid Date at offset %ld", static_cast<long>(m_offset));
        char c = m_lastReadChar;
        while (c != '\n' && m_offset <= m_lastOffset && ReadUpdateChar(&c)) {
        }
    }
}

bool CBtrieveDB::StopRequested() {
    if (m_stopFlag && *m_stopFlag != 0) m_stopped = true;
    return m_stopped;
}

void CBtrieveDB::StopAtStoreFailure(uint32_t start, int listed, int32_t counted) {
    while (m_messages.GetCount() > listed) m_messages.RemoveTail();
    m_messageCount = counted;
    m_offset = start;
    m_stopped = true;
    const int status = LastStoreFailedStatus();
    AddMessageF("Error %d Writing to Database: %s; nothing from offset %ld on was applied", status,
                status == recman::kDiskFull ? "the disk is full" : "the store failed",
                static_cast<long>(start));
}

void CBtrieveDB::RunUpdate(const std::function<void(uint32_t, uint32_t)>& progress) {
    auto report = [&] {
        if (progress) progress(m_offset, m_lastOffset);
    };
    bool ownBatches = true;
    while (m_offset <= m_lastOffset && !(ownBatches && StopRequested())) {
        const uint32_t start = m_offset;
        const int listed = m_messages.GetCount();
        const int32_t counted = m_messageCount;
        const uint32_t fullBefore = StoreFailedAnswers();
        if (TransactionCall(kBeginTransaction) != 0) {
            // The caller's own transaction holds the lines.
            ownBatches = false;
            ApplyUpdateLine();
            report();
            continue;
        }
        // A line that throws anything but a date error ends the run with
        // its batch undone.
        struct Abort {
            CBtrieveDB* table;
            ~Abort() {
                if (table) table->TransactionCall(kAbortTransaction);
            }
        } abort{this};
        for (int n = 0; n < kLinesPerCommit && m_offset <= m_lastOffset; ++n) {
            ApplyUpdateLine();
            if (StoreFailedAnswers() != fullBefore) break;
        }
        if (StoreFailedAnswers() != fullBefore) {
            // Every further line would fail alike: the batch is undone and the
            // run ends where it began, to be resumed once the store is mended
            // (there is room again, the server is back).
            return StopAtStoreFailure(start, listed, counted);
        }
        abort.table = nullptr;
        if (TransactionCall(kEndTransaction) == 0) {
            report();
            continue;
        }
        if (StoreFailedAnswers() != fullBefore) return StopAtStoreFailure(start, listed, counted);
        // Nothing of the batch is stored: its lines again, one by one, with
        // only the messages they give now.
        const uint32_t end = m_offset;
        while (m_messages.GetCount() > listed) m_messages.RemoveTail();
        m_messageCount = counted;
        if (m_updateFile.Seek(start, CFile::begin) != static_cast<int64_t>(start)) {
            AddMessage("Couldn't recover from previous errors");
            m_offset = m_lastOffset + 1;
            return;
        }
        m_offset = start;
        while (m_offset < end && m_offset <= m_lastOffset && !StopRequested()) {
            const uint32_t lineStart = m_offset;
            const int lineListed = m_messages.GetCount();
            const int32_t lineCounted = m_messageCount;
            const uint32_t lineFull = StoreFailedAnswers();
            ApplyUpdateLine();
            if (StoreFailedAnswers() != lineFull)
                return StopAtStoreFailure(lineStart, lineListed, lineCounted);
            report();
        }
    }
}
