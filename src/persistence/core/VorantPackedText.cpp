#include "VorantPackedText.h"

#include <memory>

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
        return QString(QStringPrivate(nullptr, reinterpret_cast<char16_t *>(m_word & AddressMask & ~StaticBit),
                                      qsizetype(m_word >> SizeShift)));
    if (m_word & BoxedBit)
        return *reinterpret_cast<const QString *>(m_word & ~BoxedBit);
    auto *block = reinterpret_cast<TTextBlock *>(m_word & AddressMask);
    if (!block)
        return QString();
    block->ref();
    return QString(QStringPrivate(block, TextStart(block), qsizetype(m_word >> SizeShift)));
}

QStringView TVorantPackedText::View() const
{
    if (m_word & StaticBit)
        return QStringView(reinterpret_cast<const char16_t *>(m_word & AddressMask & ~StaticBit),
                           qsizetype(m_word >> SizeShift));
    if (m_word & BoxedBit)
        return QStringView(*reinterpret_cast<const QString *>(m_word & ~BoxedBit));
    auto *block = reinterpret_cast<QArrayData *>(m_word & AddressMask);
    return block ? QStringView(TextStart(block), qsizetype(m_word >> SizeShift)) : QStringView();
}

void TVorantPackedText::Assign(QString value)
{
    QStringPrivate &data = value.data_ptr();
    // A text that begins inside its block (one cut from the front) is copied, so that the
    // block alone finds it again.
    if (data.d && data.ptr != TextStart(data.d))
        return Assign(QString(value.constData(), value.size()));
    const auto address = data.d ? reinterpret_cast<std::uintptr_t>(data.d) : reinterpret_cast<std::uintptr_t>(data.ptr);
    const auto size = std::uintptr_t(data.size);
    Clear();
    if (!address)
        return;
    if (size > (~std::uintptr_t(0) >> SizeShift) || (address & ~AddressMask)) {
        auto boxed = std::make_unique<QString>(std::move(value));
        m_word = reinterpret_cast<std::uintptr_t>(boxed.release()) | BoxedBit;
        return;
    }
    m_word = (size << SizeShift) | address | (data.d ? 0 : StaticBit);
    // The reference now belongs here (an assignment would give it back).
    data.d = nullptr;
    data.ptr = nullptr;
    data.size = 0;
}

void TVorantPackedText::Clear() noexcept
{
    // A static text's address may have the second bit set: the lowest bit decides first.
    if (!(m_word & StaticBit)) {
        if (m_word & BoxedBit) {
            delete reinterpret_cast<QString *>(m_word & ~BoxedBit);
        } else if (m_word) {
            // The QString made from the block gives its reference back.
            auto *block = reinterpret_cast<TTextBlock *>(m_word & AddressMask);
            const QString released(QStringPrivate(block, TextStart(block), qsizetype(m_word >> SizeShift)));
        }
    }
    m_word = 0;
}
