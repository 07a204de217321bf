// A compact form of a record image for records held in memory. Records are
// mostly space-padded text and zeroed numbers, so runs of spaces and of
// zero bytes are kept as one byte each; every other byte is kept as it is.
//
// The packed form is a sequence of tokens, each one control byte:
//   0x00-0x7F  n + 1 literal bytes follow (1..128)
//   0x80-0xBF  n - 0x80 + 1 spaces (1..64)
//   0xC0-0xFF  n - 0xC0 + 1 zero bytes (1..64)
#ifndef TARVEL_PLATFORM_RECMAN_RECORDPACKING_H
#define TARVEL_PLATFORM_RECMAN_RECORDPACKING_H

#include <cstddef>
#include <string>
#include <string_view>

namespace recman {

// Appends the packed form of record to out.
void PackRecord(std::string_view record, std::string* out);

// Replaces out with the record that packed (a packed form PackRecord made)
// holds; size is the record's length.
void UnpackRecord(std::string_view packed, size_t size, std::string* out);

}  // namespace recman

#endif  // TARVEL_PLATFORM_RECMAN_RECORDPACKING_H
