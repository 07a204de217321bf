// CBtrieveDB: the base of every table object. One object stands for one data
// file: it owns the file's position block, open state and key buffer, and
// offers every record manager operation as a member. Behind the same
// members it applies update files (store::UpdateRun, its messages in a
// store::MessageLog) and exports records as text lines
// (store::ExportStepper).
//
// Statuses (every operation returns one, recman::Status): 0 success; 3 the
// file is not open (guarded operations make no call then); 4 no record with
// that key; 9 end of file; 12 not supported by this table; 22 a record of
// the wrong length; any other value is the record manager's own, passed up
// unchanged.
#ifndef TARVEL_STORE_CBTRIEVEDB_H
#define TARVEL_STORE_CBTRIEVEDB_H

#include <csignal>
#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/CFile.h"
#include "platform/CStringList.h"
#include "platform/recman/RecordManager.h"
#include "store/ExportStepper.h"
#include "store/MessageLog.h"
#include "store/UpdateRun.h"
#include "tarvel/CString.h"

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
    // first character) and applies it; the outcome shows in GetOffset() and
    // the messages. May throw CUpdateLineError for a line whose date text
    // cannot be converted (nothing is written for that line).
    virtual void ProcessUpdateRecord(char firstChar) = 0;

    // The update-run driver: after a successful OpenUpdateFile, applies the
    // update file's lines through ProcessUpdateRecord in batches
    // (store::UpdateRun::Run tells how: transactions, progress, a failed
    // store, a stop).
    void RunUpdate(const std::function<void(uint32_t, uint32_t)>& progress = {});
    static constexpr int kLinesPerCommit = store::UpdateRun::kLinesPerCommit;
    // Lets the run be asked to stop (store::UpdateRun::StopWhen).
    void StopWhen(const volatile sig_atomic_t* flag) { m_run.StopWhen(flag); }
    // Whether the run ended early, until the next OpenUpdateFile
    // (store::UpdateRun::WasStopped).
    bool WasStopped() const { return m_run.WasStopped(); }

    // Appends a message to the messages and counts it.
    void AddMessage(const CString& text);
    // printf-style AddMessage.
    void AddMessageF(const char* format, ...) __attribute__((format(printf, 2, 3)));

    bool IsOpen() const { return m_bOpen; }
    const CString& GetPath() const { return m_strPath; }
    // Every message since the object was made; how many since the last
    // OpenUpdateFile.
    const CStringList& GetMessages() const { return m_log.Messages(); }
    int GetMessageCount() const { return m_log.Count(); }
    // Bytes of the update file: the offset of the next byte to read, of the
    // last byte; the run is done once the first is past the second.
    uint32_t GetOffset() const { return m_run.Offset(); }
    uint32_t GetLastOffset() const { return m_run.LastOffset(); }
    bool UpdateRunDone() const { return m_run.Done(); }
    // Records written by ExportFirst/ExportNext since ExportFirst; the
    // table's record count when ExportFirst began.
    uint32_t GetExportedCount() const { return m_export.Exported(); }
    uint32_t GetExportRecordCount() const { return m_export.RecordCount(); }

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

    // Replaces the table's file (m_strPath when open under one, else
    // GetFileName()) by an empty one through Create, which the record
    // manager makes in one step: the old file stays whole until the new one
    // takes its place, and stays when the create fails. The file is closed
    // first (Create opens the new one). The create's status.
    int ReplaceByEmptyTable();

    // Reading the update file (store::UpdateRun): up to count bytes into
    // out, adding the count read to the offset (the number read); one byte
    // (false when nothing could be read); moving back over the last count
    // bytes read (false, nothing moved, when the file cannot go back).
    unsigned ReadUpdateChars(char* out, unsigned count) { return m_run.Read(out, count); }
    bool ReadUpdateChar(char* out) { return m_run.ReadChar(out); }
    bool GiveBackUpdateChars(unsigned count) { return m_run.GiveBack(count); }
    // Ends the run.
    void EndUpdateRun() { m_run.End(); }
    // Ends the run with "Invalid Record Format at offset %ld".
    void FormatError() { m_run.FormatError(); }

    // The common shape of a fixed-width update line of GetUpdateLineLength()
    // characters (store::UpdateRun::ReadFixedLine): onDelete gets the key of
    // a delete line (keyChars characters after firstChar end in a newline),
    // onApply a whole line without its newline.
    void ProcessFixedLine(char firstChar, int keyChars,
                          const std::function<void(std::string_view key)>& onDelete,
                          const std::function<void(std::string_view line)>& onApply);

    uint8_t m_posBlock[recman::kPositionBlockSize];
    bool m_bOpen;
    int32_t m_version;
    // Nonzero when the update file replaces the whole table (the rebuild
    // option given to OpenUpdateFile).
    int32_t m_rebuild;
    CString m_strPath;
    uint8_t m_scratch[128];
    uint16_t m_scratchLength;
    // The key buffer of every keyed call the table classes make: they fill
    // it before a read, and the record manager fills it back with the key
    // of the record found.
    uint8_t m_key[kKeyBufferLength] = {};

  private:
    store::MessageLog m_log;
    store::UpdateRun m_run{m_log};
    store::ExportStepper m_export;

    int Call(int operation, void* data, uint16_t* length, void* key, int keyNumber);
    int Guarded(int operation, void* data, uint16_t* length, void* key, int keyNumber);
    // A call that concerns no file: m_scratch as position block, data and key.
    int ScratchCall(int operation);
};

#endif
