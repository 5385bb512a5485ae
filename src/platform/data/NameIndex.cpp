#include "NameIndex.h"

namespace {

// The first position of a name stays: a later item of the same name is not found by it.
void AddFirst(QHash<QString, int> &positions, const QString &name, int index)
{
    const QString key = name.toCaseFolded();
    if (!positions.contains(key))
        positions.insert(key, index);
}

// Up to this many items a list is searched in order: datasets build their field
// definitions again at each open, and an index made for a handful of look-ups costs more
// than the walk.
constexpr int WalkedCount = 32;

bool IsAscii(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

char16_t AsciiFolded(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

// Equal once case-folded, as the index compares them; ASCII names without a copy.
bool SameFolded(const QString &a, const QString &b)
{
    if (IsAscii(a) && IsAscii(b)) {
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i)
            if (AsciiFolded(a.at(i).unicode()) != AsciiFolded(b.at(i).unicode()))
                return false;
        return true;
    }
    return a.toCaseFolded() == b.toCaseFolded();
}

} // namespace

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

int TNameIndex::IndexOf(const QString &name, int count, const std::function<QString(int index)> &nameAt) const
{
    if (!m_valid && count <= WalkedCount) {
        for (int i = 0; i < count; ++i)
            if (SameFolded(nameAt(i), name))
                return i;
        return -1;
    }
    if (!m_valid) {
        m_positions.clear();
        m_positions.reserve(count);
        for (int i = 0; i < count; ++i)
            AddFirst(m_positions, nameAt(i), i);
        m_valid = true;
    }
    return m_positions.value(name.toCaseFolded(), -1);
}
