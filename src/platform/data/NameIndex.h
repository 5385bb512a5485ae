#pragma once

// Finds the position of the first item of a list by its name, letter case ignored, without
// walking the list: field lists of wide sheets hold thousands of names, and each new one is
// checked against the others.

#include <QHash>
#include <QString>

#include <functional>

class TNameIndex
{
public:
    // The list changed in a way the index cannot follow (a rename, a removal, a move).
    void Invalidate();
    // The item at the index joined the end of the list.
    void Added(const QString &name, int index);
    // The first position whose name equals the name (any case), -1 for none; nameAt gives
    // the names of the list's count items when the index has to be built again. A short
    // list is walked through nameAt itself: a dataset binds every field at each open, and
    // a call through std::function and a copy of each name walked cost more than the walk.
    template <typename TNameAt>
    int IndexOf(const QString &name, int count, const TNameAt &nameAt) const
    {
        if (!m_valid && count <= WalkedCount) {
            for (int i = 0; i < count; ++i)
                if (SameFolded(nameAt(i), name))
                    return i;
            return -1;
        }
        return IndexedPosition(name, count, nameAt);
    }

private:
    // Up to this many items a list is searched in order: datasets build their field
    // definitions again at each open, and an index made for a few dozen look-ups costs
    // more than the walk.
    static constexpr int WalkedCount = 64;

    // Equal once case-folded, as the index compares them; ASCII without a copy.
    static bool SameFolded(const QString &a, const QString &b);
    int IndexedPosition(const QString &name, int count, const std::function<QString(int index)> &nameAt) const;

    mutable QHash<QString, int> m_positions;
    mutable bool m_valid = false;
};
