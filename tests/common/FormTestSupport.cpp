#include "FormTestSupport.h"

#include "Forms.h"

#include <QTest>

#include <gtest/gtest.h>

#include <deque>

namespace {

std::deque<std::function<void(TCustomForm &)>> &Answers()
{
    static std::deque<std::function<void(TCustomForm &)>> answers;
    return answers;
}

void AnswerModalForm(TCustomForm *form)
{
    if (Answers().empty()) {
        ADD_FAILURE() << "No answer for the modal form " << form->Name().toStdString();
        form->SetModalResult(mrCancel);
        return;
    }
    const auto answer = std::move(Answers().front());
    Answers().pop_front();
    answer(*form);
}

} // namespace

void AnswerNextModalForm(std::function<void(TCustomForm &Form)> action)
{
    Application->OnModalFormShown = AnswerModalForm;
    Answers().push_back(std::move(action));
}

int PendingModalAnswers()
{
    return int(Answers().size());
}

bool ShowActive(TCustomForm &form)
{
    form.Show();
    form.activateWindow();
    return QTest::qWaitForWindowActive(&form);
}
