#include "frame/ParameterStore.h"

#include <mutex>

namespace frame {

namespace {

// The set in force, behind a mutex held only to copy or replace the
// pointer. Built on first use, so that a host thread may call before any
// static initialiser of the library has run.
struct Store {
    std::mutex mutex;
    std::shared_ptr<const PublishedParameters> current =
        std::make_shared<const PublishedParameters>();
    uint64_t loads = 0;
};

Store& TheStore() {
    static Store* const store = new Store();  // never destroyed: used at exit
    return *store;
}

}  // namespace

std::shared_ptr<const PublishedParameters> CurrentParameters() {
    Store& s = TheStore();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.current;
}

void PublishLoadedParameters(const pricing::SystemParameters& values) {
    Store& s = TheStore();
    auto made = std::make_shared<PublishedParameters>();
    made->values = values;
    std::shared_ptr<const PublishedParameters> old;
    std::lock_guard<std::mutex> lock(s.mutex);
    made->load = ++s.loads;
    old = std::move(s.current);  // released after the lock, with the guard
    s.current = std::move(made);
}

void ReplaceParameters(const pricing::SystemParameters& values) {
    Store& s = TheStore();
    auto made = std::make_shared<PublishedParameters>();
    made->values = values;
    std::shared_ptr<const PublishedParameters> old;
    std::lock_guard<std::mutex> lock(s.mutex);
    made->load = s.current->load;
    old = std::move(s.current);
    s.current = std::move(made);
}

}  // namespace frame
