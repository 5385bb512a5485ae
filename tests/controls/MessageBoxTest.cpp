// The translated message boxes: titles, buttons, defaults and results, the classic and the
// task path, help, and links.

#include "ZBXMessage.h"
#include "ZBXMsgDlg.h"

#include "FormTestSupport.h"
#include "Shell.h"
#include "StdCtrls.h"
#include "TestSupport.h"
#include "ZBMultiLanguage.h"

#include <QFile>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// What a test saw of a shown box.
struct TSeenButton
{
    // The name stays the same in every language tested, while the caption is translated.
    QString Name;
    QString Caption;
    TModalResult Result;
    bool Default;
    // Lets whole lists of buttons be compared in one expectation.
    bool operator==(const TSeenButton &) const = default;
};

struct TSeenBox
{
    QString Caption;
    // Empty when the box shows no main instruction.
    QString Instruction;
    QString Text;
    bool Icon = false;
    std::vector<TSeenButton> Buttons;
};

// Copies what the box shows into plain values, since the form must not be touched after it closes.
TSeenBox See(TCustomForm &form)
{
    auto &box = dynamic_cast<TMessageForm &>(form);
    TSeenBox seen;
    seen.Caption = box.Caption();
    // The label exists even where it is not shown, so its visibility decides whether its caption
    // counts.
    seen.Instruction = box.InstructionLabel()->Visible() ? box.InstructionLabel()->Caption() : QString();
    // Reduces the message to what a reader sees. Rich text is parsed, so a link leaves just its
    // words; plain text is taken literally, so tags in it stay visible as characters.
    QTextDocument document;
    if (box.MessageLabel()->textFormat() == Qt::RichText)
        document.setHtml(box.MessageLabel()->text());
    else
        document.setPlainText(box.MessageLabel()->text());
    seen.Text = document.toPlainText();
    seen.Icon = box.Image()->Visible();
    // Goes through the button kinds in their declared order, so the list does not depend on the
    // order in which a test names them. Kinds the box lacks give null and are skipped.
    for (int i = 0; i < MsgDlgBtnCount; ++i) {
        if (TButton *button = box.Button(TMsgDlgBtn(i)))
            seen.Buttons.push_back({button->Name(), button->Caption(), button->ModalResult(), button->Default()});
    }
    return seen;
}

// Answers the next box by clicking the button of that kind, after recording what it shows.
void AnswerWith(TMsgDlgBtn kind, TSeenBox *seen = nullptr)
{
    // The pointer is copied, so the record it points to must live until the box has been shown.
    AnswerNextModalForm([kind, seen](TCustomForm &form) {
        if (seen)
            *seen = See(form);
        TButton *button = dynamic_cast<TMessageForm &>(form).Button(kind);
        // A box without the wanted button fails here instead of calling through a null pointer.
        ASSERT_NE(button, nullptr) << MsgDlgButtonName(kind).toStdString();
        button->Click();
    });
}

// Starts each test in English and puts back the application-wide settings that a test may have
// changed.
class MessageBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitializeMultiLanguage();
        SetCurrentLanguage(mlEnglish);
    }
    void TearDown() override
    {
        // The classic switch and the help hook outlast a single test; resetting them returns the
        // next one to the task path with no hook.
        SetClassicMessageDialogs(false);
        Application->SetHelpHook({});
        FinalizeMultiLanguage();
        // A leftover answer means that an expected box was never shown.
        EXPECT_EQ(PendingModalAnswers(), 0);
    }
};

// One call and its expected outcome: the type and buttons asked for, the button pressed, then the
// title, icon, buttons and result that must follow.
struct TBoxCase
{
    TMsgDlgType Type;
    TMsgDlgButtons Buttons;
    TMsgDlgBtn Press;
    const char *Title;
    bool Icon;
    std::vector<TSeenButton> Shown;
    TModalResult Result;
};

TEST_F(MessageBoxTest, TitlesButtonsDefaultsAndResultsUnderEnglish)
{
    const TSeenButton ok{"OK", "OK", mrOk, true};
    // In each row the first button shown is the default, whatever the order of the request: the
    // last row names Close first, yet Abort comes first and is the default. A custom box takes the
    // title "Information" but has no icon, and an empty button set still gives an OK button.
    const std::vector<TBoxCase> cases = {
        {mtInformation, {mbOK}, mbOK, "Information", true, {ok}, mrOk},
        {mtWarning, {mbOK}, mbOK, "Warning", true, {ok}, mrOk},
        {mtError, {mbOK}, mbOK, "Error", true, {ok}, mrOk},
        {mtConfirmation, {mbOK}, mbOK, "Confirm", true, {ok}, mrOk},
        {mtCustom, {mbOK}, mbOK, "Information", false, {ok}, mrOk},
        {mtInformation, {}, mbOK, "Information", true, {ok}, mrOk},
        {mtConfirmation,
         {mbNo, mbCancel},
         mbCancel,
         "Confirm",
         true,
         {{"No", "&No", mrNo, true}, {"Cancel", "Cancel", mrCancel, false}},
         mrCancel},
        {mtConfirmation,
         {mbYes, mbNo, mbCancel},
         mbNo,
         "Confirm",
         true,
         {{"Yes", "&Yes", mrYes, true}, {"No", "&No", mrNo, false}, {"Cancel", "Cancel", mrCancel, false}},
         mrNo},
        {mtWarning,
         {mbClose, mbAll, mbNoToAll, mbYesToAll, mbAbort, mbRetry, mbIgnore},
         mbYesToAll,
         "Warning",
         true,
         {{"Abort", "Abort", mrAbort, true},
          {"Retry", "Retry", mrRetry, false},
          {"Ignore", "Ignore", mrIgnore, false},
          {"All", "&All", mrAll, false},
          {"NoToAll", "&No to all", mrNoToAll, false},
          {"YesToAll", "&Yes to all", mrYesToAll, false},
          {"Close", "&Close", mrClose, false}},
         mrYesToAll},
    };
    for (const TBoxCase &c : cases) {
        TSeenBox seen;
        AnswerWith(c.Press, &seen);
        // The answer was registered just before, because this call returns only after the box has
        // closed.
        EXPECT_EQ(ShowMessageDlg(QStringLiteral("Text"), c.Type, c.Buttons, 0), c.Result) << c.Title;
        EXPECT_EQ(seen.Caption, QString::fromLatin1(c.Title));
        EXPECT_EQ(seen.Icon, c.Icon) << c.Title;
        EXPECT_EQ(seen.Text, QStringLiteral("Text"));
        EXPECT_EQ(seen.Buttons, c.Shown) << c.Title;
    }
}

TEST_F(MessageBoxTest, ButtonsAndTitlesSpeakTheInterfaceLanguage)
{
    SetCurrentLanguage(mlItalian);
    TSeenBox seen;
    AnswerWith(mbYes, &seen);
    EXPECT_TRUE(ConfirmYesNo(QStringLiteral("Sicuro?")));
    EXPECT_EQ(seen.Caption, QStringLiteral("Conferma"));
    // ConfirmYesNo shows Yes, No and Cancel, so index 0 is Yes and index 2 is Cancel.
    EXPECT_EQ(seen.Buttons.at(0).Caption, QStringLiteral("&Sì"));
    EXPECT_EQ(seen.Buttons.at(2).Caption, QStringLiteral("Annulla"));
}

// The classic form starts with the platform's captions and takes the translated ones by
// the buttons' names.
TEST_F(MessageBoxTest, TheClassicFormTakesTranslatedCaptionsByName)
{
    SetCurrentLanguage(mlItalian);
    SetClassicMessageDialogs(true);
    TSeenBox seen;
    AnswerWith(mbNoToAll, &seen);
    EXPECT_EQ(ShowMessageDlg(QStringLiteral("m"), mtConfirmation, {mbYes, mbNoToAll, mbHelp}, 0), mrNoToAll);
    EXPECT_EQ(seen.Caption, QStringLiteral("Conferma"));
    EXPECT_EQ(seen.Instruction, QString());
    // Help carries no modal result, which is why clicking it does not end the box.
    EXPECT_EQ(seen.Buttons, (std::vector<TSeenButton>{{"Yes", "&Sì", mrYes, true},
                                                      {"NoToAll", "&No a tutti", mrNoToAll, false},
                                                      {"Help", "&Aiuto", mrNone, false}}));
}

TEST_F(MessageBoxTest, ConfirmationsRefuseOnNoAndCancel)
{
    // No and Cancel must count as the same refusal in all four kinds of confirmation.
    for (TMsgDlgBtn refusal : {mbNo, mbCancel}) {
        // One answer serves one box, so it is registered again before each call.
        AnswerWith(refusal);
        EXPECT_FALSE(ConfirmYesNo(QStringLiteral("Go?")));
        AnswerWith(refusal);
        EXPECT_FALSE(ConfirmWarning(QStringLiteral("Go?")));
        AnswerWith(refusal);
        // The OrAbort forms report a refusal by throwing EAbort, not by a false result.
        EXPECT_THROW(ConfirmOrAbort(QStringLiteral("Go?")), EAbort);
        AnswerWith(refusal);
        EXPECT_THROW(ConfirmWarningOrAbortFmt(QStringLiteral("Go %s?"), {QStringLiteral("on")}), EAbort);
    }
    TSeenBox seen;
    AnswerWith(mbYes, &seen);
    // The argument 3 replaces %d, and agreeing simply lets the caller go on.
    EXPECT_NO_THROW(ConfirmOrAbortFmt(QStringLiteral("Delete %d rows?"), {3}));
    EXPECT_EQ(seen.Text, QStringLiteral("Delete 3 rows?"));
    EXPECT_EQ(seen.Caption, QStringLiteral("Confirm"));
    AnswerWith(mbYes, &seen);
    EXPECT_TRUE(ConfirmWarning(QStringLiteral("Go?")));
    EXPECT_EQ(seen.Caption, QStringLiteral("Warning"));
}

// The silent abort of a refused confirmation reaches no box of the application's handler.
TEST_F(MessageBoxTest, RefusedConfirmationShowsNothingMore)
{
    QStringList boxes;
    // Collects the texts of error boxes instead of showing them, so an unwanted one can be
    // detected.
    Application->SetErrorBoxExecutor([&boxes](const QString &, const QString &text) { boxes.append(text); });
    AnswerWith(mbCancel);
    try {
        ConfirmOrAbort(QStringLiteral("Go?"));
    } catch (const Exception &error) {
        // The exception is passed on as an uncaught one would be; for EAbort the handler must stay
        // silent.
        Application->HandleException(error);
    }
    // The executor refers to the local list, so it is removed before that list goes out of scope.
    Application->SetErrorBoxExecutor({});
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(MessageBoxTest, TitledBoxOnTheTaskAndTheClassicPath)
{
    // The upper-case "<A HREF=" is what makes this text count as one with links.
    const QString msg = QStringLiteral("Read <A HREF=\"x\">here</A>.");
    TSeenBox seen;
    AnswerWith(mbOK, &seen);
    ShowMessageDlgTitle(QStringLiteral("Title"), msg, mtWarning, {mbOK});
    EXPECT_EQ(seen.Instruction, QStringLiteral("Title"));
    // The markup is gone and the words of the link remain.
    EXPECT_EQ(seen.Text, QStringLiteral("Read here."));
    EXPECT_EQ(seen.Caption, QStringLiteral("Warning"));

    // Without a title the task path's main instruction is the type's title.
    AnswerWith(mbOK, &seen);
    ShowMessageDlg(QStringLiteral("m"), mtError, {mbOK}, 0);
    EXPECT_EQ(seen.Instruction, QStringLiteral("Error"));

    // From here on the same calls go through the classic form, until TearDown switches it off.
    SetClassicMessageDialogs(true);
    AnswerWith(mbOK, &seen);
    ShowMessageDlgTitle(QStringLiteral("Title"), msg, mtWarning, {mbOK});
    // The classic form shows no main instruction; the title becomes the first line of the text, in
    // capitals.
    EXPECT_EQ(seen.Instruction, QString());
    // The classic form shows a link as its text and its target.
    EXPECT_EQ(seen.Text, QStringLiteral("TITLE\nRead here (x)."));
    EXPECT_EQ(seen.Caption, QStringLiteral("Warning"));
    EXPECT_EQ(seen.Buttons, (std::vector<TSeenButton>{{"OK", "OK", mrOk, true}}));

    AnswerWith(mbNo, &seen);
    // An explicit default replaces the usual first button: Yes is still shown first, but No is the
    // default.
    EXPECT_EQ(ShowMessageDlgTitleDefault(QStringLiteral("T"), QStringLiteral("m"), mtConfirmation,
                                         {mbYes, mbNo}, mbNo),
              mrNo);
    EXPECT_EQ(seen.Buttons, (std::vector<TSeenButton>{{"Yes", "&Yes", mrYes, false}, {"No", "&No", mrNo, true}}));
}

// A message never renders markup: only a text with "<A HREF=" is rich, and then only its
// links are.
TEST_F(MessageBoxTest, TextsArePlainUnlessTheyHoldLinks)
{
    TSeenBox seen;
    AnswerWith(mbOK, &seen);
    // The lower-case "<a href=" does not count as a link, so the whole text, tags included, is
    // shown as written.
    ShowInfoMessage(QStringLiteral("Value <b>x</b> & <a href=\"y\">z</a>"));
    EXPECT_EQ(seen.Text, QStringLiteral("Value <b>x</b> & <a href=\"y\">z</a>"));
}

TEST_F(MessageBoxTest, HelpLeavesTheBoxOpen)
{
    // Context 0 stands for no help topic and must not reach the hook; 7 must be passed on
    // unchanged.
    for (int context : {0, 7}) {
        std::vector<int> asked;
        Application->SetHelpHook([&asked](int helpContext) {
            asked.push_back(helpContext);
            return true;
        });
        bool openAfterHelp = false;
        AnswerNextModalForm([&openAfterHelp](TCustomForm &form) {
            auto &box = dynamic_cast<TMessageForm &>(form);
            box.Button(mbHelp)->Click();
            // Checked between the two clicks: after Help the box must still be visible and without
            // a result, or OK could not be clicked.
            openAfterHelp = box.isVisible() && box.ModalResult() == mrNone;
            box.Button(mbOK)->Click();
        });
        EXPECT_EQ(ShowMessageDlg(QStringLiteral("m"), mtInformation, {mbOK, mbHelp}, context), mrOk);
        EXPECT_TRUE(openAfterHelp) << context;
        // Context 7 expects one request holding 7, context 0 expects an empty list.
        EXPECT_EQ(asked, context ? std::vector<int>{context} : std::vector<int>{}) << context;
    }
}

TEST_F(MessageBoxTest, AnErrorOfTheHelpIsShownAndGoesNoFurther)
{
    QStringList boxes;
    Application->SetErrorBoxExecutor([&boxes](const QString &, const QString &text) { boxes.append(text); });
    // The hook throws from within the button's click, to show that the error is dealt with there.
    Application->SetHelpHook([](int) -> bool { throw EInOutError(QStringLiteral("no help file")); });
    AnswerNextModalForm([](TCustomForm &form) {
        auto &box = dynamic_cast<TMessageForm &>(form);
        box.Button(mbHelp)->Click();
        // This line is reached only if the click on Help returned normally.
        box.Button(mbOK)->Click();
    });
    EXPECT_EQ(ShowMessageDlg(QStringLiteral("m"), mtInformation, {mbOK, mbHelp}, 3), mrOk);
    Application->SetErrorBoxExecutor({});
    // The error's text went to the error box once, and the message box still ended with OK.
    EXPECT_EQ(boxes, QStringList{QStringLiteral("no help file")});
}

// Replaces the two shell handlers with ones that record their argument, so links can be followed
// without starting a browser or another program.
class MessageLinkTest : public MessageBoxTest
{
protected:
    void SetUp() override
    {
        MessageBoxTest::SetUp();
        // Setting a handler returns the one before it, which is kept for TearDown.
        m_previousWeb = SetShellWebOpenHandler([this](const QString &address) {
            m_opened.append(address);
            return true;
        });
        m_previousFile = SetShellOpenHandler([this](const QString &fileName) {
            // Both handlers write to the same list, so a test sees openings of either kind in the
            // order they happened.
            m_opened.append(fileName);
            return true;
        });
    }
    void TearDown() override
    {
        // The recording handlers refer to this fixture, so the earlier ones are put back before it
        // is destroyed.
        SetShellWebOpenHandler(m_previousWeb);
        SetShellOpenHandler(m_previousFile);
        MessageBoxTest::TearDown();
    }

    // Shows the text and clicks its link to the target; answers what the box showed.
    TSeenBox ClickLink(const QString &text, const QString &target)
    {
        TSeenBox seen;
        AnswerNextModalForm([&seen, target](TCustomForm &form) {
            auto &box = dynamic_cast<TMessageForm &>(form);
            seen = See(form);
            // The signal is emitted directly with the given target, so the target need not be the
            // one written in the text.
            emit box.MessageLabel()->linkActivated(target);
            // Following a link leaves the box open, so it still has to be closed with OK.
            box.Button(mbOK)->Click();
        });
        ShowInfoMessage(text);
        return seen;
    }

    QStringList m_opened;
    TTestFolder m_folder;

private:
    TShellWebOpenHandler m_previousWeb;
    TShellOpenHandler m_previousFile;
};

TEST_F(MessageLinkTest, AWebLinkOpensInTheBrowser)
{
    const TSeenBox seen = ClickLink(QStringLiteral("See <A HREF=\"https://example.org/a\">page</A> <b>"),
                                    QStringLiteral("https://example.org/a"));
    // Only the link is treated as markup; the "<b>" after it stays as literal characters.
    EXPECT_EQ(seen.Text, QStringLiteral("See page <b>"));
    EXPECT_EQ(m_opened, QStringList{QStringLiteral("https://example.org/a")});
}

TEST_F(MessageLinkTest, OnlyAnExistingDocumentOpens)
{
    const QString document = m_folder.File(QStringLiteral("notes.txt"));
    const QString script = m_folder.File(QStringLiteral("run.sh"));
    // Both files must exist, so that the script is not refused merely for being missing.
    for (const QString &name : {document, script}) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    // The owner's execute permission is what sets the script apart from the document.
    QFile::setPermissions(script, QFile::permissions(script) | QFile::ExeOwner);
    const QString missing = m_folder.File(QStringLiteral("missing.txt"));
    // None of these may open: an executable file, a missing one, two addresses of other schemes,
    // and a bare name without its folder, even though a notes.txt exists in the test folder.
    for (const QString &target : {script, missing, QStringLiteral("javascript:alert(1)"),
                                  QStringLiteral("ftp://example.org/x"), QStringLiteral("notes.txt")})
        ClickLink(QStringLiteral("<A HREF=\"%1\">x</A>").arg(target), target);
    // Checked before the accepted targets are clicked, because the list keeps growing through the
    // test.
    EXPECT_TRUE(m_opened.isEmpty()) << m_opened.join(u',').toStdString();
    ClickLink(QStringLiteral("<A HREF=\"%1\">x</A>").arg(document), document);
    // The same document given as a file URL must reach the handler as a local path, so the list
    // ends with two equal entries.
    ClickLink(QStringLiteral("<A HREF=\"x\">x</A>"), QUrl::fromLocalFile(document).toString());
    EXPECT_EQ(m_opened, QStringList({document, document}));
}

} // namespace
