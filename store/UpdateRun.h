// An update file applied to one table: the file, where the run stands in it,
// the primitives a table's line reader reads with, and the driver that hands
// the table one line after another in batches.
//
// Offsets are bytes of the update file: m_offset is the offset of the next
// byte to read (every byte read counts, from the start offset on), and
// m_lastOffset the offset of the file's last byte. The run is done once
// m_offset is past m_lastOffset.
#ifndef TARVEL_STORE_UPDATERUN_H
#define TARVEL_STORE_UPDATERUN_H

#include <csignal>
#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/CFile.h"
#include "store/MessageLog.h"

namespace store {

class UpdateRun {
  public:
    // Reads the rest of one line, whose first character it gets, and
    // applies it (a table's ProcessUpdateRecord). May throw CUpdateLineError.
    using LineReader = std::function<void(char firstChar)>;
    // Called with (m_offset, m_lastOffset) when lines up to m_offset are
    // stored for good.
    using Progress = std::function<void(uint32_t, uint32_t)>;

    static constexpr int kLinesPerCommit = 500;

    // Messages go to log, which outlives the run.
    explicit UpdateRun(MessageLog& log) : m_log(log) {}

    // Opens fileName for reading (others may not write it) from startOffset,
    // resetting the log's count and the stop. FALSE, nothing open, when it
    // cannot be opened or holds nothing from startOffset on (or more than
    // 4 GB).
    bool Open(const char* fileName, uint32_t startOffset);

    uint32_t Offset() const { return m_offset; }
    uint32_t LastOffset() const { return m_lastOffset; }
    bool Done() const { return m_offset > m_lastOffset; }

    // Reads up to count bytes into out, adding the count read to m_offset;
    // returns the number read.
    unsigned Read(char* out, unsigned count);
    // Reads one byte; false when nothing could be read.
    bool ReadChar(char* out);
    // Moves back over the last count bytes read (they belong to the next
    // line), taking them off m_offset. FALSE, nothing moved, when the file
    // cannot go back.
    bool GiveBack(unsigned count);
    // Ends the run: m_offset goes past m_lastOffset.
    void End();
    // Ends the run with "Invalid Record Format at offset %ld".
    void FormatError();

    // The common shape of a fixed-width line of lineLength characters (its
    // newline last). The line starts with firstChar; keyChars more
    // characters are read. When the last of them is a newline the line is a
    // delete: onDelete gets the key (the characters before the newline).
    // Otherwise the rest is read up to lineLength characters, of which the
    // last must be a newline (else FormatError); onApply gets the line
    // without its newline.
    void ReadFixedLine(char firstChar, int keyChars, int lineLength,
                       const std::function<void(std::string_view key)>& onDelete,
                       const std::function<void(std::string_view line)>& onApply);

    // The driver: while the run is not done, reads the first character of
    // a line (counting it into m_offset) and hands it to readLine. A line
    // whose date cannot be converted (CUpdateLineError) is reported as
    // "Invalid Date at offset %ld" and skipped through its newline.
    //
    // Lines are applied in batches of kLinesPerCommit, each batch one
    // transaction of the record manager (every file the lines write joins
    // it), and each line has the outcome and messages it has on its own.
    // progress, when given, is called after each commit: every line before
    // m_offset is stored for good, and a crash loses at most the lines after
    // the last offset reported. A batch whose commit fails is applied again
    // line by line, each line its own transaction, with progress after each.
    // Inside a transaction the caller holds, lines are applied one by one
    // within it and nothing is committed.
    //
    // A run whose store fails (status 18, the disk is full, or 2, an I/O
    // error such as a lost server connection, from any record manager call
    // of a batch) undoes the batch and ends where the batch began, with one
    // message "Error %d Writing to Database: the disk is full; nothing from
    // offset %ld on was applied" ("the store failed" for 2) in place of the
    // batch's messages.
    void Run(const LineReader& readLine, const Progress& progress);

    // Lets a run be asked to stop (from a signal handler: the flag is only
    // read). Run looks at *flag before each batch, that is after each
    // commit, and when it is nonzero ends there. Null never stops. A run
    // inside the caller's transaction stops before any line, or not at all,
    // and goes on past a failed store line by line.
    void StopWhen(const volatile sig_atomic_t* flag) { m_stopFlag = flag; }
    // Whether the run ended early at a batch boundary, asked to stop or at
    // a failed store, until the next Open: every line before m_offset is
    // stored, none from there on is touched, and a run from m_offset
    // finishes the job.
    bool WasStopped() const { return m_stopped; }

  private:
    MessageLog& m_log;
    CFile m_updateFile;
    uint32_t m_lastOffset = 0;
    uint32_t m_offset = 0;
    char m_lastReadChar = 0;  // the last byte Read gave
    const volatile sig_atomic_t* m_stopFlag = nullptr;
    bool m_stopped = false;

    // One line, date errors reported.
    void ApplyLine(const LineReader& readLine);
    // Whether the run was asked to stop; notes it in m_stopped.
    bool StopRequested();
    // Ends the run at a failed store: the messages since mark are dropped,
    // the run stops at start with its one message.
    void StopAtStoreFailure(uint32_t start, const MessageLog::Mark& mark);
};

}  // namespace store

#endif
