#pragma once

// The platform's yes-or-no question to the user, such as the dataset delete action's
// "Delete record?". Every question of the platform goes through this one function, so that
// the program's message box and the tests can take it over.

#include <QString>

#include <functional>

// Answers true for Yes.
using TConfirmationHandler = std::function<bool(const QString &Text)>;

// Puts a handler in place of the plain question box; an empty one brings the box back.
void SetConfirmationHandler(TConfirmationHandler handler);
// Asks the question; true when the user answers Yes.
bool AskConfirmation(const QString &text);
