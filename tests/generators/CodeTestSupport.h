#pragma once

// Shared helpers of the source-code model's tests.

#include "VorantMetadata.h"

#include <QString>

// The text of a fixture unit of tests/fixtures/generators, decoded as the units are written.
QString CodeFixtureText(const QString &fileName);
// Every value of a class metadata and of its attributes, one per line: two texts are equal
// exactly when the metadata are.
QString ClassMetadataText(const TVorantClassMetadata *metadata);
