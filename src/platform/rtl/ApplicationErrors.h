#pragma once

// Errors of object typecasts, and the application-wide handler of errors that no
// operation handles (the main window installs the error box). Code that must not let an
// error escape, such as a destructor, hands it to the handler.

#include "Exceptions.h"

#include <functional>

// "Invalid class typecast": an object asked to be of a class it is not.
HV_DECLARE_EXCEPTION(EInvalidCast, Exception)

using TApplicationExceptionHook = std::function<void(const Exception &error)>;
void SetApplicationExceptionHook(const TApplicationExceptionHook &hook);
const TApplicationExceptionHook &ApplicationExceptionHook();
// Hands the error to the installed handler; without one it is logged as critical.
void HandleApplicationException(const Exception &error) noexcept;
