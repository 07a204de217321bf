#include "store/RecordManagerCall.h"

int RecordManagerCall(int operation, void* positionBlock, void* data, uint16_t* length,
                      void* key, int8_t keyNumber) {
    uint32_t wide = length ? *length : 0;
    int status = RecordManager(static_cast<uint16_t>(operation), positionBlock, data, &wide, key,
                               255, keyNumber);
    if (length) *length = static_cast<uint16_t>(wide);
    return static_cast<int16_t>(static_cast<uint16_t>(status));
}
