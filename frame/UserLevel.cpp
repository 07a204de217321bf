/*
 * Keeps the user's level text in the profile in scrambled form and maps the plain text to a cost
 * level. Scrambling and unscrambling chain each byte to the previous scrambled byte, so both walk
 * the pairs from the first.
 */
#include "frame/UserLevel.h"

#include "platform/ProfileFile.h"

using frame::kKey;

CString ScrambleStatus(const CString& status) {
    CString stored;
    uint8_t previous = kKey[0];
    for (int i = 0; i < status.GetLength(); ++i) {
        uint8_t c = static_cast<uint8_t>(status[i]);
        uint8_t b = static_cast<uint8_t>((c ^ kKey[i % 4]) + previous);
        previous = b;
        // h carries b / 4 modulo 64: 'A'..'z' for 0..57, ';'..'@' (below 'A')
        // for 58..63. l carries b % 4 in bits 4-5 of l - 'A'; its low four
        // bits are filler.
        int high = b >> 2;
        int low = b & 3;
        char h = static_cast<char>('A' + (high <= 57 ? high : high - 64));
        // The filler (i * 7 + high) % 10 stays below 16 and never reaches low's bits: low 3 with
        // filler 9 gives 'A' + 57, and (57 >> 4) & 3 is 3.
        char l = static_cast<char>('A' + low * 16 + (i * 7 + high) % 10);
        stored += h;
        stored += l;
    }
    return stored;
}

CString UnscrambleStatus(const CString& stored) {
    if (stored.GetLength() % 2 != 0) return CString();
    CString status;
    uint8_t previous = kKey[0];
    for (int i = 0; i < stored.GetLength() / 2; ++i) {
        int h = static_cast<uint8_t>(stored[2 * i]) - 'A';
        int l = static_cast<uint8_t>(stored[2 * i + 1]) - 'A';
        // For high 60, h is '=' and reads as -4; -4 * 4 = -16 wraps to 240 = 60 * 4 as a byte, so
        // the characters below 'A' need no separate case.
        uint8_t b = static_cast<uint8_t>(h * 4 + ((l >> 4) & 3));
        status += static_cast<char>(static_cast<uint8_t>(b - previous) ^ kKey[i % 4]);
        previous = b;
    }
    return status;
}

int32_t CostLevelForStatus(const CString& status) {
    if (status == "SUPERSALES") return 3;
    if (status == "SALESMNGR") return 2;
    if (status == "SALESREP") return 1;
    return 0;
}

bool WriteUserLevel(const CString& status) {
    return platform::WriteString(platform::FilePath(frame::kCompany, frame::kProfileName),
                                 frame::kSection, frame::kStatusEntry, ScrambleStatus(status));
}
