// Fuzz target: the calculator and price selection dialogs under a scripted
// person (DialogHarness.h).
#include <cstddef>
#include <cstdint>

#include "fuzz/DialogHarness.h"
#include "fuzz/MemoryTables.h"
#include "fuzz/ScratchFolder.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::EnterScratchFolder();
    static fuzz::MemoryTables tables;
    fuzz::pricing_calls::Prepare(TARVEL_SOURCE_DIR);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz::dialogs::Run(data, size);
}
