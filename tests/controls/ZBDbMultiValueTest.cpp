// The multi-value panel: the stored and shown forms of each content type, the order a
// field keeps, adding and removing, the buttons and their keys.

#include "ZBDbMultiValue.h"

#include "ChooserFixture.h"
#include "ClientDataSet.h"
#include "DataSource.h"
#include "DateText.h"
#include "Exceptions.h"
#include "FZBXInputValueVCL.h"
#include "Fields.h"
#include "FormTestSupport.h"
#include "FormatSettings.h"
#include "Forms.h"
#include "ZBXButtons.h"
#include "ZBXCtrls.h"
#include "ZBXCurrencyEdit.h"
#include "ZBXExtCtrls.h"
#include "ZBXGlyphButton.h"
#include "ZBXMask.h"

#include <QTest>

#include <memory>

namespace {

// Adds nothing but the inherited constructors, so the tests drive the panel through its public
// interface.
class TTestMultiValue : public TZBDbMultiValue
{
public:
    using TZBDbMultiValue::TZBDbMultiValue;
};

// One record with a list field, bound through a data source, in an Italian locale.
class MultiValueTest : public ChooserTest
{
protected:
    void SetUp() override
    {
        ChooserTest::SetUp();
        // The scope has to be active before a panel converts text, since typed and shown amounts
        // use the decimal comma and the dot for thousands.
        m_locale = std::make_unique<TFormatSettingsScope>(QLocale(QStringLiteral("it_IT")));
        m_data.FieldDefs().Add("VALS", ftMemo);
        m_data.CreateDataSet();
        // The single record starts with empty text, and Panel() rewrites this same record for each
        // case.
        m_data.AppendRecord({QString()});
        m_source.SetDataSet(&m_data);
        m_form = std::make_unique<TForm>(nullptr);
        m_form->SetBounds(0, 0, 300, 200);
        ASSERT_TRUE(ShowActive(*m_form));
    }
    void TearDown() override
    {
        // The panel goes before the form it is parented to, and both go while the locale, the data
        // source and the dataset still exist.
        m_panel.reset();
        m_form.reset();
        m_locale.reset();
        ChooserTest::TearDown();
    }

    // The panel on a field holding the text, with the content type and order.
    TZBDbMultiValue &Panel(TMultiValueContentType type, const QString &text, bool sorted = true)
    {
        // The text is written and posted before the new panel exists, so the panel meets it as
        // loaded data and the dataset is back in browse state. A test that then finds the field
        // changed knows that the panel wrote it.
        m_data.Edit();
        Field()->SetAsString(text);
        m_data.Post();
        // Replaces the panel of an earlier call, so a reference returned by that call must not be
        // used any more.
        m_panel = std::make_unique<TTestMultiValue>();
        m_panel->SetParent(m_form.get());
        m_panel->SetBounds(0, 0, 200, 120);
        m_panel->ListBox()->SetFocus();
        m_panel->SetSorted(sorted);
        m_panel->SetContentType(type);
        m_panel->SetDataSource(&m_source);
        // Binding comes last, so the order and the content type are already set when the field's
        // text is first loaded.
        m_panel->SetDataField("VALS");
        return *m_panel;
    }
    TField *Field() { return m_data.FieldByName("VALS"); }
    // Reads the field and not the panel. A value written by the panel shows up here at once,
    // before the record is posted.
    QString Stored() { return Field()->AsString(); }
    // Reads the list box, so it gives the converted texts or descriptions, which can differ from
    // the stored parts that Stored() returns.
    QStringList Shown() const { return m_panel->ListBox()->Items().ToStringList(); }

    std::unique_ptr<TFormatSettingsScope> m_locale;
    std::unique_ptr<TForm> m_form;
    TClientDataSet m_data;
    TDataSource m_source;
    std::unique_ptr<TTestMultiValue> m_panel;
};

// --- the forms of each content type

TEST_F(MultiValueTest, SortedDatesShowTheEarlierFirstAndAreWrittenInThatOrder)
{
    // The expected order is by date and not by shown text: as text "01/03/2024" would come before
    // "05/01/2023", yet the 2023 date is listed first.
    TZBDbMultiValue &panel = Panel(mcDate, "20240301;20230105");
    EXPECT_EQ(Shown(), QStringList({"05/01/2023", "01/03/2024"}));
    EXPECT_EQ(Stored(), "20240301;20230105") << "loading writes nothing";
    // One added value makes the panel write its whole list, so the two loaded dates also change
    // places in the field.
    panel.AddValue("10/10/2025");
    EXPECT_EQ(Stored(), "20230105;20240301;20251010");
}

TEST_F(MultiValueTest, EachTypeStoresTheLocaleFreeForm)
{
    struct Case
    {
        TMultiValueContentType Type;
        QString Typed;
        QString Stored;
        QString ShownNew;
    };
    // Stored amounts use a point and a fixed number of decimals: "1.234,5" loses its thousands dot
    // and becomes "1234.50", and "2,5" becomes "2.5000". A reference keeps just the key before the
    // colon, in upper case, so "ab: Customer" is stored as "AB" while the list still shows the
    // description.
    const Case cases[] = {
        {mcCurrency, "1.234,5", "1234.50", "1234,5"},
        {mcFloat, "2,5", "2.5000", "2,5"},
        {mcInteger, "42", "42", "42"},
        {mcReference, "ab: Customer", "AB", "AB: Customer"},
        {mcString, "plain Text", "plain Text", "plain Text"},
        {mcDate, "07/02/2024", "20240207", "07/02/2024"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Typed.toStdString());
        TZBDbMultiValue &panel = Panel(c.Type, QString());
        panel.AddValue(c.Typed);
        EXPECT_EQ(Stored(), c.Stored);
        EXPECT_EQ(Shown(), QStringList(c.ShownNew));
        // AddValue left the record in edit state with the new value. Posting closes this case
        // before the next one loads its own text.
        m_data.Post();
    }
}

TEST_F(MultiValueTest, LoadedAmountsShowTheLocalesFormat)
{
    // The order is numeric: 2 comes before 1234.50, although as text "1.234,50" would come before
    // "2,00". Loaded currency gets the thousands dot and two decimals.
    Panel(mcCurrency, "1234.50;2");
    EXPECT_EQ(Shown(), QStringList({"2,00", "1.234,50"}));
    // A float drops the padding zeros of its stored form, so "0.2500" is shown as "0,25", where
    // currency keeps both decimals.
    Panel(mcFloat, "0.2500");
    EXPECT_EQ(Shown(), QStringList({"0,25"}));
}

TEST_F(MultiValueTest, AnAmountFromTheDialogIsStoredWithTwoDecimals)
{
    TZBDbMultiValue &panel = Panel(mcCurrency, QString());
    // The answer has to be registered before AddClick, because that call returns only after the
    // modal dialog has closed. The cast to a reference throws if a different form comes up.
    AnswerNextModalForm([](TCustomForm &form) {
        auto &dialog = dynamic_cast<TfmInputValue &>(form);
        EXPECT_EQ(dialog.Caption(), "Input value to be added");
        EXPECT_EQ(dialog.MoneyEdit->Decimals(), 2);
        dialog.MoneyEdit->SetTextAsFloat(1234.5);
        dialog.bbOK->Click();
    });
    panel.AddClick();
    EXPECT_EQ(Stored(), "1234.50");
    EXPECT_EQ(Shown(), QStringList("1234,5")) << "a new amount shows its plain text until the next load";
    EXPECT_EQ(panel.ListBox()->ItemIndex(), 0);
}

TEST_F(MultiValueTest, AGuidReferenceShowsItsDescriptionAndTheFieldKeepsTheId)
{
    // A key of 32 hexadecimal digits, the form the handler below recognises by its leading zero.
    const QString id = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
    TZBDbMultiValue &panel = Panel(mcReference, id + ";zz");
    // The handler is set after the field was loaded, so the expected texts also prove that setting
    // it refreshes the list. An empty description makes the panel fall back to the key, which is
    // how "zz" comes to show as "ZZ".
    panel.SetOnGetReferenceValue([](QObject *, const QString &key, QString &description) {
        description = key.startsWith(u'0') ? QStringLiteral("Customer") : QString();
    });
    EXPECT_EQ(Shown(), QStringList({"Customer", "ZZ"}));
    panel.AddValue("b");
    // The order follows the keys and not the descriptions. By shown text "B" would come before
    // "Customer", but the id starts with "0" and stays first, which puts the new value at index 1.
    EXPECT_EQ(Stored(), id + ";B;ZZ");
    EXPECT_EQ(panel.ListBox()->ItemIndex(), 1) << "the new value is selected";
}

// --- loading keeps what the field holds

TEST_F(MultiValueTest, AnUnsortedFieldKeepsItsOrderAndANewValueGoesOnTop)
{
    TZBDbMultiValue &panel = Panel(mcString, "a;b;c", false);
    EXPECT_EQ(Shown(), QStringList({"a", "b", "c"}));
    // Without sorting there is no natural place for a new value, so it goes to the front and the
    // loaded order behind it is untouched.
    panel.AddValue("d");
    EXPECT_EQ(Stored(), "d;a;b;c");
    EXPECT_EQ(panel.ListBox()->ItemIndex(), 0) << "the new value is selected";
    // Index 2 of d;a;b;c is "b". Once it is removed the index stays at 2 and now points to "c",
    // the value that moved up.
    panel.ListBox()->SetItemIndex(2);
    panel.DeleteClick();
    EXPECT_EQ(Stored(), "d;a;c");
    EXPECT_EQ(panel.ListBox()->ItemIndex(), 2);
}

TEST_F(MultiValueTest, APartThatDoesNotConvertIsWrittenBackUnchanged)
{
    // "x" is no date, so it is shown as it stands and listed ahead of the date, even though
    // sorting is on and "20240301" would come first as text.
    TZBDbMultiValue &panel = Panel(mcDate, "x;20240301");
    EXPECT_EQ(Shown(), QStringList({"x", "01/03/2024"}));
    panel.ListBox()->SetItemIndex(1);
    // Removing the date forces a write of what is left, which must give back "x" and neither drop
    // it nor turn it into an empty date.
    panel.DeleteClick();
    EXPECT_EQ(Stored(), "x");
}

TEST_F(MultiValueTest, AFieldOfManyPartsRoundTrips)
{
    QStringList parts;
    for (int i = 0; i < 1500; ++i)
        parts << QStringLiteral("v%1").arg(i, 4, 10, QLatin1Char('0'));
    // Sorting is off, so the expected text is simply the new value in front of the 1500 parts,
    // v0000 to v1499. A lost, cut or moved part would break the comparison.
    TZBDbMultiValue &panel = Panel(mcString, parts.join(u';'), false);
    ASSERT_EQ(panel.Values().size(), 1500u);
    panel.AddValue("new");
    EXPECT_EQ(Stored(), "new;" + parts.join(u';'));
}

TEST_F(MultiValueTest, AFieldHoldingAValueTwiceLoads)
{
    // Loading accepts equal values although AddValue refuses them, because the field's content
    // must not shrink just by being shown. Both orders are tried, since a sorted list has to keep
    // equal neighbours apart too.
    for (const bool sorted : {true, false}) {
        TZBDbMultiValue &panel = Panel(mcString, "a;a", sorted);
        EXPECT_EQ(Shown(), QStringList({"a", "a"}));
        EXPECT_EQ(panel.Values().size(), 2u);
    }
}

TEST_F(MultiValueTest, SwitchingSortedOnSortsByTheShownTextWithoutWriting)
{
    TZBDbMultiValue &panel = Panel(mcString, "c;a;b", false);
    // Sorting is switched on after the load, so the panel has to reorder values it already holds.
    // The field keeps c;a;b because no value was added or removed.
    panel.SetSorted(true);
    EXPECT_EQ(Shown(), QStringList({"a", "b", "c"}));
    EXPECT_EQ(Stored(), "c;a;b");
}

// --- failures

TEST_F(MultiValueTest, ADuplicateRaisesAndChangesNothing)
{
    TZBDbMultiValue &panel = Panel(mcString, QString());
    panel.AddValue("X");
    try {
        panel.AddValue("X");
        // Reached only if the second AddValue returns normally. The handler below then checks the
        // exact message, which quotes the value.
        FAIL() << "no error for the duplicate";
    } catch (const EComponentError &error) {
        EXPECT_EQ(error.Message(), "Value \"X\" already exists into list");
    }
    EXPECT_EQ(Stored(), "X");
    EXPECT_EQ(Shown(), QStringList("X"));
}

TEST_F(MultiValueTest, ADuplicateIsFoundByItsStoredFormWhateverItShows)
{
    TZBDbMultiValue &panel = Panel(mcCurrency, "1234.50");
    ASSERT_EQ(Shown(), QStringList("1.234,50"));
    // The typed "1234,5" differs from the shown "1.234,50", but both have the stored form
    // "1234.50", and that is what is compared.
    EXPECT_THROW(panel.AddValue("1234,5"), EComponentError);
    EXPECT_EQ(Stored(), "1234.50");
    EXPECT_EQ(panel.Values().size(), 1u);
}

TEST_F(MultiValueTest, CancellingTheDialogAddsNothing)
{
    TZBDbMultiValue &panel = Panel(mcString, "a");
    // Cancel ends the dialog without a value, so AddClick has to return without touching the list
    // or the field.
    AnswerNextModalForm([](TCustomForm &form) { dynamic_cast<TfmInputValue &>(form).bbCancel->Click(); });
    panel.AddClick();
    EXPECT_EQ(Stored(), "a");
    EXPECT_EQ(Shown(), QStringList("a"));
}

TEST_F(MultiValueTest, ADatasetThatCannotEditRaisesBeforeAnyChange)
{
    TZBDbMultiValue &panel = Panel(mcString, "a;b");
    // Panel() left the dataset in browse state, and without AutoEdit the data source does not
    // start an edit by itself.
    m_source.SetAutoEdit(false);
    // With a value selected, DeleteClick has something to remove and cannot pass merely for lack
    // of a selection.
    panel.ListBox()->SetItemIndex(0);
    // No answer is registered for a modal form, so AddClick must refuse before it opens its dialog
    // and not after the user has typed.
    const std::function<void()> changes[] = {
        [&] { panel.AddClick(); },
        [&] { panel.DeleteClick(); },
        [&] { panel.DeleteAllClick(); },
        [&] { panel.AddValue("c"); },
    };
    for (const auto &change : changes) {
        try {
            change();
            // Records the failure without leaving the test, so the remaining changes are still
            // tried.
            ADD_FAILURE() << "no error";
        } catch (const EDatabaseError &error) {
            EXPECT_EQ(error.Message(), "Cannot edit field if you aren't in edit state");
        }
    }
    EXPECT_EQ(Stored(), "a;b");
    EXPECT_EQ(Shown(), QStringList({"a", "b"}));
    EXPECT_EQ(m_data.State(), dsBrowse);
}

TEST_F(MultiValueTest, AWriteTheFieldRefusesLeavesTheListAsItWas)
{
    TZBDbMultiValue &panel = Panel(mcString, "a;b", false);
    // Here the dataset can be edited and it is the field that refuses, while the value is being
    // assigned. The panel must therefore still show and hold its old list after the exception.
    Field()->OnValidate = [](TField *) { throw EDatabaseError("refused"); };
    const std::function<void()> changes[] = {
        [&] { panel.AddValue("c"); },
        [&] { panel.DeleteClick(); },
        [&] { panel.DeleteAllClick(); },
    };
    for (const auto &change : changes) {
        // Selected again in each round, since DeleteClick needs a selection and an earlier change
        // may have moved it.
        panel.ListBox()->SetItemIndex(1);
        EXPECT_THROW(change(), EDatabaseError);
        EXPECT_EQ(Shown(), QStringList({"a", "b"}));
        EXPECT_EQ(panel.Values().size(), 2u);
    }
    Field()->OnValidate = nullptr;
    EXPECT_EQ(Stored(), "a;b");
}

// --- buttons, menu and keys

TEST_F(MultiValueTest, ReferencesShowLookupWhereOtherTypesShowAdd)
{
    struct Case
    {
        TMultiValueContentType Type;
        bool Reference;
    };
    // The text "A" also serves the date case, as a part that does not convert is kept.
    for (const Case c : {Case{mcReference, true}, Case{mcString, false}, Case{mcDate, false}}) {
        TZBDbMultiValue &panel = Panel(c.Type, "A");
        TZBXGlyphButton *first = c.Reference ? panel.LookupButton() : panel.AddButton();
        TZBXGlyphButton *hidden = c.Reference ? panel.AddButton() : panel.LookupButton();
        const int width = panel.ButtonsPanel()->Width();
        ASSERT_EQ(width, 200);
        EXPECT_EQ(panel.ButtonsPanel()->Height(), 22);
        // The buttons are placed from the right edge in steps of their own width: with a panel of
        // 200 their left edges are 135, 157 and 179. Add and look-up share the first place.
        EXPECT_EQ(first->BoundsRect(), QRect(width - 65, 0, 22, 22));
        EXPECT_EQ(panel.DeleteButton()->BoundsRect(), QRect(width - 43, 0, 22, 22));
        EXPECT_EQ(panel.DeleteAllButton()->BoundsRect(), QRect(width - 21, 0, 22, 22));
        EXPECT_FALSE(hidden->Visible());
        // The button that is not used is also given no width, so it leaves no gap in the row.
        EXPECT_EQ(hidden->Width(), 0);
        // The menu keeps its four items for each type and hides the one that does not apply: item
        // 0 goes with adding and item 2 with looking up.
        const Vcl::TMenuItem *items = panel.PopupMenu()->Items();
        ASSERT_EQ(items->Count(), 4);
        EXPECT_EQ(items->Items(0)->Visible(), !c.Reference);
        EXPECT_EQ(items->Items(2)->Visible(), c.Reference);
        EXPECT_TRUE(first->Enabled());
        EXPECT_FALSE(hidden->Enabled());
    }
}

TEST_F(MultiValueTest, ButtonsFollowTheListAndTheLink)
{
    TZBDbMultiValue &panel = Panel(mcString, "a");
    // Removing one value needs a selection, while removing all needs only a list that is not
    // empty.
    EXPECT_FALSE(panel.DeleteButton()->Enabled()) << "nothing selected";
    EXPECT_TRUE(panel.DeleteAllButton()->Enabled());
    panel.ListBox()->SetItemIndex(0);
    // The click stands for the user's choice in the list, after which the delete button and menu
    // item 1 must both be enabled.
    panel.ListBox()->Click();
    EXPECT_TRUE(panel.DeleteButton()->Enabled());
    EXPECT_TRUE(panel.PopupMenu()->Items()->Items(1)->Enabled());
    panel.SetReadOnly(true);
    for (TZBXGlyphButton *button :
         {panel.AddButton(), panel.DeleteButton(), panel.LookupButton(), panel.DeleteAllButton()})
        EXPECT_FALSE(button->Enabled());
    EXPECT_FALSE(panel.PopupMenu()->Items()->Items(3)->Enabled());
    // Disabling changes the picture as well: the shown glyph becomes the disabled one, and the
    // enabled glyph is kept for switching back.
    EXPECT_EQ(panel.DeleteButton()->Glyph(), panel.DeleteButton()->DisabledGlyph());
    EXPECT_FALSE(panel.DeleteButton()->EnabledGlyph().isNull());
}

TEST_F(MultiValueTest, PlusAddsMinusRemovesAndTheShortCutLooksUp)
{
    TZBDbMultiValue &panel = Panel(mcReference, "A;B");
    int lookups = 0;
    panel.OnButtonClick = [&](QObject *) { ++lookups; };
    panel.ListBox()->SetItemIndex(1);
    // Minus removes the selected "B". Its index 1 no longer exists, so the selection falls back to
    // the value that is now last.
    QTest::keyClick(panel.ListBox(), Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(Stored(), "A");
    EXPECT_EQ(panel.ListBox()->ItemIndex(), 0) << "the new last value";
    QTest::keyClick(panel.ListBox(), Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(lookups, 1);

    // This call destroys the first panel together with its handler, which is why the second one
    // gets a name of its own.
    TZBDbMultiValue &strings = Panel(mcString, "a");
    AnswerNextModalForm([](TCustomForm &form) {
        auto &dialog = dynamic_cast<TfmInputValue &>(form);
        dialog.MaskEdit->SetText("b");
        dialog.bbOK->Click();
    });
    // The equals key, which carries the plus on many keyboards, opens the same dialog as the add
    // button. Sorting is on here, so "b" lands behind "a".
    QTest::keyClick(strings.ListBox(), Qt::Key_Equal);
    EXPECT_EQ(Stored(), "a;b");
}

TEST_F(MultiValueTest, DeleteAllEmptiesTheListAndTheField)
{
    TZBDbMultiValue &panel = Panel(mcString, "a;b");
    // Runs straight through, with no modal question to answer.
    panel.DeleteAllClick();
    EXPECT_TRUE(Shown().isEmpty());
    EXPECT_EQ(Stored(), "");
    EXPECT_FALSE(panel.DeleteAllButton()->Enabled());
}

TEST_F(MultiValueTest, TheBoundLabelSitsBelowTheButtonRow)
{
    TZBDbMultiValue &panel = Panel(mcString, QString());
    ASSERT_NE(panel.BoundLabel(), nullptr);
    EXPECT_EQ(panel.BoundLabel()->TopOffSet, 22);
    // A plain edit with the same bounds and caption serves as the measure. The panel's label must
    // sit 22 pixels lower, the height of the button row, and just as far to the left.
    TZBXEdit edit(nullptr);
    edit.SetParent(m_form.get());
    for (TControl *control : {static_cast<TControl *>(&panel), static_cast<TControl *>(&edit)})
        control->SetBounds(10, 60, 150, 100);
    panel.SetBoundCaption("Values");
    edit.SetBoundCaption("Values");
    EXPECT_EQ(panel.BoundLabel()->Top(), edit.BoundLabel()->Top() + 22);
    EXPECT_EQ(panel.BoundLabel()->Left(), edit.BoundLabel()->Left());
}

TEST_F(MultiValueTest, TheFieldChangingElsewhereReloadsTheList)
{
    Panel(mcString, "a");
    m_data.Edit();
    // The write goes through the field and bypasses the panel, and the list must follow at once,
    // without waiting for a post.
    Field()->SetAsString("b;c");
    EXPECT_EQ(Shown(), QStringList({"b", "c"}));
}

} // namespace
