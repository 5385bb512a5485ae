#pragma once

#include "Exceptions.h"
#include "FormatSettings.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

// The original's Format: "%" [index ":"] ["-"] [width] ["." precision] type, with the
// types d u e f g n m p s x; "*" takes index, width or precision from the arguments.
// A missing or mismatched argument raises EConvertError; surplus arguments are ignored.
QString Format(const QString &format, const QVariantList &args);
QString Format(const QString &format, const QVariantList &args, const TFormatSettings &settings);
