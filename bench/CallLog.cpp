/*
 * Intercepts every record manager call through the linker-wrapped entry point and, while logging
 * is on, records the calls that a reference store can replay. __wrap_RecordManager forwards
 * straight to __real_RecordManager when logging is off; otherwise Logged forwards the call and
 * appends a LoggedCall whose key or record image is copied into one shared byte string. A
 * successful open ties the position block's id to a file index, with key lengths read by a stat
 * call on that block. Later calls find their file through that id, and calls on blocks not opened
 * while logging pass through unlogged. Start, Stop, MarkUnit and Clear all change one process-wide
 * State.
 */
#include "bench/CallLog.h"

#include <cstring>
#include <unordered_map>

#include "platform/recman/Engine.h"
#include "platform/recman/FileLayout.h"
#include "platform/recman/RecordManager.h"

// The linker's --wrap option binds this name to the original RecordManager, so calling it here
// reaches the record manager without re-entering the wrapper.
extern "C" int __real_RecordManager(uint16_t operation, void* positionBlock, void* dataBuffer,
                                    uint32_t* dataLength, void* keyBuffer, uint8_t keyLength,
                                    int8_t keyNumber);

namespace bench {

namespace {

// The path as the open passed it, and each key's length by key number; the lengths stay empty when
// the stat call or the definition parse failed.
struct FileInfo {
    std::string path;
    std::vector<size_t> keyLengths;
};

// fileByPath and files outlive Clear, so a file index keeps naming the same path across logs;
// fileByCursor holds only blocks opened since the last Clear.
struct State {
    bool logging = false;
    std::vector<LoggedCall> calls;
    // For each unit, the index in calls of its first call.
    std::vector<size_t> units;
    std::vector<FileInfo> files;
    std::unordered_map<std::string, uint32_t> fileByPath;
    std::unordered_map<uint64_t, uint32_t> fileByCursor;
    // Key values and record images back to back; a LoggedCall holds an offset into it, so the
    // entries stay valid as it grows.
    std::string bytes;
};

// Made on first use and never destroyed, so it stays usable for calls made while other static
// objects are being torn down.
State& S() {
    static State* const state = new State();
    return *state;
}

// The first eight bytes of the position block serve as its id; a null block gives 0.
uint64_t CursorOf(const void* block) {
    uint64_t id = 0;
    if (block) std::memcpy(&id, block, sizeof id);
    return id;
}

// The file of a path, with its key lengths read through the block that has
// just opened it.
uint32_t FileOf(const std::string& path, void* block) {
    State& s = S();
    auto found = s.fileByPath.find(path);
    if (found != s.fileByPath.end()) return found->second;
    FileInfo info{path, {}};
    uint8_t definition[16 + 16 * 255];
    uint32_t length = sizeof definition;
    uint8_t key[256] = {};
    recman::FileLayout layout;
    // When this fails, keyLengths stays empty, and reads by key on that file are then logged with
    // no key bytes.
    if (__real_RecordManager(recman::kStat, block, definition, &length, key, 255, 0) == 0 &&
        recman::ParseFileDefinition(definition, length, &layout) == recman::kSuccess) {
        for (const recman::Key& k : layout.keys) info.keyLengths.push_back(k.length);
    }
    s.files.push_back(std::move(info));
    const uint32_t index = static_cast<uint32_t>(s.files.size() - 1);
    // Later opens of the same path reuse this index instead of adding a second FileInfo.
    s.fileByPath.emplace(path, index);
    return index;
}

// The gets that position by a key value, whose key bytes the log keeps.
bool ReadsByKey(uint16_t op) {
    switch (op) {
        case recman::kGetEqual:
        case recman::kGetGreater:
        case recman::kGetGreaterOrEqual:
        case recman::kGetLessThan:
        case recman::kGetLessOrEqual:
            return true;
        default:
            return false;
    }
}

// Opens, closes, stat and any operation not listed pass through unlogged; a close gets its own
// entry above.
bool Replayed(uint16_t op) {
    switch (op) {
        case recman::kInsert:
        case recman::kUpdate:
        case recman::kDelete:
        case recman::kGetNext:
        case recman::kGetPrevious:
        case recman::kGetFirst:
        case recman::kGetLast:
        case recman::kStepFirst:
        case recman::kStepNext:
        case recman::kStepPrevious:
        case recman::kStepLast:
        case recman::kBeginTransaction:
        case recman::kEndTransaction:
        case recman::kAbortTransaction:
            return true;
        default:
            return ReadsByKey(op);
    }
}

int Logged(uint16_t op, void* block, void* data, uint32_t* length, void* key, uint8_t keyLength,
           int8_t keyNumber) {
    State& s = S();
    // An open is not logged itself. On success it maps the block's id to its file, with the path
    // read from the key buffer up to keyLength or its first NUL.
    if (op == recman::kOpen) {
        const int status = __real_RecordManager(op, block, data, length, key, keyLength, keyNumber);
        if (status == 0 && key) {
            const char* path = static_cast<const char*>(key);
            s.fileByCursor[CursorOf(block)] =
                FileOf(std::string(path, strnlen(path, keyLength)), block);
        }
        return status;
    }
    if (op == recman::kClose) {
        // Logged so that the reference forgets the block's position.
        auto file = s.fileByCursor.find(CursorOf(block));
        if (file != s.fileByCursor.end()) {
            // The close entry has no bytes and status 0. Erasing the id means a later open that
            // reuses the same block starts a fresh mapping.
            s.calls.push_back({op, 0, file->second, static_cast<uint32_t>(file->first),
                               static_cast<uint32_t>(s.bytes.size()), 0, 0});
            s.fileByCursor.erase(file);
        }
    }
    if (!Replayed(op))
        return __real_RecordManager(op, block, data, length, key, keyLength, keyNumber);

    LoggedCall call{op, keyNumber, 0, 0, static_cast<uint32_t>(s.bytes.size()), 0, 0};
    // Transactions name no file, so they are logged without a block lookup.
    const bool transaction = op == recman::kBeginTransaction || op == recman::kEndTransaction ||
                             op == recman::kAbortTransaction;
    if (!transaction) {
        const uint64_t cursor = CursorOf(block);
        auto file = s.fileByCursor.find(cursor);
        if (file == s.fileByCursor.end()) {
            return __real_RecordManager(op, block, data, length, key, keyLength, keyNumber);
        }
        call.file = file->second;
        call.cursor = static_cast<uint32_t>(cursor);
        const FileInfo& info = s.files[call.file];
        // The key bytes are taken at the key's defined length, not the caller's keyLength. For
        // example, key number 1 on a file with key lengths {4, 10} copies 10 bytes; a key number
        // out of range logs none.
        if (ReadsByKey(op) && key && keyNumber >= 0 &&
            static_cast<size_t>(keyNumber) < info.keyLengths.size()) {
            call.length = static_cast<uint32_t>(info.keyLengths[static_cast<size_t>(keyNumber)]);
            s.bytes.append(static_cast<const char*>(key), call.length);
        } else if ((op == recman::kInsert || op == recman::kUpdate) && data && length) {
            call.length = *length;
            // The input is copied before the real call runs, so the log holds the image as the
            // caller passed it.
            s.bytes.append(static_cast<const char*>(data), call.length);
        }
    }
    // The status is kept as the log records it and is returned to the caller.
    call.status = static_cast<int16_t>(
        __real_RecordManager(op, block, data, length, key, keyLength, keyNumber));
    s.calls.push_back(call);
    return call.status;
}

}  // namespace

void CallLog::Start() {
    // Clearing first keeps a new log from mixing with the calls of the previous one.
    Clear();
    S().logging = true;
    // Every open and close through the entry point, to be seen here.
    recman::AllowParking(false);
}

void CallLog::Stop() {
    S().logging = false;
    recman::AllowParking(true);
}

// The index that the next logged call will take.
void CallLog::MarkUnit() { S().units.push_back(S().calls.size()); }

const std::vector<LoggedCall>& CallLog::Calls() { return S().calls; }
const std::vector<size_t>& CallLog::Units() { return S().units; }

const std::string& CallLog::File(uint32_t file) { return S().files[file].path; }
uint32_t CallLog::FileCount() { return static_cast<uint32_t>(S().files.size()); }

// A view into the shared string: it goes stale when later logging grows the string or when Clear
// runs.
std::string_view CallLog::Bytes(const LoggedCall& call) {
    return std::string_view(S().bytes).substr(call.bytes, call.length);
}

void CallLog::Clear() {
    State& s = S();
    s.calls = {};
    s.units = {};
    s.bytes = {};
    s.fileByCursor.clear();
}

}  // namespace bench

extern "C" int __wrap_RecordManager(uint16_t operation, void* positionBlock, void* dataBuffer,
                                    uint32_t* dataLength, void* keyBuffer, uint8_t keyLength,
                                    int8_t keyNumber) {
    // With logging off, the cost is this one test and the forward.
    if (!bench::S().logging) {
        return __real_RecordManager(operation, positionBlock, dataBuffer, dataLength, keyBuffer,
                                    keyLength, keyNumber);
    }
    return bench::Logged(operation, positionBlock, dataBuffer, dataLength, keyBuffer, keyLength,
                         keyNumber);
}
