/*
 * Keeps a queue of answers and installs hooks that use it when the program shows a modal form.
 * AnswerNextModalForm appends, AnswerModalForm takes from the front, so forms are answered in the
 * order the answers were queued. File dialogs have no queue here: the default executor records a
 * failure and returns an empty answer.
 */
#include "FormTestSupport.h"

#include "Dialogs.h"
#include "FileDialogs.h"
#include "Forms.h"
#include "StdCtrls.h"

#include <QTest>

#include <gtest/gtest.h>

#include <deque>

namespace {

// A local static, so the queue exists at its first use whatever the order of static
// initialisation.
std::deque<std::function<void(TCustomForm &)>> &Answers()
{
    static std::deque<std::function<void(TCustomForm &)>> answers;
    return answers;
}

void AnswerModalForm(TCustomForm *form)
{
    if (Answers().empty()) {
        const auto *box = dynamic_cast<const TMessageForm *>(form);
        ADD_FAILURE() << "No answer for the modal form " << form->Name().toStdString()
                      << (box ? " saying: " + box->MessageLabel()->text().toStdString() : std::string());
        form->SetModalResult(mrCancel);
        return;
    }
    // Taken off the queue before it runs, because the action may itself open another modal form,
    // which then gets the next answer.
    const auto answer = std::move(Answers().front());
    Answers().pop_front();
    answer(*form);
}

TFileDialogAnswer AnswerUnexpectedFileDialog(const TFileDialogRequest &request)
{
    ADD_FAILURE() << "No answer for the file dialog " << request.Title.toStdString();
    return {};
}

// Every test that shows a modal form or a file dialog is answered, or fails and closes it
// unanswered: without the hook a window nobody answers would wait for ever.
class TModalAnswerEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        Application->OnModalFormShown = AnswerModalForm;
        SetFileDialogExecutor(AnswerUnexpectedFileDialog);
    }
};

// Registered during static initialisation, before the tests run; googletest owns the object and
// deletes it.
[[maybe_unused]] const ::testing::Environment *const modalAnswers =
    ::testing::AddGlobalTestEnvironment(new TModalAnswerEnvironment);

} // namespace

void AnswerNextModalForm(std::function<void(TCustomForm &Form)> action)
{
    // Puts the hook back in case a test replaced it.
    Application->OnModalFormShown = AnswerModalForm;
    Answers().push_back(std::move(action));
}

int PendingModalAnswers()
{
    return int(Answers().size());
}

void DiscardModalAnswers()
{
    Answers().clear();
}

bool ShowActive(TCustomForm &form)
{
    form.Show();
    form.activateWindow();
    return QTest::qWaitForWindowActive(&form);
}
