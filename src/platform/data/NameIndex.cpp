#include "NameIndex.h"

namespace {

// The first position of a name stays: a later item of the same name is not found by it.
void AddFirst(QHash<QString, int> &positions, const QString &name, int index)
{
    const QString key = name.toCaseFolded();
    if (!positions.contains(key))
        positions.insert(key, index);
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
    if (!m_valid) {
        m_positions.clear();
        m_positions.reserve(count);
        for (int i = 0; i < count; ++i)
            AddFirst(m_positions, nameAt(i), i);
        m_valid = true;
    }
    return m_positions.value(name.toCaseFolded(), -1);
}
