#pragma once

// ReplaceEvery's rule written plainly, for the tests and the fuzz target that hold the fast
// form to it: search again from the start after every replacement, but never start a match
// inside a text put in by an earlier replacement.

#include <QString>

#include <algorithm>
#include <vector>

inline QString ReplaceEveryByRestarting(QString text, const QString &search, const QString &replacement)
{
    if (search.isEmpty() || search == replacement)
        return text;
    std::vector<bool> inserted(size_t(text.size()), false);
    for (qsizetype from = 0;;) {
        qsizetype hit = text.indexOf(search, from);
        while (hit >= 0 && inserted[size_t(hit)])
            hit = text.indexOf(search, hit + 1);
        if (hit < 0)
            return text;
        text.replace(hit, search.size(), replacement);
        inserted.erase(inserted.begin() + hit, inserted.begin() + hit + search.size());
        inserted.insert(inserted.begin() + hit, size_t(replacement.size()), true);
        // Every match before the one replaced was in inserted text or did not exist; the
        // replacement can only complete matches that began at most one search length earlier.
        from = std::max<qsizetype>(hit - search.size() + 1, 0);
    }
}
