// What every reference does alike, whatever its storage: the log's calls
// sorted into transactions, cursor closes and record operations, each
// record operation issued through the storage's own code, and the outcomes
// (found or not, written or not) counted against the logged ones.
//
// A storage's replayer derives from ReplayedCalls<Itself, File, Cursor>
// (File has the file's layout) and supplies:
//   bool OpenFile(uint32_t number)           the log's file, into files[number]
//   bool EndTransaction(bool commit)         a logged transaction's end
//   bool EndReads()                          the end of a replay's reads
//   bool Find(File&, Cursor&, const LoggedCall&, size_t path, recman::Seek, bool& found)
//   bool StepTo(File&, Cursor&, recman::Step, bool& found)
//   bool Write(File&, Cursor&, const LoggedCall&, bool& written)   insert or update
//   bool Remove(File&, Cursor&, bool& removed)
// each false, with error, when the storage failed. Find gets only calls
// whose key is whole.
#ifndef TARVEL_BENCH_REPLAYEDCALLS_H
#define TARVEL_BENCH_REPLAYEDCALLS_H

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bench/CallLog.h"
#include "bench/Reference.h"
#include "platform/recman/RecordManager.h"

namespace bench {

template <class Store, class File, class Cursor>
struct ReplayedCalls {
    std::map<std::string, std::string> redirect;
    std::vector<std::unique_ptr<File>> files;  // by the log's file number
    std::unordered_map<uint32_t, Cursor> cursors;
    bool transaction = false;  // a logged transaction is under way
    bool readScope = false;    // the calls are one pricing call's (recman::ReadScope)
    size_t mismatches = 0;
    std::string error;
    uint8_t record[65536];  // where a read record goes, as into a caller's buffer

    // The path of the log's file number, or the path redirect maps it to.
    std::string PathOf(uint32_t number) const {
        std::string path = CallLog::File(number);
        if (auto to = redirect.find(path); to != redirect.end()) path = to->second;
        return path;
    }

    bool OpenAll() {
        files.clear();
        files.resize(CallLog::FileCount());
        const std::vector<bool> used = FilesUsed();
        for (uint32_t n = 0; n < used.size(); ++n)
            if (used[n] && !Self().OpenFile(n)) return false;
        return true;
    }

    bool ReplayCalls(size_t first, size_t last, bool scope) {
        const std::vector<LoggedCall>& calls = CallLog::Calls();
        readScope = scope;
        bool ok = true;
        for (size_t i = first; ok && i < last && i < calls.size(); ++i) ok = Issue(calls[i]);
        return Self().EndReads() && ok;
    }

    bool Issue(const LoggedCall& call) {
        const uint16_t op = call.operation;
        if (op == recman::kBeginTransaction) {
            transaction = call.status == 0;
            return true;
        }
        if (op == recman::kEndTransaction || op == recman::kAbortTransaction)
            return !transaction || Self().EndTransaction(op == recman::kEndTransaction);
        if (op == recman::kClose) {
            cursors.erase(call.cursor);
            return true;
        }
        File& f = *files[call.file];
        Cursor& c = cursors[call.cursor];
        const bool expected = call.status == 0 || call.status == recman::kDataBufferTooShort;
        bool outcome = false;
        recman::Seek seek;
        recman::Step step;
        if (SeekOf(op, &seek)) {
            const int path = call.keyNumber;
            if (path < 0 || static_cast<size_t>(path) >= f.layout.keys.size()) return true;
            const bool byValue = seek != recman::Seek::kFirst && seek != recman::Seek::kLast &&
                                 seek != recman::Seek::kAfter && seek != recman::Seek::kBefore;
            if (byValue &&
                CallLog::Bytes(call).size() < f.layout.keys[static_cast<size_t>(path)].length)
                return true;
            if (!Self().Find(f, c, call, static_cast<size_t>(path), seek, outcome)) return false;
        } else if (StepOf(op, &step)) {
            if (!Self().StepTo(f, c, step, outcome)) return false;
        } else if (op == recman::kInsert || op == recman::kUpdate) {
            if (!Self().Write(f, c, call, outcome)) return false;
        } else if (op == recman::kDelete) {
            if (!Self().Remove(f, c, outcome)) return false;
        } else {
            return true;
        }
        if (outcome != expected) ++mismatches;
        return true;
    }

  private:
    Store& Self() { return static_cast<Store&>(*this); }
};

template <class Store>
StoreReference<Store>::StoreReference(std::map<std::string, std::string> redirect)
    : m_impl(std::make_unique<Store>()) {
    m_impl->redirect = std::move(redirect);
}

template <class Store>
StoreReference<Store>::~StoreReference() {
    if (m_impl->transaction) m_impl->EndTransaction(false);
}

template <class Store>
bool StoreReference<Store>::Open() {
    return m_impl->OpenAll();
}

template <class Store>
bool StoreReference<Store>::Replay(size_t first, size_t last, bool readScope) {
    return m_impl->ReplayCalls(first, last, readScope);
}

template <class Store>
size_t StoreReference<Store>::Mismatches() const {
    return m_impl->mismatches;
}

template <class Store>
const std::string& StoreReference<Store>::Error() const {
    return m_impl->error;
}

}  // namespace bench

#endif
