// The one call through which every table reaches the record manager.
#ifndef TARVEL_STORE_RECORDMANAGERCALL_H
#define TARVEL_STORE_RECORDMANAGERCALL_H

#include <cstdint>

#include "platform/recman/RecordManager.h"

// Calls the record manager with the key length 255. length may be null (0 is
// passed); otherwise it carries the buffer size in and the returned length
// out. Returns the record manager's status (0 success).
int RecordManagerCall(int operation, void* positionBlock, void* data, uint16_t* length,
                      void* key, int8_t keyNumber);

// How many calls of this thread the record manager has answered 18 (disk
// full) so far: an update run compares it before and after a line.
uint32_t DiskFullAnswers();

#endif
