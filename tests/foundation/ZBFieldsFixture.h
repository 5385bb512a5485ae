#pragma once

#include "ClientDataSet.h"
#include "ZBFields.h"

// A client dataset that builds its fields from definitions with the library's classes.
class TZBTestDataSet : public TClientDataSet
{
public:
    using TClientDataSet::TClientDataSet;

protected:
    TFieldClass GetFieldClass(TFieldType fieldType) const override { return ZBFieldClasses(fieldType); }
};
