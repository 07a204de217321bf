// CFile: a file read (and written) by byte counts, on a POSIX descriptor. A
// file opened for reading only is read ahead in blocks, so that reading it a
// byte at a time costs no system call per byte; Read, Seek and GetLength
// behave as if it were not.
#ifndef TARVEL_PLATFORM_CFILE_H
#define TARVEL_PLATFORM_CFILE_H

#include <cstdint>
#include <memory>

#include "tarvel/CObject.h"
#include "tarvel/CString.h"

class CFile : public CObject {
  public:
    enum OpenFlags : unsigned {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareDenyWrite = 0x0020,
        modeCreate = 0x1000,
    };
    enum SeekPosition { begin = 0, current = 1, end = 2 };

    CFile() = default;
    ~CFile() override { Close(); }
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Opens the file; FALSE when it cannot be opened, is not a regular file,
    // or (shareDenyWrite) another process holds a write lock on it. With
    // shareDenyWrite a shared lock is held until Close, so that a writer
    // honouring the same rule cannot change the file under the reader.
    bool Open(const char* fileName, unsigned flags);
    void Close();
    // Takes over an open descriptor (e.g. standard output); Close does not close it.
    void AttachDescriptor(int fd) {
        Close();
        m_fd = fd;
        m_borrowed = true;
    }
    bool IsOpen() const { return m_fd >= 0; }

    // Reads count bytes, fewer only at the end of the file or on an error;
    // returns the number read.
    unsigned Read(void* buffer, unsigned count);
    // Writes count bytes; FALSE on a failure.
    bool Write(const void* buffer, unsigned count);
    // Moves the position; returns the new position, or -1 on a failure.
    int64_t Seek(int64_t offset, SeekPosition from);
    // The file's length in bytes (0 when closed).
    uint64_t GetLength() const;
    const CString& GetFilePath() const { return m_path; }

  private:
    static constexpr unsigned kReadAhead = 64 * 1024;

    // One read of the descriptor, retried on EINTR; -1 on an error.
    long ReadDescriptor(void* buffer, unsigned count);

    int m_fd = -1;
    bool m_borrowed = false;
    CString m_path;
    // Read-ahead of a file opened for reading only: bytes [m_next, m_end)
    // of m_ahead come next; the descriptor stands m_end - m_next bytes
    // further on. m_ahead[0] is the file's byte m_aheadAt (-1: unknown).
    std::unique_ptr<char[]> m_ahead;
    unsigned m_next = 0;
    unsigned m_end = 0;
    int64_t m_aheadAt = -1;
};

#endif
