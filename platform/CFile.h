// CFile: a file read (and written) by byte counts, on a POSIX descriptor.
#ifndef TARVEL_PLATFORM_CFILE_H
#define TARVEL_PLATFORM_CFILE_H

#include <cstdint>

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
    void AttachDescriptor(int fd) { Close(); m_fd = fd; m_borrowed = true; }
    bool IsOpen() const { return m_fd >= 0; }

    // Reads up to count bytes; returns the number read (0 at the end of the file or on error).
    unsigned Read(void* buffer, unsigned count);
    // Writes count bytes; FALSE on a failure.
    bool Write(const void* buffer, unsigned count);
    // Moves the position; returns the new position, or -1 on a failure.
    int64_t Seek(int64_t offset, SeekPosition from);
    // The file's length in bytes (0 when closed).
    uint64_t GetLength() const;
    const CString& GetFilePath() const { return m_path; }

private:
    int m_fd = -1;
    bool m_borrowed = false;
    CString m_path;
};

#endif
