#pragma once

// Parts of the dictionary benchmarks' tables.

#include "VorantConnector.h"
#include "VorantContainers.h"
#include "VorantRef.h"

// A new part added through the table's container (which takes it over), then filled: the
// writers of a part that belongs to its table see the table.
template <typename T, typename Fill>
void AddBenchPart(TVorantConnector *connector, TVorantContainer *container, Fill fill)
{
    TVorantRef<T> part = VorantCreate<T>(connector);
    container->Add(part.Get());
    fill(part.Detach());
}
