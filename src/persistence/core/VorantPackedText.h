#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>

// A text in twelve bytes instead of a QString's twenty-four, for the texts an open
// dictionary holds by the hundred thousand: half its attributes are strings (the saved
// words let a program string keep its settings in the same forty-byte block), and each
// reference attribute names its object by class name and id. It holds the same shared
// text a QString would (its reference counted block, or the static text of a literal), so
// taking or giving a value copies no characters. The text is at most 2^31 - 1 characters
// long.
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
    // A block Qt allocated whose text begins at its data start is kept as that block
    // (its reference travels with it); any other text with characters is a static one,
    // kept as its characters' address with the lowest bit set (characters are two-byte
    // aligned, blocks eight); a null text is nil and an empty one the empty static text.
    static constexpr std::uintptr_t StaticBit = 1;
    std::uintptr_t m_word = 0;
    std::int32_t m_size = 0;
};
