#pragma once

// The platform's field class per field type: what a dataset makes when it creates its
// fields from definitions, unless it chooses its own classes.

#include "Fields.h"

// nullptr for the types that have no field class (unknown, cursor, connection, parameters,
// stream, time stamp with offset, object).
TFieldClass DefaultFieldClass(TFieldType type);
