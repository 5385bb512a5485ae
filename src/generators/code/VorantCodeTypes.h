#pragma once

// Enumerations and sets of the source-code model. They live in a meta-object namespace so
// that their names are known at run time: directives are read and written by those names.
// Values keep their order: the directives are written in it.

#include <QFlags>
#include <QObject>

namespace VorantCodeTypes {
Q_NAMESPACE

// How grave an error of the code reader is: the metadata block reader raises fatal ones.
enum TVorantCodeErrorSeverity { esWarning, esFatal };
Q_ENUM_NS(TVorantCodeErrorSeverity)

// The visibility of a class division and of its members.
enum TVorantCodeVisibility { viDefault, viPrivate, viProtected, viPublic, viPublished };
Q_ENUM_NS(TVorantCodeVisibility)

// The directives that may follow a routine header, each ended by ";".
enum TVorantCodeProcFlag {
    pfVirtual = 0x1,
    pfDynamic = 0x2,
    pfAbstract = 0x4,
    pfOverride = 0x8,
    pfReintroduce = 0x10,
    pfOverload = 0x20,
    pfStdCall = 0x40,
    pfSafeCall = 0x80,
    pfForward = 0x100,
};
Q_DECLARE_FLAGS(TVorantCodeProcFlags, TVorantCodeProcFlag)
Q_FLAG_NS(TVorantCodeProcFlags)

// What kind of routine a header declares besides procedure or function.
enum TVorantCodeProcOption { poClass = 0x1, poConstructor = 0x2, poDestructor = 0x4 };
Q_DECLARE_FLAGS(TVorantCodeProcOptions, TVorantCodeProcOption)
Q_FLAG_NS(TVorantCodeProcOptions)

// The words in front of a parameter.
enum TVorantCodeParameterOption { poConst = 0x1, poVar = 0x2, poOut = 0x4 };
Q_DECLARE_FLAGS(TVorantCodeParameterOptions, TVorantCodeParameterOption)
Q_FLAG_NS(TVorantCodeParameterOptions)

// What happened to a class that the unit modifier applies to a unit.
enum TVorantCodeChangeType { ctNew, ctEdit, ctDelete };
Q_ENUM_NS(TVorantCodeChangeType)

// The kind of source file a module was read from; the names are the header words.
enum TVorantCodeModuleType { mtProgram, mtUnit, mtLibrary };
Q_ENUM_NS(TVorantCodeModuleType)

// How much of a unit is read: the interface section only, or everything.
enum TVorantCodeScope { scInterface, scImplementation };
Q_ENUM_NS(TVorantCodeScope)

// The list methods an attribute of a container type gets in its class.
enum TVorantCodeContainerMethodType {
    mtAdd = 0x1,
    mtClear = 0x2,
    mtDelete = 0x4,
    mtIndexOf = 0x8,
    mtInsert = 0x10,
    mtRemove = 0x20,
};
Q_DECLARE_FLAGS(TVorantCodeContainerMethodTypes, TVorantCodeContainerMethodType)
Q_FLAG_NS(TVorantCodeContainerMethodTypes)

} // namespace VorantCodeTypes

Q_DECLARE_OPERATORS_FOR_FLAGS(VorantCodeTypes::TVorantCodeProcFlags)
Q_DECLARE_OPERATORS_FOR_FLAGS(VorantCodeTypes::TVorantCodeProcOptions)
Q_DECLARE_OPERATORS_FOR_FLAGS(VorantCodeTypes::TVorantCodeParameterOptions)
Q_DECLARE_OPERATORS_FOR_FLAGS(VorantCodeTypes::TVorantCodeContainerMethodTypes)

// The list method types in the order their methods are made.
inline constexpr VorantCodeTypes::TVorantCodeContainerMethodType VorantCodeContainerMethodTypes[] = {
    VorantCodeTypes::mtAdd,    VorantCodeTypes::mtClear,  VorantCodeTypes::mtDelete,
    VorantCodeTypes::mtIndexOf, VorantCodeTypes::mtInsert, VorantCodeTypes::mtRemove};

using VorantCodeTypes::TVorantCodeChangeType;
using VorantCodeTypes::TVorantCodeContainerMethodType;
using VorantCodeTypes::TVorantCodeContainerMethodTypes;
using VorantCodeTypes::TVorantCodeErrorSeverity;
using VorantCodeTypes::TVorantCodeModuleType;
using VorantCodeTypes::TVorantCodeScope;
using VorantCodeTypes::TVorantCodeParameterOption;
using VorantCodeTypes::TVorantCodeParameterOptions;
using VorantCodeTypes::TVorantCodeProcFlag;
using VorantCodeTypes::TVorantCodeProcFlags;
using VorantCodeTypes::TVorantCodeProcOption;
using VorantCodeTypes::TVorantCodeProcOptions;
using VorantCodeTypes::TVorantCodeVisibility;
using enum VorantCodeTypes::TVorantCodeChangeType;
using enum VorantCodeTypes::TVorantCodeContainerMethodType;
using enum VorantCodeTypes::TVorantCodeErrorSeverity;
using enum VorantCodeTypes::TVorantCodeModuleType;
using enum VorantCodeTypes::TVorantCodeScope;
using enum VorantCodeTypes::TVorantCodeParameterOption;
using enum VorantCodeTypes::TVorantCodeProcFlag;
using enum VorantCodeTypes::TVorantCodeProcOption;
using enum VorantCodeTypes::TVorantCodeVisibility;
