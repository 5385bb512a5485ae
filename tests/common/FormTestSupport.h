#pragma once

// Answers the program's modal forms in tests: each answer acts on the next form shown
// modally, from inside its loop once it shows (click a button, press a key, set
// ModalResult). A modal form with no answer waiting fails the test and closes with
// mrCancel, so that a test never hangs on a dialog.

#include <functional>

class TCustomForm;

void AnswerNextModalForm(std::function<void(TCustomForm &Form)> action);
// The answers no form has used yet.
int PendingModalAnswers();
// Drops the answers no form has used, so that none outlives the test that queued it.
void DiscardModalAnswers();

// Shows the form and makes it the active window, as a user's click would; answers whether
// it became active.
bool ShowActive(TCustomForm &form);
