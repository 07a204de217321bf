#include "frame/ParameterStore.h"

#include <atomic>

namespace frame {

namespace {

std::shared_ptr<const PublishedParameters> MakeDefaults() {
    return std::make_shared<const PublishedParameters>();
}

// Built on first use, so that a host thread may call before any static
// initialiser of the library has run.
std::atomic<std::shared_ptr<const PublishedParameters>>& Current() {
    static std::atomic<std::shared_ptr<const PublishedParameters>> current{MakeDefaults()};
    return current;
}

std::atomic<uint64_t> g_loads{0};

}  // namespace

std::shared_ptr<const PublishedParameters> CurrentParameters() { return Current().load(); }

void PublishLoadedParameters(const pricing::SystemParameters& values) {
    Current().store(std::make_shared<const PublishedParameters>(
        PublishedParameters{values, g_loads.fetch_add(1) + 1}));
}

void ReplaceParameters(const pricing::SystemParameters& values) {
    auto current = Current().load();
    Current().store(
        std::make_shared<const PublishedParameters>(PublishedParameters{values, current->load}));
}

}  // namespace frame
