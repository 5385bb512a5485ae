/*
 * Covers layout lines and their parsed items, layouts generated from datasets, field sizes and
 * kinds, colours, text properties, owning lists and version information. The layout cases pass
 * text separated by bars through TZBCustomLayout, which holds the lines like a string list and
 * keeps parsed items beside them, and compare either side. DataSetOf supplies datasets with chosen
 * names and types, since generated layouts and field kinds depend on those. TCounted shows through
 * a counter in the test whether a list has freed its objects.
 */
#include "MultiLanguageFixture.h"
#include "ZBFieldsFixture.h"

#include "AppInfo.h"
#include "ZBClasses.h"

#include <memory>

namespace {

using ClassesTest = TMultiLanguageTest;

// A dataset whose fields (all strings unless named otherwise) have the given names.
std::unique_ptr<TZBTestDataSet> DataSetOf(const QList<QPair<QString, TFieldType>> &fields)
{
    auto dataSet = std::make_unique<TZBTestDataSet>();
    // All definitions are added before CreateDataSet builds the fields from them; only strings are
    // given a size, here 10.
    for (const auto &[name, type] : fields)
        dataSet->FieldDefs().Add(name, type, type == ftString ? 10 : 0);
    dataSet->CreateDataSet();
    return dataSet;
}

// Counts the objects alive, to see the owning lists free theirs.
struct TCounted
{
    // Keeps a reference to the caller's counter, so that counter must outlive the object.
    explicit TCounted(int &alive) : Alive(alive) { ++Alive; }
    ~TCounted() { --Alive; }
    int &Alive;
};

} // namespace

TEST_F(ClassesTest, LayoutLinesReadIntoItems)
{
    // The shortest valid line has a name and a width; the parts left out take the defaults checked
    // below.
    const TZBLayoutInfo plain(1, QStringLiteral("Code|20"));
    EXPECT_EQ(plain.FieldName, QStringLiteral("Code"));
    EXPECT_EQ(plain.Width, 20);
    EXPECT_EQ(plain.Top, QString());
    EXPECT_EQ(plain.Left, QString());
    EXPECT_EQ(plain.Height, 0);
    EXPECT_EQ(plain.Caption, QString());
    EXPECT_EQ(plain.CaptionPosition, lpTopLeft);
    EXPECT_EQ(plain.CaptionWidth, -1);
    EXPECT_EQ(plain.CaptionAlignment, taRightJustify);

    // The quoted part in fifth place is taken as the caption, so the height may be missing. The
    // second line shows that position and alignment names ignore case and that parts after the
    // alignment are ignored.
    for (const char *line : {"Code|20|+1|0|\"Il codice\"|LeftMiddle|80|Center",
                             "Code|20|+1|0|\"Il codice\"|leftmiddle|80|CENTER|ignored|parts"}) {
        const TZBLayoutInfo item(3, QString::fromLatin1(line));
        EXPECT_EQ(item.index, 3);
        EXPECT_EQ(item.Top, QStringLiteral("+1"));
        EXPECT_EQ(item.Left, QStringLiteral("0"));
        EXPECT_EQ(item.Caption, QStringLiteral("Il codice"));
        EXPECT_EQ(item.CaptionPosition, lpLeftMiddle);
        EXPECT_EQ(item.CaptionWidth, 80);
        EXPECT_EQ(item.CaptionAlignment, taCenter);
    }
    // Here the caption follows the width directly, so top, left and height are all missing. An
    // unknown alignment name gives left, whereas a missing one gives right, as in the plain line
    // above.
    const TZBLayoutInfo unknownNames(1, QStringLiteral("Code| 7 |\"C\"|Nowhere|5|Sideways"));
    EXPECT_EQ(unknownNames.Width, 7);
    EXPECT_EQ(unknownNames.CaptionPosition, lpTopLeft);
    EXPECT_EQ(unknownNames.CaptionAlignment, taLeftJustify);
    // An unquoted number in fifth place is the height, and the quoted caption then moves to sixth.
    const TZBLayoutInfo quotedAfterHeight(1, QStringLiteral("Code|20|+1|0|2|\"Caption\""));
    EXPECT_EQ(quotedAfterHeight.Height, 2);
    EXPECT_EQ(quotedAfterHeight.Caption, QStringLiteral("Caption"));
}

TEST_F(ClassesTest, MalformedLayoutLinesRaise)
{
    // The messages are compared as English text, so the language is fixed first.
    SetCurrentLanguage(mlEnglish);
    // In order: no width, no name, an empty line, and an unquoted part where the caption must
    // stand.
    for (const char *line : {"Code", "|20", "", "Code|20|+1|0|2|extra"}) {
        EXPECT_EQ(ErrorMessageOf([&] { TZBLayoutInfo(1, QString::fromLatin1(line)); }),
                  QStringLiteral("Error in layouts field definition"))
            << line;
        EXPECT_THROW(TZBLayoutInfo(1, QString::fromLatin1(line)), EPropertyError) << line;
    }
    // Text in place of a number raises the conversion error instead of the layout error.
    EXPECT_THROW(TZBLayoutInfo(1, QStringLiteral("Code|wide")), EConvertError);
    EXPECT_THROW(TZBLayoutInfo(1, QStringLiteral("Code|20|\"C\"|TopLeft|x")), EConvertError);
}

TEST_F(ClassesTest, LayoutLinesAreWrittenWithoutTrailingDefaults)
{
    // Position, caption width and alignment are written only as far as the last one that differs
    // from its default. Left alignment in the second row therefore brings "TopLeft" and "-1" with
    // it, while the fourth row stops after 12. A height of 0 is left out; 3 goes before the
    // caption.
    const struct
    {
        int Height;
        TZBXLabelPosition Position;
        int CaptionWidth;
        TAlignment Alignment;
        const char *Line;
    } cases[] = {
        {0, lpTopLeft, -1, taRightJustify, "F|20|+1|0|\"DisplayLabel\""},
        {0, lpTopLeft, -1, taLeftJustify, "F|20|+1|0|\"DisplayLabel\"|TopLeft|-1|LeftJustify"},
        {3, lpRightBottom, -1, taRightJustify, "F|20|+1|0|3|\"DisplayLabel\"|RightBottom"},
        {0, lpTopLeft, 12, taRightJustify, "F|20|+1|0|\"DisplayLabel\"|TopLeft|12"},
        {0, lpBottomCenter, 12, taCenter, "F|20|+1|0|\"DisplayLabel\"|BottomCenter|12|Center"},
    };
    for (const auto &c : cases) {
        TZBCustomLayout layout;
        layout.AddLayoutInfo(QStringLiteral("F"), QStringLiteral("+1"), QStringLiteral("0"), 20, c.Height,
                             QStringLiteral("DisplayLabel"), c.Position, c.CaptionWidth, c.Alignment);
        ASSERT_EQ(layout.Count(), 1);
        EXPECT_EQ(layout[0], QLatin1String(c.Line));
        // Read back, the item is what was written.
        const TZBLayoutInfo *item = layout.GetLayoutItem(0);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->FieldName, QStringLiteral("F"));
        EXPECT_EQ(item->Width, 20);
        EXPECT_EQ(item->Top, QStringLiteral("+1"));
        EXPECT_EQ(item->Left, QStringLiteral("0"));
        EXPECT_EQ(item->Height, c.Height);
        EXPECT_EQ(item->Caption, QStringLiteral("DisplayLabel"));
        EXPECT_EQ(item->CaptionPosition, c.Position);
        EXPECT_EQ(item->CaptionWidth, c.CaptionWidth);
        EXPECT_EQ(item->CaptionAlignment, c.Alignment);
    }
}

TEST_F(ClassesTest, LayoutRoundTripKeepsOddCaptionsAndRefusesWhatCannotBeRead)
{
    TZBCustomLayout layout;
    // Inner quotes, a character outside the basic plane and a trailing space must all survive
    // being written to a line and parsed again.
    const QString caption = QStringLiteral("Il \"prezzo\" \u20AC \U0001F600 ");
    layout.AddLayoutInfo(QStringLiteral("Price"), QStringLiteral("-1"), QStringLiteral("+1"), -1, -1, caption,
                         lpRightMiddle, 0, taCenter);
    // The lookup by name ignores case: the field was added as "Price".
    EXPECT_EQ(layout.GetLayoutInfo(QStringLiteral("price"))->Caption, caption);
    // Only a height of 0 is dropped when writing, so -1 comes back as it was given.
    EXPECT_EQ(layout.GetLayoutInfo(QStringLiteral("price"))->Height, -1);
    // A bar inside the caption would be read as a separator, and a line without a name can't be
    // parsed. Both are refused before a line is added, so the count stays at 1.
    EXPECT_THROW(layout.AddLayoutInfo(QStringLiteral("A"), QString(), QString(), 1, 0, QStringLiteral("a|b")),
                 EPropertyError);
    EXPECT_THROW(layout.AddLayoutInfo(QString(), QString(), QString(), 1, 0, QStringLiteral("x")), EPropertyError);
    EXPECT_EQ(layout.Count(), 1);
}

TEST_F(ClassesTest, LayoutItemsFollowTheLines)
{
    TZBCustomLayout layout;
    EXPECT_TRUE(layout.isEmpty());
    // The blank line gives no item, and "b" and "B" count as the same name in lookups.
    layout.SetText(QStringLiteral("A|1\r\n\r\nb|2\r\nB|3\r\n"));
    EXPECT_EQ(layout.ItemCount(), 3);
    EXPECT_EQ(layout.GetLayoutItem(2)->index, 3);
    // For a repeated name the later line wins: 3 from the last line, not 2 from the one before.
    EXPECT_EQ(layout.GetLayoutInfo(QStringLiteral("b"))->Width, 3);
    EXPECT_EQ(layout.GetLayoutInfo(QStringLiteral("missing")), nullptr);
    // Positions outside the list return null instead of raising, so callers have to check the
    // result.
    EXPECT_EQ(layout.GetLayoutItem(3), nullptr);
    EXPECT_EQ(layout.GetLayoutItem(-1), nullptr);

    TStringList source(QStringList{"X|5", "Y|6"});
    layout.Assign(source);
    // Assign replaces the earlier items rather than adding to them, hence 2 and not 5.
    EXPECT_EQ(layout.ItemCount(), 2);
    EXPECT_EQ(layout.GetLayoutItem(1)->FieldName, QStringLiteral("Y"));
    layout.Clear();
    EXPECT_TRUE(layout.isEmpty());
}

TEST_F(ClassesTest, MalformedLineStaysAndTheItemsBeforeItAreKept)
{
    TZBCustomLayout layout;
    layout.Add(QStringLiteral("A|1"));
    // The error comes after the line has been stored, so a caller that catches it is left with two
    // lines but one item.
    EXPECT_THROW(layout.Add(QStringLiteral("B")), EPropertyError);
    EXPECT_EQ(layout.Count(), 2);
    EXPECT_EQ(layout.ItemCount(), 1);
    EXPECT_EQ(layout.GetLayoutItem(0)->FieldName, QStringLiteral("A"));
}

TEST_F(ClassesTest, LayoutFromADataSet)
{
    auto dataSet = DataSetOf({{"Flag", ftBoolean},
                              {"Ref.Code", ftString},
                              {"Ref.Id", ftInteger},
                              {"Ref.Description", ftString},
                              {"Ref.Sub.Name", ftString},
                              {"UpdateTimeStamp", ftDateTime},
                              {"Ref.UpdateTimeStamp", ftDateTime}});
    TZBCustomLayout layout;
    // An old line that must be gone afterwards, showing that generating a layout replaces the
    // content.
    layout.Add(QStringLiteral("Old|1"));
    layout.CreateLayoutFromDataSet(dataSet.get(), lpTopLeft, QStringLiteral("EditCaption"), taRightJustify);
    // Seven fields give five lines, as both UpdateTimeStamp fields are skipped. Each dot in a name
    // indents by 2, so Ref.Sub.Name starts at 4, but the id field stays at 0. The description goes
    // beside the field before it, with top -1 and left +1. The right alignment is the default and
    // so is not written.
    EXPECT_EQ(layout.ToStringList(),
              QStringList({"Flag|-1|+0|0|-1|\"EditCaption\"|TopLeft|20",
                           "Ref.Code|-1|+1|2|-1|\"EditCaption\"|TopLeft|20",
                           "Ref.Id|-1|+1|0|-1|\"EditCaption\"|TopLeft|20",
                           "Ref.Description|-1|-1|+1|-1|\"EditCaption\"|TopLeft|20",
                           "Ref.Sub.Name|-1|+1|4|-1|\"EditCaption\"|TopLeft|20"}));
    EXPECT_EQ(layout.ItemCount(), 5);

    // With captions on the left, the caption width is added to the indent: 30, 30 + 2 and 30 + 4.
    // The description gets an empty caption of width 0, and an unknown caption property falls back
    // to DisplayLabel.
    layout.CreateLayoutFromDataSet(dataSet.get(), lpLeftMiddle, QStringLiteral("NoSuchProperty"), taLeftJustify, 30);
    EXPECT_EQ(layout.ToStringList(),
              QStringList({"Flag|-1|+0|30|-1|\"DisplayLabel\"|LeftMiddle|30|LeftJustify",
                           "Ref.Code|-1|+0|32|-1|\"DisplayLabel\"|LeftMiddle|30|LeftJustify",
                           "Ref.Id|-1|+0|30|-1|\"DisplayLabel\"|LeftMiddle|30|LeftJustify",
                           "Ref.Description|-1|-1|+1|-1|\"\"|LeftMiddle|0|LeftJustify",
                           "Ref.Sub.Name|-1|+0|34|-1|\"DisplayLabel\"|LeftMiddle|30|LeftJustify"}));
}

TEST_F(ClassesTest, LayoutFromAFieldList)
{
    auto dataSet = DataSetOf({{"A", ftString}, {"B", ftString}, {"C", ftString}});
    TZBCustomLayout layout;
    // The order comes from the list and not from the dataset, and names without a field are passed
    // over.
    layout.CreateLayoutFromFieldList(dataSet.get(), QStringLiteral("C;Missing;A"), QLatin1Char(';'), lpTopLeft,
                                     QStringLiteral("ColumnTitle"), taRightJustify);
    EXPECT_EQ(layout.ToStringList(), QStringList({"C|-1|+1|0|-1|\"ColumnTitle\"|TopLeft|20",
                                                  "A|-1|+1|0|-1|\"ColumnTitle\"|TopLeft|20"}));
    // An empty list still clears the lines of the previous call.
    layout.CreateLayoutFromFieldList(dataSet.get(), QString(), QLatin1Char(';'), lpTopLeft, QString(), taRightJustify);
    EXPECT_TRUE(layout.isEmpty());
    EXPECT_EQ(layout.Count(), 0);
    // Only has to return without raising when there is no dataset.
    layout.CreateLayoutFromFieldList(nullptr, QStringLiteral("A"), QLatin1Char(';'), lpTopLeft, QString(), taRightJustify);
}

TEST_F(ClassesTest, FieldLayoutSizes)
{
    auto dataSet = DataSetOf({{"Notes", ftMemo}, {"Day", ftDate}, {"Stamp", ftDateTime}, {"At", ftTime},
                              {"Code", ftString}, {"Kind", ftTimeStamp}});
    int width = 0;
    int height = 0;
    TField *notes = dataSet->FieldByName(QStringLiteral("Notes"));
    // A memo whose display width comes out as 0 takes 200 characters, laid out square.
    notes->SetOrigin(QStringLiteral("0"));
    EXPECT_EQ(GetFieldDisplayWidth(notes), 0);
    GetFieldLayoutSize(notes, width, height);
    // The width is four times the height, rounded down to whole rows: 200 characters give 7 rows
    // of 28, which hold 196.
    EXPECT_EQ(width, 28);
    EXPECT_EQ(height, 7);
    // An origin that isn't a number is ignored and the display width counts instead: 100
    // characters give exactly 5 rows of 20.
    notes->SetOrigin(QStringLiteral("not a number"));
    notes->SetDisplayWidth(100);
    GetFieldLayoutSize(notes, width, height);
    EXPECT_EQ(width, 20);
    EXPECT_EQ(height, 5);

    // Reductions are taken from whatever GetFieldDisplayWidth returns, so the case doesn't depend
    // on the widths themselves. ftTimeStamp is not shortened, although ftDateTime is.
    const struct
    {
        const char *Name;
        int Reduction;
    } dates[] = {{"Day", 2}, {"Stamp", 1}, {"At", 1}, {"Kind", 0}, {"Code", 0}};
    for (const auto &c : dates) {
        TField *field = dataSet->FieldByName(QString::fromLatin1(c.Name));
        GetFieldLayoutSize(field, width, height);
        EXPECT_EQ(width, GetFieldDisplayWidth(field) - c.Reduction) << c.Name;
        EXPECT_EQ(height, 1) << c.Name;
    }
    // Both variables still hold the last field's size, so the zeros must have been written by the
    // call.
    GetFieldLayoutSize(nullptr, width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
}

TEST_F(ClassesTest, FieldClassification)
{
    auto dataSet = DataSetOf({{"Id", ftInteger}, {"Ref.ID", ftInteger}, {"Ref.Description", ftString},
                              {"Password", ftString}, {"Picture", ftGraphic}, {"Day", ftDate}, {"Code", ftString},
                              {"Kind", ftString}});
    const auto field = [&](const char *name) { return dataSet->FieldByName(QString::fromLatin1(name)); };
    EXPECT_TRUE(IsIdField(field("Id")));
    EXPECT_TRUE(IsIdField(field("Ref.ID")));
    EXPECT_FALSE(IsIdField(field("Code")));
    EXPECT_TRUE(IsDescriptionField(field("Ref.Description")));
    EXPECT_FALSE(IsDescriptionField(field("Code")));
    EXPECT_TRUE(IsPasswordField(field("Password")));
    // The display label alone is enough to mark a password field, and its case doesn't matter.
    field("Code")->SetDisplayLabel(QStringLiteral("PASSWORD"));
    EXPECT_TRUE(IsPasswordField(field("Code")));
    EXPECT_FALSE(IsPasswordField(nullptr));
    EXPECT_TRUE(IsMultiLineField(field("Picture")));
    EXPECT_FALSE(IsMultiLineField(field("Kind")));
    // The field stays an ordinary string type; only the extended type turns it into a multi-line
    // one.
    qobject_cast<TZBStringField *>(field("Kind"))->SetExtFieldType(xftRadioGroup);
    EXPECT_TRUE(IsMultiLineField(field("Kind")));
    EXPECT_TRUE(IsDateField(field("Day")));
    EXPECT_FALSE(IsDateField(field("Id")));
    // A numeric origin takes precedence over the string's own size of 10.
    field("Code")->SetOrigin(QStringLiteral("42"));
    EXPECT_EQ(GetFieldDisplayWidth(field("Code")), 42);
    EXPECT_EQ(GetFieldDisplayWidth(nullptr), 0);
}

TEST_F(ClassesTest, ColoursAsSixHexDigits)
{
    // Red comes first in the text but sits in the lowest byte of the colour, so "FF0000" is 255
    // and "123456" becomes 0x563412.
    EXPECT_EQ(HexRGBToColor(QStringLiteral("FF0000")), 255);
    EXPECT_EQ(HexRGBToColor(QStringLiteral(" 123456")), 0x563412);
    // A wrong length quietly gives 0, while six characters that aren't hex digits raise.
    EXPECT_EQ(HexRGBToColor(QStringLiteral("12345")), 0);
    EXPECT_THROW(HexRGBToColor(QStringLiteral("GGGGGG")), EConvertError);
    for (const TColor colour : {0, 255, 0x563412, 0xFFFFFF})
        EXPECT_EQ(HexRGBToColor(ColorToHexRGB(colour)), colour);
    EXPECT_EQ(ColorToHexRGB(0x563412), QStringLiteral("123456"));
}

TEST_F(ClassesTest, PublishedTextProperties)
{
    TZBStringField field;
    field.SetFieldName(QStringLiteral("Code"));
    SetPublishedStrProp(&field, QStringLiteral("EditCaption"), QStringLiteral("Caption"));
    EXPECT_EQ(GetPublishedStrProp(&field, QStringLiteral("EditCaption")), QStringLiteral("Caption"));
    // Writing to an unknown property, or to one that doesn't hold text such as Editable, is
    // ignored without an error, so Editable remains true.
    SetPublishedStrProp(&field, QStringLiteral("NoSuchProperty"), QStringLiteral("x"));
    SetPublishedStrProp(&field, QStringLiteral("Editable"), QStringLiteral("False"));
    EXPECT_TRUE(field.Editable());
    EXPECT_EQ(GetPublishedStrProp(&field, QStringLiteral("NoSuchProperty")), QString());
    // Size exists but is not a text property, so reading it gives an empty string, just like an
    // unknown name.
    EXPECT_EQ(GetPublishedStrProp(&field, QStringLiteral("Size")), QString());
    EXPECT_EQ(GetPublishedStrProp(nullptr, QStringLiteral("EditCaption")), QString());
}

TEST_F(ClassesTest, OwningListsFreeTheirObjects)
{
    int alive = 0;
    {
        TZBObjectList<TCounted> list;
        EXPECT_EQ(list.Add(new TCounted(alive)), 0);
        EXPECT_EQ(list.Add(new TCounted(alive)), 1);
        // Delete frees the object as well as the entry: two alive become one, and the list's
        // destructor frees the last.
        list.Delete(0);
        EXPECT_EQ(alive, 1);
    }
    EXPECT_EQ(alive, 0);
    {
        TZBObjectStringList<TCounted> list;
        list.SetSorted(true);
        list.AddObject(QStringLiteral("b"), new TCounted(alive));
        auto *a = new TCounted(alive);
        list.AddObject(QStringLiteral("a"), a);
        // The name is found although its case differs and it was added after "b" to a sorted list.
        EXPECT_EQ(list.FindObject(QStringLiteral("A")), a);
        EXPECT_EQ(list.FindObject(QStringLiteral("c")), nullptr);
        list.Clear();
        EXPECT_EQ(alive, 0);
        // Added after Clear so that the destructor, too, has something to free.
        list.AddObject(QStringLiteral("c"), new TCounted(alive));
    }
    EXPECT_EQ(alive, 0);
    TStringList plain;
    // A plain string list doesn't own its objects; FreeStringListObjects frees them and empties
    // the list, and it accepts null.
    plain.AddObject(QStringLiteral("x"), new TCounted(alive));
    FreeStringListObjects<TCounted>(&plain);
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(plain.Count(), 0);
    FreeStringListObjects<TCounted>(nullptr);
}

TEST_F(ClassesTest, VersionInformationOfTheProgramAndOfOtherFiles)
{
    // Starting at -1 makes a number that the call never set stand out.
    int major = -1, minor = -1, release = -1, build = -1;
    TStringList values;
    ReadFileVersionInfo(ProgramFileName(), major, minor, release, build, &values);
    const TVersionInfo version = ProgramVersion();
    EXPECT_EQ(major, version.Major);
    EXPECT_EQ(minor, version.Minor);
    EXPECT_EQ(release, version.Release);
    EXPECT_EQ(build, version.Build);
    // Fatal on failure, because fixed positions in the list are read next.
    ASSERT_EQ(values.Count(), 13);
    EXPECT_EQ(values[1], QStringLiteral("HVWorkbench"));
    EXPECT_EQ(values[4], QStringLiteral("%1.%2.%3.%4").arg(major).arg(minor).arg(release).arg(build));

    // Emptied by hand, so a count of 0 below means that the second call added nothing.
    values.Clear();
    const QString other = m_folder.Write(QStringLiteral("other.bin"), "x");
    ReadFileVersionInfo(other, major, minor, release, build, &values);
    // The variables still held the program's numbers, so a file without version information must
    // set them back to 0.
    EXPECT_EQ(major + minor + release + build, 0);
    EXPECT_EQ(values.Count(), 0);
}
