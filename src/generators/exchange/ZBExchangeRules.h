#pragma once

// What the exporters and importers share about their ini rules files: the file names the
// class that wrote it and the data it was written for, and one-character settings.

#include "ClassRegistry.h"

#include <QChar>
#include <QString>

class QObject;
class TCustomIniFile;

// Raises EReadError FILE_NON_COMPATIBILE unless [Component] ClassName is the component's
// class and the key idKey is empty or equals id (case ignored in both).
void CheckRulesWriter(const TCustomIniFile &ini, const QObject &component, const QString &idKey, const QString &id);
// The first character of the value, or the default when the key is missing or empty.
QChar ReadRuleChar(const TCustomIniFile &ini, const QString &section, const QString &key, QChar defaultValue);
// The registered class named by [Component] ClassName when it descends from base; raises
// EReadError FILE_NON_COMPATIBILE otherwise.
TClass RulesFileClass(const QString &fileName, TClass base);
