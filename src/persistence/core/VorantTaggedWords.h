#pragma once

// Every word of the persistence core that keeps tag bits beside an address or a number:
// an open dictionary holds hundreds of thousands of attributes, texts and fields, and each
// of them saves a word or a padded flag this way. The layouts are laid out here once, with
// the invariants that keep them apart checked where the compiler can; the classes that own
// the words take their constants from here.
//
// Addresses: a process is given addresses below 2^48; the attribute pool's blocks, heap
// blocks and metadata objects are aligned for a pointer (8 bytes), a text's characters for
// a character (2 bytes).

#include "VorantAttributePool.h"

#include <cstddef>
#include <cstdint>

namespace VorantTaggedWords {

static_assert(sizeof(std::uintptr_t) == 8, "the tagged words need a 64-bit address");

// Bits of the address a process is given.
constexpr int AddressBits = 48;
constexpr std::uintptr_t AddressMask = (std::uintptr_t(1) << AddressBits) - 1;
// What the attribute pool and the heap align every block they hand out to.
constexpr std::uintptr_t BlockAlignment = alignof(void *);

// ---- A packed text (TVorantPackedText), 64 bits
//
//     63 ........ 48 | 47 ................................. 2 |  1  |  0
//     size           | a Qt text block's address (8-aligned)  |  0  |  0    shared block
//     size           | the characters' address (2-aligned)          |  1    static text
//     0              | a QString's address (8-aligned)        |  1  |  0    boxed QString
//     0                                                                    null text
namespace PackedText {
constexpr std::uintptr_t StaticBit = 1;
constexpr std::uintptr_t BoxedBit = 2;
constexpr int SizeShift = AddressBits;
constexpr std::uintptr_t AddressMask = VorantTaggedWords::AddressMask;
// The static mark is told first: bit 1 belongs to a static text's address.
static_assert(alignof(char16_t) > StaticBit, "a text's characters leave the static bit free");
static_assert(BlockAlignment > (StaticBit | BoxedBit), "a block's address leaves both marks free");
} // namespace PackedText

// ---- An attribute's owner word (TVorantAbstractAttribute), 64 bits
//
//     63 ........ 48 | 47 ..................................... 0
//     extra bits     | the owner's address
//
// The extra bits are the kind's own; the program's kinds keep their settings there:
//
//     15 ... 8          |  7        |  6      |  5       |  4        | 3 ... 0
//     the kind's own    | read-only | visible | required | has data  | kind
//     (multi-language: 13 assigning, 12 show translations, 11 translation,
//      10 multi-language, 9..8 letter case)
//
// "has data" says the settings have a block kept apart (TVorantKeptApart) under the
// attribute's address.
namespace OwnerWord {
constexpr int OwnerBits = AddressBits;
constexpr std::uintptr_t OwnerMask = AddressMask;
constexpr int ExtraBits = 64 - OwnerBits;
static_assert(ExtraBits == 16, "the extra bits are read as 16 bits");
} // namespace OwnerWord

namespace SettingsBits {
constexpr std::uint16_t KindMask = 0x000F;
constexpr std::uint16_t HasDataBit = 1u << 4;
constexpr std::uint16_t RequiredBit = 1u << 5;
constexpr std::uint16_t VisibleBit = 1u << 6;
constexpr std::uint16_t ReadOnlyBit = 1u << 7;
// Where the multi-language settings' own bits begin.
constexpr int MultiLanguageBits = 8;
constexpr std::uint16_t CharCaseMask = 3u << MultiLanguageBits;
constexpr std::uint16_t MultiLanguageBit = 1u << (MultiLanguageBits + 2);
constexpr std::uint16_t TranslationBit = 1u << (MultiLanguageBits + 3);
constexpr std::uint16_t ShowTrxBit = 1u << (MultiLanguageBits + 4);
constexpr std::uint16_t AssigningBit = 1u << (MultiLanguageBits + 5);
// The ten program kinds fit the kind's bits, and no two settings share a bit.
static_assert(KindMask >= 9);
static_assert((KindMask & (HasDataBit | RequiredBit | VisibleBit | ReadOnlyBit)) == 0);
static_assert(((HasDataBit | RequiredBit | VisibleBit | ReadOnlyBit) >> MultiLanguageBits) == 0);
static_assert((CharCaseMask & (MultiLanguageBit | TranslationBit | ShowTrxBit | AssigningBit)) == 0);
static_assert((AssigningBit >> (OwnerWord::ExtraBits - 1)) <= 1, "the settings fit the extra bits");
} // namespace SettingsBits

// ---- An attribute's metadata word (TVorantAbstractAttribute), 64 bits
//
//     63 ..................................................... 1 |  0
//     the metadata's address (an object, 8-aligned)               |  the kind's flag
namespace MetadataWord {
constexpr std::uintptr_t FlagBit = 1;
static_assert(BlockAlignment > FlagBit);
} // namespace MetadataWord

// ---- A narrow attribute field (TVorantAttributeHandle), 32 bits, in one of four forms
//
//     31 ............................................. 2 |  1  |  0
//     (address - region base) / 2, at least 2^23         |  0  |  0    made in the region
//     number in the table apart, at least 2^21           |  1  |  0    held apart
//     0                                                                nothing
//
//     31 ............ 16 | 15 .......................... 1 |  0
//     slot + 1           | offset in the object / 4        |  1        waiting
//     (0: not told yet)
//
// The two low bits tell the forms apart, so a field is never both waiting and held apart;
// neither a made field's code nor a number apart is ever a small number some other field
// of an object might hold (the byte scan that finds an object's fields relies on it).
namespace FieldCode {
constexpr std::uint32_t PendingBit = 1;
constexpr std::uint32_t ApartMark = 2;
constexpr std::uint32_t FormMask = 3;
constexpr unsigned OffsetBits = 15;
constexpr unsigned SlotShift = 16;
// Past the last slot a waiting field can be told.
constexpr std::size_t SlotLimit = 0xFFFF;
// The numbers apart, from the first on and below the limit.
constexpr std::uint32_t FirstNumber = std::uint32_t(1) << 21;
constexpr std::uint32_t NumberLimit = std::uint32_t(1) << 30;

constexpr std::uint32_t SmallestCode = std::uint32_t(1) << 23;

static_assert((PendingBit & ApartMark) == 0 && (PendingBit | ApartMark) == FormMask);
static_assert(1 + OffsetBits == SlotShift && SlotShift + 16 == 32, "offset and slot fill a waiting field");
static_assert(SlotLimit < (std::size_t(1) << (32 - SlotShift)));
// A made field's code is the block's distance over 2: blocks aligned for a pointer and a
// base as aligned keep both low bits clear.
static_assert(BlockAlignment % 8 == 0 && VorantAttributePool::RegionDistanceFloor % 8 == 0);
static_assert((VorantAttributePool::RegionDistanceFloor >> 1) >= SmallestCode);
static_assert((VorantAttributePool::RegionDistanceLimit >> 1) <= (std::uint64_t(1) << 32), "a distance fits 32 bits");
// A number apart times 4 fits the field and is as large as a made code.
static_assert(std::uint64_t(FirstNumber) * 4 >= SmallestCode);
static_assert(std::uint64_t(NumberLimit) * 4 <= (std::uint64_t(1) << 32));

constexpr bool IsWaiting(std::uint32_t code) { return (code & PendingBit) != 0; }
constexpr bool IsApart(std::uint32_t code) { return (code & FormMask) == ApartMark; }
constexpr std::uint32_t ApartCode(std::uint32_t number) { return (number << 2) | ApartMark; }
constexpr std::uint32_t NumberOf(std::uint32_t code) { return code >> 2; }
} // namespace FieldCode

// ---- A field as the object reads and writes it (TVorantAttributeHandleBase::Word), 64 bits
//
//     63 ............ 32 | 31 ......................... 1 |  0
//     slot + 1           | offset in the object          |  0    (an attribute's address when 0)
//     (0: not told yet)                                   |  1    waiting
//
// Attributes are aligned for a pointer: an address never has the bit 0 set.
namespace PendingWord {
constexpr std::uintptr_t PendingBit = 1;
constexpr int SlotShift = 32;
static_assert(BlockAlignment > PendingBit);
} // namespace PendingWord

} // namespace VorantTaggedWords
