// Helpers for the record manager tests: file definitions built from a
// short description, a position block with one method per operation,
// child processes, and the fixture that runs a test once per back end.
#ifndef TARVEL_TESTS_RECMAN_RECMANTESTSUPPORT_H
#define TARVEL_TESTS_RECMAN_RECMANTESTSUPPORT_H

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/recman/Engine.h"
#include "platform/recman/RecordManager.h"
#include "tests/support/TestFolder.h"

namespace tarvel_test {

using namespace recman;

// Record n of a file of 8-byte records: n in four digits, then four dots.
inline std::string NumberedRecord(int n) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d....", n);
    return std::string(buffer, 8);
}

struct Seg {
    uint16_t position;  // 1-based
    uint16_t length;
    uint16_t flags = 0;
    uint8_t type = kKeyTypeString;
};

inline void Put16(std::string& s, size_t at, uint16_t v) {
    s[at] = static_cast<char>(v & 0xff);
    s[at + 1] = static_cast<char>(v >> 8);
}

inline uint16_t Get16(const std::string& s, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1])
                                                                   << 8);
}

inline uint32_t Get32(const std::string& s, size_t at) {
    return static_cast<uint32_t>(Get16(s, at)) | static_cast<uint32_t>(Get16(s, at + 2)) << 16;
}

// A file definition: each key a list of segments (kKeySegmented is added
// to all but the last segment of a key).
inline std::string Definition(uint16_t recordLength, uint16_t fileFlags,
                              const std::vector<std::vector<Seg>>& keys) {
    std::string s(16, '\0');
    Put16(s, 0, recordLength);
    Put16(s, 2, 1024);
    Put16(s, 4, static_cast<uint16_t>(keys.size()));
    Put16(s, 10, fileFlags);
    for (const auto& key : keys) {
        for (size_t i = 0; i < key.size(); ++i) {
            std::string k(16, '\0');
            Put16(k, 0, key[i].position);
            Put16(k, 2, key[i].length);
            Put16(k, 4, key[i].flags | (i + 1 < key.size() ? kKeySegmented : 0));
            k[10] = static_cast<char>(key[i].type);
            s += k;
        }
    }
    return s;
}

inline std::string PathBuffer(const std::string& path) {
    std::string b = path;
    b.resize(255, '\0');
    return b;
}

inline int Create(const std::string& path, const std::string& definition, int8_t mode = 0) {
    std::string data = definition;
    uint32_t length = static_cast<uint32_t>(data.size());
    std::string key = PathBuffer(path);
    char block[kPositionBlockSize] = {};
    return RecordManager(kCreate, block, data.data(), &length, key.data(), 255, mode);
}

// An operation that concerns no file (transactions, stop, reset, version).
inline int Global(uint16_t op) {
    char scratch[kPositionBlockSize] = {};
    uint32_t length = sizeof scratch;
    return RecordManager(op, scratch, scratch, &length, scratch, 255, 0);
}

struct Read {
    int status;
    std::string record;  // as many bytes as the data length returned
    std::string key;     // the key buffer afterwards
};

class Block {
  public:
    unsigned char pb[kPositionBlockSize] = {};

    int Open(const std::string& path, int8_t mode = 0) {
        std::string key = PathBuffer(path);
        uint32_t length = 0;
        return RecordManager(kOpen, pb, nullptr, &length, key.data(), 255, mode);
    }
    int Close() { return Call(kClose, nullptr, nullptr, nullptr, 0); }

    int Insert(std::string record, int8_t keyNumber = 0) {
        uint32_t length = static_cast<uint32_t>(record.size());
        return Call(kInsert, record.data(), &length, m_key, keyNumber);
    }
    int Update(std::string record) {
        uint32_t length = static_cast<uint32_t>(record.size());
        return Call(kUpdate, record.data(), &length, m_key, 0);
    }
    int Delete() { return Call(kDelete, nullptr, nullptr, m_key, 0); }

    // A read; key is the value sent in the key buffer (for the seeks).
    Read Get(uint16_t op, int8_t keyNumber, const std::string& key = "", uint32_t room = 1024) {
        std::string buffer(room, '\0');
        std::memset(m_key, 0, sizeof m_key);
        std::memcpy(m_key, key.data(), key.size());
        uint32_t length = room;
        const int status = Call(op, buffer.data(), &length, m_key, keyNumber);
        buffer.resize(length);
        return {status, buffer, std::string(m_key, m_key + sizeof m_key)};
    }

    // Physical position of the current record, or -status.
    int64_t Position() {
        char buffer[4] = {};
        uint32_t length = 4;
        const int status = Call(kGetPosition, buffer, &length, m_key, 0);
        if (status != 0) return -status;
        std::string s(buffer, 4);
        return Get32(s, 0);
    }
    Read Direct(uint32_t position, int8_t keyNumber) {
        std::string buffer(1024, '\0');
        std::memcpy(buffer.data(), &position, 4);
        uint32_t length = 1024;
        const int status = Call(kGetDirect, buffer.data(), &length, m_key, keyNumber);
        buffer.resize(length);
        return {status, buffer, std::string(m_key, m_key + sizeof m_key)};
    }
    Read Stat(uint32_t room = 336) {
        std::string buffer(room, '\0');
        uint32_t length = room;
        const int status = Call(kStat, buffer.data(), &length, m_key, 0);
        buffer.resize(length);
        return {status, buffer, ""};
    }
    uint32_t Count() {
        const Read r = Stat();
        return r.status == 0 ? Get32(r.record, 6) : 0xFFFFFFFF;
    }

    int Call(uint16_t op, void* data, uint32_t* length, void* key, int8_t keyNumber,
             uint8_t keyLength = 255) {
        return RecordManager(op, pb, data, length, key, keyLength, keyNumber);
    }

  private:
    char m_key[255] = {};
};

// A block opened and closed as the table classes open and close theirs: a
// block closed is parked where it may be (inside a read scope), and an open
// in a later scope takes it back where it may. Closed when it goes.
class TableBlock : public Block {
  public:
    TableBlock() = default;
    TableBlock(const TableBlock&) = delete;
    TableBlock& operator=(const TableBlock&) = delete;
    ~TableBlock() { Close(); }

    int Open(const std::string& path) {
        return recman::ReopenParked(pb, path, 0) ? kSuccess : Block::Open(path);
    }
    int Close() { return recman::ParkPositionBlock(pb) ? kSuccess : Block::Close(); }
};

// A one-way signal between processes.
class Signal {
  public:
    Signal() { EXPECT_EQ(::pipe(m_fd), 0); }
    ~Signal() {
        ::close(m_fd[0]);
        ::close(m_fd[1]);
    }
    void Send() { EXPECT_EQ(::write(m_fd[1], "x", 1), 1); }
    bool Wait() {
        char c;
        return ::read(m_fd[0], &c, 1) == 1;
    }

  private:
    int m_fd[2] = {-1, -1};
};

// Runs body in a child process; its result is the child's exit status.
inline pid_t Fork(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    return pid;
}

inline int ExitCode(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// A test run once with SQLite files and once with a PostgreSQL store (the
// latter skipped when no server is reachable through TARVEL_TEST_PG). The
// data folder is made in SetUp; every block is closed in TearDown.
class StoreTest : public ::testing::TestWithParam<tarvel_test::Store> {
  protected:
    void SetUp() override {
        if (postgres() && !tarvel_test::TestFolder::PostgresAvailable()) {
            GTEST_SKIP() << "no PostgreSQL server reachable through TARVEL_TEST_PG";
        }
        m_folder = std::make_unique<tarvel_test::TestFolder>("UTC", GetParam());
    }
    void TearDown() override { Global(kReset); }

    tarvel_test::TestFolder& folder() { return *m_folder; }
    bool postgres() const { return GetParam() == tarvel_test::Store::kPostgres; }

  private:
    std::unique_ptr<tarvel_test::TestFolder> m_folder;
};

inline std::string StoreName(const ::testing::TestParamInfo<tarvel_test::Store>& info) {
    return info.param == tarvel_test::Store::kPostgres ? "PostgreSQL" : "Files";
}

}  // namespace tarvel_test

// Runs every TEST_P of Suite (a StoreTest) on both back ends.
#define TARVEL_ON_EVERY_STORE(Suite)                                                  \
    INSTANTIATE_TEST_SUITE_P(                                                         \
        Stores, Suite,                                                                \
        ::testing::Values(tarvel_test::Store::kFiles, tarvel_test::Store::kPostgres), \
        ::tarvel_test::StoreName)

#endif  // TARVEL_TESTS_RECMAN_RECMANTESTSUPPORT_H
