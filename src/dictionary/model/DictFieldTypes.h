#pragma once

// The field types and kinds a dictionary admits, and the sets of type codes that decide
// which attributes a field of that type carries. A type's code is the ordinal of the
// data-access layer's TFieldType; a kind's code is 0 (read/write) or 1 (read-only or
// virtual). Some sets name codes the dictionary does not admit: generators and the editors
// read the sets as they stand, so they are kept exactly so.

#include "DictModel.h"

#include <cstdint>
#include <initializer_list>

// A set of codes below 64 as a bit mask.
constexpr std::uint64_t DictCodeSet(std::initializer_list<int> codes)
{
    std::uint64_t mask = 0;
    for (const int code : codes)
        mask |= std::uint64_t(1) << code;
    return mask;
}

constexpr bool DictCodeInSet(std::uint64_t set, int code)
{
    return code >= 0 && code < 64 && ((set >> code) & 1U) != 0;
}

namespace DictTypeSet {

inline constexpr std::uint64_t Admitted =
    DictCodeSet({1, 2, 3, 5, 6, 7, 9, 10, 11, 13, 15, 16, 17, 18, 25, 27, 28, 29, 30, 31, 39});
inline constexpr std::uint64_t HasLength = DictCodeSet({1, 12, 13, 17, 27, 30, 31});
inline constexpr std::uint64_t IsNumericType = DictCodeSet({2, 3, 6, 7, 8});
inline constexpr std::uint64_t HasDecimals = DictCodeSet({6, 7, 8});
inline constexpr std::uint64_t HasPrecision = DictCodeSet({8});
inline constexpr std::uint64_t IsTextType = DictCodeSet({1, 16, 17, 18, 23, 24, 27, 30, 31, 39});
inline constexpr std::uint64_t HasDisplayWidth =
    DictCodeSet({1, 2, 3, 4, 6, 13, 15, 16, 17, 18, 23, 25, 27, 30, 31, 39});
inline constexpr std::uint64_t HasLookupClass = DictCodeSet({13, 28, 29});
inline constexpr std::uint64_t IsObjectType = DictCodeSet({28, 29});
inline constexpr std::uint64_t HasDisplayFormat = DictCodeSet({1, 16, 23, 27, 39});
inline constexpr std::uint64_t IsMultiValue = DictCodeSet({13});
inline constexpr std::uint64_t HasCharCase = DictCodeSet({1, 16, 18, 23, 27, 39});
inline constexpr std::uint64_t HasEditMask = DictCodeSet({1, 9, 10, 11, 36});
inline constexpr std::uint64_t IsPicture = DictCodeSet({17});
inline constexpr std::uint64_t IsCurrency = DictCodeSet({7});
inline constexpr std::uint64_t IsContainer = DictCodeSet({29});

} // namespace DictTypeSet

inline constexpr std::uint64_t DictAdmittedFieldKinds = DictCodeSet({0, 1});

// The codes that carry a length although they take none in the sense of HasLength, with
// the length a new field of that type gets.
struct TDictDefaultLength
{
    int Code;
    int Length;
};
inline constexpr TDictDefaultLength DictDefaultLengths[] = {{2, 3}, {3, 10}, {25, 10}};

constexpr bool IsAdmittedFieldType(int code) { return DictCodeInSet(DictTypeSet::Admitted, code); }
constexpr bool IsAdmittedFieldKind(int code) { return DictCodeInSet(DictAdmittedFieldKinds, code); }

// The names of a type and a kind for messages: the data-access layer's names of their
// codes ("BCD", "Lookup"); a code without a name is written in decimal.
QString DictFieldTypeName(TDictFieldType *fieldType);
QString DictFieldKindName(TDictFieldKind *fieldKind);
