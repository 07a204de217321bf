/*
 * Applies an update file from a start offset, passing each line's first character to a
 * caller-supplied reader, in batches of kLinesPerCommit lines per record manager transaction.
 * m_offset follows the file position and m_lastOffset marks the last byte, so Open must succeed
 * before Run. A batch whose commit fails is replayed line by line. A disk-full or I/O answer drops
 * the messages of the lines not kept and stops the run at the first of those lines.
 */
#include "store/UpdateRun.h"

#include <algorithm>
#include <string>

#include "platform/recman/RecordManager.h"
#include "store/RecordManagerCall.h"
#include "store/UpdateLineError.h"

namespace store {

namespace {

// Begins, ends or aborts the calling thread's transaction (no file is needed).
int Transaction(int operation) {
    uint8_t scratch[recman::kPositionBlockSize] = {};
    uint16_t length = 0;
    return RecordManagerCall(operation, scratch, scratch, &length, scratch, 0);
}

}  // namespace

bool UpdateRun::Open(const char* fileName, uint32_t startOffset) {
    if (!m_updateFile.Open(fileName, CFile::modeRead | CFile::shareDenyWrite)) return false;
    const uint64_t length = m_updateFile.GetLength();
    // An empty remainder or a file above 32-bit offsets is refused; for example, a 100-byte file
    // accepts start offsets 0 to 99.
    if (length <= startOffset || length > 0xFFFFFFFFull) {
        m_updateFile.Close();
        return false;
    }
    m_lastOffset = static_cast<uint32_t>(length - 1);
    m_updateFile.Seek(startOffset, CFile::begin);
    m_offset = startOffset;
    m_log.ResetCount();
    m_stopped = false;
    return true;
}

unsigned UpdateRun::Read(char* out, unsigned count) {
    const unsigned n = m_updateFile.Read(out, count);
    m_offset += n;
    // Keeps the last character read so that date-error recovery can tell whether the line's
    // newline was already consumed.
    if (n > 0) m_lastReadChar = out[n - 1];
    return n;
}

bool UpdateRun::ReadChar(char* out) { return Read(out, 1) == 1; }

bool UpdateRun::GiveBack(unsigned count) {
    if (m_updateFile.Seek(-static_cast<int64_t>(count), CFile::current) < 0) return false;
    m_offset -= count;
    return true;
}

void UpdateRun::End() { m_offset = m_lastOffset + 1; }

void UpdateRun::FormatError() {
    m_log.AddF("Invalid Record Format at offset %ld", static_cast<long>(m_offset));
    End();
}

void UpdateRun::ReadFixedLine(char firstChar, int keyChars, int lineLength,
                              const std::function<void(std::string_view)>& onDelete,
                              const std::function<void(std::string_view)>& onApply) {
    // The buffer holds at least the first character plus keyChars more, even when lineLength is
    // shorter.
    std::string line(static_cast<size_t>(std::max(lineLength, keyChars + 1)), '\0');
    line[0] = firstChar;
    const unsigned got = Read(line.data() + 1, static_cast<unsigned>(keyChars));
    // A line made only of the key is a delete; with keyChars 4, "ABCD\n" gives first 'A', reads
    // "BCD\n", finds line[4] == '\n' and deletes key "ABCD".
    if (got == static_cast<unsigned>(keyChars) && line[keyChars] == '\n') {
        onDelete(std::string_view(line.data(), static_cast<size_t>(keyChars)));
        return;
    }
    unsigned have = 1 + got;
    // Otherwise the rest of the fixed line is read; with lineLength 10 and keyChars 4, 5 bytes are
    // held and 5 more are read.
    if (got == static_cast<unsigned>(keyChars) && static_cast<int>(have) < lineLength)
        have += Read(line.data() + have, static_cast<unsigned>(lineLength) - have);
    // A short read or a missing newline at the fixed last position is a format error, which ends
    // the run.
    if (static_cast<int>(have) != lineLength || line[static_cast<size_t>(lineLength) - 1] != '\n') {
        FormatError();
        return;
    }
    onApply(std::string_view(line.data(), static_cast<size_t>(lineLength) - 1));
}

void UpdateRun::ApplyLine(const LineReader& readLine) {
    char first;
    if (!ReadChar(&first)) {
        FormatError();
        return;
    }
    try {
        readLine(first);
    } catch (const CUpdateLineError&) {
        m_log.AddF("Invalid Date at offset %ld", static_cast<long>(m_offset));
        // Skips to just past the line's newline unless the reader already consumed it, so the next
        // line starts at its first character.
        char c = m_lastReadChar;
        while (c != '\n' && m_offset <= m_lastOffset && ReadChar(&c)) {
        }
    }
}

bool UpdateRun::StopRequested() {
    if (m_stopFlag && *m_stopFlag != 0) m_stopped = true;
    return m_stopped;
}

void UpdateRun::StopAtStoreFailure(uint32_t start, const MessageLog::Mark& mark) {
    m_log.Rewind(mark);
    m_offset = start;
    m_stopped = true;
    const int status = LastStoreFailedStatus();
    m_log.AddF("Error %d Writing to Database: %s; nothing from offset %ld on was applied", status,
               status == recman::kDiskFull ? "the disk is full" : "the store failed",
               static_cast<long>(start));
}

void UpdateRun::Run(const LineReader& readLine, const Progress& progress) {
    auto report = [&] {
        if (progress) progress(m_offset, m_lastOffset);
    };
    // Turns false for good once a begin fails; after that, lines are applied one at a time and the
    // stop flag is no longer checked by the loop condition.
    bool ownBatches = true;
    while (m_offset <= m_lastOffset && !(ownBatches && StopRequested())) {
        const uint32_t start = m_offset;
        const MessageLog::Mark mark = m_log.Here();
        const uint32_t failedBefore = StoreFailedAnswers();
        if (Transaction(recman::kBeginTransaction) != 0) {
            // The caller's own transaction holds the lines.
            ownBatches = false;
            ApplyLine(readLine);
            report();
            continue;
        }
        // A line that throws anything but a date error ends the run with
        // its batch undone.
        struct Abort {
            bool armed = true;
            // Aborts whenever the scope is left still armed: an exception escaping ApplyLine, or
            // the store-failure return below.
            ~Abort() {
                if (armed) Transaction(recman::kAbortTransaction);
            }
        } abort;
        for (int n = 0; n < kLinesPerCommit && m_offset <= m_lastOffset; ++n) {
            ApplyLine(readLine);
            if (StoreFailedAnswers() != failedBefore) break;
        }
        if (StoreFailedAnswers() != failedBefore) {
            // Every further line would fail alike: the batch is undone and the
            // run ends where it began, to be resumed once the store is mended
            // (there is room again, the server is back).
            return StopAtStoreFailure(start, mark);
        }
        abort.armed = false;
        if (Transaction(recman::kEndTransaction) == 0) {
            report();
            continue;
        }
        // A commit that failed with a full disk or an I/O error stops the run the same way as a
        // failure inside the batch.
        if (StoreFailedAnswers() != failedBefore) return StopAtStoreFailure(start, mark);
        // Nothing of the batch is stored: its lines again, one by one, with
        // only the messages they give now.
        const uint32_t end = m_offset;
        m_log.Rewind(mark);
        if (m_updateFile.Seek(start, CFile::begin) != static_cast<int64_t>(start)) {
            m_log.Add("Couldn't recover from previous errors");
            End();
            return;
        }
        m_offset = start;
        // The replay runs outside any transaction, so each line is stored as it goes, and a store
        // failure now stops the run at that line while the earlier lines stay applied.
        while (m_offset < end && m_offset <= m_lastOffset && !StopRequested()) {
            const uint32_t lineStart = m_offset;
            const MessageLog::Mark lineMark = m_log.Here();
            const uint32_t lineFailed = StoreFailedAnswers();
            ApplyLine(readLine);
            if (StoreFailedAnswers() != lineFailed) return StopAtStoreFailure(lineStart, lineMark);
            report();
        }
    }
}

}  // namespace store
