// Member references for layout tables: a field of a layout names the record
// member it fills as Mem<&CItem::m_costO> (or, for an array member,
// Mem<&CItemUnit::m_levelPrice> with a count in the field: entry i of the
// array belongs to the i-th repetition of the field).
#ifndef TARVEL_STORE_MEMBER_H
#define TARVEL_STORE_MEMBER_H

#include <cstdint>
#include <type_traits>
#include <variant>

#include "tarvel/CString.h"

namespace store {

template <class T>
using MemberRef = std::variant<std::monostate,                // no member (gap, constant)
                               CString& (*)(T&, int),         // text
                               float& (*)(T&, int),           // 32-bit float
                               double& (*)(T&, int),          // double
                               int32_t& (*)(T&, int),         // 32-bit integer, BOOL
                               int64_t& (*)(T&, int),         // dates in memory
                               bool& (*)(T&, int),            // flags
                               char& (*)(T&, int),            // one character
                               unsigned char& (*)(T&, int)>;  // one byte

template <auto P>
struct MemberTraits;
template <class T, class M, M T::*P>
struct MemberTraits<P> {
    using Class = T;
    using Type = std::remove_all_extents_t<M>;
    static constexpr bool kArray = std::is_array_v<M>;
};

template <auto P>
typename MemberTraits<P>::Type& Access(typename MemberTraits<P>::Class& object, int index) {
    if constexpr (MemberTraits<P>::kArray)
        return (object.*P)[index];
    else
        return object.*P;
}

// The reference to member P (an array member: entry `index` of the repetition).
template <auto P>
inline constexpr auto Mem = &Access<P>;

template <auto P, int First>
typename MemberTraits<P>::Type& AccessFrom(typename MemberTraits<P>::Class& object, int index) {
    static_assert(MemberTraits<P>::kArray);
    return (object.*P)[First + index];
}

// The reference to array member P from entry First on (a layout whose array
// entries lie apart): repetition i of the field is entry First + i.
template <auto P, int First>
inline constexpr auto MemAt = &AccessFrom<P, First>;

}  // namespace store

#endif
