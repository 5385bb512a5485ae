/*
 * Drives a data-bound editor of many fields through a real window and checks what reaches the
 * controls it builds: letter case, colours, read-only state, icons, layout, focus and scrolling.
 * The fixture defines the fields, appends a record and prepares the editor, but leaves it without
 * a data source. A test can therefore set properties first and then call Build, after which the
 * controls can be looked up by field name. Tests that type, click or scroll show the window after
 * Build, because focus and mouse handling need a live window.
 */
#include "ControlsFixture.h"
#include "FieldDataSetFixture.h"

#include "FormTestSupport.h"
#include "Forms.h"
#include "ImageList.h"
#include "ZBAppearanceSettings.h"
#include "ZBDbBlob.h"
#include "ZBXDBEdits.h"
#include "ZBXDBMemos.h"
#include "ZBXExtCtrls.h"
#include "ZBXLayoutControls.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <memory>

namespace {

// An editor that shows the picture field in the library's data-aware image, as a window
// may choose for its own fields.
class TPictureMultiEdit : public TZBXDBMultiEdit
{
public:
    using TZBXDBMultiEdit::TZBXDBMultiEdit;

    // Redirects only the field named exactly PICTURE; the comparison is case sensitive, so
    // "Picture" would get the inherited choice like the other fields. The returned meta object
    // tells the editor which class to create, and the picture test relies on this by casting the
    // control to TZBXDBImage.
    const QMetaObject *EditorClassForField(const TField *field) const override
    {
        if (field->FieldName() == QLatin1String("PICTURE"))
            return &TZBXDBImage::staticMetaObject;
        return TZBXDBMultiEdit::EditorClassForField(field);
    }
};

// A record of plain, cased and read-only text fields, a memo and a picture, edited in one
// column inside a shown window.
class ZBXLayoutEditorTest : public ControlsTest
{
protected:
    // The order matters: CreateDefinedFields turns the definitions into field objects, and only
    // then can FieldAs reach them to set case and editability. The data set is created and gets
    // its new record after that, and the editor comes last, still unbound.
    void SetUp() override
    {
        ControlsTest::SetUp();
        for (const char *name : {"FIXED", "NAME", "CODE", "ID"})
            m_data.FieldDefs().Add(name, ftString, 20);
        m_data.FieldDefs().Add("NOTE", ftMemo);
        m_data.FieldDefs().Add("PICTURE", ftGraphic);
        m_data.FieldDefs().Add("DATA", ftBlob);
        m_data.CreateDefinedFields();
        // FIXED is the first field and cannot be edited, so its control is no tab stop. The click
        // test depends on both facts.
        m_data.FieldAs<TZBStringField>("FIXED")->SetEditable(false);
        // CODE and NOTE get opposite cases, while NAME and ID get none. That leaves NAME as the
        // control sample and lets ID show the editor's own id rule.
        m_data.FieldAs<TZBStringField>("CODE")->SetCharCase(ccUpperCase);
        m_data.FieldAs<TZBMemoField>("NOTE")->SetCharCase(ccLowerCase);
        m_data.CreateDataSet();
        m_data.Append();
        m_source.SetDataSet(&m_data);
        m_form = std::make_unique<TForm>(nullptr);
        m_form->SetBounds(0, 0, 500, 400);
        // The editor is held by its own pointer although the form becomes its parent, so TearDown
        // decides when it goes.
        m_editorOwner = std::make_unique<TPictureMultiEdit>();
        m_editor = m_editorOwner.get();
        m_editor->SetParent(m_form.get());
        m_editor->SetBounds(0, 0, 480, 380);
        m_editor->SetLayout(meSingleColumn);
    }

    // Releases the editor while its parent form still exists. If the form went first and took its
    // child widgets with it, the pointer would free the editor a second time.
    void TearDown() override
    {
        m_editorOwner.reset();
        m_form.reset();
        ControlsTest::TearDown();
    }

    // Binding the source is what gives the editor its fields, so properties meant to be in place
    // at creation must be set before this call.
    void Build() { m_editor->SetDataSource(&m_source); }

    // A shown window focuses its first control.
    static void ClearFocus()
    {
        // There may be no focused widget at all, in which case nothing is done.
        if (QWidget *focused = QApplication::focusWidget())
            focused->clearFocus();
    }

    // A missing control is reported with its field name but does not stop the test, since a fatal
    // assertion cannot be used in a function that returns a value. The null pointer is still
    // returned, so callers that dereference it directly depend on the field having a control.
    TControl *Control(const char *field) const
    {
        TControl *control = m_editor->GetEditControlByFieldName(QString::fromLatin1(field));
        EXPECT_NE(control, nullptr) << field;
        return control;
    }

    // Gives null both when the field has no control and when its widget is of another class, which
    // is why callers assert on the result before typing into it.
    template <class T>
    T *Widget(const char *field) const
    {
        TControl *control = Control(field);
        return control ? qobject_cast<T *>(control->Widget()) : nullptr;
    }

    // Members are destroyed in reverse order, so the data set outlives the source that points to
    // it. TearDown has already released the editor that uses the source.
    TZBFieldDataSet m_data;
    TDataSource m_source;
    std::unique_ptr<TForm> m_form;
    std::unique_ptr<TPictureMultiEdit> m_editorOwner;
    // A plain alias of m_editorOwner for shorter test code; it owns nothing and is stale once
    // TearDown has run.
    TPictureMultiEdit *m_editor = nullptr;
};

// The field's case reaches the edits and memos; an id field is upper-cased by itself.
TEST_F(ZBXLayoutEditorTest, TypedLettersTakeTheCaseOfTheirField)
{
    Build();
    ASSERT_TRUE(ShowActive(*m_form));
    // The same two keys, a small a and a capital B, go to each edit. NAME keeps them as aB, CODE
    // turns them into AB through its field, and ID gives AB although no case was set on it.
    const struct
    {
        const char *Field;
        const char *Shown;
    } edits[] = {{"NAME", "aB"}, {"CODE", "AB"}, {"ID", "AB"}};
    for (const auto &c : edits) {
        auto *edit = Widget<QLineEdit>(c.Field);
        ASSERT_NE(edit, nullptr) << c.Field;
        ASSERT_TRUE(m_editor->SetFocusByFieldName(QString::fromLatin1(c.Field)));
        QTest::keyClicks(edit, "aB");
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.Shown)) << c.Field;
    }
    auto *memo = Widget<QPlainTextEdit>("NOTE");
    ASSERT_NE(memo, nullptr);
    ASSERT_TRUE(m_editor->SetFocusByFieldName("NOTE"));
    QTest::keyClicks(memo, "aB");
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("ab"));

    // A field's own case wins over the id rule.
    m_data.FieldAs<TZBStringField>("ID")->SetCharCase(ccLowerCase);
    // The field's case was changed after its control had been built, so the layout is refreshed to
    // carry it over. The control is then looked up afresh instead of being kept from before the
    // refresh.
    m_editor->RefreshLayout();
    EXPECT_EQ(Widget<TZBXDBEdit>("ID")->CharCase(), ecLowerCase);
}

TEST_F(ZBXLayoutEditorTest, APictureShowsCentredAtItsOwnSize)
{
    Build();
    auto *image = Widget<TZBXDBImage>("PICTURE");
    ASSERT_NE(image, nullptr);
    // Centred without stretching means the picture keeps its own pixel size instead of being
    // scaled to the control.
    EXPECT_TRUE(image->Center());
    EXPECT_FALSE(image->Stretch());
}

TEST_F(ZBXLayoutEditorTest, BlobPanelsShowTheEditorsIcons)
{
    // The lists belong to the test, not to the editor. One is set before Build and reaches the
    // panel at creation; the other is set afterwards and must reach the panel that already exists.
    auto first = std::make_unique<TImageList>();
    m_editor->SetIconFontsImageList(first.get());
    Build();
    auto *blob = Widget<TZBDbBlob>("DATA");
    ASSERT_NE(blob, nullptr);
    EXPECT_EQ(blob->IconFontsImageList(), first.get());
    auto second = std::make_unique<TImageList>();
    m_editor->SetIconFontsImageList(second.get());
    EXPECT_EQ(blob->IconFontsImageList(), second.get());
    // The list is destroyed while the editor and the panel still refer to it. Both must then
    // report null instead of keeping a pointer to freed memory.
    second.reset();
    EXPECT_EQ(m_editor->IconFontsImageList(), nullptr);
    EXPECT_EQ(blob->IconFontsImageList(), nullptr);
}

TEST_F(ZBXLayoutEditorTest, AFieldsControlTakesAColourAndReadOnlyByField)
{
    Build();
    // The lower-case name finds the field NAME, so this lookup ignores case.
    m_editor->SetEditColorByFieldName("name", clYellow);
    m_editor->SetEditColorByField(m_data.FieldAs("CODE"), clAqua);
    EXPECT_EQ(Control("NAME")->Color(), clYellow);
    EXPECT_EQ(Control("CODE")->Color(), clAqua);

    ASSERT_TRUE(ShowActive(*m_form));
    // The lock is set through the field name and lifted through the control, so both routes must
    // act on the same edit. The final text is a single x: the key typed while locked was refused,
    // not merely delayed.
    m_editor->SetEditReadOnlyByFieldName("NAME", true);
    auto *name = Widget<QLineEdit>("NAME");
    name->setFocus();
    QTest::keyClicks(name, "x");
    EXPECT_EQ(name->text(), QString());
    m_editor->SetEditReadOnly(Control("NAME"), false);
    QTest::keyClicks(name, "x");
    EXPECT_EQ(name->text(), QStringLiteral("x"));

    // Names without a control, and no control, change nothing.
    m_editor->SetEditColorByFieldName("NOSUCHFIELD", clRed);
    m_editor->SetEditReadOnlyByFieldName("NOSUCHFIELD", true);
    m_editor->SetEditReadOnly(nullptr, true);
    m_editor->SetEditColorByField(nullptr, clRed);
}

TEST_F(ZBXLayoutEditorTest, AnAssignedLayoutPassesThroughTheOwnersHandler)
{
    TZBCustomLayout source;
    source.AddLayoutInfo("CODE", "0", "0", 10, 1, QString());
    source.AddLayoutInfo("NAME", "1", "0", 10, 1, QString());
    int calls = 0;
    // The handler gets the layout as text by reference, and whatever it leaves there is applied.
    // It has to be in place before SetCustomLayout, which calls it.
    m_editor->OnAssignCustomLayout = [&](QObject *sender, QString &layout) {
        EXPECT_EQ(sender, m_editor);
        ++calls;
        // Both line endings are accepted on the way in, and the remaining lines are joined with a
        // bare line feed. Dropping the line with NAME leaves one of the two items.
        QStringList lines = layout.split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts);
        lines.removeIf([](const QString &line) { return line.contains(QLatin1String("NAME")); });
        layout = lines.join(u'\n');
    };
    Build();
    m_editor->SetCustomLayout(source);
    EXPECT_EQ(calls, 1);
    // The fixture chose a single column; assigning a layout switches the mode without a separate
    // SetLayout call.
    EXPECT_EQ(m_editor->Layout(), meCustomLayout);
    EXPECT_EQ(m_editor->CustomLayout().ItemCount(), 1);
    EXPECT_NE(m_editor->GetEditControlByFieldName("CODE"), nullptr);
    EXPECT_EQ(m_editor->GetEditControlByFieldName("NAME"), nullptr);
    // A field left out of the layout is listed as excluded. The list is split at the semicolons
    // first, so that NAME must be a whole entry and not part of a longer name.
    EXPECT_TRUE(m_editor->ExcludedFields().split(u';').contains(QStringLiteral("NAME")));
}

// No dictionary of stored layouts exists: the standard layout comes from the fields.
TEST_F(ZBXLayoutEditorTest, WithoutAStoredLayoutTheStandardOneComesFromTheFields)
{
    // In Qt, setProperty returns true only for a property declared on the class; an unknown name
    // would become a dynamic property and return false. The result therefore also proves that
    // these names are published.
    EXPECT_TRUE(m_editor->setProperty("LayoutName", "MAIN"));
    EXPECT_TRUE(m_editor->setProperty("BackgroundBitmapfileName", "paper.bmp"));
    EXPECT_EQ(m_editor->LayoutName(), QStringLiteral("MAIN"));
    EXPECT_EQ(m_editor->BackgroundBitmapfileName(), QStringLiteral("paper.bmp"));
    Build();
    EXPECT_FALSE(m_editor->LoadDictionaryLayout());
    m_editor->SaveDictionaryLayout();
    // The custom mode is set first, then the standard layout fills it with one item for each
    // field. All seven fields from SetUp count, including the read-only one, the memo and the
    // blobs.
    m_editor->SetLayout(meCustomLayout);
    m_editor->CreateStandardLayout(lpLeftMiddle, taRightJustify, 20);
    EXPECT_EQ(m_editor->CustomLayout().ItemCount(), m_data.FieldCount());
    EXPECT_EQ(m_editor->EditControlCount(), m_data.FieldCount());
}

// The sub-panel takes the editor's font and colour; a larger font places the controls
// on a larger grid.
TEST_F(ZBXLayoutEditorTest, AFontChangeReachesTheSubPanelAndRearranges)
{
    Build();
    int fontChanges = 0;
    m_editor->OnFontChange = [&](QObject *) { ++fontChanges; };
    // CODE is the third field, so its top depends on the height of the rows above it, and a larger
    // grid must push it down.
    const int top = Control("CODE")->Top();
    const int height = Control("CODE")->Height();
    // The size is changed on the font object itself, without assigning a font to the editor. The
    // editor still has to notice, and to report the change once.
    m_editor->Font().SetSize(m_editor->Font().Size() * 2);
    EXPECT_EQ(fontChanges, 1);
    EXPECT_EQ(m_editor->ZBXClientPanel()->Font().Size(), m_editor->Font().Size());
    EXPECT_GT(Control("CODE")->Top(), top);
    EXPECT_GT(Control("CODE")->Height(), height);

    m_editor->SetColor(clYellow);
    EXPECT_EQ(m_editor->ZBXClientPanel()->Color(), clYellow);
}

TEST_F(ZBXLayoutEditorTest, TheLibrarysSwitchSuppressesTheBevels)
{
    EXPECT_EQ(m_editor->BevelOuter(), bvLowered);
    SetSuppressBevels(true);
    // The switch is read by a newly built editor, which starts without bevels. Setting them
    // afterwards has no effect either: both sides still read bvNone.
    TZBXDBMultiEdit suppressed;
    EXPECT_EQ(suppressed.BevelOuter(), bvNone);
    suppressed.SetBevelInner(bvRaised);
    suppressed.SetBevelOuter(bvRaised);
    EXPECT_EQ(suppressed.BevelInner(), bvNone);
    EXPECT_EQ(suppressed.BevelOuter(), bvNone);
}

// One step of the wheel moves one line, whatever the desktop's lines per step.
TEST_F(ZBXLayoutEditorTest, EachWheelStepScrollsOneLine)
{
    // The editor is made small so that its contents overflow. The range must exceed two lines, or
    // the second step would be cut off at the end and miss its expected position.
    m_editor->SetBounds(0, 0, 200, 90);
    Build();
    ASSERT_TRUE(ShowActive(*m_form));
    ASSERT_GT(m_editor->verticalScrollBar()->maximum(), 2 * m_editor->LineHeight());
    // Qt counts the wheel in eighths of a degree, so 120 is one notch of an ordinary mouse, and a
    // negative value scrolls down. The pixel delta stays empty, leaving the angle as the only
    // measure. The event is delivered at once.
    const auto wheel = [this](int delta) {
        const QPointF at(20, 20);
        QWheelEvent event(at, m_editor->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(m_editor->viewport(), &event);
    };
    wheel(-120);
    EXPECT_EQ(m_editor->VertScrollPosition(), m_editor->LineHeight());
    wheel(-120);
    EXPECT_EQ(m_editor->VertScrollPosition(), 2 * m_editor->LineHeight());
    wheel(120);
    EXPECT_EQ(m_editor->VertScrollPosition(), m_editor->LineHeight());

    // Arranging starts again from the top.
    m_editor->RefreshLayout();
    EXPECT_EQ(m_editor->VertScrollPosition(), 0);
}

// A click on the editor's empty area, with a handler, focuses the first control that can
// take the focus even when it is no tab stop (the read-only first field).
TEST_F(ZBXLayoutEditorTest, AClickWithAHandlerFocusesTheFirstControl)
{
    Build();
    ASSERT_TRUE(ShowActive(*m_form));
    ASSERT_FALSE(Control("FIXED")->TabStop());
    ClearFocus();
    // A point five pixels inside the bottom right corner, away from the controls of the column.
    const QPoint empty(m_editor->ClientArea()->width() - 5, m_editor->ClientArea()->height() - 5);
    QTest::mouseClick(m_editor->ClientArea(), Qt::LeftButton, Qt::NoModifier, empty);
    EXPECT_EQ(m_editor->GetFocusedEditControl(), nullptr) << "no handler, no focus";

    // The handler runs once the focus is placed.
    std::vector<TControl *> focusedInHandler;
    // The focused control is recorded at the moment the handler runs, so a focus set only after
    // the handler would show up as null.
    m_editor->OnClick = [&](QObject *) { focusedInHandler.push_back(m_editor->GetFocusedEditControl()); };
    QTest::mouseClick(m_editor->ClientArea(), Qt::LeftButton, Qt::NoModifier, empty);
    EXPECT_EQ(focusedInHandler, std::vector<TControl *>({Control("FIXED")}));

    // With a control focused the click leaves the focus where it is.
    ASSERT_TRUE(m_editor->SetFocusByFieldName("CODE"));
    QTest::mouseClick(m_editor->ClientArea(), Qt::LeftButton, Qt::NoModifier, empty);
    EXPECT_EQ(focusedInHandler, std::vector<TControl *>({Control("FIXED"), Control("CODE")}));
}

// The editor is hidden while its controls are placed, unless one of them has the focus.
TEST_F(ZBXLayoutEditorTest, ArrangingHidesTheEditorUnlessAControlHasTheFocus)
{
    Build();
    ASSERT_TRUE(ShowActive(*m_form));
    // Visibility is noted at the end of each arranging pass: the first runs without focus and
    // gives false, the second with NAME focused and gives true.
    std::vector<bool> shownWhileArranging;
    m_editor->AfterArrangeControls = [&](QObject *) { shownWhileArranging.push_back(m_editor->isVisible()); };
    ClearFocus();
    m_editor->RefreshLayout();
    ASSERT_TRUE(m_editor->SetFocusByFieldName("NAME"));
    m_editor->RefreshLayout();
    EXPECT_EQ(shownWhileArranging, std::vector<bool>({false, true}));
    EXPECT_TRUE(m_editor->isVisible());
    // Qt takes the focus away from a widget that gets hidden along with its parent, so a focused
    // control can keep it only if the editor stays visible.
    EXPECT_EQ(m_editor->GetFocusedEditControl(), Control("NAME"));
}

} // namespace
