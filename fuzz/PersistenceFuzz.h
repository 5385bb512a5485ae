#pragma once

// What the targets of the two object stream forms share: the classes a stream may name,
// and the readers of one object and of the model.

#include "VorantClasses.h"

#include <QByteArray>

// The application, the framework's streaming classes and the model's classes, once.
void EnsurePersistenceClasses();
// One object record of any registered class, read into a new instance.
void ReadOneObject(const QByteArray &bytes, TVorantStreamFormat format);
void ReadModel(const QByteArray &bytes, TVorantStreamFormat format);
