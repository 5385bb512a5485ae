// The search dialog the library's search action opens: the fields it offers, the options
// its two boxes give, the last choice shown again, and the action's report of a miss.

#include "FZBXRicercaVCL.h"

#include "ClientDataSet.h"
#include "DataSource.h"
#include "FieldsText.h"
#include "FormTestSupport.h"
#include "ZBMultiLanguage.h"
#include "ZBXActnList.h"
#include "ZBXButtons.h"
#include "ZBXCtrls.h"
#include "ZBXExtCtrls.h"

#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// What the dialog showed when it opened.
struct TShown
{
    // Entries in list order, as display labels: the ID field appears here as "Code".
    QStringList Fields;
    QString Field;
    QString Value;
    bool CaseSensitive = false;
    bool ExactKey = false;
    bool SearchEnabled = false;
};

// Reads the controls while the dialog is still open. It has to run inside a modal answer, because
// the dialog is gone once Execute returns.
TShown See(const TfmRicerca &dialog)
{
    TShown shown;
    for (int i = 0; i < dialog.cbFieldsMaster->Items().Count(); ++i)
        shown.Fields << dialog.cbFieldsMaster->Items().Strings(i);
    shown.Field = dialog.cbFieldsMaster->Text();
    shown.Value = dialog.edRicercaMaster->Text();
    shown.CaseSensitive = dialog.cbCaseSensitive->Checked();
    shown.ExactKey = dialog.cbExactKey->Checked();
    shown.SearchEnabled = dialog.bbRicerca->Enabled();
    return shown;
}

// The user's answer: the field (by its display name), the value and the two boxes; an
// empty field name closes the dialog instead.
struct TChoice
{
    // Compared with the entries of the field box, so ID has to be given as "Code".
    QString Field;
    QString Value;
    bool CaseSensitive = false;
    bool ExactKey = false;
};

// Registers the answer before the search is executed; the lambda runs later, when the dialog
// opens. The choice is copied into it, so a temporary will do, but shown and opened are copied as
// plain pointers and their targets must live until Execute returns.
void Answer(const TChoice &choice, TShown *shown = nullptr, QPointer<TfmRicerca> *opened = nullptr)
{
    AnswerNextModalForm([=](TCustomForm &form) {
        // A reference cast throws if some other form opens, so a wrong dialog cannot pass
        // unnoticed.
        auto &dialog = dynamic_cast<TfmRicerca &>(form);
        if (shown)
            *shown = See(dialog);
        // The QPointer turns null when the dialog is destroyed, which lets a test check its
        // lifetime after the search.
        if (opened)
            *opened = &dialog;
        // The state has been recorded by now, so Answer({}, &shown) looks at the dialog and closes
        // it without a search.
        if (choice.Field.isEmpty()) {
            dialog.bbChiudi->Click();
            return;
        }
        // IndexOf gives -1 for a name that is not offered; the assertion stops the answer before
        // that could be set as a selection.
        const int index = dialog.cbFieldsMaster->Items().IndexOf(choice.Field);
        ASSERT_GE(index, 0) << choice.Field.toStdString();
        dialog.cbFieldsMaster->SetItemIndex(index);
        dialog.edRicercaMaster->SetText(choice.Value);
        dialog.cbCaseSensitive->SetChecked(choice.CaseSensitive);
        dialog.cbExactKey->SetChecked(choice.ExactKey);
        // The click comes last, since it confirms whatever the controls hold at that moment.
        dialog.bbRicerca->Click();
    });
}

// Gives each test a small dataset with its cursor on record 1, a data source on it and a fresh
// search action. The field set mixes kinds the dialog offers with kinds it leaves out.
class SearchDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The language is fixed before any dialog opens, because tests compare captions and the
        // error message with English texts.
        InitializeMultiLanguage();
        SetCurrentLanguage(mlEnglish);
        // The component named data owns the dataset, the source and the actions, so TearDown
        // deletes none of them.
        people = new TClientDataSet(&data);
        people->FieldDefs().Add(QStringLiteral("ID"), ftInteger);
        people->FieldDefs().Add(QStringLiteral("NAME"), ftString, 20);
        // A memo is a blob field, here to show that the dialog leaves such fields out.
        people->FieldDefs().Add(QStringLiteral("NOTES"), ftMemo);
        // The fields are created from their definitions now, so that the label can be changed and
        // the calculated field added before CreateDataSet.
        for (int i = 0; i < people->FieldDefs().Count(); ++i)
            people->FieldDefs().Items(i)->CreateField(people);
        // With a label that differs from the field name, a test can tell which of the two the
        // dialog shows and which the action stores.
        people->FieldByName(QStringLiteral("ID"))->SetDisplayLabel(QStringLiteral("Code"));
        auto *label = new TStringField(people);
        label->SetFieldName(QStringLiteral("LABEL"));
        // A calculated field holds no stored data; it is here to be missing from the offered
        // fields.
        label->SetFieldKind(fkCalculated);
        label->SetSize(30);
        label->SetDataSet(people);
        people->CreateDataSet();
        // Gives the records (1, "Name 1"), (2, "Name 2") and (3, "Name 3"). The values fill the
        // three defined fields; the calculated one gets none.
        for (int id = 1; id <= 3; ++id)
            people->AppendRecord({id, QStringLiteral("Name %1").arg(id), QStringLiteral("note")});
        // Appending leaves the cursor on the last record. Starting from record 1 makes a move to 2
        // or 3 visible.
        people->First();
        source = new TDataSource(&data);
        source->SetDataSet(people);
        search = new TZBDataSetSearch(&data);
        search->SetDataSource(source);
    }

    void TearDown() override
    {
        FinalizeMultiLanguage();
        // An answer still waiting means that a dialog the test expected never opened.
        EXPECT_EQ(PendingModalAnswers(), 0);
    }

    // The ID of the current record, which tells where a search left the cursor.
    int Id() { return people->FieldByName(QStringLiteral("ID"))->AsInteger(); }

    TComponent data;
    TClientDataSet *people = nullptr;
    TDataSource *source = nullptr;
    TZBDataSetSearch *search = nullptr;
};

} // namespace

TEST_F(SearchDialog, OffersDataFieldsThatAreNotBlobsTheFirstSelected)
{
    TShown shown;
    QPointer<TfmRicerca> opened;
    Answer({}, &shown, &opened);
    // Execute answers true although the dialog was closed without a search.
    EXPECT_TRUE(search->Execute());
    // Of the four fields, NOTES is missing as a memo and LABEL as a calculated field. ID shows its
    // label, while NAME, which was given none, shows its field name.
    EXPECT_EQ(shown.Fields, QStringList({QStringLiteral("Code"), QStringLiteral("NAME")}));
    EXPECT_EQ(shown.Field, QStringLiteral("Code"));
    EXPECT_TRUE(shown.Value.isEmpty());
    // The action starts case-insensitive with partial keys: two unchecked boxes.
    EXPECT_FALSE(shown.CaseSensitive);
    EXPECT_FALSE(shown.ExactKey);
    EXPECT_TRUE(shown.SearchEnabled);
    EXPECT_TRUE(opened.isNull()) << "the dialog outlives the search";
    // Closing leaves the action's choice as it was.
    EXPECT_TRUE(search->KeyFields.isEmpty());
    EXPECT_TRUE(search->KeyValues.isNull());
    EXPECT_EQ(Id(), 1);
}

TEST_F(SearchDialog, ShowsTranslatedTexts)
{
    QStringList texts;
    AnswerNextModalForm([&texts](TCustomForm &form) {
        auto &dialog = dynamic_cast<TfmRicerca &>(form);
        texts << dialog.Caption() << dialog.edRicercaMaster->BoundCaption() << dialog.cbFieldsMaster->BoundCaption()
              << dialog.gbOpzioni->Caption() << dialog.cbCaseSensitive->Caption() << dialog.cbExactKey->Caption()
              << dialog.bbRicerca->Caption() << dialog.bbChiudi->Caption();
        dialog.bbChiudi->Click();
    });
    search->Execute();
    // "Search value" is expected twice: first as the window's caption, then as the caption bound
    // to the edit box.
    EXPECT_EQ(texts, QStringList({"Search value", "Search value", "Search keys", "Search options", "Case sensitive",
                                  "Exact match", "Search", "Close"}));
}

TEST_F(SearchDialog, TheTwoBoxesGiveTheLocateOptions)
{
    // The boxes are the reverse of the options: checking "Case sensitive" removes
    // loCaseInsensitive and checking "Exact match" removes loPartialKey. Both unchecked therefore
    // give both options, and both checked give an empty set.
    const struct
    {
        bool CaseSensitive;
        bool ExactKey;
        TLocateOptions Options;
    } cases[] = {
        {false, false, TLocateOptions(loCaseInsensitive) | loPartialKey},
        {true, false, TLocateOptions(loPartialKey)},
        {false, true, TLocateOptions(loCaseInsensitive)},
        {true, true, TLocateOptions()},
    };
    for (const auto &c : cases) {
        // A new action for each row keeps the field, value and options of the row before from
        // carrying over.
        auto *action = new TZBDataSetSearch(&data);
        action->SetDataSource(source);
        // Back to record 1, so that ending on record 2 proves this row's search moved the cursor.
        people->First();
        Answer({QStringLiteral("NAME"), QStringLiteral("Name 2"), c.CaseSensitive, c.ExactKey});
        EXPECT_TRUE(action->Execute());
        EXPECT_EQ(action->Options, c.Options) << c.CaseSensitive << c.ExactKey;
        EXPECT_EQ(action->KeyFields, QStringLiteral("NAME"));
        EXPECT_EQ(action->KeyValues, QVariant(QStringLiteral("Name 2")));
        EXPECT_TRUE(action->Found);
        // "Name 2" equals the stored text in case and length, so it is found under all four option
        // sets.
        EXPECT_EQ(Id(), 2);
    }
}

TEST_F(SearchDialog, OptionsDecideWhatMatches)
{
    // Both boxes stay unchecked, so the lower-case "name 3" finds "Name 3" through
    // loCaseInsensitive.
    Answer({QStringLiteral("NAME"), QStringLiteral("name 3")});
    search->Execute();
    EXPECT_TRUE(search->Found);
    EXPECT_EQ(Id(), 3);
    // The field chosen by its display name is searched by its field name.
    Answer({QStringLiteral("Code"), QStringLiteral("2"), true, true});
    search->Execute();
    EXPECT_EQ(search->KeyFields, QStringLiteral("ID"));
    EXPECT_EQ(Id(), 2);
}

TEST_F(SearchDialog, ASecondOpeningShowsTheLastChoice)
{
    // Case sensitive without exact match leaves loPartialKey alone in the options, from which the
    // next opening must derive its boxes.
    Answer({QStringLiteral("NAME"), QStringLiteral("Name 3"), true, false});
    search->Execute();
    TShown shown;
    Answer({}, &shown);
    search->Execute();
    EXPECT_EQ(shown.Value, QStringLiteral("Name 3"));
    EXPECT_EQ(shown.Field, QStringLiteral("NAME"));
    EXPECT_TRUE(shown.CaseSensitive);
    EXPECT_FALSE(shown.ExactKey);

    // A key field the dataset no longer has falls back on the first offered.
    search->KeyFields = QStringLiteral("GONE");
    // An empty option set has neither loCaseInsensitive nor loPartialKey, so both boxes must open
    // checked.
    search->Options = {};
    Answer({}, &shown);
    search->Execute();
    EXPECT_EQ(shown.Field, QStringLiteral("Code"));
    EXPECT_TRUE(shown.CaseSensitive);
    EXPECT_TRUE(shown.ExactKey);
}

TEST_F(SearchDialog, AValueNoRecordMatchesIsAnError)
{
    // Set to true beforehand, so that false afterwards shows that the failed search reset it.
    search->Found = true;
    Answer({QStringLiteral("NAME"), QStringLiteral("nobody")});
    // Stays empty if nothing is thrown, and the comparison below then fails.
    QString error;
    try {
        search->Execute();
    } catch (const EDatabaseError &raised) {
        error = raised.Message();
    }
    EXPECT_EQ(error, QStringLiteral("Pattern not found!"));
    EXPECT_FALSE(search->Found);
    // A miss leaves the cursor where it was.
    EXPECT_EQ(Id(), 1);
}

TEST_F(SearchDialog, WithoutTheDialogAMissIsNoError)
{
    // No answer is waiting: a dialog shown here would fail the test.
    search->SetShowParamDialog(false);
    // With the dialog off, the search runs on the field and value set here.
    search->KeyFields = QStringLiteral("NAME");
    search->KeyValues = QStringLiteral("nobody");
    // The same miss raises an error when the value came from the dialog; here Found alone reports
    // it.
    EXPECT_NO_THROW(search->Execute());
    EXPECT_FALSE(search->Found);
}

TEST_F(SearchDialog, NoSearchableFieldDisablesSearch)
{
    TClientDataSet notes(&data);
    // The memo is the dataset's one field, so the list of offered fields stays empty.
    notes.FieldDefs().Add(QStringLiteral("TEXT"), ftMemo);
    notes.CreateDataSet();
    notes.AppendRecord({QStringLiteral("a note")});
    source->SetDataSet(&notes);
    TShown shown;
    // Starts at -1, which differs from mrNone, so the check below also proves that the answer ran.
    int resultAfterEnter = -1;
    AnswerNextModalForm([&](TCustomForm &form) {
        auto &dialog = dynamic_cast<TfmRicerca &>(form);
        shown = See(dialog);
        QTest::keyClicks(dialog.edRicercaMaster, QStringLiteral("a note"));
        QTest::keyClick(dialog.edRicercaMaster, Qt::Key_Return);
        // Read before the dialog is closed, as the close button may set a result of its own.
        resultAfterEnter = dialog.ModalResult();
        dialog.bbChiudi->Click();
    });
    EXPECT_NO_THROW(search->Execute());
    EXPECT_TRUE(shown.Fields.isEmpty());
    EXPECT_FALSE(shown.SearchEnabled);
    EXPECT_EQ(resultAfterEnter, mrNone) << "Enter confirmed a search with no field";
    EXPECT_TRUE(search->KeyValues.isNull());
    // The source goes back to the fixture's dataset before the local one is destroyed at the end
    // of the test.
    source->SetDataSet(people);
}

TEST_F(SearchDialog, TypingAValueAndEnterSearches)
{
    AnswerNextModalForm([](TCustomForm &form) {
        auto &dialog = dynamic_cast<TfmRicerca &>(form);
        // No field is chosen here, so the preselected first one, "Code", is searched and the typed
        // "3" is looked for in ID.
        QTest::keyClicks(dialog.edRicercaMaster, QStringLiteral("3"));
        QTest::keyClick(dialog.edRicercaMaster, Qt::Key_Return);
    });
    search->Execute();
    EXPECT_EQ(search->KeyValues, QVariant(QStringLiteral("3")));
    EXPECT_EQ(search->KeyFields, QStringLiteral("ID"));
    EXPECT_TRUE(search->Found);
    EXPECT_EQ(Id(), 3);

    // The value shown again is selected whole, so typing replaces it.
    AnswerNextModalForm([](TCustomForm &form) {
        auto &dialog = dynamic_cast<TfmRicerca &>(form);
        // Index 1 is NAME, the second of the two offered fields.
        dialog.cbFieldsMaster->SetItemIndex(1);
        QTest::keyClicks(dialog.edRicercaMaster, QStringLiteral("name 2"));
        QTest::keyClick(dialog.edRicercaMaster, Qt::Key_Return);
    });
    search->Execute();
    EXPECT_EQ(search->KeyValues, QVariant(QStringLiteral("name 2")));
    EXPECT_TRUE(search->Found);
    // The boxes were left unchecked, so "name 2" matches "Name 2" regardless of case.
    EXPECT_EQ(Id(), 2);
}
