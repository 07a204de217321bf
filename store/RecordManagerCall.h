// The one call through which every table reaches the record manager.
#ifndef TARVEL_STORE_RECORDMANAGERCALL_H
#define TARVEL_STORE_RECORDMANAGERCALL_H

#include <cstdint>

#include "platform/recman/RecordManager.h"

// Calls the record manager with the key length 255. length may be null (0 is
// passed); otherwise it carries the buffer size in and the returned length
// out. Returns the record manager's status (0 success).
int RecordManagerCall(int operation, void* positionBlock, void* data, uint16_t* length, void* key,
                      int8_t keyNumber);

// How many calls of this thread the record manager has answered with a
// status that fails every call after it alike, until someone mends the
// store: 18 (the disk is full) or 2 (an I/O error: a failing disk, a lost
// server). An update run compares the count before and after a line.
uint32_t StoreFailedAnswers();
// The status of the last such answer (0 before any).
int LastStoreFailedStatus();

#endif
