/*
 * Tests the data-aware controls against in-memory datasets: edit, text, check box, combo box,
 * radio group, memo, rich text, image and lookup combo box. A control is tied to a field through a
 * data source; a change of the field shows in the control, and a change by the user first puts the
 * dataset into editing. Most controls write their value back when they are left or the link is
 * told to update, while a pick in a lookup box reaches the field at once. Many tests repeat with
 * AutoEdit off, where the user's change must be refused or undone. Entering, leaving and picking
 * are triggered by direct calls and signals, so no window has to be shown.
 */
#include "ClientDataSet.h"
#include "CountingList.h"
#include "DBCtrls.h"
#include "DBLookup.h"
#include "DataSource.h"
#include "Exceptions.h"
#include "Fields.h"
#include "FieldsText.h"

#include <QBuffer>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The entering and leaving steps and the toggle, run as the focus and the mouse would.
class TTestDBEdit : public TDBEdit
{
public:
    using TDBEdit::DoEnter;
    using TDBEdit::DoExit;
};

// Naming a base method in a using declaration under public opens its access without overriding it,
// so the tests run the control's own code.
class TTestDBCheckBox : public TDBCheckBox
{
public:
    using TDBCheckBox::DoExit;
    using TDBCheckBox::Toggle;
};

class TTestDBComboBox : public TDBComboBox
{
public:
    using TDBComboBox::DoExit;
};

class TTestDBMemo : public TDBMemo
{
public:
    using TDBMemo::DoExit;
};

class TTestDBRichEdit : public TDBRichEdit
{
public:
    using TDBRichEdit::DoExit;
};

class TTestDBImage : public TDBImage
{
public:
    using TDBImage::DoExit;
};

// The buffer writes straight into bytes. PNG loses nothing, so colours can be compared exactly
// after a round trip.
QByteArray PngOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QImage Square(QColor color)
{
    // A QImage made from a size starts with undefined pixels, so it has to be filled before use.
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// One record of a name, a flag, a yes/no text, a colour and a note, bound through a data
// source; a second dataset lists the colours by code.
class DBCtrlsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_data.FieldDefs().Add("NAME", ftString, 20);
        m_data.FieldDefs().Add("FLAG", ftBoolean);
        m_data.FieldDefs().Add("YESNO", ftString, 1);
        m_data.FieldDefs().Add("COLOR", ftInteger);
        m_data.FieldDefs().Add("NOTE", ftMemo);
        m_data.FieldDefs().Add("PICTURE", ftGraphic);
        // The fields must be defined before the dataset is created, and the values of AppendRecord
        // follow the order of these definitions.
        m_data.CreateDataSet();
        m_data.AppendRecord({"Anna", true, "S", 2, "first\nsecond", PngOf(Square(Qt::red))});
        m_source.SetDataSet(&m_data);

        m_colors.FieldDefs().Add("CODE", ftInteger);
        m_colors.FieldDefs().Add("LABEL", ftString, 20);
        m_colors.CreateDataSet();
        m_colors.AppendRecord({1, "Red"});
        m_colors.AppendRecord({2, "Green"});
        m_colors.AppendRecord({3, "Blue"});
        // The lookup tests check that the list's cursor is still on this first record after the
        // box has read it.
        m_colors.First();
        m_colorSource.SetDataSet(&m_colors);
    }

    // Creates a control, sets its source and then its field. The caller owns it, and as a local of
    // the test body it is gone before the fixture's source and dataset are.
    template <typename Control>
    std::unique_ptr<Control> Bound(const char *field)
    {
        auto control = std::make_unique<Control>();
        control->SetDataSource(&m_source);
        control->SetDataField(QString::fromLatin1(field));
        return control;
    }
    TField *Field(const char *name) { return m_data.FieldByName(QString::fromLatin1(name)); }

    // Each source is declared after its dataset and is therefore destroyed before it.
    TClientDataSet m_data;
    TDataSource m_source;
    TClientDataSet m_colors;
    TDataSource m_colorSource;
};

TEST_F(DBCtrlsTest, AnEditShowsTheFieldAndWritesTypedTextOnLeaving)
{
    auto edit = Bound<TTestDBEdit>("NAME");
    EXPECT_EQ(edit->Text(), "Anna");
    EXPECT_TRUE(edit->isReadOnly()) << "no typing reaches a browsing record";

    edit->DoEnter();
    // The first key starts editing, which makes the box writable in time for the same key to be
    // typed; the X is not lost.
    QTest::keyClicks(edit.get(), "X");
    EXPECT_EQ(m_data.State(), dsEdit) << "AutoEdit started editing";
    EXPECT_EQ(edit->Text(), "AnnaX");
    EXPECT_EQ(Field("NAME")->AsString(), "Anna") << "the field changes on leaving";
    edit->DoExit();
    EXPECT_EQ(Field("NAME")->AsString(), "AnnaX");
}

TEST_F(DBCtrlsTest, WithoutAutoEditTypingInABrowsingRecordChangesNothing)
{
    m_source.SetAutoEdit(false);
    auto edit = Bound<TTestDBEdit>("NAME");
    edit->DoEnter();
    QTest::keyClicks(edit.get(), "X");
    // Delete changes text without typing a character, so it is tried apart from the X.
    QTest::keyClick(edit.get(), Qt::Key_Delete);
    EXPECT_EQ(m_data.State(), dsBrowse);
    EXPECT_EQ(edit->Text(), "Anna");
    edit->DoExit();
    EXPECT_EQ(Field("NAME")->AsString(), "Anna");
}

TEST_F(DBCtrlsTest, EscapeShowsTheFieldsValueAgain)
{
    auto edit = Bound<TTestDBEdit>("NAME");
    edit->DoEnter();
    QTest::keyClicks(edit.get(), "XY");
    // Escape drops the typed XY, so the leaving step that follows has no change to write.
    QTest::keyClick(edit.get(), Qt::Key_Escape);
    EXPECT_EQ(edit->Text(), "Anna");
    edit->DoExit();
    EXPECT_EQ(Field("NAME")->AsString(), "Anna");
}

TEST_F(DBCtrlsTest, AReadOnlyEditNeverEdits)
{
    auto edit = Bound<TTestDBEdit>("NAME");
    // The control's own setting wins although the source would start editing by itself.
    edit->SetReadOnly(true);
    edit->DoEnter();
    QTest::keyClicks(edit.get(), "X");
    EXPECT_EQ(m_data.State(), dsBrowse);
    EXPECT_EQ(edit->Text(), "Anna");
}

TEST_F(DBCtrlsTest, AnEditTakesTheFieldsEditMask)
{
    // The mask is set before the edit is bound, so this covers reading it at binding, not a later
    // change.
    Field("NAME")->SetEditMask("LL;0;_");
    auto edit = Bound<TTestDBEdit>("NAME");
    EXPECT_EQ(edit->EditMask(), "LL;0;_");
}

TEST_F(DBCtrlsTest, AFailedWriteOnLeavingKeepsTheFocusAndRaises)
{
    // The handler stands in for the field's own storing of text, so its exception comes up in the
    // middle of the write.
    Field("NAME")->OnSetText = [](TField *, const QString &) { throw Exception("rejected"); };
    auto edit = Bound<TTestDBEdit>("NAME");
    edit->DoEnter();
    QTest::keyClicks(edit.get(), "X");
    // The exception has to come out of DoExit, since that is how the caller learns that leaving
    // failed; the field still holds its old value.
    EXPECT_THROW(edit->DoExit(), Exception);
    EXPECT_EQ(Field("NAME")->AsString(), "Anna");
}

TEST_F(DBCtrlsTest, AnEditDropsASourceThatGoes)
{
    auto source = std::make_unique<TDataSource>();
    source->SetDataSet(&m_data);
    TTestDBEdit edit;
    edit.SetDataSource(source.get());
    edit.SetDataField("NAME");
    // The source dies before the edit, which has to forget both the source and the field instead
    // of keeping dangling pointers.
    source.reset();
    EXPECT_EQ(edit.DataSource(), nullptr);
    EXPECT_EQ(edit.Field(), nullptr);
}

TEST_F(DBCtrlsTest, ATextShowsTheDisplayText)
{
    auto text = Bound<TDBText>("COLOR");
    EXPECT_EQ(text->Caption(), "2");
    m_data.Edit();
    // The caption follows the field at once, without waiting for a Post.
    Field("COLOR")->SetAsInteger(3);
    EXPECT_EQ(text->Caption(), "3");
}

TEST_F(DBCtrlsTest, ACheckBoxShowsABooleanAndNullGreyed)
{
    auto box = Bound<TTestDBCheckBox>("FLAG");
    EXPECT_EQ(box->State(), cbChecked);
    m_data.Edit();
    Field("FLAG")->Clear();
    EXPECT_EQ(box->State(), cbGrayed);
    // From grey the steps run to checked and then unchecked. Grey stands for null and a toggle
    // does not come back to it.
    box->Toggle();
    EXPECT_EQ(box->State(), cbChecked) << "a grey box goes to checked";
    box->Toggle();
    EXPECT_EQ(box->State(), cbUnchecked);
    box->DoExit();
    // The unchecked box writes a real false. AsBoolean alone could not tell that from null, so
    // both are checked.
    EXPECT_FALSE(Field("FLAG")->IsNull());
    EXPECT_FALSE(Field("FLAG")->AsBoolean());
}

TEST_F(DBCtrlsTest, ACheckBoxOnATextFieldReadsAnyListedValueAndWritesTheFirst)
{
    auto box = Bound<TTestDBCheckBox>("YESNO");
    // Each side is a list split at the semicolon. Reading accepts any entry without regard to
    // case; writing uses the first, so the stored S turns into N and then Y, not s.
    box->SetValueChecked("Y;s");
    box->SetValueUnchecked("N;n");
    EXPECT_EQ(box->State(), cbChecked) << "\"S\" matches \"s\" without case";
    box->Toggle();
    box->DoExit();
    EXPECT_EQ(Field("YESNO")->AsString(), "N");
    box->Toggle();
    box->DoExit();
    EXPECT_EQ(Field("YESNO")->AsString(), "Y");
    m_data.Edit();
    // X is in neither list, so the box cannot claim either state and turns grey.
    Field("YESNO")->SetAsString("X");
    EXPECT_EQ(box->State(), cbGrayed) << "neither value";
}

TEST_F(DBCtrlsTest, ACheckBoxThatCannotEditDoesNotToggle)
{
    m_source.SetAutoEdit(false);
    auto box = Bound<TTestDBCheckBox>("FLAG");
    // Without AutoEdit the toggle has to be refused as a whole: neither the box nor the dataset
    // may change.
    box->Toggle();
    EXPECT_EQ(box->State(), cbChecked);
    EXPECT_EQ(m_data.State(), dsBrowse);
}

TEST_F(DBCtrlsTest, ACheckBoxClickedWithTheMouseToggles)
{
    auto box = Bound<TTestDBCheckBox>("FLAG");
    // The widget is not laid out by a parent, so it needs a size that contains the click at 8, 10.
    box->resize(80, 20);
    QTest::mouseClick(box.get(), Qt::LeftButton, {}, QPoint(8, 10));
    EXPECT_EQ(box->State(), cbUnchecked);
    EXPECT_EQ(m_data.State(), dsEdit);
}

TEST_F(DBCtrlsTest, AComboBoxShowsTheFieldAndWritesThePickedItem)
{
    auto combo = Bound<TTestDBComboBox>("NAME");
    combo->SetStyle(csDropDownList);
    combo->Items().Add("Anna");
    combo->Items().Add("Bruno");
    // The items came after the binding, so the link is told to show the field again, now that Anna
    // can be found among them.
    combo->DataLink().Reset();
    EXPECT_EQ(combo->ComboText(), "Anna");
    EXPECT_EQ(combo->ItemIndex(), 0);

    combo->SetItemIndex(1);
    // Setting the index in code is not a user's pick. Qt reports a pick with activated, so the
    // test sends that signal itself to start the editing.
    emit combo->activated(1);
    EXPECT_EQ(m_data.State(), dsEdit);
    combo->DoExit();
    EXPECT_EQ(Field("NAME")->AsString(), "Bruno");
}

TEST_F(DBCtrlsTest, AComboBoxPickIsUndoneWhenTheRecordCannotEdit)
{
    m_source.SetAutoEdit(false);
    auto combo = Bound<TTestDBComboBox>("NAME");
    combo->SetStyle(csDropDownList);
    combo->Items().Add("Anna");
    combo->Items().Add("Bruno");
    combo->DataLink().Reset();
    combo->SetItemIndex(1);
    emit combo->activated(1);
    // The index was already on Bruno when the pick was refused, so the control has to show the
    // field's value again.
    EXPECT_EQ(combo->ComboText(), "Anna");
    combo->DoExit();
    EXPECT_EQ(Field("NAME")->AsString(), "Anna");
}

TEST_F(DBCtrlsTest, AnEditableComboBoxShowsATextMissingFromItsItems)
{
    auto combo = Bound<TTestDBComboBox>("NAME");
    combo->Items().Add("Bruno");
    combo->DataLink().Reset();
    EXPECT_EQ(combo->ComboText(), "Anna");
    // The text differs from the item Bruno just in case, and must not be replaced by the item's
    // spelling.
    combo->SetComboText("bruno");
    EXPECT_EQ(combo->ComboText(), "bruno") << "csDropDown shows the text itself";
}

TEST_F(DBCtrlsTest, ARadioGroupChecksTheItemOfTheFieldsValue)
{
    auto group = Bound<TDBRadioGroup>("YESNO");
    group->Items().Add("Yes");
    group->Items().Add("No");
    // Values pair with items by place: the field's S is at place 0, so the item Yes is checked.
    group->Values().Add("S");
    group->Values().Add("N");
    EXPECT_EQ(group->ItemIndex(), 0);
    EXPECT_EQ(group->Value(), "S");

    group->Buttons(1)->click();
    EXPECT_EQ(group->Value(), "N");
    EXPECT_EQ(m_data.State(), dsEdit);
    // Writes the pending choice into the field, as the leaving step does for the other controls.
    group->DataLink().UpdateRecord();
    EXPECT_EQ(Field("YESNO")->AsString(), "N");
}

TEST_F(DBCtrlsTest, ARadioGroupWithoutValuesUsesTheCaptions)
{
    auto group = Bound<TDBRadioGroup>("NAME");
    group->Items().Add("Anna");
    group->Items().Add("Bruno");
    // With no values given, the captions themselves are compared with the field, so Anna selects
    // item 0.
    group->DataLink().Reset();
    EXPECT_EQ(group->ItemIndex(), 0);
    // No signal is needed here: setting the index already counts as a change that the next update
    // writes.
    group->SetItemIndex(1);
    group->DataLink().UpdateRecord();
    EXPECT_EQ(Field("NAME")->AsString(), "Bruno");
}

TEST_F(DBCtrlsTest, ARadioGroupClickIsUndoneWhenTheRecordCannotEdit)
{
    m_source.SetAutoEdit(false);
    auto group = Bound<TDBRadioGroup>("YESNO");
    group->Items().Add("Yes");
    group->Items().Add("No");
    group->Values().Add("S");
    group->Values().Add("N");
    // Qt has checked the second button by the time its click is reported, so undoing has to reset
    // the button as well as the index; both are looked at below.
    group->Buttons(1)->click();
    EXPECT_EQ(group->ItemIndex(), 0);
    EXPECT_TRUE(group->Buttons(0)->isChecked());
    EXPECT_EQ(m_data.State(), dsBrowse);
}

TEST_F(DBCtrlsTest, AMemoShowsTheWholeMemoAndWritesTypedText)
{
    auto memo = Bound<TTestDBMemo>("NOTE");
    EXPECT_EQ(memo->Text(), "first\nsecond");
    EXPECT_EQ(memo->Lines().Count(), 2);
    // Typed text goes in at the cursor, so it is moved to the end for the mark to follow the last
    // word.
    memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo.get(), "!");
    EXPECT_EQ(m_data.State(), dsEdit);
    memo->DoExit();
    EXPECT_EQ(Field("NOTE")->AsString(), "first\nsecond!");
}

TEST_F(DBCtrlsTest, AMemoShowingItsTextAgainKeepsTheCursorWhateverTheLineBreaks)
{
    m_data.Edit();
    // Three kinds of line break are mixed on purpose. The memo shows them all as a single newline,
    // so the stored text and the shown text differ although they mean the same.
    Field("NOTE")->SetAsString(QStringLiteral("first\r\nsecond\rthird"));
    m_data.Post();
    auto memo = Bound<TTestDBMemo>("NOTE");
    EXPECT_EQ(memo->Text(), "first\nsecond\nthird");
    memo->moveCursor(QTextCursor::End);
    // Setting the text again would send the cursor back to the start. The memo must therefore
    // compare in its own form of line breaks, or the stored carriage returns would look like a
    // change each time.
    const int end = memo->textCursor().position();
    // A cancelled edit shows the record again: the same text stays where the cursor is.
    m_data.Edit();
    m_data.Cancel();
    EXPECT_EQ(memo->textCursor().position(), end);
    EXPECT_EQ(memo->Text(), "first\nsecond\nthird");
    m_data.Edit();
    // A break at the very end has to survive as one newline, both for a carriage return with line
    // feed and, below, for a lone carriage return.
    Field("NOTE")->SetAsString(QStringLiteral("first\r\nsecond\r\n"));
    m_data.Post();
    EXPECT_EQ(memo->Text(), "first\nsecond\n");
    m_data.Edit();
    Field("NOTE")->SetAsString(QStringLiteral("first\nsecond\r"));
    m_data.Post();
    EXPECT_EQ(memo->Text(), "first\nsecond\n");
}

TEST_F(DBCtrlsTest, AMemoWithoutAutoEditTakesNoKeys)
{
    m_source.SetAutoEdit(false);
    auto memo = Bound<TTestDBMemo>("NOTE");
    QTest::keyClicks(memo.get(), "!");
    // Return is tried as well, since it would add a line break rather than a printed character.
    QTest::keyClick(memo.get(), Qt::Key_Return);
    EXPECT_EQ(memo->Text(), "first\nsecond");
    EXPECT_EQ(m_data.State(), dsBrowse);
}

TEST_F(DBCtrlsTest, ALookupComboBoxShowsTheListFieldOfTheKey)
{
    auto combo = Bound<TDBLookupComboBox>("COLOR");
    combo->SetListSource(&m_colorSource);
    combo->SetKeyField("CODE");
    combo->SetListField("LABEL");
    EXPECT_EQ(combo->Items().Count(), 3);
    // The record holds 2 in COLOR; the box looks for it in CODE and shows the LABEL of that
    // record.
    EXPECT_EQ(combo->Text(), "Green");
    EXPECT_EQ(combo->KeyValue().toInt(), 2);
    EXPECT_EQ(combo->DropDownRows(), 7);
    EXPECT_EQ(m_colors.RecNo(), 1) << "reading the list leaves its cursor";

    combo->SetItemIndex(2);
    emit combo->activated(2);
    // The key is in the field right after the pick, without a leaving step, unlike the plain combo
    // box.
    EXPECT_EQ(Field("COLOR")->AsInteger(), 3);
    EXPECT_EQ(combo->Text(), "Blue");
}

TEST_F(DBCtrlsTest, ALookupComboBoxListsTheRecordsItsListYieldsAndNoOther)
{
    // A list that counts, as the dictionary's lists do, the records its filter refuses.
    TCountingList list;
    // ID has to be the first field and to count up from 1, because TCountingList takes its record
    // number from the first value.
    list.FieldDefs().Add("ID", ftInteger);
    list.FieldDefs().Add("NAME", ftString, 20);
    list.CreateDataSet();
    int id = 1;
    for (const char *name : {"Rossi", "Bianchi", "Verdi", "Neri"})
        list.AppendRecord({id++, QLatin1String(name)});
    list.OnFilterRecord = [](TDataSet *dataSet, bool &accept) {
        accept = dataSet->FieldByName("NAME")->AsString() != "Bianchi";
    };
    // The filter leaves three records while RecordCount still says four. A box that filled itself
    // by that count would run past the last record or list one twice.
    list.SetFiltered(true);
    // Puts the cursor on Verdi, away from the start, so a box that failed to restore it would be
    // noticed.
    list.Locate("ID", 3, {});
    TDataSource source;
    source.SetDataSet(&list);
    auto combo = Bound<TDBLookupComboBox>("COLOR");
    combo->SetListSource(&source);
    combo->SetKeyField("ID");
    combo->SetListField("NAME");
    QStringList items;
    for (int i = 0; i < combo->Items().Count(); ++i)
        items << combo->Items().Strings(i);
    EXPECT_EQ(items, (QStringList{"Rossi", "Verdi", "Neri"}));
    // COLOR holds 2, the ID of the refused Bianchi, so no item is selected.
    EXPECT_EQ(combo->ItemIndex(), -1) << "the key of a refused record is no item";
    EXPECT_EQ(list.FieldByName("NAME")->AsString(), "Verdi") << "reading the list leaves its cursor";
    m_data.Edit();
    Field("COLOR")->SetAsInteger(4);
    EXPECT_EQ(combo->Text(), "Neri");
}

TEST_F(DBCtrlsTest, ALookupComboBoxFollowsTheListAndAnUnknownKey)
{
    auto combo = Bound<TDBLookupComboBox>("COLOR");
    combo->SetListSource(&m_colorSource);
    combo->SetKeyField("CODE");
    combo->SetListField("LABEL");
    // Appending to the list dataset is enough to refill the items; the box is not told separately.
    m_colors.AppendRecord({4, "Black"});
    EXPECT_EQ(combo->Items().Count(), 4);
    m_data.Edit();
    // 9 is not in the list, so nothing is selected and the raw key appears as placeholder text
    // instead of an empty box.
    Field("COLOR")->SetAsInteger(9);
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_EQ(combo->Text(), "");
    EXPECT_EQ(combo->placeholderText(), "9") << "an unknown key shows as it is";
    Field("COLOR")->SetAsInteger(3);
    EXPECT_EQ(combo->Text(), "Blue");
    // A known key must clear the placeholder again, or the old 9 would remain behind.
    EXPECT_EQ(combo->placeholderText(), "");
}

TEST_F(DBCtrlsTest, ALookupPickIsUndoneWhenTheRecordCannotEdit)
{
    m_source.SetAutoEdit(false);
    auto combo = Bound<TDBLookupComboBox>("COLOR");
    combo->SetListSource(&m_colorSource);
    combo->SetKeyField("CODE");
    combo->SetListField("LABEL");
    combo->SetItemIndex(0);
    emit combo->activated(0);
    // The refused pick leaves key 2 in the field, and the box has to return from Red to Green.
    EXPECT_EQ(combo->Text(), "Green");
    EXPECT_EQ(Field("COLOR")->AsInteger(), 2);
}

TEST_F(DBCtrlsTest, AMemoShowsItsPopupMenuInsteadOfItsOwn)
{
    auto memo = Bound<TTestDBMemo>("NOTE");
    EXPECT_EQ(memo->PopupMenu(), nullptr);
    Vcl::TPopupMenu menu;
    memo->SetPopupMenu(&menu);
    EXPECT_EQ(memo->PopupMenu(), &menu);
}

TEST_F(DBCtrlsTest, AnImageShowsTheFieldsPictureAndWritesAPastedOne)
{
    auto image = Bound<TTestDBImage>("PICTURE");
    EXPECT_EQ(image->Picture().pixelColor(0, 0), QColor(Qt::red));
    // Stands for a picture pasted by the user: it starts editing like a typed key, while the field
    // changes on leaving.
    image->SetUserPicture(Square(Qt::blue));
    EXPECT_EQ(m_data.State(), dsEdit);
    image->DoExit();
    EXPECT_EQ(QImage::fromData(Field("PICTURE")->AsBytes()).pixelColor(0, 0), QColor(Qt::blue));
    image->ClearPicture();
    image->DoExit();
    // A cleared picture is stored as null, not as an encoded empty image.
    EXPECT_TRUE(Field("PICTURE")->IsNull());
}

TEST_F(DBCtrlsTest, AnImageThatCannotEditKeepsItsPicture)
{
    m_source.SetAutoEdit(false);
    auto image = Bound<TTestDBImage>("PICTURE");
    image->SetUserPicture(Square(Qt::blue));
    // Delete is a second way to change the picture, so both have to be refused.
    QTest::keyClick(image.get(), Qt::Key_Delete);
    EXPECT_EQ(image->Picture().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(m_data.State(), dsBrowse);
}

TEST_F(DBCtrlsTest, ARichEditShowsRtfAndWritesItBack)
{
    m_data.Edit();
    // The doubled backslashes are C++ escapes; the field receives plain RTF in which just the
    // first word is bold.
    Field("NOTE")->SetAsString("{\\rtf1\\ansi {\\b bold} plain}");
    m_data.Post();
    auto rich = Bound<TTestDBRichEdit>("NOTE");
    EXPECT_EQ(rich->Text(), "bold plain");
    rich->moveCursor(QTextCursor::End);
    QTest::keyClicks(rich.get(), "!");
    EXPECT_EQ(m_data.State(), dsEdit);
    rich->DoExit();
    const QString stored = Field("NOTE")->AsString();
    // The exact RTF depends on its writer, so the test checks the opening alone and lets a second
    // control read the text back to prove the contents.
    EXPECT_TRUE(stored.startsWith("{\\rtf")) << stored.toStdString();
    TTestDBRichEdit again;
    again.SetDataSource(&m_source);
    again.SetDataField("NOTE");
    EXPECT_EQ(again.Text(), "bold plain!");
}

TEST_F(DBCtrlsTest, ARichEditShowsPlainTextAsItIs)
{
    // NOTE does not begin as RTF here, so it has to be taken as plain text with its line break
    // kept.
    auto rich = Bound<TTestDBRichEdit>("NOTE");
    EXPECT_EQ(rich->Text(), "first\nsecond");
    m_source.SetAutoEdit(false);
    QTest::keyClicks(rich.get(), "x");
    EXPECT_EQ(rich->Text(), "first\nsecond");
}

// Bound to a lookup field, the box lists the field's lookup dataset and writes the key
// into the field its KeyFields name.
TEST_F(DBCtrlsTest, ALookupComboBoxOnALookupFieldFollowsTheFieldsSettings)
{
    TClientDataSet people;
    people.FieldDefs().Add("NAME", ftString, 20);
    people.FieldDefs().Add("COLOR", ftInteger);
    // The fields are created by hand from the definitions because the lookup field is not among
    // them; it has to be added before the dataset is created.
    for (int i = 0; i < people.FieldDefs().Count(); ++i)
        people.FieldDefs().Items(i)->CreateField(&people);
    auto *colorName = new TStringField(&people);
    colorName->SetFieldName("COLORNAME");
    colorName->SetFieldKind(fkLookup);
    colorName->SetLookupDataSet(&m_colors);
    // COLOR in this dataset is matched with CODE in the colour list, and LABEL of the record found
    // becomes the field's value. For Anna, 3 gives Blue.
    colorName->SetKeyFields("COLOR");
    colorName->SetLookupKeyFields("CODE");
    colorName->SetLookupResultField("LABEL");
    colorName->SetSize(20);
    // Attached last, once its settings are complete.
    colorName->SetDataSet(&people);
    people.CreateDataSet();
    people.AppendRecord({"Anna", 3});
    TDataSource source;
    source.SetDataSet(&people);

    TDBLookupComboBox combo;
    combo.SetDataSource(&source);
    combo.SetDataField("COLORNAME");
    EXPECT_EQ(combo.Items().Count(), 3);
    EXPECT_EQ(combo.Text(), "Blue");
    // The list comes from the field's own settings, so no list source has been set or made
    // visible.
    EXPECT_EQ(combo.ListSource(), nullptr);

    combo.SetItemIndex(0);
    emit combo.activated(0);
    EXPECT_EQ(people.State(), dsEdit);
    // Picking item 0 writes its key 1 into COLOR, not the label into COLORNAME.
    EXPECT_EQ(people.FieldByName("COLOR")->AsInteger(), 1);
    EXPECT_EQ(combo.Text(), "Red");
    people.Post();
    // After the Post the lookup field itself yields the new label, which shows that the value
    // comes from the key just written.
    EXPECT_EQ(people.FieldByName("COLORNAME")->AsString(), "Red");
    EXPECT_EQ(combo.Text(), "Red");
}

TEST_F(DBCtrlsTest, ALookupComboBoxDropsAListSourceThatGoes)
{
    auto combo = Bound<TDBLookupComboBox>("COLOR");
    auto source = std::make_unique<TDataSource>();
    source->SetDataSet(&m_colors);
    combo->SetListSource(source.get());
    combo->SetKeyField("CODE");
    combo->SetListField("LABEL");
    EXPECT_EQ(combo->Items().Count(), 3);
    // Losing the list source must both clear the pointer and empty the items, since nothing keeps
    // them up to date any longer.
    source.reset();
    EXPECT_EQ(combo->ListSource(), nullptr);
    EXPECT_EQ(combo->Items().Count(), 0);
}

} // namespace
