#include "platform/CFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

bool CFile::Open(const char* fileName, unsigned flags) {
    Close();
    if (!fileName) return false;
    int mode = O_RDONLY;
    if (flags & modeReadWrite)
        mode = O_RDWR;
    else if (flags & modeWrite)
        mode = O_WRONLY;
    if (flags & modeCreate) mode |= O_CREAT | O_TRUNC;
    // Non-blocking only while opening: a named pipe would otherwise wait
    // for its other end before it could be refused as no regular file.
    int fd = ::open(fileName, mode | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) return false;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return false;
    }
    if ((flags & shareDenyWrite) && flock(fd, LOCK_SH | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_path = fileName;
    if ((flags & (modeWrite | modeReadWrite)) == 0) m_ahead.reset(new char[kReadAhead]);
    return true;
}

void CFile::Close() {
    if (m_fd >= 0 && !m_borrowed) ::close(m_fd);
    m_fd = -1;
    m_borrowed = false;
    m_path.Empty();
    m_ahead.reset();
    m_next = m_end = 0;
    m_aheadAt = -1;
}

long CFile::ReadDescriptor(void* buffer, unsigned count) {
    for (;;) {
        ssize_t n = ::read(m_fd, buffer, count);
        if (n >= 0 || errno != EINTR) return static_cast<long>(n);
    }
}

unsigned CFile::Read(void* buffer, unsigned count) {
    if (m_fd < 0) return 0;
    char* out = static_cast<char*>(buffer);
    unsigned done = 0;
    while (done < count) {
        if (m_next < m_end) {
            unsigned n = std::min(count - done, m_end - m_next);
            std::memcpy(out + done, m_ahead.get() + m_next, n);
            m_next += n;
            done += n;
            continue;
        }
        long n = 0;
        if (m_ahead && count - done < kReadAhead) {
            // Where the descriptor stands: right after the block before,
            // when there is one.
            const int64_t at =
                m_end > 0 && m_aheadAt >= 0 ? m_aheadAt + m_end : ::lseek(m_fd, 0, SEEK_CUR);
            n = ReadDescriptor(m_ahead.get(), kReadAhead);
            if (n > 0) {
                m_aheadAt = at;
                m_next = 0;
                m_end = static_cast<unsigned>(n);
                continue;
            }
        } else {
            m_next = m_end = 0;  // the block read ahead no longer lies before the descriptor
            n = ReadDescriptor(out + done, count - done);
            if (n > 0) {
                done += static_cast<unsigned>(n);
                continue;
            }
        }
        break;  // the end of the file, or an error
    }
    return done;
}

bool CFile::Write(const void* buffer, unsigned count) {
    const char* p = static_cast<const char*>(buffer);
    while (m_fd >= 0 && count > 0) {
        ssize_t n = ::write(m_fd, p, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        count -= static_cast<unsigned>(n);
    }
    return m_fd >= 0;
}

int64_t CFile::Seek(int64_t offset, SeekPosition from) {
    if (m_fd < 0) return -1;
    // A move within the block read ahead (a reader giving back what it
    // peeked at) costs no system call.
    if (m_end > 0 && m_aheadAt >= 0 && from != end &&
        (from == begin || (offset >= -int64_t{kReadAhead} && offset <= int64_t{kReadAhead}))) {
        const int64_t target = from == begin ? offset : m_aheadAt + m_next + offset;
        if (target >= m_aheadAt && target <= m_aheadAt + m_end) {
            m_next = static_cast<unsigned>(target - m_aheadAt);
            return target;
        }
    }
    int whence = from == begin ? SEEK_SET : from == current ? SEEK_CUR : SEEK_END;
    // Back to where the reader stands, so that a failing seek leaves it there.
    if (m_end > m_next) ::lseek(m_fd, -static_cast<off_t>(m_end - m_next), SEEK_CUR);
    m_next = m_end = 0;
    return static_cast<int64_t>(::lseek(m_fd, offset, whence));
}

uint64_t CFile::GetLength() const {
    struct stat st {};
    if (m_fd < 0 || fstat(m_fd, &st) != 0) return 0;
    return static_cast<uint64_t>(st.st_size);
}
