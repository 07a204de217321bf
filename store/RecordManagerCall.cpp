/*
 * Wraps the record manager entry point, passing the 16-bit length through the 32-bit value it
 * takes. It also counts, per thread, the answers that report a full disk or an I/O error.
 */
#include "store/RecordManagerCall.h"

namespace {
thread_local uint32_t t_storeFailed = 0;
thread_local int t_lastStoreFailure = 0;
}  // namespace

uint32_t StoreFailedAnswers() { return t_storeFailed; }
int LastStoreFailedStatus() { return t_lastStoreFailure; }

int RecordManagerCall(int operation, void* positionBlock, void* data, uint16_t* length, void* key,
                      int8_t keyNumber) {
    uint32_t wide = length ? *length : 0;
    int status = RecordManager(static_cast<uint16_t>(operation), positionBlock, data, &wide, key,
                               255, keyNumber);
    if (length) *length = static_cast<uint16_t>(wide);
    if (status == recman::kDiskFull || status == recman::kIoError) {
        ++t_storeFailed;
        t_lastStoreFailure = status;
    }
    // The low 16 bits of the status are read as signed, so 0xFFFF comes back as -1.
    return static_cast<int16_t>(static_cast<uint16_t>(status));
}
