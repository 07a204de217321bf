// Work on many numbered pieces by several threads, handed back in number
// order on the calling thread.
#ifndef TARVEL_TOOLS_DESK_ORDEREDWORK_H
#define TARVEL_TOOLS_DESK_ORDEREDWORK_H

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace desk {

// Calls make(i) for every i in [0, count) on `workers` threads (on the
// calling thread alone when workers is 1 or less) and deliver(i, result) on
// the calling thread, for i = 0, 1, 2, ... in order. Workers take runs of
// consecutive numbers and stay at most a window of pieces ahead of the
// delivery, so memory stays bounded however many pieces there are. When make
// or deliver throws, the other threads stop taking work, and the exception
// reaches the caller once every thread has ended.
template <class T>
void RunInOrder(size_t count, int workers, const std::function<T(size_t)>& make,
                const std::function<void(size_t, T&)>& deliver) {
    if (workers <= 1) {
        for (size_t i = 0; i < count; ++i) {
            T result = make(i);
            deliver(i, result);
        }
        return;
    }
    constexpr size_t kRun = 16;
    const size_t window = kRun * static_cast<size_t>(workers) * 8;
    std::mutex mutex;
    std::condition_variable ready;  // a finished piece was put in done
    std::condition_variable room;   // delivery moved on, or work stops
    std::map<size_t, T> done;
    size_t claimed = 0;
    size_t delivered = 0;
    bool stop = false;
    std::exception_ptr failure;

    auto work = [&] {
        for (;;) {
            size_t begin, end;
            {
                std::unique_lock lock(mutex);
                room.wait(lock,
                          [&] { return stop || claimed >= count || claimed < delivered + window; });
                if (stop || claimed >= count) return;
                begin = claimed;
                end = std::min(count, begin + kRun);
                claimed = end;
            }
            std::vector<T> results;
            try {
                for (size_t i = begin; i < end; ++i) results.push_back(make(i));
            } catch (...) {
                std::lock_guard lock(mutex);
                if (!failure) failure = std::current_exception();
                stop = true;
                room.notify_all();
                ready.notify_all();
                return;
            }
            std::lock_guard lock(mutex);
            for (size_t i = begin; i < end; ++i) done.emplace(i, std::move(results[i - begin]));
            ready.notify_all();
        }
    };
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w) threads.emplace_back(work);

    try {
        for (size_t i = 0; i < count; ++i) {
            std::unique_lock lock(mutex);
            ready.wait(lock, [&] { return stop || done.count(i) != 0; });
            if (stop) break;
            auto node = done.extract(i);
            delivered = i + 1;
            room.notify_all();
            lock.unlock();
            deliver(i, node.mapped());
        }
    } catch (...) {
        std::lock_guard lock(mutex);
        if (!failure) failure = std::current_exception();
        stop = true;
        room.notify_all();
    }
    {
        std::lock_guard lock(mutex);
        stop = true;
        room.notify_all();
    }
    for (std::thread& t : threads) t.join();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace desk

#endif
