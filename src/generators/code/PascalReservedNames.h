#pragma once

// The names an attribute cannot take in a generated unit. Its property is declared in the
// class, so inside the class's own methods it hides whatever else bears that name: a
// constant or routine the generated methods call without their unit's name ("True",
// "SameText"), a class they create ("TZBVorantString"), a method the class declares
// ("GetDisplayLabel"), or a word the compiler keeps for itself ("begin", "bitpacked").

#include <QString>

// Whether a property of this name would keep a generated unit from compiling (letter case
// ignored).
bool IsReservedPascalName(const QString &name);
