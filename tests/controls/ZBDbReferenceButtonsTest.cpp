// The reference buttons: the look-up glyph of required references, the buttons' state,
// clearing and looking up by button, key and menu, the placing and leaving the control.

#include "ZBDbReferenceButtons.h"

#include "ChooserFixture.h"
#include "ClientDataSet.h"
#include "DataSource.h"
#include "Exceptions.h"
#include "Fields.h"
#include "FormTestSupport.h"
#include "Forms.h"
#include "ZBXGlyphButton.h"

#include <QTest>

#include <memory>

namespace {

// Makes DoExit public, so that a test can leave the control by a direct call and catch what it
// throws.
class TTestReferenceButtons : public TZBDbReferenceButtons
{
public:
    using TZBDbReferenceButtons::DoExit;
    using TZBDbReferenceButtons::TZBDbReferenceButtons;
};

class ReferenceButtonsTest : public ChooserTest
{
protected:
    void SetUp() override
    {
        ChooserTest::SetUp();
        m_data.FieldDefs().Add("REF", ftString, 40);
        m_data.CreateDataSet();
        m_data.AppendRecord({"CUST1"});
        m_source.SetDataSet(&m_data);
        // The control gets no parent here. The test that needs focus parents it to a form of its
        // own.
        m_buttons = std::make_unique<TTestReferenceButtons>();
        m_buttons->SetDataSource(&m_source);
        m_buttons->SetDataField("REF");
    }
    void TearDown() override
    {
        // Destroyed while the data source and the dataset it is linked to are still alive.
        m_buttons.reset();
        ChooserTest::TearDown();
    }
    TField *Field() { return m_data.FieldByName("REF"); }

    TClientDataSet m_data;
    TDataSource m_source;
    std::unique_ptr<TTestReferenceButtons> m_buttons;
};

TEST_F(ReferenceButtonsTest, ARequiredReferenceShowsTheFindGlyph)
{
    EXPECT_EQ(m_buttons->ImageName(), "ZB_RBELLIPSIS");
    Field()->SetRequired(true);
    // The glyph is chosen again in UpdateButtons, so each change of Required is followed by a call
    // before the name is checked.
    m_buttons->UpdateButtons();
    EXPECT_EQ(m_buttons->ImageName(), "ZB_RBFIND");
    EXPECT_EQ(m_buttons->LookupButton()->GlyphResource(), "ZB_RBFIND");
    Field()->SetRequired(false);
    m_buttons->UpdateButtons();
    EXPECT_EQ(m_buttons->ImageName(), "ZB_RBELLIPSIS");
    EXPECT_EQ(m_buttons->ClearButton()->GlyphResource(), "ZB_RBCLEAR");
}

TEST_F(ReferenceButtonsTest, ANullFieldDisablesClearOnly)
{
    EXPECT_TRUE(m_buttons->ClearButton()->Enabled());
    m_data.Edit();
    // No UpdateButtons call follows: the control has to notice the change of the field by itself.
    // Looking up stays possible, as that is how an empty reference gets filled.
    Field()->Clear();
    EXPECT_FALSE(m_buttons->ClearButton()->Enabled());
    EXPECT_TRUE(m_buttons->LookupButton()->Enabled());
    EXPECT_TRUE(m_buttons->isEmpty());
}

TEST_F(ReferenceButtonsTest, ReadOnlyOrNoFieldDisablesBoth)
{
    m_buttons->SetReadOnly(true);
    EXPECT_FALSE(m_buttons->LookupButton()->Enabled());
    EXPECT_FALSE(m_buttons->ClearButton()->Enabled());
    TZBDbReferenceButtons unbound;
    EXPECT_FALSE(unbound.LookupButton()->Enabled());
    EXPECT_FALSE(unbound.ClearButton()->Enabled());
    // Without a field there is nothing to call empty, so the question raises an error and does not
    // answer true.
    EXPECT_THROW(unbound.isEmpty(), EDatabaseError);
}

TEST_F(ReferenceButtonsTest, WithoutAClearHandlerTheFieldBecomesNull)
{
    m_buttons->ClearButton()->Click();
    EXPECT_TRUE(Field()->IsNull());
    // Clearing starts the edit but does not post it, so the user can still cancel the change.
    EXPECT_EQ(m_data.State(), dsEdit);
}

TEST_F(ReferenceButtonsTest, DeleteOnTheControlOrAButtonClears)
{
    int clears = 0;
    // A handler replaces the default clearing, and its sender is the control itself even when the
    // key was pressed on one of the buttons.
    m_buttons->OnClearButtonClick = [&](QObject *sender) {
        EXPECT_EQ(sender, m_buttons.get());
        ++clears;
    };
    QTest::keyClick(m_buttons.get(), Qt::Key_Delete);
    QTest::keyClick(m_buttons->LookupButton(), Qt::Key_Delete);
    // Delete counts on the clear button too, and a held Ctrl does not stop it.
    QTest::keyClick(m_buttons->ClearButton(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(clears, 3);
    EXPECT_FALSE(Field()->IsNull()) << "the handler decides what clearing means";
}

TEST_F(ReferenceButtonsTest, LookupRunsByButtonKeyAndMenu)
{
    int lookups = 0;
    m_buttons->OnLookupButtonClick = [&](QObject *) { ++lookups; };
    m_buttons->LookupButton()->Click();
    // The key belongs to the whole control, so F3 looks up even while the clear button receives
    // it.
    QTest::keyClick(m_buttons->ClearButton(), Qt::Key_F3);
    m_buttons->PopupMenu()->Items()->Items(0)->Click();
    EXPECT_EQ(lookups, 3);
    EXPECT_EQ(m_buttons->PopupMenu()->Items()->Items(1)->Caption(), "Clear reference");
}

TEST_F(ReferenceButtonsTest, NothingHappensWhileTheDatasetCannotEdit)
{
    m_source.SetAutoEdit(false);
    int events = 0;
    m_buttons->OnLookupButtonClick = [&](QObject *) { ++events; };
    // Both click methods return silently when no edit can start, without calling a handler or
    // changing the field. ClearFieldContent, called directly below, reports the same state as an
    // error.
    m_buttons->LookupClick();
    m_buttons->ClearClick();
    EXPECT_EQ(events, 0);
    EXPECT_FALSE(Field()->IsNull());
    try {
        m_buttons->ClearFieldContent();
        FAIL() << "no error";
    } catch (const EDatabaseError &error) {
        // Only the end of the message is compared, which leaves open what comes before it.
        EXPECT_TRUE(error.Message().endsWith("Cannot edit field if you aren't in edit state"));
    }
    EXPECT_FALSE(Field()->IsNull());
}

TEST_F(ReferenceButtonsTest, TheTwoButtonsFillTheControl)
{
    EXPECT_EQ(m_buttons->Width(), 42);
    EXPECT_EQ(m_buttons->Height(), 21);
    EXPECT_EQ(m_buttons->LookupButton()->BoundsRect(), QRect(0, 0, 21, 21));
    EXPECT_EQ(m_buttons->ClearButton()->BoundsRect(), QRect(21, 0, 21, 21));
    // The two buttons split the width evenly and take the full height: 60 by 30 gives two squares
    // of 30, with the second starting at x 30.
    m_buttons->SetBounds(0, 0, 60, 30);
    EXPECT_EQ(m_buttons->ClearButton()->BoundsRect(), QRect(30, 0, 30, 30));
    EXPECT_FALSE(m_buttons->ClearButton()->TabStop());
}

TEST_F(ReferenceButtonsTest, AFailedUpdateOnLeavingKeepsTheFocus)
{
    TForm form(nullptr);
    m_buttons->SetParent(&form);
    ASSERT_TRUE(ShowActive(form));
    m_data.Edit();
    m_buttons->SetText("typed");
    // The text alone does not count as a change. Marking the link as modified is what makes
    // leaving the control write "typed" to the field.
    m_buttons->DataLink().Modified();
    // The handler takes the place of the field's own storing of text, so throwing here makes the
    // write fail just as the control is left.
    Field()->OnSetText = [](TField *, const QString &) { throw EDatabaseError("refused"); };
    EXPECT_THROW(m_buttons->DoExit(), EDatabaseError);
    // Either place will do, since the focus may rest on the control or on its look-up button.
    EXPECT_TRUE(m_buttons->Focused() || m_buttons->LookupButton()->hasFocus());
    Field()->OnSetText = nullptr;
    // Marked once more, so that the second attempt to leave has a change to write now that the
    // field accepts it.
    m_buttons->DataLink().Modified();
    m_buttons->DoExit();
    EXPECT_EQ(Field()->AsString(), "typed");
    // The form is a local variable and dies before the fixture's control, so the control must be
    // detached first or it would be destroyed along with its parent.
    m_buttons->SetParent(nullptr);
}

} // namespace
