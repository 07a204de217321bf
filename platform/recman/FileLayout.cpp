/*
 * Parses a create-time file definition into a FileLayout and turns keys into byte strings whose
 * memcmp order is the key's order. ParseFileDefinition reads a 16-byte header, then 16-byte key
 * definitions, chaining a key's segments through the segmented flag and checking each against the
 * record length. ExtractKey copies a record's segments into the caller's form. EncodeKey encodes
 * that form segment by segment, and EncodeRecordKey encodes straight from the record at each
 * segment's offset, both through EncodeSegment.
 */
#include "platform/recman/FileLayout.h"

#include <cstring>

namespace recman {

namespace {

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

bool ValidSegment(const Segment& s, uint16_t recordLength) {
    // The sum is taken in size_t so that offset plus length cannot wrap in 16 bits: offset 90 and
    // length 20 against a record length of 100 fails.
    if (s.length == 0 || size_t{s.offset} + s.length > recordLength) return false;
    switch (s.type) {
        case kKeyTypeString:
        case kKeyTypeUnsignedBinary:
            return true;
        case kKeyTypeInteger:
            return s.length == 1 || s.length == 2 || s.length == 4 || s.length == 8;
        case kKeyTypeDate:
            return s.length == 4;
        default:
            return false;
    }
}

// Appends the order-preserving form of one segment's bytes.
void EncodeSegment(const Segment& s, const uint8_t* value, Bytes* out) {
    // Marks where this segment's bytes begin, so that the sign flip and the descending inversion
    // touch only them.
    const size_t start = out->size();
    switch (s.type) {
        // Example, 2 bytes: -1 is FF FF, reversed FF FF, flipped 7F FF; 1 is 01 00, reversed 00
        // 01, flipped 80 01; so -1 sorts first.
        case kKeyTypeInteger:
            // Little-endian two's complement: most significant byte first,
            // sign bit flipped so that negatives sort before positives.
            for (size_t i = s.length; i-- > 0;) out->push_back(static_cast<char>(value[i]));
            (*out)[start] = static_cast<char>((*out)[start] ^ 0x80);
            break;
        case kKeyTypeUnsignedBinary:
            for (size_t i = s.length; i-- > 0;) out->push_back(static_cast<char>(value[i]));
            break;
        case kKeyTypeDate:
            // day, month, year (LE) -> year (BE), month, day
            out->push_back(static_cast<char>(value[3]));
            out->push_back(static_cast<char>(value[2]));
            out->push_back(static_cast<char>(value[1]));
            out->push_back(static_cast<char>(value[0]));
            break;
        default:
            out->append(reinterpret_cast<const char*>(value), s.length);
            break;
    }
    // Inverting every byte reverses memcmp order; it runs after the type's encoding so that it
    // reverses that order.
    if (s.descending) {
        for (size_t i = start; i < out->size(); ++i) (*out)[i] = static_cast<char>(~(*out)[i]);
    }
}

}  // namespace

Status ParseFileDefinition(const uint8_t* data, size_t length, FileLayout* layout) {
    *layout = FileLayout{};
    // The layout is reset first, so any failure leaves it empty.
    if (data == nullptr || length < kFileDefinitionSize) return kCreateError;
    layout->recordLength = U16(data);
    layout->pageSize = U16(data + 2);
    const uint16_t keyCount = U16(data + 4);
    layout->fileFlags = U16(data + 10);
    if (layout->recordLength == 0 || keyCount == 0 || keyCount > kMaxKeys) return kCreateError;

    size_t at = kFileDefinitionSize;
    for (uint16_t k = 0; k < keyCount; ++k) {
        Key key;
        bool more = true;
        while (more) {
            // This check also caps a key at kMaxSegments segments.
            if (at + kKeyDefinitionSize > length || key.segments.size() >= kMaxSegments) {
                return kCreateError;
            }
            const uint8_t* definition = data + at;
            at += kKeyDefinitionSize;
            const uint16_t position = U16(definition);
            Segment s;
            // Positions are 1-based; a 0 would wrap the offset to 65535.
            if (position == 0) return kCreateError;
            s.offset = static_cast<uint16_t>(position - 1);
            s.length = U16(definition + 2);
            s.flags = U16(definition + 4);
            s.type = definition[10];
            s.descending = (s.flags & kKeyDescending) != 0;
            if (!ValidSegment(s, layout->recordLength)) return kCreateError;
            // Duplicates and modifiable are taken from the first segment alone.
            if (key.segments.empty()) {
                key.duplicates = (s.flags & kKeyDuplicates) != 0;
                key.modifiable = (s.flags & kKeyModifiable) != 0;
            }
            key.length += s.length;
            // A set segmented flag chains the next key definition into this same key.
            more = (s.flags & kKeySegmented) != 0;
            key.segments.push_back(s);
        }
        if (key.length > kMaxKeyLength) return kCreateError;
        layout->keys.push_back(std::move(key));
    }

    // Keep the definition with its reserved bytes cleared.
    layout->definition.assign(reinterpret_cast<const char*>(data), at);
    auto clear = [&](size_t from, size_t count) {
        layout->definition.replace(from, count, count, '\0');
    };
    // Header bytes 6 to 9 and 12 to 15 are zeroed, then bytes 6 to 9 and 11 to 15 of each key
    // definition.
    clear(6, 4);
    clear(12, 4);
    for (size_t definition = kFileDefinitionSize; definition < at;
         definition += kKeyDefinitionSize) {
        clear(definition + 6, 4);
        clear(definition + 11, 5);
    }
    return kSuccess;
}

Bytes ExtractKey(const Key& key, const uint8_t* record) {
    Bytes out(key.length, '\0');
    ExtractKey(key, record, reinterpret_cast<uint8_t*>(out.data()));
    return out;
}

void ExtractKey(const Key& key, const uint8_t* record, uint8_t* out) {
    for (const Segment& s : key.segments) {
        std::memcpy(out, record + s.offset, s.length);
        out += s.length;
    }
}

Bytes EncodeKey(const Key& key, const uint8_t* value) {
    Bytes out;
    EncodeKey(key, value, &out);
    return out;
}

void EncodeKey(const Key& key, const uint8_t* value, Bytes* out) {
    // Clearing keeps the string's capacity, so a reused buffer usually needs no new allocation.
    out->clear();
    out->reserve(key.length);
    for (const Segment& s : key.segments) {
        EncodeSegment(s, value, out);
        // The caller's form holds segments back to back, so value advances by each length rather
        // than using offsets.
        value += s.length;
    }
}

Bytes EncodeRecordKey(const Key& key, const uint8_t* record) {
    Bytes out;
    out.reserve(key.length);
    for (const Segment& s : key.segments) EncodeSegment(s, record + s.offset, &out);
    return out;
}

}  // namespace recman
