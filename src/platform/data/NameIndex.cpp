#include "NameIndex.h"

#include <algorithm>

namespace {

// The first position of a name stays: a later item of the same name is not found by it.
void AddFirst(QHash<QString, int> &positions, const QString &name, int index)
{
    const QString key = name.toCaseFolded();
    if (!positions.contains(key))
        positions.insert(key, index);
}

char16_t AsciiFolded(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

} // namespace

bool TNameIndex::SameFolded(const QString &a, const QString &b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t ca = a.at(i).unicode();
        const char16_t cb = b.at(i).unicode();
        if (ca >= 0x80 || cb >= 0x80)
            return a.toCaseFolded() == b.toCaseFolded();
        // Everything before is ASCII, so the folded texts differ at this same place.
        if (AsciiFolded(ca) != AsciiFolded(cb))
            return false;
    }
    const QString &longer = a.size() > b.size() ? a : b;
    for (qsizetype i = common; i < longer.size(); ++i)
        if (longer.at(i).unicode() >= 0x80)
            return a.toCaseFolded() == b.toCaseFolded();
    return a.size() == b.size();
}

void TNameIndex::Invalidate()
{
    m_valid = false;
    m_positions.clear();
}

void TNameIndex::Added(const QString &name, int index)
{
    if (m_valid)
        AddFirst(m_positions, name, index);
}

int TNameIndex::IndexedPosition(const QString &name, int count,
                                const std::function<QString(int index)> &nameAt) const
{
    if (!m_valid) {
        m_positions.clear();
        m_positions.reserve(count);
        for (int i = 0; i < count; ++i)
            AddFirst(m_positions, nameAt(i), i);
        m_valid = true;
    }
    return m_positions.value(name.toCaseFolded(), -1);
}
