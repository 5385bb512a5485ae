#pragma once

#include "VorantTaggedWords.h"

#include <QString>
#include <QStringView>

#include <cstdint>

// A text in eight bytes instead of a QString's twenty-four, for the texts an open
// dictionary holds by the hundred thousand: half its attributes are strings, and each
// reference attribute names its object by class name and id. It holds the same shared
// text a QString would (its reference counted block, or the static text of a literal), so
// taking or giving a value copies no characters. A text too long for the word (more than
// 65,535 characters) is kept in a QString of its own.
class TVorantPackedText
{
public:
    TVorantPackedText() = default;
    ~TVorantPackedText() { Clear(); }
    TVorantPackedText(const TVorantPackedText &) = delete;
    TVorantPackedText &operator=(const TVorantPackedText &) = delete;

    QString ToString() const;
    QStringView View() const;
    void Assign(QString value);
    void Clear() noexcept;

private:
    // A block Qt allocated whose text begins at its data start is kept as that block (its
    // reference travels with it); any other text with characters is a static one, kept as
    // its characters' address with the lowest bit set (characters are two-byte aligned,
    // blocks eight); both keep their size in the word's top sixteen bits, above the
    // addresses a process is given. A text that does not fit so is a QString of its own,
    // kept as its address with the second bit set. A null text is nil and an empty one the
    // empty static text. (The layout: VorantTaggedWords::PackedText.)
    static constexpr std::uintptr_t StaticBit = VorantTaggedWords::PackedText::StaticBit;
    static constexpr std::uintptr_t BoxedBit = VorantTaggedWords::PackedText::BoxedBit;
    static constexpr int SizeShift = VorantTaggedWords::PackedText::SizeShift;
    static constexpr std::uintptr_t AddressMask = VorantTaggedWords::PackedText::AddressMask;

    std::uintptr_t m_word = 0;
};
