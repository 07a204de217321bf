// Fuzz target: update files of every table (UpdateLineHarness.h).
#include <cstddef>
#include <cstdint>

#include "fuzz/MemoryTables.h"
#include "fuzz/ScratchFolder.h"
#include "fuzz/UpdateLineHarness.h"

// The static MemoryTables lives for the whole process, so each input's tables stay in memory
// inside the scratch folder; this target needs no Prepare step.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::EnterScratchFolder();
    static fuzz::MemoryTables tables;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz::update_lines::Run(data, size);
}
