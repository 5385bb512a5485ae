/*
 * Checks which control class the multi-edit makes for each field, how it binds and captions the
 * controls, and when it builds or rebuilds them. The fixture opens a dataset with a field for each
 * rule and an editor in horizontal flow, still unbound. Tests set options or layout lines, call
 * Build, and find controls by field, by name or by index. Later tests cover focus and click
 * events, the fields dialog and the standard layout. Handlers and options that affect the first
 * build have to be set before Build.
 */
#include "ControlsFixture.h"
#include "FieldDataSetFixture.h"

#include "FZBXLayoutCampiVCL.h"
#include "FormTestSupport.h"
#include "Forms.h"
#include "ZBDbBlob.h"
#include "ZBDbReferenceButtons.h"
#include "ZBXButtonEdit.h"
#include "ZBXDBEdits.h"
#include "ZBLibMessages.h"
#include "ZBXButtons.h"
#include "ZBXCheckLst.h"
#include "ZBXLayoutControls.h"
#include "ZBXMenus.h"

#include <QLineEdit>

#include <memory>

namespace {

// One record holding a field of every kind the editor tells apart, the extended settings
// set on the library's field classes.
class ZBXLayoutControlsTest : public ControlsTest
{
protected:
    // The order matters: the colours dataset must exist before the lookup field refers to it, the
    // field objects before their settings are made, and the lookup field must join before the
    // dataset opens. Append leaves the record in insert state, which the dialog test relies on.
    void SetUp() override
    {
        ControlsTest::SetUp();
        m_colors.FieldDefs().Add("CODE", ftInteger);
        m_colors.FieldDefs().Add("LABEL", ftString, 20);
        m_colors.CreateDataSet();
        DefineFields();
        m_data.CreateDefinedFields();
        SetUpFields();
        AddLookupField();
        m_data.CreateDataSet();
        m_data.Append();
        m_source.SetDataSet(&m_data);
        m_editor = std::make_unique<TZBXDBMultiEdit>();
        // A new editor starts with a custom layout and would fill in layout lines of its own;
        // horizontal flow keeps the line list empty for the tests that add theirs.
        m_editor->SetLayout(meHorizontal);
    }

    // Many fields share a data type here and become different only through SetUpFields or, like
    // PASSWORD, by name.
    void DefineFields()
    {
        TFieldDefs &defs = m_data.FieldDefs();
        for (const char *name : {"ID", "NAME", "PASSWORD", "COMBO", "COLORBOX", "RADIO", "IMAGE", "MULTI", "FILE", "DIR"})
            defs.Add(name, ftString, 20);
        defs.Add("FLAG", ftBoolean);
        for (const char *name : {"REF", "COLOR", "COUNT"})
            defs.Add(name, ftInteger);
        defs.Add("SMALL", ftSmallint);
        defs.Add("AMOUNT", ftFloat);
        defs.Add("PRICE", ftBCD, 4);
        defs.Add("STAMP", ftDateTime);
        defs.Add("MOMENT", ftDateTime);
        defs.Add("DAY", ftDate);
        defs.Add("HOUR", ftTime);
        for (const char *name : {"RICH", "HTML", "NOTE"})
            defs.Add(name, ftMemo);
        defs.Add("BLOB", ftBlob);
        defs.Add("PICTURE", ftGraphic);
    }

    // The extended type lives in the text settings of a field, not on TField, so it is reached
    // through ZBTextSettingsOf.
    void SetExtType(const char *name, TExtFieldType type)
    {
        ZBTextSettingsOf(m_data.FieldAs(QString::fromLatin1(name)))->SetExtFieldType(type);
    }

    void SetUpFields()
    {
        SetExtType("COMBO", xftComboBox);
        SetExtType("COLORBOX", xftColorBox);
        SetExtType("RADIO", xftRadioGroup);
        SetExtType("IMAGE", xftImageLink);
        SetExtType("MULTI", xftMultiValue);
        SetExtType("FILE", xftFileName);
        SetExtType("DIR", xftDirectory);
        // MULTI has key fields just as REF does, yet the class table expects a multi-value control
        // for it, so key fields alone do not decide the class.
        m_data.FieldAs("MULTI")->SetKeyFields("ID");
        m_data.FieldAs("REF")->SetKeyFields("REF");
        // COLOR and COUNT are both integers; this flag is what gives COLOR a button edit instead
        // of a currency edit.
        m_data.FieldAs<TZBIntegerField>("COLOR")->SetForColor(true);
        // The two date-time fields differ in their masks: STAMP stops at minutes and MOMENT adds
        // seconds, which later selects besDateHHMM or besDateHHMMSS.
        m_data.FieldAs("STAMP")->SetEditMask("!99/99/9999 99:99;1; ");
        m_data.FieldAs("MOMENT")->SetEditMask("!99/99/9999 99:99:99;1; ");
        m_data.FieldAs<TZBMemoField>("RICH")->SetExtMemoFieldType(mftRichText);
        m_data.FieldAs<TZBMemoField>("HTML")->SetExtMemoFieldType(mftHTML);
        m_data.FieldAs("NAME")->SetDisplayLabel("Full name");
        m_data.FieldAs("FLAG")->SetDisplayLabel("Active");
    }

    // The new field takes the value of COLOR, looks for it in CODE of the colours dataset and
    // shows LABEL. It joins the dataset last, once its kind and keys are complete.
    void AddLookupField()
    {
        auto *lookup = new TZBStringField(&m_data);
        lookup->SetFieldName("COLORNAME");
        lookup->SetFieldKind(fkLookup);
        lookup->SetLookupDataSet(&m_colors);
        lookup->SetKeyFields("COLOR");
        lookup->SetLookupKeyFields("CODE");
        lookup->SetLookupResultField("LABEL");
        lookup->SetSize(20);
        lookup->SetDataSet(&m_data);
    }

    // Binding to an open dataset builds the controls; once bound, they are rebuilt.
    void Build()
    {
        if (m_editor->DataSource() == &m_source)
            m_editor->RecreateLayout();
        else
            m_editor->SetDataSource(&m_source);
    }

    // Compares by the exact class name from Qt's meta-object, so a derived class does not pass for
    // its base. A field without a control gives an empty string, which makes the comparison fail
    // without a crash.
    QString ClassOf(const char *fieldName) const
    {
        TControl *control = m_editor->GetEditControlByFieldName(QString::fromLatin1(fieldName));
        return control ? QString::fromLatin1(control->Widget()->metaObject()->className()) : QString();
    }

    // Returns null both when the field has no control and when the control is of another class.
    // Unlike ClassOf, it also accepts classes derived from T.
    template <class T>
    T *ControlOf(const char *fieldName) const
    {
        TControl *control = m_editor->GetEditControlByFieldName(QString::fromLatin1(fieldName));
        return control ? qobject_cast<T *>(control->Widget()) : nullptr;
    }

    // Every line is placed at "0", "0", because the tests that use it look at presence, order and
    // size, not at positions.
    void AddLayoutLine(const char *fieldName, int width = 10, int height = 1)
    {
        m_editor->CustomLayout().AddLayoutInfo(QString::fromLatin1(fieldName), "0", "0", width, height, QString());
    }

    TClientDataSet m_colors;
    TZBFieldDataSet m_data;
    TDataSource m_source;
    std::unique_ptr<TZBXDBMultiEdit> m_editor;
};

struct TClassCase
{
    const char *Field;
    const char *Class;
};

// Without options, the first rule of the table that applies to each field.
TEST_F(ZBXLayoutControlsTest, EveryFieldGetsTheControlClassOfItsKind)
{
    // The control for HTML text depends on whether a viewer is registered in this program, so the
    // expected class is chosen at run time.
    const char *html = TZBDbBlob::IsHTMLViewerRegistered() ? "TZBDbBlob" : "TZBXDBMemo";
    const TClassCase cases[] = {
        {"COLORNAME", "TZBXDBLookupComboBox"},
        {"FLAG", "TZBXDBCheckBox"},
        {"REF", "TZBXDBButtonEdit"},
        {"COMBO", "TZBXDBComboBox"},
        {"COLORBOX", "TZBXDBComboBox"},
        {"RADIO", "TZBXDBRadioGroup"},
        {"IMAGE", "TZBXDbImageLink"},
        {"COLOR", "TZBXDBButtonEdit"},
        {"MULTI", "TZBDbMultiValue"},
        {"COUNT", "TZBXDBCurrencyEdit"},
        {"SMALL", "TZBXDBCurrencyEdit"},
        {"AMOUNT", "TZBXDBCurrencyEdit"},
        {"PRICE", "TZBXDBCurrencyEdit"},
        {"STAMP", "TZBXDBButtonEdit"},
        {"DAY", "TZBXDBButtonEdit"},
        {"HOUR", "TZBXDBButtonEdit"},
        {"FILE", "TZBXDBButtonEdit"},
        {"DIR", "TZBXDBButtonEdit"},
        {"RICH", "TZBXDBRichEdit"},
        {"HTML", html},
        {"NOTE", "TZBXDBMemo"},
        {"BLOB", "TZBDbBlob"},
        {"PICTURE", "TZBDbBlob"},
        {"ID", "TZBXDBEdit"},
        {"NAME", "TZBXDBEdit"},
        {"PASSWORD", "TZBXDBEdit"},
    };
    Build();
    // MOMENT has no row in the table, but this count still demands a control for it.
    ASSERT_EQ(m_editor->EditControlCount(), m_data.FieldCount());
    for (const TClassCase &c : cases)
        EXPECT_EQ(ClassOf(c.Field), QString::fromLatin1(c.Class)) << c.Field;
}

TEST_F(ZBXLayoutControlsTest, NumberBoxOptionsPickTheNumericKindsTheyName)
{
    // Each row sets a single option and expects the number box in one column only, so an option
    // that reaches a neighbouring kind is caught. The first round binds the source and the later
    // ones rebuild.
    const struct
    {
        TNumberBoxEditorOptions Options;
        const char *Count, *Small, *Amount, *Price;
    } cases[] = {
        {nbInteger, "TZBDBNumberBox", "TZBXDBCurrencyEdit", "TZBXDBCurrencyEdit", "TZBXDBCurrencyEdit"},
        {nbSmallInt, "TZBXDBCurrencyEdit", "TZBDBNumberBox", "TZBXDBCurrencyEdit", "TZBXDBCurrencyEdit"},
        {nbFloat, "TZBXDBCurrencyEdit", "TZBXDBCurrencyEdit", "TZBDBNumberBox", "TZBXDBCurrencyEdit"},
        {nbCurrency, "TZBXDBCurrencyEdit", "TZBXDBCurrencyEdit", "TZBXDBCurrencyEdit", "TZBDBNumberBox"},
    };
    for (const auto &c : cases) {
        m_editor->SetNumberBoxEditorOptions(c.Options);
        Build();
        EXPECT_EQ(ClassOf("COUNT"), QString::fromLatin1(c.Count));
        EXPECT_EQ(ClassOf("SMALL"), QString::fromLatin1(c.Small));
        EXPECT_EQ(ClassOf("AMOUNT"), QString::fromLatin1(c.Amount));
        EXPECT_EQ(ClassOf("PRICE"), QString::fromLatin1(c.Price));
        // A colour integer stays a colour button edit whatever the options.
        EXPECT_EQ(ClassOf("COLOR"), QStringLiteral("TZBXDBButtonEdit"));
    }
}

// Reference buttons take a reference field's place only where the layout gives it no width.
TEST_F(ZBXLayoutControlsTest, ReferenceButtonsReplaceTheButtonEditOnlyWithoutALayoutWidth)
{
    // The editor is in horizontal flow here, where no layout line gives REF a width.
    m_editor->SetUseReferenceButtons(true);
    Build();
    EXPECT_EQ(ClassOf("REF"), QStringLiteral("TZBDbReferenceButtons"));

    const struct
    {
        int Width;
        const char *Class;
    } cases[] = {{0, "TZBDbReferenceButtons"}, {6, "TZBXDBButtonEdit"}};
    for (const auto &c : cases) {
        // Old lines are cleared so that REF has just the one with the width under test.
        m_editor->CustomLayout().Clear();
        AddLayoutLine("REF", c.Width);
        m_editor->SetLayout(meCustomLayout);
        m_editor->RecreateLayout();
        EXPECT_EQ(ClassOf("REF"), QString::fromLatin1(c.Class)) << c.Width;
    }
}

TEST_F(ZBXLayoutControlsTest, TheOwnerCanDeclareAReferenceAndATwoRowStringIsAMemo)
{
    // Set before Build, because the question is asked while controls are chosen. NAME has no key
    // fields, so only this answer can make it a button edit.
    m_editor->OnIsReferenceField = [](QObject *, TField *field, bool &flag) { flag = field->FieldName() == "NAME"; };
    AddLayoutLine("NAME");
    // ID is two rows high here and becomes a memo; in the class table, without a layout line, the
    // same field is a plain edit.
    AddLayoutLine("ID", 10, 2);
    m_editor->SetLayout(meCustomLayout);
    Build();
    EXPECT_EQ(ClassOf("NAME"), QStringLiteral("TZBXDBButtonEdit"));
    EXPECT_EQ(ClassOf("ID"), QStringLiteral("TZBXDBMemo"));
}

TEST_F(ZBXLayoutControlsTest, ButtonEditsTakeTheStyleOfTheirField)
{
    // A required reference gets the find button and an optional one the ellipsis, so the test sets
    // REF to required first and rebuilds after clearing it.
    m_data.FieldAs("REF")->SetRequired(true);
    const struct
    {
        const char *Field;
        TButtonEditStyle Style;
    } cases[] = {
        {"STAMP", besDateHHMM}, {"MOMENT", besDateHHMMSS}, {"DAY", besDate},  {"HOUR", besTime},
        {"COLOR", besColor},    {"FILE", besFile},         {"DIR", besFolder}, {"REF", besFind},
    };
    Build();
    for (const auto &c : cases) {
        auto *edit = ControlOf<TZBXDBButtonEdit>(c.Field);
        ASSERT_NE(edit, nullptr) << c.Field;
        EXPECT_EQ(edit->ButtonEditStyle(), c.Style) << c.Field;
    }
    m_data.FieldAs("REF")->SetRequired(false);
    Build();
    EXPECT_EQ(ControlOf<TZBXDBButtonEdit>("REF")->ButtonEditStyle(), besEllipsis);
}

// Each control is the editor's child, bound to its field, with the field's caption on its
// label; a check box shows the caption itself.
TEST_F(ZBXLayoutControlsTest, EachControlIsBoundToItsFieldWithItsCaption)
{
    // Records the pairs in the order in which the controls are set up, to compare them with the
    // order of the fields below.
    std::vector<std::pair<TControl *, TField *>> setUp;
    m_editor->OnAfterSetupControl = [&](QObject *, TControl *control, TField *field) {
        setUp.emplace_back(control, field);
    };
    Build();
    ASSERT_EQ(int(setUp.size()), m_data.FieldCount());
    for (int i = 0; i < m_editor->EditControlCount(); ++i) {
        // In a flowing layout the control at index i belongs to the field at index i.
        TControl *control = m_editor->GetEditControl(i);
        TField *field = m_data.Fields().Fields(i);
        EXPECT_EQ(setUp[i], std::make_pair(control, field));
        // The properties are read by name through Qt, so one loop covers all control classes
        // without casting to each.
        EXPECT_EQ(control->Widget()->property("DataField").toString(), field->FieldName());
        EXPECT_EQ(control->Widget()->property("DataSource").value<TDataSource *>(), &m_source);
        EXPECT_EQ(control->Hint(), field->DisplayName());
        EXPECT_EQ(control->ParentControl(), m_editor.get()) << field->FieldName().toStdString();
    }
    // An index equal to the count gives null and does not raise.
    EXPECT_EQ(m_editor->GetEditControl(m_editor->EditControlCount()), nullptr);

    auto *name = ControlOf<TZBXDBEdit>("NAME");
    EXPECT_EQ(name->BoundCaption(), QStringLiteral("Full name"));
    auto *flag = ControlOf<TZBXDBCheckBox>("FLAG");
    EXPECT_EQ(flag->Caption(), QStringLiteral("Active"));
    // PASSWORD has the same type and size as NAME and no setting of its own, so the hidden echo
    // can only follow from the field's name.
    EXPECT_EQ(ControlOf<QLineEdit>("PASSWORD")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(ControlOf<QLineEdit>("NAME")->echoMode(), QLineEdit::Normal);

    m_editor->SetDisplayCaptions(false);
    // The pointers taken before the switch are used again, so turning captions off has to update
    // the existing controls and not replace them.
    EXPECT_EQ(name->BoundCaption(), QString());
    EXPECT_EQ(flag->Caption(), QStringLiteral("Active"));
}

TEST_F(ZBXLayoutControlsTest, ACustomLayoutGivesControlsOnlyToItsFieldsInItsOrder)
{
    AddLayoutLine("NAME");
    // No field has this name. The line gives no control and leaves no gap, so FLAG gets index 1.
    AddLayoutLine("MISSING");
    AddLayoutLine("FLAG");
    m_editor->SetLayout(meCustomLayout);
    Build();
    ASSERT_EQ(m_editor->EditControlCount(), 2);
    // The lower-case name finds NAME, so the search ignores case.
    EXPECT_EQ(m_editor->GetEditControl(0), m_editor->GetEditControlByFieldName("name"));
    EXPECT_EQ(m_editor->GetEditControl(1), m_editor->GetEditControlByField(m_data.FieldAs("FLAG")));
    EXPECT_EQ(m_editor->GetEditControlByFieldName("ID"), nullptr);
}

// The fields without a line are listed, whole names joined by ";", for the fields dialog.
TEST_F(ZBXLayoutControlsTest, FieldsWithoutALayoutLineAreListedAsExcluded)
{
    AddLayoutLine("NAME");
    m_editor->SetLayout(meCustomLayout);
    m_editor->SetDataSource(&m_source);
    // The expected names are collected in field order, since the excluded list is compared as one
    // string and its order counts.
    QStringList others;
    for (int i = 0; i < m_data.FieldCount(); ++i) {
        TField *field = m_data.Fields().Fields(i);
        if (field->FieldName() != "NAME")
            others << field->FieldName();
    }
    m_editor->RecreateLayout();
    EXPECT_EQ(m_editor->EditControlCount(), 1);
    EXPECT_EQ(m_editor->ExcludedFields(), others.join(u';'));

    // Flowing, every field has its control and none is excluded.
    m_editor->SetLayout(meVertical);
    // The change of layout alone rebuilt the controls; no call to RecreateLayout was needed.
    EXPECT_EQ(m_editor->EditControlCount(), m_data.FieldCount());
    EXPECT_EQ(m_editor->ExcludedFields(), QString());
}

TEST_F(ZBXLayoutControlsTest, UpdatingControlsHoldsEveryRebuildUntilReset)
{
    // The hold covers binding as well: Build attaches the source, yet there are still no controls
    // after the layout and option changes.
    m_editor->SetUpdatingControls(true);
    Build();
    m_editor->SetLayout(meVertical);
    m_editor->SetUseReferenceButtons(true);
    EXPECT_EQ(m_editor->EditControlCount(), 0);
    m_editor->SetUpdatingControls(false);
    // One rebuild after the hold takes in the source, the layout and the reference buttons
    // together.
    m_editor->RecreateLayout();
    EXPECT_EQ(m_editor->EditControlCount(), m_data.FieldCount());
    EXPECT_EQ(ClassOf("REF"), QStringLiteral("TZBDbReferenceButtons"));
}

TEST_F(ZBXLayoutControlsTest, AnActivatedDataSetWithoutControlsBuildsThem)
{
    TZBFieldDataSet later;
    later.FieldDefs().Add("CODE", ftString, 10);
    later.FieldDefs().Add("DONE", ftBoolean);
    TDataSource source;
    source.SetDataSet(&later);
    // The dataset has definitions but is not open yet, so binding makes nothing.
    m_editor->SetDataSource(&source);
    EXPECT_EQ(m_editor->EditControlCount(), 0);
    // Opening the dataset is enough for the editor to build its controls, without another call to
    // it.
    later.CreateDataSet();
    ASSERT_EQ(m_editor->EditControlCount(), 2);
    EXPECT_NE(qobject_cast<TZBXDBCheckBox *>(m_editor->GetEditControl(1)->Widget()), nullptr);
    // The editor stays bound to the source; losing the dataset behind it removes the controls.
    source.SetDataSet(nullptr);
    EXPECT_EQ(m_editor->EditControlCount(), 0);
}

TEST_F(ZBXLayoutControlsTest, FocusChangesReportTheControlAndItsField)
{
    std::vector<std::pair<QObject *, TField *>> entered, exited;
    m_editor->OnControlEnter = [&](QObject *sender, TField *field) { entered.emplace_back(sender, field); };
    m_editor->OnControlExit = [&](QObject *sender, TField *field) { exited.emplace_back(sender, field); };
    Build();
    TControl *name = m_editor->GetEditControlByFieldName("NAME");
    TControl *flag = m_editor->GetEditControlByFieldName("FLAG");
    ASSERT_TRUE(name->OnEnter && flag->OnExit);
    // The handlers are called directly, so the test needs neither a visible window nor real focus.
    // The sender passed on is the control's widget, not the editor.
    name->OnEnter(name->Widget());
    flag->OnExit(flag->Widget());
    ASSERT_EQ(entered.size(), 1U);
    EXPECT_EQ(entered[0].first, name->Widget());
    EXPECT_EQ(entered[0].second, m_data.FieldAs("NAME"));
    ASSERT_EQ(exited.size(), 1U);
    EXPECT_EQ(exited[0].first, flag->Widget());
    EXPECT_EQ(exited[0].second, m_data.FieldAs("FLAG"));
    // The rich text control is left without the enter hook.
    EXPECT_FALSE(m_editor->GetEditControlByFieldName("RICH")->OnEnter);
}

// Look-up buttons report to the owner with their field; the buttons that open a date,
// file or colour choice keep doing that.
TEST_F(ZBXLayoutControlsTest, ButtonClicksReachTheOwnerWithTheirField)
{
    std::vector<std::pair<QObject *, TField *>> clicks;
    Build();
    // As long as the owner has no handler, the button's event stays empty.
    EXPECT_FALSE(ControlOf<TZBXDBButtonEdit>("REF")->OnButtonEditClick);
    m_editor->SetOnButtonEditClick([&](QObject *sender, TField *field) { clicks.emplace_back(sender, field); });
    // Looked up only after the handler is set, so the test holds whether setting it hooks the
    // existing controls or builds new ones.
    auto *ref = ControlOf<TZBXDBButtonEdit>("REF");
    ASSERT_TRUE(ref->OnButtonEditClick);
    ref->OnButtonEditClick(ref);
    // A combo box has no button event of its own here; its click goes to the same owner handler.
    TControl *combo = m_editor->GetEditControlByFieldName("COMBO");
    ASSERT_TRUE(combo->OnClick);
    combo->OnClick(combo->Widget());
    ASSERT_EQ(clicks.size(), 2U);
    EXPECT_EQ(clicks[0].first, ref);
    EXPECT_EQ(clicks[0].second, m_data.FieldAs("REF"));
    EXPECT_EQ(clicks[1].second, m_data.FieldAs("COMBO"));
    // With the owner's handler set, these still have an empty event, so their buttons keep their
    // own action.
    for (const char *own : {"STAMP", "HOUR", "COLOR", "FILE", "DIR"})
        EXPECT_FALSE(ControlOf<TZBXDBButtonEdit>(own)->OnButtonEditClick) << own;

    // A rebuilt editor hooks its new controls too.
    m_editor->SetUseReferenceButtons(true);
    // The option change above rebuilt the editor, so the pointer in ref must not be used any more.
    auto *buttons = ControlOf<TZBDbReferenceButtons>("REF");
    ASSERT_NE(buttons, nullptr);
    ASSERT_TRUE(buttons->OnLookupButtonClick);
    buttons->OnLookupButtonClick(buttons);
    ASSERT_EQ(clicks.size(), 3U);
    EXPECT_EQ(clicks[2].second, m_data.FieldAs("REF"));
}

TEST_F(ZBXLayoutControlsTest, SetFocusByFieldNameFocusesThatFieldsControl)
{
    // Keyboard focus needs a shown and active window, hence the form.
    TForm form(nullptr);
    form.SetBounds(0, 0, 700, 500);
    m_editor->SetParent(&form);
    m_editor->SetBounds(0, 0, 680, 480);
    Build();
    ASSERT_TRUE(ShowActive(form));
    EXPECT_TRUE(m_editor->SetFocusByFieldName("NAME"));
    EXPECT_EQ(m_editor->GetFocusedEditControl(), m_editor->GetEditControlByFieldName("NAME"));
    EXPECT_EQ(m_editor->GetFocusedField(), m_data.FieldAs("NAME"));
    EXPECT_EQ(m_editor->SelectedField, m_data.FieldAs("NAME"));
    // An unknown name answers false and moves nothing the caller has to undo.
    EXPECT_FALSE(m_editor->SetFocusByFieldName("NOSUCHFIELD"));
    // Without a name the focus goes to the first control.
    EXPECT_TRUE(m_editor->SetFocusEdit());
    EXPECT_EQ(m_editor->GetFocusedEditControl(), m_editor->GetEditControl(0));
    // The fixture's unique_ptr owns the editor, while the form ends with this test. A Qt parent
    // deletes its children, so the editor has to leave the form first or it would be deleted
    // twice.
    m_editor->SetParent(nullptr);
}

// The context-menu command posts the pending edit, runs the fields dialog and rebuilds.
TEST_F(ZBXLayoutControlsTest, TheLayoutCommandPostsRunsTheDialogAndRebuilds)
{
    Build();
    EXPECT_EQ(m_editor->miLayoutCampi()->Caption(), ZBLibMessages::LAYOUT_CAMPI());
    EXPECT_EQ(m_editor->miLayoutCampi()->ShortCut(), ShortCut(0x2E, ssCtrl));
    int changed = 0;
    m_editor->AfterLayoutChanged = [&](QObject *) { ++changed; };
    // Gives the appended record a pending value, so that the posting by the command can be seen in
    // the state.
    m_data.FieldAs("NAME")->SetAsString("Anna");
    ASSERT_EQ(m_data.State(), dsInsert);
    // The answer is prepared before the command runs, because a modal dialog does not return until
    // it is closed. The cast relies on the fields dialog being the next modal form.
    AnswerNextModalForm([](TCustomForm &form) {
        auto &dialog = static_cast<TfmZBXLayoutCampi &>(form);
        dialog.clb->SetChecked(dialog.clb->Items().IndexOf("NAME"), false);
        dialog.btPost->Click();
    });
    m_editor->ChangeLayout(QPoint(10, 10));
    // The insert state has become browse, so the record was posted and not cancelled.
    EXPECT_EQ(m_data.State(), dsBrowse);
    EXPECT_EQ(changed, 1);
    // Unchecking a field in the dialog hides its control; the control still exists and can be
    // found by name.
    EXPECT_FALSE(m_editor->GetEditControlByFieldName("NAME")->Visible());
    EXPECT_TRUE(m_editor->GetEditControlByFieldName("ID")->Visible());

    AnswerNextModalForm([](TCustomForm &form) { static_cast<TfmZBXLayoutCampi &>(form).btCancel->Click(); });
    m_editor->ChangeLayout(QPoint(10, 10));
    // Cancelling leaves the counter at 1, so the event is raised only for an accepted change.
    EXPECT_EQ(changed, 1);
}

// A new editor has no layout lines: bound to an open dataset it makes the standard
// layout of all its fields, captions to the left.
TEST_F(ZBXLayoutControlsTest, WithoutLayoutLinesTheEditorMakesTheStandardLayout)
{
    // A separate editor is needed because the fixture's own has already been switched to
    // horizontal flow.
    auto editor = std::make_unique<TZBXDBMultiEdit>();
    ASSERT_EQ(editor->Layout(), meCustomLayout);
    editor->SetDataSource(&m_source);
    // Binding alone wrote one layout line for each field, the lookup field included.
    EXPECT_EQ(editor->CustomLayout().ItemCount(), m_data.FieldCount());
    EXPECT_EQ(editor->EditControlCount(), m_data.FieldCount());
    EXPECT_EQ(editor->ExcludedFields(), QString());
    EXPECT_EQ(editor->CustomLayout().GetLayoutInfo("NAME")->CaptionPosition, lpLeftMiddle);

    TDataSource other;
    other.SetDataSet(&m_data);
    // A second source over the same dataset: the controls must follow the new source even though
    // the fields have not changed.
    editor->SetDataSource(&other);
    EXPECT_EQ(editor->GetEditControl(0)->Widget()->property("DataSource").value<TDataSource *>(), &other);
}

} // namespace
