#pragma once

// The title of an error box, named after the kind of error, and the raising of the
// program's data and general errors.

#include "Exceptions.h"

#include <QString>

// The caption for an error of that class: the first rule whose text the class name holds
// (case-sensitive) wins; a fault of the program itself is captioned as unforeseen.
QString ErrorCaptionForClassName(const QString &className, bool isAccessViolation);
// The caption for the error's class, an EAccessViolation counting as a fault of the program.
QString ErrorCaptionForException(const Exception &error);
// Titles the application's error box with ErrorCaptionForException (start-up).
void InstallErrorCaptions();

// Raise EDatabaseError or Exception with the message, and the help context when not 0.
[[noreturn]] void RaiseDatabaseError(const QString &message, int helpContext = 0);
[[noreturn]] void RaiseGeneralError(const QString &message, int helpContext = 0);
