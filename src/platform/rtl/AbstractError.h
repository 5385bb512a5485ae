#pragma once

// The error of a virtual operation that a class leaves to its descendants.

#include "Exceptions.h"

HV_DECLARE_EXCEPTION(EAbstractError, Exception)

// "Abstract Error".
QString SAbstractError();
// Raises EAbstractError with its standard text.
[[noreturn]] void RaiseAbstractError();
