// The user's level: how much cost a user may see, kept scrambled in the
// user's profile (section "Generic", entry "Status" of the company
// "Holmvark", application "Corvanta") so that it cannot simply be typed in.
//
// The scrambled text holds two characters per character of the level: for
// pair i (h, l) the byte b = (h - 'A') * 4 + (((l - 'A') >> 4) & 3), modulo
// 256; the character is (b - previous b) XOR key[i % 4], where the previous b
// of the first pair is key[0].
#ifndef TARVEL_FRAME_USERLEVEL_H
#define TARVEL_FRAME_USERLEVEL_H

#include <cstdint>

#include "tarvel/CString.h"

namespace frame {

inline constexpr const char* kCompany = "Holmvark";
inline constexpr const char* kProfileName = "Corvanta";
inline constexpr const char* kSection = "Generic";
inline constexpr const char* kStatusEntry = "Status";

// The four key bytes of the scrambling.
inline constexpr uint8_t kKey[4] = {0x4B, 0x9D, 0x2E, 0x71};

}  // namespace frame

// The stored form of a level text (any bytes): printable ASCII, two
// characters per byte (letters, and for some bytes one of ";<=>?@[\]^_`").
CString ScrambleStatus(const CString& status);

// The level text of a stored value. An empty value gives "". A value of odd
// length has been cut or altered and gives "" (no level) as a whole.
CString UnscrambleStatus(const CString& stored);

// The cost level of a level text: 3 "SUPERSALES", 2 "SALESMNGR", 1
// "SALESREP", 0 anything else (exact, case-sensitive).
int32_t CostLevelForStatus(const CString& status);

// Writes the scrambled level text into the user's profile; FALSE when the
// profile cannot be written.
bool WriteUserLevel(const CString& status);

#endif
