// CBtrieveDB: the base of every table object. One object stands for one data
// file: it owns the file's position block and open state, offers every record
// manager operation as a member, applies update files line by line, and
// exports records as text lines.
//
// Statuses (every operation returns one): 0 success; 3 the file is not open
// (guarded operations make no call then); 4 no record with that key; 9 end of
// file; 12 not supported by this table; 22 a record of the wrong length; any
// other value is the record manager's own, passed up unchanged.
#ifndef TARVEL_STORE_CBTRIEVEDB_H
#define TARVEL_STORE_CBTRIEVEDB_H

#include <csignal>
#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/CFile.h"
#include "platform/CStringList.h"
#include "platform/recman/RecordManager.h"
#include "tarvel/CString.h"

namespace status {
constexpr int kSuccess = 0;
constexpr int kFileNotOpen = 3;
constexpr int kKeyNotFound = 4;
constexpr int kEndOfFile = 9;
constexpr int kNotSupported = 12;
constexpr int kWrongLength = 22;
}  // namespace status

// The size of a table's key buffer. Every call tells the record manager that
// its key buffer holds 255 bytes, and the record manager reads and writes back
// as many bytes as the file's key has, whatever the table expects: a file laid
// out for another table (a longer key) must not reach past the buffer. One
// byte more stays zero, so that a key read back is always terminated.
constexpr int kKeyBufferLength = 256;

class CBtrieveDB {
  public:
    CBtrieveDB();
    virtual ~CBtrieveDB();
    CBtrieveDB(const CBtrieveDB&) = delete;
    CBtrieveDB& operator=(const CBtrieveDB&) = delete;

    // Opens path (closing first when open under another path; 0 at once when
    // already open under the same path).
    virtual int OpenFile(void* data, uint16_t* length, const char* path, int mode);
    // Opens path, or with null the table's own file name in the current directory.
    virtual int Open(const char* path = nullptr);
    // Closes the file; clears the open state whatever the status. 3 when not open.
    virtual int Close();
    virtual int AbortTransaction();
    virtual int BeginTransaction();
    virtual int EndTransaction();
    virtual CString GetFileName();
    virtual CString GetDisplayName();
    // Begins applying an update file from startOffset; with rebuild the table's
    // file is first replaced by an empty one. FALSE for a table without update
    // lines, an update file that cannot be opened, a start offset at or past its
    // end, or a failing re-create.
    virtual bool OpenUpdateFile(const char* fileName, uint32_t startOffset, int version,
                                bool rebuild);
    virtual bool CanExport();
    // Export the first/next record in physical order as a text line to file:
    // 12 for a table without export, 9 at the end, 22 for a record of the wrong length.
    virtual int ExportFirst(CFile* file);
    virtual int ExportNext(CFile* file);
    virtual int ExportRecord(const uint8_t* buffer, CFile* file);
    virtual int GetExportLength();
    virtual int GetUpdateLineLength();
    // The file's record count; 1 when the statistics cannot be read.
    virtual uint32_t GetRecordCount();
    virtual int ClearOwner();
    // Creates the table's file at path with its own definition and opens it.
    virtual int Create(const char* path) = 0;
    virtual int CreateFile(void* data, uint16_t* length, const char* path, int mode);
    virtual int CreateIndex(void* data, uint16_t* length);
    virtual int Delete();
    virtual int DropIndex(int keyNumber);
    virtual int Extend(void* key, int keyNumber);
    virtual int GetDirectory(void* key, int keyNumber);
    virtual int GetDirect(void* data, uint16_t* length, void* key, int keyNumber);
    virtual int GetEqual(void* data, uint16_t* length, void* key, int keyNumber);
    virtual int GetFirst(void* data, uint16_t* length, void* key, int keyNumber);
    virtual int GetGreater(void* data, uint16_t* length, void* key, int keyNumber);
    virtual int GetGreaterOrEqual(void* data, uint16_t* length, void* key, int keyNumber);
    virtual int GetLast(void* data, uint16_t* length, void* key, int keyNumber);
    virtual int GetLessThan(void* data, uint16_t* length, void* key, int keyNumber);
    virtual int GetLessOrEqual(void* data, uint16_t* length, void* key, int keyNumber);
    virtual int GetNext(void* data, uint16_t* length, void* key, int keyNumber);
    virtual int GetPosition(void* data, uint16_t* length);
    virtual int GetPrevious(void* data, uint16_t* length, void* key, int keyNumber);
    virtual int Insert(void* data, uint16_t* length, void* key, int keyNumber);
    virtual int Reset(void* key, int keyNumber);
    virtual int SetDirectory(const char* path);
    virtual int SetOwner(void* data, uint16_t* length, void* key, int keyNumber);
    virtual int Stat(void* data, uint16_t* length, void* key);
    virtual int StepFirst(void* data, uint16_t* length);
    virtual int StepLast(void* data, uint16_t* length);
    virtual int StepNext(void* data, uint16_t* length);
    virtual int StepPrevious(void* data, uint16_t* length);
    virtual int Stop();
    virtual int Unlock(void* data, uint16_t* length, int keyNumber);
    virtual int Update(void* data, uint16_t* length, void* key, int keyNumber);
    virtual int Version(void* data, uint16_t* length);
    // Reads the rest of one update line (the caller has read and passes its
    // first character) and applies it; the outcome shows in m_offset and the
    // messages. May throw CUpdateLineError for a line whose date text cannot
    // be converted (nothing is written for that line).
    virtual void ProcessUpdateRecord(char firstChar) = 0;

    // The update-run driver: after a successful OpenUpdateFile, reads the
    // first character of each line (counting it into m_offset) and hands it to
    // ProcessUpdateRecord, while m_offset is not past the last byte. A line
    // whose date cannot be converted is reported as "Invalid Date at offset
    // %ld" and skipped through its newline.
    //
    // Lines are applied in batches of kLinesPerCommit, each batch one
    // transaction of the record manager (every file the lines write joins
    // it), and each line has the outcome and messages it has on its own.
    // progress, when given, is called after each commit with (m_offset,
    // m_lastOffset): every line before that offset is stored for good, and a
    // crash loses at most the lines after the last offset reported. A batch
    // whose commit fails is applied again line by line, each line its own
    // transaction, with progress after each. Inside a transaction the caller
    // holds, lines are applied one by one within it and nothing is committed.
    void RunUpdate(const std::function<void(uint32_t, uint32_t)>& progress = {});
    static constexpr int kLinesPerCommit = 500;

    //
    // A run whose store fails (status 18, the disk is full, or 2, an I/O
    // error such as a lost server connection, from any record manager call
    // of a batch) undoes the batch and ends where the batch began, with one
    // message "Error %d Writing to Database: the disk is full; nothing from
    // offset %ld on was applied" ("the store failed" for 2) in place of the
    // batch's messages.
    //
    // Lets a run be asked to stop (from a signal handler: the flag is only
    // read). RunUpdate looks at *flag before each batch, that is after each
    // commit, and when it is nonzero ends the run there. Null (the default)
    // never stops. A run inside the caller's transaction stops before any
    // line, or not at all, and goes on past a failed store line by line.
    void StopWhen(const volatile sig_atomic_t* flag) { m_stopFlag = flag; }
    // Whether the run ended early at a batch boundary, asked to stop or at a
    // failed store, until the next OpenUpdateFile: every line before m_offset is
    // stored, none from there on is touched, and a run from m_offset
    // finishes the job.
    bool WasStopped() const { return m_stopped; }

    // Appends a message to m_messages.
    void AddMessage(const CString& text);
    // printf-style AddMessage.
    void AddMessageF(const char* format, ...) __attribute__((format(printf, 2, 3)));

    bool IsOpen() const { return m_bOpen; }
    const CString& GetPath() const { return m_strPath; }
    const CStringList& GetMessages() const { return m_messages; }
    int GetMessageCount() const { return m_messageCount; }
    uint32_t GetOffset() const { return m_offset; }
    uint32_t GetLastOffset() const { return m_lastOffset; }
    bool UpdateRunDone() const { return m_offset > m_lastOffset; }

  protected:
    // --- Helpers for derived tables -------------------------------------

    // A keyed read (op one of the get operations) into buffer of bufferSize
    // bytes. Nonzero statuses pass up; status 0 with a returned length other
    // than expectedLength gives 22 (expectedLength 0: any length of at least
    // minLength is accepted). *returned receives the length when not null.
    int ReadKeyed(int operation, uint8_t* buffer, uint16_t bufferSize, void* key, int keyNumber,
                  uint16_t expectedLength, uint16_t* returned = nullptr, uint16_t minLength = 0);
    // Deletes the record whose key keyNumber equals key, read first into
    // buffer as ReadKeyed reads it (expectedLength and minLength alike): 0,
    // also when there is no such record; else the read's or the delete's status.
    int DeleteKeyed(uint8_t* buffer, uint16_t bufferSize, void* key, int keyNumber,
                    uint16_t expectedLength, uint16_t minLength = 0);
    // Insert or Update (the current record) of length bytes: 22 when the
    // returned length differs.
    int WriteImage(bool insert, uint8_t* buffer, uint16_t length, void* key, int keyNumber);

    // Reads up to count bytes of the update file into out, adding the count
    // read to m_offset; returns the number read.
    unsigned ReadUpdateChars(char* out, unsigned count);
    // Reads one byte; false when nothing could be read.
    bool ReadUpdateChar(char* out);
    // Ends the run with "Invalid Record Format at offset %ld".
    void FormatError();

    // The common shape of a fixed-width update line. The line starts with
    // firstChar; keyChars more characters are read. When the last of them is
    // a newline the line is a delete: onDelete gets the key (the characters
    // before the newline). Otherwise the rest of the fixed part is read up to
    // GetUpdateLineLength() - 1 characters and then one more that must be a
    // newline (else the format error ends the run); onApply gets the line
    // without its newline.
    void ProcessFixedLine(char firstChar, int keyChars,
                          const std::function<void(std::string_view key)>& onDelete,
                          const std::function<void(std::string_view line)>& onApply);

    uint8_t m_posBlock[recman::kPositionBlockSize];
    bool m_bOpen;
    CFile m_updateFile;
    uint32_t m_lastOffset;
    uint32_t m_offset;
    int32_t m_messageCount;
    int32_t m_version;
    int32_t m_rebuild;
    CString m_strPath;
    uint8_t m_scratch[128];
    uint16_t m_scratchLength;
    CStringList m_messages;

  private:
    char m_lastReadChar = 0;  // the last byte ReadUpdateChars gave
    const volatile sig_atomic_t* m_stopFlag = nullptr;
    bool m_stopped = false;

    // Whether the run was asked to stop; notes it in m_stopped.
    bool StopRequested();
    // Ends the run at a failed store: the messages since listed (counted)
    // are dropped, the run stops at start with its one message.
    void StopAtStoreFailure(uint32_t start, int listed, int32_t counted);

    int Call(int operation, void* data, uint16_t* length, void* key, int keyNumber);
    // Begin, end or abort the process's transaction (no file is needed).
    int TransactionCall(int operation);
    // One line of an update run, date errors reported.
    void ApplyUpdateLine();
    int Guarded(int operation, void* data, uint16_t* length, void* key, int keyNumber);
    int ExportStep(bool first, CFile* file);
};

#endif
