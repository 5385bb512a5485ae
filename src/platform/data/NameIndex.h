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
    // the names of the list's count items when the index has to be built again.
    int IndexOf(const QString &name, int count, const std::function<QString(int index)> &nameAt) const;

private:
    mutable QHash<QString, int> m_positions;
    mutable bool m_valid = false;
};
