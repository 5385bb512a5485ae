#include "VorantPackedText.h"

#include <limits>

namespace {

using TTextBlock = QTypedArrayData<char16_t>;

char16_t *TextStart(QArrayData *block)
{
    return TTextBlock::dataStart(block, alignof(TTextBlock::AlignmentDummy));
}

} // namespace

QString TVorantPackedText::ToString() const
{
    if (m_word & StaticBit)
        return QString(QStringPrivate(nullptr, reinterpret_cast<char16_t *>(m_word & ~StaticBit), m_size));
    auto *block = reinterpret_cast<TTextBlock *>(m_word);
    if (!block)
        return QString();
    block->ref();
    return QString(QStringPrivate(block, TextStart(block), m_size));
}

QStringView TVorantPackedText::View() const
{
    if (m_word & StaticBit)
        return QStringView(reinterpret_cast<const char16_t *>(m_word & ~StaticBit), m_size);
    auto *block = reinterpret_cast<QArrayData *>(m_word);
    return block ? QStringView(TextStart(block), m_size) : QStringView();
}

void TVorantPackedText::Assign(QString value)
{
    QStringPrivate &data = value.data_ptr();
    // A text that begins inside its block (one cut from the front) is copied, so that the
    // block alone finds it again.
    if (data.d && data.ptr != TextStart(data.d))
        return Assign(QString(value.constData(), value.size()));
    Q_ASSERT(value.size() <= std::numeric_limits<std::int32_t>::max());
    Clear();
    m_size = std::int32_t(data.size);
    if (data.d)
        m_word = reinterpret_cast<std::uintptr_t>(data.d);
    else if (data.ptr)
        m_word = reinterpret_cast<std::uintptr_t>(data.ptr) | StaticBit;
    // The reference now belongs here (an assignment would give it back).
    data.d = nullptr;
    data.ptr = nullptr;
    data.size = 0;
}

void TVorantPackedText::Clear() noexcept
{
    if (m_word && !(m_word & StaticBit)) {
        // The QString made from the block gives its reference back.
        auto *block = reinterpret_cast<TTextBlock *>(m_word);
        const QString released(QStringPrivate(block, TextStart(block), m_size));
    }
    m_word = 0;
    m_size = 0;
}
