// Fuzz target: request blocks of the pricing exports (PricingHarness.h).
#include <cstddef>
#include <cstdint>

#include "fuzz/MemoryTables.h"
#include "fuzz/PricingHarness.h"
#include "fuzz/ScratchFolder.h"

// The scratch folder is entered and the in-memory tables switched on before Prepare runs, so what
// it sets up lands in both; the static keeps them for every input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::EnterScratchFolder();
    static fuzz::MemoryTables tables;
    fuzz::pricing_calls::Prepare(TARVEL_SOURCE_DIR);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz::pricing_calls::Run(data, size);
}
