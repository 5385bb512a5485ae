/*
 * Checks a string list: sorting with duplicate rules, searching, quoted and delimited texts, line
 * breaks, name and value items, change notices and files. Most tests fill a list, read it back
 * through Items and compare it with literal lists, often row by row from a table. Settings such as
 * case, duplicates and delimiter are made before the items or texts they govern are passed in.
 */
#include "StringList.h"
#include "Streams.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

QStringList Items(const TStrings &list)
{
    return list.ToStringList();
}

} // namespace

TEST(TStringList, SortedListsFollowDuplicateAndCaseRules)
{
    struct Case { bool caseSensitive; TDuplicates duplicates; QStringList added; QStringList expected; };
    // With case ignored, B equals b: dupIgnore drops it, while dupAccept puts it before the b
    // already there. With case respected, they are two items and capitals come first. The last row
    // fixes that an underscore sorts before letters.
    const Case cases[] = {
        {false, dupIgnore, {"b", "a", "B", "c"}, {"a", "b", "c"}},
        {false, dupAccept, {"b", "a", "B"}, {"a", "B", "b"}},
        {true, dupIgnore, {"b", "a", "B", "b"}, {"B", "a", "b"}},
        {false, dupIgnore, {"_x", "Ab", "aa"}, {"_x", "aa", "Ab"}},
    };
    for (const Case &c : cases) {
        TStringList list;
        list.SetCaseSensitive(c.caseSensitive);
        list.Duplicates = c.duplicates;
        // Sorting is on before the first Add, so each text is placed, dropped or kept at the
        // moment it arrives.
        list.SetSorted(true);
        for (const QString &text : c.added)
            list.Add(text);
        EXPECT_EQ(Items(list), c.expected) << c.added.join(',').toStdString();
    }
}

TEST(TStringList, RefusesDuplicatesAndInsertsOnSortedLists)
{
    TStringList list;
    list.SetSorted(true);
    list.Duplicates = dupError;
    list.Add("rossi");
    EXPECT_THROW(list.Add("ROSSI"), EListError);
    // A sorted list chooses the place itself, so inserting at a given index is refused even where
    // the order would fit.
    EXPECT_THROW(list.Insert(0, "a"), EListError);
    int index = -1;
    EXPECT_TRUE(list.Find("Rossi", index));
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(list.Find("verdi", index));
    // When nothing is found, the index is still set, to the place where the text would go: verdi
    // belongs after rossi, at 1.
    EXPECT_EQ(index, 1);
    EXPECT_THROW(list.Get(5), EListError);
}

TEST(TStringList, IndexOfIgnoresCaseUnlessAsked)
{
    TStringList list(QStringList{"Alpha", "beta"});
    EXPECT_EQ(list.IndexOf("ALPHA"), 0);
    list.SetCaseSensitive(true);
    EXPECT_EQ(list.IndexOf("ALPHA"), -1);
    EXPECT_EQ(list.IndexOf("beta"), 1);
}

TEST(TStringList, QuotesCommaAndDelimitedTexts)
{
    struct Case { QStringList items; QChar delimiter; bool strict; QString text; };
    // An item is quoted when it holds the delimiter, a quote or, unless strict, a blank; inner
    // quotes are doubled. A single empty item is written as a pair of quotes, since an empty text
    // means an empty list.
    const Case cases[] = {
        {{"a", "b c", "d\"e", ""}, ',', false, "a,\"b c\",\"d\"\"e\","},
        {{"", }, ',', false, "\"\""},
        {{"x;y", "z"}, ';', true, "\"x;y\";z"},
        {{"a b", "c"}, ';', true, "a b;c"},
        {{"a b", "c"}, ';', false, "\"a b\";c"},
    };
    for (const Case &c : cases) {
        TStringList list(c.items);
        list.Delimiter = c.delimiter;
        list.StrictDelimiter = c.strict;
        EXPECT_EQ(list.DelimitedText(), c.text);
        // Reading the text back with the same settings must give the same items, so no quoting may
        // lose content.
        TStringList back;
        back.Delimiter = c.delimiter;
        back.StrictDelimiter = c.strict;
        back.SetDelimitedText(c.text);
        EXPECT_EQ(Items(back), c.items) << c.text.toStdString();
    }
}

TEST(TStringList, ReadsLooseDelimitedTexts)
{
    struct Case { QString text; bool strict; QStringList items; };
    const Case cases[] = {
        {"a b,c", false, {"a", "b", "c"}},
        {"a b,c", true, {"a b", "c"}},
        {"  a , \"b c\" ,d", false, {"a", "b c", "d"}},
        {"a,", false, {"a", ""}},
        {"a,,b", false, {"a", "", "b"}},
        {"\"unclosed, rest", false, {"unclosed, rest"}},
        {"", false, {}},
        // A NUL separates items like any other control character; it never stops the split.
        {QString::fromLatin1("a\0b", 3), false, {"a", "b"}},
        {QString::fromLatin1("(\0)", 3), false, {"(", ")"}},
        {QString::fromLatin1("\0", 1), false, {}},
        {QString::fromLatin1("a\0b", 3), true, {QString::fromLatin1("a\0b", 3)}},
    };
    for (const Case &c : cases) {
        TStringList list;
        list.StrictDelimiter = c.strict;
        list.SetCommaText(c.text);
        // The strict rows expect blanks to stay inside items, which is checked through
        // DelimitedText only.
        if (!c.strict) {
            EXPECT_EQ(Items(list), c.items) << c.text.toStdString();
        }
        list.SetDelimitedText(c.text);
        EXPECT_EQ(Items(list), c.items) << c.text.toStdString();
    }
}

TEST(TStringList, SplitsAndJoinsTextWithCrLf)
{
    TStringList list;
    // CR LF, LF and CR each end a line, and the break at the end does not add an empty item. Text
    // then writes CR LF after each item, the last one included.
    list.SetText("a\r\nb\nc\rd\r\n");
    EXPECT_EQ(Items(list), QStringList({"a", "b", "c", "d"}));
    EXPECT_EQ(list.Text(), "a\r\nb\r\nc\r\nd\r\n");
    list.SetText("x\r\n\r\ny");
    EXPECT_EQ(Items(list), QStringList({"x", "", "y"}));
}

TEST(TStringList, HandlesNameValueItems)
{
    TStringList list(QStringList{"x=1", "Y=2=3", "plain"});
    // Names are found without regard to case, and the value is all that follows the first
    // separator, so a further equals sign belongs to it.
    EXPECT_EQ(list.Values("y"), "2=3");
    EXPECT_EQ(list.Names(1), "Y");
    EXPECT_EQ(list.Names(2), "");
    EXPECT_EQ(list.ValueFromIndex(2), "");
    list.SetValue("z", "4");
    // The whole item is replaced in its place, so x=1 becomes X=9 with the new spelling of the
    // name.
    list.SetValue("X", "9");
    EXPECT_EQ(Items(list), QStringList({"X=9", "Y=2=3", "plain", "z=4"}));
    // Setting an empty value removes the item, which takes the count from 4 to 3.
    list.SetValue("z", "");
    EXPECT_EQ(list.Count(), 3);
    list.NameValueSeparator = ':';
    list.Add("k:v");
    EXPECT_EQ(list.Values("K"), "v");
}

TEST(TStringList, TellsChangesOncePerUpdateBracket)
{
    TStringList list;
    int changes = 0;
    list.OnChange = [&] { ++changes; };
    list.Add("a");
    EXPECT_EQ(changes, 1);
    {
        // The three edits under the guard give a single notice when it goes out of scope: one
        // before plus one makes 2.
        TStringsUpdateGuard guard(list);
        list.Add("b");
        list.Add("c");
        list.Delete(0);
    }
    EXPECT_EQ(changes, 2);
}

TEST(TStringList, LoadsAndSavesFilesInTheirEncoding)
{
    TTestFolder folder;
    // A lone E8 or E9 byte before a line break or at the end is not valid UTF-8, so the file must
    // be read as single-byte text.
    const QString path = folder.Write("list.txt", QByteArray("caff\xE8\r\nt\xE9"));
    TStringList list;
    list.LoadFromFile(path);
    EXPECT_EQ(Items(list), QStringList({QString::fromUtf8("caffè"), QString::fromUtf8("té")}));
    EXPECT_EQ(list.Encoding, TTextEncoding::Windows1252);
    // Saving without naming an encoding uses the one remembered from loading. The last line gains
    // a break that the loaded file did not have.
    list.SaveToFile(path);
    EXPECT_EQ(folder.Read(path), QByteArray("caff\xE8\r\nt\xE9\r\n"));
    list.SaveToFile(path, TTextEncoding::UTF8BOM);
    // The literal is split after BF because a hex escape takes in every hex digit that follows,
    // and c, a and f are such digits.
    EXPECT_EQ(folder.Read(path), QByteArray("\xEF\xBB\xBF" "caff\xC3\xA8\r\nt\xC3\xA9\r\n"));
}
