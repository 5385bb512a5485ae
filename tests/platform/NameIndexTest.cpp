// The name index answers the first position whose name equals the name once both are
// case-folded, whether it walks a short list or indexes a long one.

#include "NameIndex.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Positions 0 and 1 fold to the same text, and the Kelvin sign U+212A at position 3 folds to k, so
// "KEY" must answer 3 and not the plain "key" at 4. The null QString at position 7 is a name like
// the others.
const QStringList Names = {
    QStringLiteral("FldPhName"), QStringLiteral("fldphname"), QStringLiteral("\u00C4nderung"),
    QStringLiteral("\u212Aey"),  QStringLiteral("key"),       QStringLiteral("Id"),
    QStringLiteral("Id_help"),   QString(),                   QStringLiteral("stra\u00DFe"),
};

// "Id_hel" and "Id_helpX" are one character short of and beyond a listed name, so a match on a
// prefix would show. The two spellings of the ß word must get whatever answer the folding itself
// gives.
const QStringList Asked = {
    QStringLiteral("FLDPHNAME"), QStringLiteral("fldPhName"), QStringLiteral("\u00E4NDERUNG"),
    QStringLiteral("KEY"),       QStringLiteral("\u212AEY"),  QStringLiteral("id"),
    QStringLiteral("ID_HELP"),   QStringLiteral("Id_hel"),    QStringLiteral("Id_helpX"),
    QString(),                   QStringLiteral("STRASSE"),   QStringLiteral("STRA\u00DFE"),
    QStringLiteral("missing"),
};

// What the index stands for: the first name equal to the asked one once both are folded.
int FirstFolded(const QStringList &names, const QString &name)
{
    // Walking up from 0 makes the lowest position win among names that fold alike.
    for (int i = 0; i < names.size(); ++i)
        if (names[i].toCaseFolded() == name.toCaseFolded())
            return i;
    return -1;
}

void ExpectSameAnswers(const QStringList &names)
{
    // One index serves all the questions, so later answers also depend on whatever state the
    // earlier ones left in it.
    TNameIndex index;
    const auto nameAt = [&names](int i) { return names[i]; };
    for (const QString &name : Asked)
        EXPECT_EQ(index.IndexOf(name, int(names.size()), nameAt), FirstFolded(names, name))
            << qPrintable(name) << " among " << names.size();
}

} // namespace

TEST(NameIndex, AShortListIsWalkedWithTheIndexesAnswers)
{
    ExpectSameAnswers(Names);
}

TEST(NameIndex, ALongListIsIndexedWithTheSameAnswers)
{
    // Nine names and 100 fillers make 109. No filler is ever asked for, so the expected positions
    // are those of the short list.
    QStringList names = Names;
    for (int i = 0; i < 100; ++i)
        names << QStringLiteral("Filler%1").arg(i);
    ExpectSameAnswers(names);
}

TEST(NameIndex, AListThatGrowsPastTheWalkKeepsFindingItsFirstNames)
{
    QStringList names = Names;
    TNameIndex index;
    const auto nameAt = [&names](int i) { return names[i]; };
    // The index is asked once while the list is short, before it grows. After that, each append is
    // followed by Added with the new last position.
    EXPECT_EQ(index.IndexOf(QStringLiteral("KEY"), int(names.size()), nameAt), 3);
    for (int i = 0; i < 100; ++i) {
        names << QStringLiteral("Filler%1").arg(i);
        index.Added(names.back(), int(names.size()) - 1);
    }
    EXPECT_EQ(index.IndexOf(QStringLiteral("filler99"), int(names.size()), nameAt), int(names.size()) - 1);
    // "Key" lands at position 109 and folds like position 3, so Added must not replace a position
    // already known.
    names << QStringLiteral("Key");
    index.Added(names.back(), int(names.size()) - 1);
    EXPECT_EQ(index.IndexOf(QStringLiteral("KEY"), int(names.size()), nameAt), 3) << "the first stays";
}
