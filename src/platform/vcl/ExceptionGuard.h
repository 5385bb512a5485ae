#pragma once

// No error crosses Qt's event loop: what runs from an event, an action, a timer or the
// idle update runs inside a guard that hands an Exception to the application's handler
// (Application->HandleException), drops EAbort, and reports any other std::exception as
// an unexpected error (EAccessViolation).

#include "Exceptions.h"

#include <utility>

// A fault of the program itself: an error that no layer of the program raised, in C++ a
// std::exception that is no Exception.
HV_DECLARE_EXCEPTION(EAccessViolation, Exception)

// Call inside a catch block: hands the error being handled on as above.
void HandleCurrentException() noexcept;

// Runs the work inside the guard; answers whether it ended without an error.
template <typename Work>
bool Guarded(Work &&work) noexcept
{
    try {
        std::forward<Work>(work)();
        return true;
    } catch (...) {
        HandleCurrentException();
        return false;
    }
}
