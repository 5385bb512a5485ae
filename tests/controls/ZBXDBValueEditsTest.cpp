/*
 * Drives data-bound currency and button edits through a data source and checks three things: the
 * text shown, the dataset's state and the value the field ends up with. One record in memory
 * supplies the columns, and Bound ties a new control to one of them. Tests that type or pick a
 * value show the window, act on the edit, and move the focus to m_other before they read the
 * stored number or time. Requests for a file are read from fileAsked and answered through
 * fileAnswer, while TRecordingOpener collects the names a read-only edit hands on.
 */
#include "ClientDataSet.h"
#include "DataSource.h"
#include "DateText.h"
#include "FZBCalendarView.h"
#include "FZBClock.h"
#include "FieldsDateTime.h"
#include "FieldsNumeric.h"
#include "FileDialogs.h"
#include "FormatSettings.h"
#include "Forms.h"
#include "ZBMultiLanguage.h"
#include "ZBFields.h"
#include "ZBWin32.h"
#include "ZBXButtonEdit.h"
#include "ZBXCurrencyEdit.h"

#include "ValueEditFixture.h"

#include <QTest>

#include <memory>
#include <optional>

namespace {

// Makes the library's own field classes, as the program's datasets do.
class TZBValueDataSet : public TClientDataSet
{
public:
    using TClientDataSet::TClientDataSet;

protected:
    // Two tests cast PATH to TZBTextSettings, so the dataset has to make field classes that carry
    // those settings; otherwise the cast gives null and the test stops at its ASSERT.
    TFieldClass GetFieldClass(TFieldType fieldType) const override { return ZBFieldClasses(fieldType); }
};

// Takes the files the button edit offers to the openers, with their context.
class TRecordingOpener : public IFileOpener
{
public:
    // Names pile up over several offers, but the context of a later offer replaces the earlier
    // one.
    bool OpenFile(QObject *, quintptr, const QString &AFileName, TComponent *AContext) override
    {
        Offered.append(AFileName);
        Context = AContext;
        return true;
    }
    QStringList Offered;
    // Borrowed, and null until the first offer; the test compares its identity with the dataset.
    TComponent *Context = nullptr;
};



// An Italian-locale window over one record of an amount, a quantity, a moment with a
// display format, a time, a text with a date-time mask and a file name.
class DBValueEdits : public ValueEditTest
{
protected:
    // The order matters: the definitions come before CreateDataSet, the fields must exist before
    // their formats, mask and label can be set, and the data source is attached once the record is
    // in place.
    void SetUp() override
    {
        ValueEditTest::SetUp();
        m_data.FieldDefs().Add("AMOUNT", ftFloat);
        m_data.FieldDefs().Add("QTY", ftInteger);
        m_data.FieldDefs().Add("MOMENT", ftDateTime);
        m_data.FieldDefs().Add("AT", ftTime);
        m_data.FieldDefs().Add("WHEN", ftString, 20);
        m_data.FieldDefs().Add("PATH", ftString, 200);
        m_data.CreateDataSet();
        qobject_cast<TNumericField *>(Field("AMOUNT"))->SetDisplayFormat(QStringLiteral("#,##0.00"));
        qobject_cast<TDateTimeField *>(Field("MOMENT"))->SetDisplayFormat(QStringLiteral("dd/mm/yy hh:nn"));
        Field("WHEN")->SetEditMask(QStringLiteral("!99/99/9999 99:99;1; "));
        Field("PATH")->SetDisplayLabel(QStringLiteral("Template file"));
        // Values go in the order of the definitions. MOMENT and AT both hold 8:15, while WHEN and
        // PATH start null.
        m_data.AppendRecord({1234.5, 7, QVariant::fromValue(EncodeDateTime(2024, 3, 9, 8, 15, 0, 0)),
                             QVariant::fromValue(EncodeTime(8, 15, 0, 0)), QVariant(), QVariant()});
        m_source.SetDataSet(&m_data);
    }
    // The errors are read before the base class tears down, so a message collected during a test
    // fails that test even when its own checks passed.
    void TearDown() override
    {
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
        ValueEditTest::TearDown();
    }

    TField *Field(const char *name) { return m_data.FieldByName(QString::fromLatin1(name)); }
    // Creates the control on the test form and binds it, source first and then field name. The
    // caller gets a plain pointer and does not delete it.
    template <typename Control>
    Control *Bound(const char *field)
    {
        auto *control = Add(new Control(m_form.get()));
        control->SetDataSource(&m_source);
        control->SetDataField(QString::fromLatin1(field));
        return control;
    }
    TZBValueDataSet m_data;
    // Declared after m_data and so destroyed before it: the source does not outlive the dataset it
    // points to.
    TDataSource m_source;
};

} // namespace

// The two zeros after the point in the mask give two decimals, and the Italian separators turn
// 1234.5 into 1.234,50.
TEST_F(DBValueEdits, AFloatFieldsDisplayFormatGivesTheDecimals)
{
    auto *edit = Bound<TZBXDBCurrencyEdit>("AMOUNT");
    EXPECT_EQ(edit->Text(), "1.234,50");
    Show();
    edit->SetFocus();
    EXPECT_EQ(m_data.State(), dsBrowse) << "entering readies the typing; only a change edits the record";
    EXPECT_EQ(edit->FormatFloat(), "#,##0.00");
    EXPECT_EQ(edit->Decimals(), 2);
    EXPECT_EQ(edit->Text(), "1.234,50");
    // Position 5 lies just before the comma, after the characters 1 . 2 3 4.
    EXPECT_EQ(edit->cursorPosition(), 5);
    // The first digit replaces the old amount instead of joining it: 98 gives 98,00, with the
    // decimals filled in by the edit.
    QTest::keyClicks(edit, QStringLiteral("98"));
    EXPECT_EQ(m_data.State(), dsEdit);
    EXPECT_EQ(edit->Text(), "98,00");
    // Leaving the edit is what brings the typed amount to the field, so the field is read after
    // this line.
    m_other->SetFocus();
    EXPECT_DOUBLE_EQ(Field("AMOUNT")->AsFloat(), 98);
}

TEST_F(DBValueEdits, AnIntegerFieldInEditGetsAPlainMask)
{
    auto *edit = Bound<TZBXDBCurrencyEdit>("QTY");
    // The dataset is put into edit state by hand, since the plain mask belongs to that state.
    // Without a thousands separator in it, 1234 stays 1234 and does not become 1.234.
    m_data.Edit();
    EXPECT_EQ(edit->FormatFloat(), "###0");
    EXPECT_EQ(edit->Decimals(), 0);
    Show();
    edit->SetFocus();
    QTest::keyClicks(edit, QStringLiteral("1234"));
    EXPECT_EQ(edit->Text(), "1234");
    m_other->SetFocus();
    EXPECT_EQ(Field("QTY")->AsInteger(), 1234);
}

TEST_F(DBValueEdits, TypingOnABrowsingDatasetWithoutAutoEditChangesNothing)
{
    m_source.SetAutoEdit(false);
    auto *edit = Bound<TZBXDBCurrencyEdit>("AMOUNT");
    Show();
    edit->SetFocus();
    // Taken after the focus has entered, so that the comparison covers the effect of the keys
    // alone. They include a digit, the sign, the decimal comma and both deleting keys.
    const QString before = edit->Text();
    QTest::keyClicks(edit, QStringLiteral("5-,"));
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(edit->Text(), before);
    EXPECT_EQ(m_data.State(), dsBrowse);
}

// The dots are group separators here and go, while the decimal comma stays: 1.234.567,25 becomes
// 1234567,25.
TEST_F(DBValueEdits, ValidateEditDropsTheThousandsSeparators)
{
    auto *edit = Bound<TZBXDBCurrencyEdit>("AMOUNT");
    edit->SetText(QStringLiteral("1.234.567,25"));
    edit->ValidateEdit();
    EXPECT_EQ(edit->Text(), "1234567,25");
    // Both setters throw even for harmless arguments, a zero and an empty list.
    EXPECT_THROW(edit->SetMaxLength(0), EComponentError);
    EXPECT_THROW(edit->SetNumberValues({}), EComponentError);
}

TEST_F(DBValueEdits, AFileDialogIsTitledByTheFieldsLabel)
{
    auto *edit = Bound<TZBXDBButtonEdit>("PATH");
    edit->SetButtonEditStyle(besFile);
    // The click builds the request, and its title comes from the display label that SetUp gave
    // PATH.
    edit->ButtonClick();
    ASSERT_TRUE(fileAsked);
    EXPECT_EQ(fileAsked->Title, "Template file");
    EXPECT_EQ(fileAsked->NameFilters, QStringList{"All files (*)"}) << "a plain string field has no filter";
}

// Binding picks the style from the field: a date-time field gives besDate, a text field
// besEllipsis. The masked text turns to besDateHHMM at the click, not before.
TEST_F(DBValueEdits, ADateFieldMakesADateEditAndAMaskedTextSwitchesToHours)
{
    auto *moment = Bound<TZBXDBButtonEdit>("MOMENT");
    EXPECT_EQ(moment->ButtonEditStyle(), besDate);
    auto *when = Bound<TZBXDBButtonEdit>("WHEN");
    EXPECT_EQ(when->ButtonEditStyle(), besEllipsis);
    EXPECT_EQ(when->EditMask(), "!99/99/9999 99:99;1; ") << "the field's own mask";
    Show();
    when->ButtonClick();
    EXPECT_EQ(when->ButtonEditStyle(), besDateHHMM);
    auto *popup = OpenPopup<TfrmCalViewPop>();
    ASSERT_TRUE(popup);
    EXPECT_TRUE(popup->TimeEdit());
    popup->Cancel();
}

TEST_F(DBValueEdits, ADateTimeFieldReceivesTheCalendarsValueInItsDisplayFormat)
{
    auto *edit = Bound<TZBXDBButtonEdit>("MOMENT");
    edit->SetButtonEditStyle(besDateHHMM);
    Show();
    edit->ButtonClick();
    auto *popup = OpenPopup<TfrmCalViewPop>();
    ASSERT_TRUE(popup);
    // The time goes in before the date, because setting the date ends the choice; no confirm call
    // follows.
    popup->TimeEdit()->SetText(QStringLiteral("17:40"));
    popup->CV()->SetDate(EncodeDate(2024, 3, 14));
    SettlePopups();
    EXPECT_EQ(edit->Text(), "14/03/24 17:40") << "the display format, not the default text";
    EXPECT_EQ(m_data.State(), dsEdit);
    m_other->SetFocus();
    // The text carries a two-digit year, and 24 has to come back as 2024.
    EXPECT_EQ(double(Field("MOMENT")->AsDateTime()), double(EncodeDateTime(2024, 3, 14, 17, 40, 0, 0)));
}

TEST_F(DBValueEdits, AConfirmedTimeClockWritesHoursAndMinutesToAnUnmaskedTimeField)
{
    auto *edit = Bound<TZBXDBButtonEdit>("AT");
    edit->SetButtonEditStyle(besTime);
    Show();
    edit->ButtonClick();
    auto *clock = OpenPopup<TfmZBClock>();
    ASSERT_TRUE(clock);
    // The clock opens on the field's own time, 8:15.
    EXPECT_EQ(clock->seHours()->Value(), 8);
    // The 20 seconds are there to be lost: 14:35:20 shows as 14:35 and is stored as 14:35:00.
    clock->SetCurrentTime(EncodeTime(14, 35, 20, 0));
    clock->Confirm();
    SettlePopups();
    EXPECT_EQ(edit->Text(), "14:35");
    m_other->SetFocus();
    EXPECT_EQ(double(Field("AT")->AsDateTime()), double(EncodeTime(14, 35, 0, 0)));
}

TEST_F(DBValueEdits, ChoicesWaitForADatasetThatMayChange)
{
    m_source.SetAutoEdit(false);
    auto *edit = Bound<TZBXDBButtonEdit>("PATH");
    EXPECT_FALSE(edit->CanChangeData());
    // With the dataset browsing and AutoEdit off the value is dropped without an error, and the
    // field stays null.
    edit->SetFieldValue(QStringLiteral("x.txt"));
    EXPECT_TRUE(Field("PATH")->IsNull());
    EXPECT_TRUE(edit->IsEmpty());
    m_source.SetAutoEdit(true);
    // The same call now moves the dataset to edit state by itself and stores the value.
    edit->SetFieldValue(QStringLiteral("x.txt"));
    EXPECT_EQ(m_data.State(), dsEdit);
    EXPECT_EQ(Field("PATH")->AsString(), "x.txt");
    EXPECT_FALSE(edit->IsEmpty());
}

TEST_F(DBValueEdits, ACollapsedEditClearsItsField)
{
    auto *edit = Bound<TZBXDBButtonEdit>("PATH");
    // PATH starts null, so it needs a value first for the Delete key to have something to clear.
    edit->SetFieldValue(QStringLiteral("x.txt"));
    edit->SetCollapsed(true);
    Show();
    edit->SetFocus();
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_TRUE(Field("PATH")->IsNull());
}

TEST_F(DBValueEdits, AFileFieldsDialogFilterAndChoiceGoToTheDialogAndTheField)
{
    auto *settings = dynamic_cast<TZBTextSettings *>(Field("PATH"));
    ASSERT_TRUE(settings);
    settings->SetDialogFilter(QStringLiteral("Models|*.xml"));
    auto *edit = Bound<TZBXDBButtonEdit>("PATH");
    edit->SetButtonEditStyle(besFile);
    // Set before the click, because ButtonClick asks for the file and uses the answer within the
    // same call.
    fileAnswer = {true, {QStringLiteral("/data/models/a.xml")}, 0};
    edit->ButtonClick();
    ASSERT_TRUE(fileAsked);
    // The part before the bar becomes the label and the part after it goes in brackets:
    // Models|*.xml gives Models (*.xml).
    EXPECT_EQ(fileAsked->NameFilters, QStringList{"Models (*.xml)"});
    EXPECT_EQ(Field("PATH")->AsString(), "/data/models/a.xml");
    EXPECT_EQ(m_data.State(), dsEdit);
}

TEST_F(DBValueEdits, AReadOnlyFileNameFieldOffersItsValueWithTheDataset)
{
    auto *settings = dynamic_cast<TZBTextSettings *>(Field("PATH"));
    ASSERT_TRUE(settings);
    // The test keeps its own share of the opener so that it can read Offered after registering it.
    auto opener = std::make_shared<TRecordingOpener>();
    RegisterFileOpener(opener, false);
    auto *edit = Bound<TZBXDBButtonEdit>("PATH");
    edit->SetButtonEditStyle(besFile);
    edit->SetFieldValue(QStringLiteral("/data/notes.txt"));
    m_data.Post();
    // A read-only edit cannot take a new file, so its button offers the stored name to the openers
    // instead of asking for one.
    edit->SetReadOnly(true);
    edit->ButtonClick();
    EXPECT_TRUE(opener->Offered.isEmpty()) << "a plain text field names no file";
    // The one thing changed between the two clicks, so the field's extended type alone decides
    // whether its text counts as a file name.
    settings->SetExtFieldType(xftFileName);
    edit->ButtonClick();
    EXPECT_EQ(opener->Offered, QStringList{"/data/notes.txt"});
    EXPECT_EQ(opener->Context, &m_data);
    EXPECT_FALSE(fileAsked);
}
