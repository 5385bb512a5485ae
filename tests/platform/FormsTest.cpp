/*
 * Runs the forms layer on real Qt widgets: construction order, modal loops, closing, the main
 * form's hold on the message loop, and the shared Application and Screen objects. Forms are made
 * through CreateForm, since the loaded and created steps come only after the last constructor has
 * finished. ShowModal blocks, so a test first queues a callback with AnswerNextModalForm, which
 * then acts on the shown form from inside the loop. Values set on Application or Screen outlive
 * the form under test, so a test that changes one for itself has to set it back.
 */
#include "Forms.h"
#include "ApplicationErrors.h"
#include "Shell.h"
#include "StdCtrls.h"

#include "FormTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest-spi.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A form of two levels that records its creation.
class TLevelOneForm : public TForm
{
public:
    TLevelOneForm(TComponentCore *owner, QStringList &log) : TForm(owner), Log(log)
    {
        Log.append(QStringLiteral("level one"));
        Caption = new TLabel(this);
        Caption->SetParent(this);
        Caption->SetName(QStringLiteral("lbCaption"));
        // A child made while its form is still being constructed counts as loading already, which
        // gets its own entry in the log.
        Log.append(Caption->ComponentState().testFlag(csLoading) ? QStringLiteral("loading") : QStringLiteral("-"));
        // Each level reads its state after making its own components, so a two-level form logs two
        // reads, base level first.
        ReadState(QStringLiteral("fmLevelOne"));
    }

    // Only a reference, so the caller's list must outlive the form.
    QStringList &Log;
    TLabel *Caption = nullptr;

protected:
    void ReadState(const QString &levelName) override
    {
        // The base class runs first, here and in Loaded, so a log entry means that the step is
        // done.
        TForm::ReadState(levelName);
        Log.append(QStringLiteral("read ") + levelName);
    }
    void Loaded() override
    {
        TForm::Loaded();
        Log.append(QStringLiteral("loaded"));
    }
    void Created() override { Log.append(QStringLiteral("created")); }
};

class TLevelTwoForm : public TLevelOneForm
{
public:
    TLevelTwoForm(TComponentCore *owner, QStringList &log) : TLevelOneForm(owner, log)
    {
        Log.append(QStringLiteral("level two"));
        // Must be set inside the constructor: CreateForm runs the creation step before it returns,
        // so a handler assigned to the finished form would come too late.
        OnCreate = [this](QObject *) { Log.append(QStringLiteral("OnCreate")); };
        ReadState(QStringLiteral("fmLevelTwo"));
    }
};

// A dialog with an edit, an OK button (Default, mrOk) and a Cancel button (Cancel, mrCancel).
class TDialogForm : public TForm
{
public:
    explicit TDialogForm(TComponentCore *owner) : TForm(owner)
    {
        SetName(QStringLiteral("fmDialog"));
        SetBounds(0, 0, 300, 120);
        // A plain Qt edit and not a control of this layer, so the key tests show that Esc and
        // Enter get from an ordinary widget to the form.
        Edit = new QLineEdit(this);
        Edit->setGeometry(10, 10, 100, 22);
        Ok = MakeButton(QStringLiteral("btOk"), mrOk, 120);
        Ok->SetDefault(true);
        Cancel = MakeButton(QStringLiteral("btCancel"), mrCancel, 200);
        Cancel->SetCancel(true);
        // Leaves no control chosen; the tests that send keys focus the edit themselves.
        SetActiveControl(nullptr);
    }

    QLineEdit *Edit = nullptr;
    TButton *Ok = nullptr;
    TButton *Cancel = nullptr;

private:
    // Gives the button its name as caption too, which the click test reads back as btOk. The form
    // is passed both to the constructor and to SetParent.
    TButton *MakeButton(const QString &name, TModalResult result, int left)
    {
        auto *button = new TButton(this);
        button->SetParent(this);
        button->SetName(name);
        button->SetCaption(name);
        button->SetModalResult(result);
        button->SetBounds(left, 80, 75, 25);
        return button;
    }
};

} // namespace

TEST(Forms, TwoLevelFormRecordsLevelsLoadedCreationStepAndOnCreateInOrder)
{
    QStringList log;
    std::unique_ptr<TLevelTwoForm> form(CreateForm<TLevelTwoForm>(nullptr, log));
    // Loaded comes once, after both levels have been read, and not once for each level. The
    // created step and then OnCreate follow it, so a handler finds a fully loaded form.
    const QStringList expected = {
        QStringLiteral("level one"), QStringLiteral("loading"),   QStringLiteral("read fmLevelOne"),
        QStringLiteral("level two"), QStringLiteral("read fmLevelTwo"), QStringLiteral("loaded"),
        QStringLiteral("created"),   QStringLiteral("OnCreate"),
    };
    EXPECT_EQ(log, expected);
    // The first level read gives the form its name; reading fmLevelTwo does not rename it.
    EXPECT_EQ(form->Name(), QStringLiteral("fmLevelOne"));
    EXPECT_FALSE(form->ComponentState().testFlag(csLoading));
    EXPECT_FALSE(form->Caption->ComponentState().testFlag(csLoading));
    // The lookup ignores case: the label was named lbCaption.
    EXPECT_EQ(form->FindComponent(QStringLiteral("LBCAPTION")), static_cast<TComponentCore *>(form->Caption));
}

TEST(Forms, ShowModalAnswersTheButtonsModalResult)
{
    std::unique_ptr<TDialogForm> form(CreateForm<TDialogForm>(nullptr));
    int modalBegins = 0;
    // Counts into a local variable by reference, so the handler is removed again after the modal
    // run.
    Application->OnModalBegin = [&modalBegins](QObject *) { ++modalBegins; };
    // Queued before ShowModal, which returns only once the form has its result. The click
    // therefore happens inside the loop, where the modal level is 1.
    AnswerNextModalForm([](TCustomForm &shown) {
        EXPECT_EQ(Application->ModalLevel(), 1);
        QTest::mouseClick(static_cast<TDialogForm &>(shown).Ok, Qt::LeftButton);
    });
    EXPECT_EQ(form->ShowModal(), mrOk);
    Application->OnModalBegin = nullptr;
    EXPECT_EQ(modalBegins, 1);
    EXPECT_EQ(Application->ModalLevel(), 0);
    // The form is hidden and not destroyed, so the unique_ptr still owns it.
    EXPECT_FALSE(form->isVisible());
}

TEST(Forms, EscTakesTheCancelButtonAndEnterTheDefault)
{
    std::unique_ptr<TDialogForm> form(CreateForm<TDialogForm>(nullptr));
    form->SetActiveControl(nullptr);
    AnswerNextModalForm([](TCustomForm &shown) {
        auto &dialog = static_cast<TDialogForm &>(shown);
        // With the focus in the edit, Esc has to travel up to the form, which then finds the
        // button marked as Cancel.
        dialog.Edit->setFocus();
        QTest::keyClick(dialog.Edit, Qt::Key_Escape);
    });
    EXPECT_EQ(form->ShowModal(), mrCancel);

    int okClicks = 0;
    // Proves that Enter really clicks the default button and does not merely set its result. The
    // form has already been closed with mrCancel once, so this second run also shows that the old
    // result does not linger.
    form->Ok->OnClick = [&okClicks](QObject *) { ++okClicks; };
    AnswerNextModalForm([](TCustomForm &shown) {
        auto &dialog = static_cast<TDialogForm &>(shown);
        dialog.Edit->setFocus();
        QTest::keyClick(dialog.Edit, Qt::Key_Return);
    });
    EXPECT_EQ(form->ShowModal(), mrOk);
    EXPECT_EQ(okClicks, 1);
    // Both queued answers must have been used up, or the next test's modal form would get a
    // leftover.
    EXPECT_EQ(PendingModalAnswers(), 0);
}

TEST(Forms, RefusingCloseQueryKeepsTheModalFormOpen)
{
    std::unique_ptr<TDialogForm> form(CreateForm<TDialogForm>(nullptr));
    bool allow = false;
    int queries = 0;
    // Reads allow at each query, so the same handler refuses the OK click and lets the later
    // Cancel click through.
    form->OnCloseQuery = [&](QObject *, bool &canClose) {
        ++queries;
        canClose = allow;
    };
    bool stillOpen = false;
    AnswerNextModalForm([&](TCustomForm &shown) {
        auto &dialog = static_cast<TDialogForm &>(shown);
        QTest::mouseClick(dialog.Ok, Qt::LeftButton);
        // Once the loop has asked, the form is still there; then it may go.
        QTimer::singleShot(0, &dialog, [&] {
            // The refusal must also take the result back from mrOk to mrNone, leaving the form
            // open for a new answer.
            stillOpen = dialog.isVisible() && dialog.ModalResult() == mrNone;
            allow = true;
            QTest::mouseClick(dialog.Cancel, Qt::LeftButton);
        });
    });
    EXPECT_EQ(form->ShowModal(), mrCancel);
    EXPECT_TRUE(stillOpen);
    // One query for the refused OK and one for the accepted Cancel.
    EXPECT_EQ(queries, 2);
}

TEST(Forms, OnCloseChoosesHideFreeOrNone)
{
    // Not an owning pointer, because caFree makes the form delete itself; QPointer turns null when
    // that happens.
    QPointer<TForm> form = CreateForm<TForm>(nullptr);
    TCloseAction chosen = caNone;
    form->OnClose = [&chosen](QObject *, TCloseAction &action) { action = chosen; };
    form->Show();
    form->Close();
    EXPECT_TRUE(form->isVisible());
    chosen = caHide;
    form->Close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->Visible());
    form->Show();
    chosen = caFree;
    // Qt's own close() must take the same path through OnClose as Close() does.
    form->close();
    // The deletion is deferred and no event loop runs here, so the pending event is delivered by
    // hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
}

TEST(Forms, ClosingTheMainFormEndsTheMessageLoopUnlessOnCloseRefuses)
{
    std::unique_ptr<TForm> form(CreateForm<TForm>(nullptr));
    Application->SetMainForm(form.get());
    TCloseAction chosen = caNone;
    form->OnClose = [&chosen](QObject *, TCloseAction &action) { action = chosen; };
    for (const TCloseAction action : {caNone, caHide, caFree}) {
        chosen = action;
        form->Show();
        // Queued before exec starts, so the close happens inside the running loop.
        QTimer::singleShot(0, form.get(), [&form] { form->Close(); });
        // Only a loop that goes on reaches this.
        QTimer stillRunning;
        stillRunning.setSingleShot(true);
        QObject::connect(&stillRunning, &QTimer::timeout, [] { QCoreApplication::exit(7); });
        stillRunning.start(300);
        // With caNone the loop survives the close, until the timer ends it with 7 after 300 ms.
        // With the other two actions, closing the main form ends it first with 0.
        EXPECT_EQ(QApplication::exec(), action == caNone ? 7 : 0) << int(action);
        EXPECT_EQ(form->isVisible(), action == caNone) << int(action);
    }
    Application->SetMainForm(nullptr);
}

TEST(Forms, ModalFormWithoutAnAnswerClosesWithCancel)
{
    std::unique_ptr<TDialogForm> form(CreateForm<TDialogForm>(nullptr));
    // With no answer queued, the test support reports a failure and cancels the form, so the run
    // does not hang. The macro accepts exactly one failure with this text, so the inner comparison
    // with mrCancel has to hold.
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(form->ShowModal(), mrCancel), "No answer for the modal form fmDialog");
}

TEST(Forms, ScreenKnowsTheFormsAndTheCursorGuardRestores)
{
    // Other forms may exist already, so the counts are relative; the new form is appended and
    // therefore sits at index before.
    const int before = Screen->FormCount();
    {
        std::unique_ptr<TForm> form(CreateForm<TForm>(nullptr));
        EXPECT_EQ(Screen->FormCount(), before + 1);
        EXPECT_EQ(Screen->Forms(before), form.get());
    }
    EXPECT_EQ(Screen->FormCount(), before);
    EXPECT_FALSE(Screen->WorkAreaRect().isEmpty());
    EXPECT_EQ(Screen->PixelsPerInch(), 96);

    // Starts from a cursor other than the default, so that restoring the previous cursor differs
    // from merely resetting it.
    Screen->SetCursor(crIBeam);
    try {
        TScreenCursorGuard guard;
        EXPECT_EQ(Screen->Cursor(), crHourGlass);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // Leaves the block by an exception, so only the guard's destructor can put the cursor
        // back.
        throw Exception(QStringLiteral("failed"));
    } catch (const Exception &) {
    }
    EXPECT_EQ(Screen->Cursor(), crIBeam);
    Screen->SetCursor(crDefault);
    // The default cursor means no override at all in Qt, not an arrow laid over the widgets' own
    // cursors.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    {
        TBusyCursor busy;
        EXPECT_EQ(Screen->Cursor(), crHourGlass);
    }
    EXPECT_EQ(Screen->Cursor(), crDefault);
}

TEST(Forms, ApplicationHandsErrorsToOnExceptionOrTheErrorBox)
{
    QStringList boxes;
    // Collects the texts, since a real message box would block the test.
    Application->SetErrorBoxExecutor([&boxes](const QString &, const QString &text) { boxes.append(text); });
    HandleApplicationException(Exception(QStringLiteral("shown")));
    // An EAbort ends an operation silently, so it must not add a box.
    Application->HandleException(EAbort(QStringLiteral("silent")));
    EXPECT_EQ(boxes, QStringList{QStringLiteral("shown")});

    QStringList handled;
    // While a handler is set it takes the error in place of the box, which is why the number of
    // boxes stays at 1 below.
    Application->OnException = [&handled](QObject *, const Exception &error) { handled.append(error.Message()); };
    Application->HandleException(Exception(QStringLiteral("handled")));
    Application->OnException = nullptr;
    EXPECT_EQ(handled, QStringList{QStringLiteral("handled")});
    EXPECT_EQ(boxes.size(), 1);
}

TEST(Forms, HelpContextGoesThroughTheShellsHook)
{
    // With no hook installed, the request answers false.
    EXPECT_FALSE(Application->HelpContext(10));
    int shown = 0;
    Application->SetHelpHook([&shown](int context) {
        shown = context;
        return true;
    });
    EXPECT_TRUE(Application->HelpContext(42));
    EXPECT_EQ(shown, 42);
    Application->SetHelpHook({});
}

TEST(Forms, ParentFontFormsFollowTheApplicationsDefaultFont)
{
    std::unique_ptr<TForm> form(CreateForm<TForm>(nullptr));
    auto *label = new TLabel(form.get());
    label->SetParent(form.get());
    const int saved = Application->DefaultFont().Height();
    // A negative height is a size in pixels, so -15 becomes pixel size 15. Only the default font
    // is changed; the form and the label on it must follow by themselves.
    Application->DefaultFont().SetHeight(-15);
    EXPECT_EQ(form->font().pixelSize(), 15);
    EXPECT_EQ(label->font().pixelSize(), 15);
    EXPECT_EQ(label->Font().Height(), -15);
    Application->DefaultFont().SetHeight(saved);
}

TEST(Forms, ButtonClickRunsOnClickThenSetsTheFormsResult)
{
    std::unique_ptr<TDialogForm> form(CreateForm<TDialogForm>(nullptr));
    // No button result used here is -1, so a later mrNone proves that the handler ran.
    TModalResult seen = -1;
    form->Ok->OnClick = [&](QObject *sender) {
        EXPECT_EQ(sender, form->Ok);
        seen = form->ModalResult();
    };
    // The handler still sees mrNone because the form's result is set only after OnClick returns.
    form->Ok->Click();
    EXPECT_EQ(seen, mrNone);
    EXPECT_EQ(form->ModalResult(), mrOk);
    EXPECT_EQ(form->Ok->property("Caption").toString(), QStringLiteral("btOk"));
    EXPECT_EQ(form->Ok->property("ModalResult").toInt(), mrOk);
}

TEST(Forms, ConstraintsOfAFormAreItsWindowLimits)
{
    std::unique_ptr<TForm> form(CreateForm<TForm>(nullptr));
    form->SetConstraints({.MinWidth = 400});
    // The width of 300 is below the minimum, so it is raised to 400. Limits left at zero mean no
    // limit, hence Qt's own maximum for the height.
    form->SetBounds(0, 0, 300, 200);
    EXPECT_EQ(form->Width(), 400);
    EXPECT_EQ(form->minimumWidth(), 400);
    EXPECT_EQ(form->maximumHeight(), QWIDGETSIZE_MAX);
    form->setProperty("BorderStyle", int(bsDialog));
    EXPECT_EQ(form->BorderStyle(), bsDialog);
    // A number outside the enumeration is ignored, and the earlier style stays.
    form->setProperty("BorderStyle", 99);
    EXPECT_EQ(form->BorderStyle(), bsDialog);
}

TEST(Screen, TheMenuAndHintFontsReachQt)
{
    TFont saved;
    // Copies the font's values, so the shared menu font can be changed and later restored from
    // this copy.
    saved.Assign(Screen->MenuFont());
    Screen->MenuFont().SetHeight(-17);
    EXPECT_EQ(QApplication::font("QMenu").pixelSize(), 17);
    Screen->MenuFont().Assign(saved);
}
