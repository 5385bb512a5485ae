#pragma once

// The error of the framework's metadata units; their own errors derive from it.

#include "QFTypes.h"

HV_DECLARE_EXCEPTION(EBError, EQFError)
