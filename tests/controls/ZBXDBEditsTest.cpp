/*
 * Checks data-bound edit controls against a small client dataset: what they show for a field, when
 * they write to it and what a refused write leaves behind. The fixture fills one record and puts a
 * data source in front of it; a test binds a control, drives it by key clicks, emitted signals or
 * direct calls, then looks at both the control and the field. Text and combo boxes are written in
 * two steps, a change and then DoExit, whereas check boxes (by default) and radio groups write at
 * the click itself. Thin subclasses republish handlers such as DoExit, so most tests act out focus
 * changes without a shown window.
 */
#include "ControlsFixture.h"

#include "ClientDataSet.h"
#include "DataSource.h"
#include "Exceptions.h"
#include "Fields.h"
#include "Forms.h"
#include "ZBXDBCtrls.h"

#include "FormTestSupport.h"

#include <QTest>

#include <memory>

namespace {

// The using-declarations make DoEnter and DoExit callable from a test, which can then enter and
// leave the edit without any real focus.
class TTestZBXDBEdit : public TZBXDBEdit
{
public:
    using TZBXDBEdit::TZBXDBEdit;
    using TZBXDBEdit::DoEnter;
    using TZBXDBEdit::DoExit;
};

class TTestZBXDBCheckBox : public TZBXDBCheckBox
{
public:
    using TZBXDBCheckBox::TZBXDBCheckBox;
    using TZBXDBCheckBox::Toggle;
};

class TTestZBXDBComboBox : public TZBXDBComboBox
{
public:
    using TZBXDBComboBox::TZBXDBComboBox;
    using TZBXDBComboBox::DoExit;
};

class TTestZBXDBMemo : public TZBXDBMemo
{
public:
    using TZBXDBMemo::TZBXDBMemo;
    using TZBXDBMemo::DoExit;
};

// One record of a name, a flag, a stored yes/no and a colour code, bound through a data
// source; a second dataset lists the colours.
class ZBXDBEditsTest : public ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        // All field definitions have to be in place before CreateDataSet, which builds the
        // dataset's structure from them.
        m_data.FieldDefs().Add("NAME", ftString, 20);
        m_data.FieldDefs().Add("FLAG", ftBoolean);
        m_data.FieldDefs().Add("YESNO", ftString, 1);
        m_data.FieldDefs().Add("COLOR", ftInteger);
        m_data.FieldDefs().Add("NOTE", ftMemo);
        m_data.CreateDataSet();
        // Values go by position, in the order of the definitions above. Several tests lean on
        // them: YESNO "S" shows as "Yes", COLOR 2 as "Colour 2", and FLAG false becomes true after
        // one toggle.
        m_data.AppendRecord({"Anna", false, "S", 2, "note"});
        m_source.SetDataSet(&m_data);
        m_colors.FieldDefs().Add("CODE", ftInteger);
        m_colors.FieldDefs().Add("LABEL", ftString, 20);
        m_colors.CreateDataSet();
        // Codes rise by one from 1, so the row at index i holds code i + 1. The lookup test counts
        // on this when it picks index 6 and expects 7.
        for (int code = 1; code <= 20; ++code)
            m_colors.AppendRecord({code, QStringLiteral("Colour %1").arg(code)});
        m_colorSource.SetDataSet(&m_colors);
    }

    // The result is a bare pointer that belongs to the given owner; with a null owner the caller
    // has to take it over, as the overload below does.
    template <typename Control>
    Control *Bound(TComponentCore *owner, const char *field)
    {
        auto *control = new Control(owner);
        control->SetDataSource(&m_source);
        control->SetDataField(QString::fromLatin1(field));
        return control;
    }
    template <typename Control>
    std::unique_ptr<Control> Bound(const char *field)
    {
        // No owner is passed, so the unique_ptr is the only one to delete the control. Being local
        // to a test, it goes before the fixture's dataset and data source do.
        return std::unique_ptr<Control>(Bound<Control>(nullptr, field));
    }
    TField *Field(const char *name) { return m_data.FieldByName(QString::fromLatin1(name)); }
    // A combo box showing "Yes" and "No" for the stored "S" and "N".
    std::unique_ptr<TTestZBXDBComboBox> YesNoCombo(TComboBoxStyle style)
    {
        auto combo = std::make_unique<TTestZBXDBComboBox>();
        combo->SetStyle(style);
        // Items and values are paired by index: 0 is "Yes" for "S", 1 is "No" for "N". Both lists
        // are filled before the binding, so the field's first display can already be mapped.
        combo->Items().Add("Yes");
        combo->Items().Add("No");
        combo->Values().Add("S");
        combo->Values().Add("N");
        combo->SetDataSource(&m_source);
        combo->SetDataField("YESNO");
        return combo;
    }

    // Members are destroyed in reverse order, so each data source goes before the dataset it
    // points to. Keep a dataset declared ahead of its source.
    TClientDataSet m_data;
    TDataSource m_source;
    TClientDataSet m_colors;
    TDataSource m_colorSource;
};

TEST_F(ZBXDBEditsTest, DeleteInABrowsingEditWithoutAutoEditDoesNothing)
{
    // Without AutoEdit a key press may not move the dataset out of browse state by itself; only an
    // explicit Edit would.
    m_source.SetAutoEdit(false);
    auto edit = Bound<TTestZBXDBEdit>("NAME");
    edit->DoEnter();
    // At position 0 the key has the "A" to delete. At the end of the text Delete would have no
    // effect anyway, and the test would prove nothing.
    edit->setCursorPosition(0);
    QTest::keyClick(edit.get(), Qt::Key_Delete);
    EXPECT_EQ(m_data.State(), dsBrowse);
    EXPECT_EQ(edit->Text(), "Anna");
}

TEST_F(ZBXDBEditsTest, DeleteWithAutoEditStartsEditing)
{
    auto edit = Bound<TTestZBXDBEdit>("NAME");
    edit->DoEnter();
    edit->setCursorPosition(0);
    QTest::keyClick(edit.get(), Qt::Key_Delete);
    EXPECT_EQ(m_data.State(), dsEdit);
    EXPECT_EQ(edit->Text(), "nna");
    // The edit already reads "nna" while the dataset is in edit state; the field is checked only
    // after leaving, the step that hands the text over.
    edit->DoExit();
    EXPECT_EQ(Field("NAME")->AsString(), "nna");
}

TEST_F(ZBXDBEditsTest, IsEmptyFollowsTheFieldsText)
{
    // Built by hand instead of with Bound, because the first check needs an edit that has no field
    // yet.
    auto edit = std::make_unique<TTestZBXDBEdit>();
    EXPECT_TRUE(edit->IsEmpty()) << "no field";
    edit->SetDataSource(&m_source);
    edit->SetDataField("NAME");
    EXPECT_FALSE(edit->IsEmpty());
    // A field takes a new value only while its dataset is editing. The change is then made on the
    // field, not in the edit, which shows that IsEmpty answers for the field.
    m_data.Edit();
    Field("NAME")->Clear();
    EXPECT_TRUE(edit->IsEmpty());
}

TEST_F(ZBXDBEditsTest, TheFamilyCarriesBoundLabels)
{
    TWinControl window;
    auto *edit = Bound<TZBXDBEdit>(&window, "NAME");
    auto *combo = Bound<TZBXDBComboBox>(&window, "YESNO");
    auto *lookup = Bound<TZBXDBLookupComboBox>(&window, "COLOR");
    auto *memo = Bound<TZBXDBMemo>(&window, "NOTE");
    // The list type is spelled out because four pointers to different classes give no common type
    // to deduce; each one converts to the shared label-owner base.
    for (TZBXBoundLabelOwner *owner : std::initializer_list<TZBXBoundLabelOwner *>{edit, combo, lookup, memo}) {
        owner->SetBoundCaption("Caption");
        ASSERT_NE(owner->BoundLabel(), nullptr);
        EXPECT_EQ(owner->BoundLabel()->Caption(), "Caption");
    }
}

// Items "Yes", "No" stand for the stored "S", "N"; any other value shows as it is.
TEST_F(ZBXDBEditsTest, AComboBoxShowsTheItemOfAStoredValue)
{
    struct Case
    {
        TComboBoxStyle Style;
        QString Stored;
        QString Shown;
    };
    // "X" has no partner among the values, so it is tried only with the two styles that have a
    // free text part. A csDropDownList can show nothing but its items.
    const Case cases[] = {
        {csDropDownList, "S", "Yes"}, {csDropDownList, "N", "No"}, {csDropDown, "S", "Yes"},
        {csDropDown, "N", "No"},      {csDropDown, "X", "X"},      {csSimple, "X", "X"},
    };
    for (const Case &c : cases) {
        m_data.Edit();
        Field("YESNO")->SetAsString(c.Stored);
        m_data.Post();
        // The value is posted before the combo exists, so each round tests the display made at
        // binding time, with nothing left over from the round before.
        auto combo = YesNoCombo(c.Style);
        EXPECT_EQ(combo->ComboText(), c.Shown) << c.Stored.toStdString() << " style " << c.Style;
    }
}

TEST_F(ZBXDBEditsTest, AComboBoxWritesTheValueOfThePickedItem)
{
    auto combo = YesNoCombo(csDropDownList);
    combo->SetItemIndex(1);
    // Qt emits activated only when a user picks an item, not when the index is set from code, so
    // the test sends the signal itself.
    emit combo->activated(1);
    combo->DoExit();
    EXPECT_EQ(Field("YESNO")->AsString(), "N");
    EXPECT_EQ(combo->ComboText(), "No");
}

TEST_F(ZBXDBEditsTest, AComboBoxWritesATypedTextMissingFromItsItemsAsItIs)
{
    auto combo = YesNoCombo(csDropDown);
    m_data.Edit();
    combo->setEditText("Q");
    // Setting the text from code is not typing, so the link is told by hand that it holds a
    // change. The dataset is already editing, and DoExit then passes "Q" on, as no item has that
    // text.
    combo->DataLink().Modified();
    combo->DoExit();
    EXPECT_EQ(Field("YESNO")->AsString(), "Q");
}

TEST_F(ZBXDBEditsTest, LeavingAComboBoxThatCannotEditShowsTheFieldsTextUnmapped)
{
    m_source.SetAutoEdit(false);
    auto combo = YesNoCombo(csDropDown);
    int exits = 0;
    combo->OnExit = [&exits](QObject *) { ++exits; };
    EXPECT_EQ(combo->ComboText(), "Yes");
    combo->DoExit();
    // Before leaving, the stored "S" was shown through its item as "Yes"; afterwards the raw field
    // text stands there. OnExit is not called on this path, so a handler cannot count on running
    // when the dataset is unable to edit.
    EXPECT_EQ(combo->ComboText(), "S");
    EXPECT_EQ(exits, 0) << "the normal exit is skipped";
    EXPECT_EQ(m_data.State(), dsBrowse);
}

TEST_F(ZBXDBEditsTest, LeavingAComboBoxThatCanEditRunsTheNormalExit)
{
    auto combo = YesNoCombo(csDropDown);
    int exits = 0;
    combo->OnExit = [&exits](QObject *) { ++exits; };
    // Same steps as in the test above but with AutoEdit left on: the mapped text stays, OnExit
    // runs once, and an exit without a change leaves the dataset browsing.
    combo->DoExit();
    EXPECT_EQ(combo->ComboText(), "Yes");
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(m_data.State(), dsBrowse) << "leaving starts no editing";
}

TEST_F(ZBXDBEditsTest, ACheckBoxToggleIsWrittenAtOnce)
{
    auto box = Bound<TTestZBXDBCheckBox>("FLAG");
    EXPECT_TRUE(box->ImmediateUpdate());
    box->Toggle();
    EXPECT_TRUE(Field("FLAG")->AsBoolean()) << "no need to leave the box";
}

TEST_F(ZBXDBEditsTest, ARejectedCheckBoxToggleShowsTheFieldAgainAndRaises)
{
    // The validation handler runs when a value is set in the field, and its exception refuses that
    // value. Since the box writes during Toggle, the same exception reaches the caller of Toggle,
    // after the box has gone back to the field's false.
    Field("FLAG")->OnValidate = [](TField *) { throw EDatabaseError("rejected"); };
    auto box = Bound<TTestZBXDBCheckBox>("FLAG");
    EXPECT_THROW(box->Toggle(), EDatabaseError);
    EXPECT_EQ(box->State(), cbUnchecked);
    EXPECT_FALSE(Field("FLAG")->AsBoolean());
}

TEST_F(ZBXDBEditsTest, ACheckBoxWithoutImmediateUpdateWaits)
{
    auto box = Bound<TTestZBXDBCheckBox>("FLAG");
    box->SetImmediateUpdate(false);
    box->Toggle();
    // Box and field differ on purpose here: the box is checked while the field keeps false until
    // something writes the change.
    EXPECT_FALSE(Field("FLAG")->AsBoolean());
    EXPECT_EQ(box->State(), cbChecked);
}

TEST_F(ZBXDBEditsTest, ACheckBoxIsSixteenPixelsWiderThanWAndItsCaption)
{
    TWinControl window;
    window.SetBounds(0, 0, 400, 100);
    auto *box = new TZBXDBCheckBox(&window);
    box->SetParent(&window);
    box->SetBounds(100, 10, 200, 17);
    box->SetCaption("Active");
    // The caption is measured with the box's own font because its width varies with the fonts of
    // the machine. A caption 40 pixels wide, for instance, gives a box of 56, whatever width
    // SetBounds asked for.
    const int expected = MeasureCaptionRect(QRect(), "Active", box->Font()).width() + 16;
    EXPECT_EQ(box->Width(), expected);
    EXPECT_EQ(box->Left(), 100);

    auto *left = new TZBXDBCheckBox(&window);
    left->SetParent(&window);
    left->SetBounds(100, 40, 200, 17);
    left->SetAlignment(taLeftJustify);
    // With taLeftJustify the box is anchored on the right: 100 + 200 = 300 holds through every
    // change of width, so it is Left that moves.
    EXPECT_EQ(left->Left() + left->Width(), 300) << "the right edge stays";
    left->SetCaption("A much longer caption");
    EXPECT_EQ(left->Left() + left->Width(), 300);
    EXPECT_GT(left->Width(), expected);
}

TEST_F(ZBXDBEditsTest, ACheckBoxWithoutParentOrAutoSizeKeepsItsWidth)
{
    // Two separate reasons to keep the 200 pixels: this box has no parent, the second one has a
    // parent but AutoSize off.
    TZBXDBCheckBox box;
    box.SetBounds(0, 0, 200, 17);
    box.SetCaption("Active");
    EXPECT_EQ(box.Width(), 200);
    TWinControl window;
    auto *fixed = new TZBXDBCheckBox(&window);
    fixed->SetParent(&window);
    // Comes before the bounds and the caption, since either could otherwise fit the width to the
    // text.
    fixed->SetAutoSize(false);
    fixed->SetBounds(0, 0, 200, 17);
    fixed->SetCaption("Active");
    EXPECT_EQ(fixed->Width(), 200);
    EXPECT_TRUE(fixed->Transparent());
    EXPECT_FALSE(fixed->autoFillBackground());
}

TEST_F(ZBXDBEditsTest, ARadioGroupClickIsWrittenAtOnce)
{
    auto group = Bound<TZBXDBRadioGroup>("YESNO");
    group->Items().Add("Yes");
    group->Items().Add("No");
    group->Values().Add("S");
    group->Values().Add("N");
    // Setting the index counts as the click. Index 1 stands for "N", and the field has it without
    // a DoExit or Post.
    group->SetItemIndex(1);
    EXPECT_EQ(Field("YESNO")->AsString(), "N");
}

TEST_F(ZBXDBEditsTest, ARejectedRadioGroupClickRestoresTheValueAndKeepsTheFocus)
{
    std::unique_ptr<TForm> form(CreateForm<TForm>(nullptr));
    form->SetBounds(0, 0, 400, 300);
    auto *other = new TEdit(form.get());
    other->SetParent(form.get());
    auto *group = Bound<TZBXDBRadioGroup>(form.get(), "YESNO");
    group->SetParent(form.get());
    group->SetBounds(10, 40, 200, 80);
    group->Items().Add("Yes");
    group->Items().Add("No");
    group->Values().Add("S");
    group->Values().Add("N");
    ASSERT_TRUE(ShowActive(*form));
    // Focus needs a shown, active form. It is put on another control first, so that finding it on
    // the group at the end can only come from the rejected click.
    other->SetFocus();
    // Only "N" is refused, so the group can go back to the stored "S", which is index 0.
    Field("YESNO")->OnValidate = [](TField *field) {
        if (field->AsString() == "N")
            throw EDatabaseError("rejected");
    };
    EXPECT_THROW(group->SetItemIndex(1), EDatabaseError);
    EXPECT_EQ(Field("YESNO")->AsString(), "S");
    EXPECT_EQ(group->ItemIndex(), 0);
    EXPECT_TRUE(group->Focused());
}

TEST_F(ZBXDBEditsTest, ALookupComboBoxListsFifteenRowsAndWritesTheKey)
{
    auto combo = Bound<TZBXDBLookupComboBox>("COLOR");
    // COLOR already holds 2, yet the combo counts as empty: without a list source, key field and
    // list field there is no row to take a text from.
    EXPECT_TRUE(combo->IsEmpty());
    combo->SetListSource(&m_colorSource);
    combo->SetKeyField("CODE");
    combo->SetListField("LABEL");
    EXPECT_EQ(combo->DropDownRows(), 15);
    EXPECT_EQ(combo->Text(), "Colour 2");
    EXPECT_FALSE(combo->IsEmpty());
    // Index 6 is the seventh row, whose CODE is 7; the field receives that key and not the label
    // "Colour 7".
    combo->SetItemIndex(6);
    emit combo->activated(6);
    EXPECT_EQ(Field("COLOR")->AsInteger(), 7);
}

TEST_F(ZBXDBEditsTest, AMemoTypesInItsCharCaseAndIsEmptyByItsField)
{
    auto memo = Bound<TTestZBXDBMemo>("NOTE");
    EXPECT_FALSE(memo->IsEmpty());
    // The case applies to what is typed from now on. The loaded "note" stays in lower case, and
    // "ok" typed behind it makes "noteOK".
    memo->SetCharCase(ecUpperCase);
    memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo.get(), "ok");
    memo->DoExit();
    EXPECT_EQ(Field("NOTE")->AsString(), "noteOK");
    m_data.Edit();
    Field("NOTE")->Clear();
    EXPECT_TRUE(memo->IsEmpty());
}

} // namespace
