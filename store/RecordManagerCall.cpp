#include "store/RecordManagerCall.h"

namespace {
thread_local uint32_t t_diskFull = 0;
}  // namespace

uint32_t DiskFullAnswers() { return t_diskFull; }

int RecordManagerCall(int operation, void* positionBlock, void* data, uint16_t* length,
                      void* key, int8_t keyNumber) {
    uint32_t wide = length ? *length : 0;
    int status = RecordManager(static_cast<uint16_t>(operation), positionBlock, data, &wide, key,
                               255, keyNumber);
    if (length) *length = static_cast<uint16_t>(wide);
    if (status == recman::kDiskFull) ++t_diskFull;
    return static_cast<int16_t>(static_cast<uint16_t>(status));
}
