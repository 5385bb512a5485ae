#pragma once

// The program layer's lookup error and the helpers that raise the framework's error.

#include "VorantClasses.h"

#include <QString>
#include <QVariantList>

// An unknown model class, or a referenced object that does not exist.
HV_DECLARE_EXCEPTION(EZBLookupException, EVorantError)

[[noreturn]] void RaiseVorantError(const QString &message);
// Formats the text with the arguments (the run-time layer's Format), then raises it.
[[noreturn]] void RaiseVorantErrorFmt(const QString &format, const QVariantList &args);
