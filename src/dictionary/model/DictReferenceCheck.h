#pragma once

// The check of an opened dictionary's references: a reference naming an object that the
// repository does not hold is told of, rather than shown empty and written back so.

#include "DictLoading.h"

// Each reference of the list's objects and of their parts that names an object the
// repository does not hold is warned of once, naming the holder's file, the attribute and
// the id.
void WarnMissingReferences(TVorantConnector *connector, const TDictObjectList &list);
