/*
 * Returns the families known to QFontDatabase once each, sorted without regard to letter case.
 */
#include "ZBXScreenFonts.h"

#include <QFontDatabase>

#include <algorithm>

QStringList ScreenFontNames()
{
    QStringList names = QFontDatabase::families();
    names.removeDuplicates();
    std::stable_sort(names.begin(), names.end(),
                     [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}
