#pragma once

// Enumerations of the persistence framework that published properties and stream forms
// name by their values ("atString", "sfXML"). They live in a meta-object namespace so
// that their names are known at run time; the names are usable without the namespace.

#include <QObject>

namespace VorantTypes {
Q_NAMESPACE

// The kind of a persistent attribute.
enum TVorantAttributeType {
    atUnknown,
    atInteger,
    atFloat,
    atCurrency,
    atBoolean,
    atString,
    atDateTime,
    atBlob,
    atMemo,
    atGraphic,
    atPart,
    atReference,
    atParts,
    atReferences,
    atDate,
    atTime,
    atEnum,
};
Q_ENUM_NS(TVorantAttributeType)

// The two forms of an object stream: the binary object stream and its XML text form.
enum TVorantStreamFormat { sfBinary, sfXML };
Q_ENUM_NS(TVorantStreamFormat)

} // namespace VorantTypes

using VorantTypes::TVorantAttributeType;
using VorantTypes::TVorantStreamFormat;
using enum VorantTypes::TVorantAttributeType;
using enum VorantTypes::TVorantStreamFormat;
