#pragma once

// Datasets whose fields are the library's field classes, as the windows declare them, so
// that the extended settings (editor kind, memo kind, colour flag) can be set per field.

#include "ClientDataSet.h"
#include "DataSource.h"
#include "Fields.h"
#include "ZBFields.h"

#include <gtest/gtest.h>

class TZBFieldDataSet : public TClientDataSet
{
public:
    using TClientDataSet::TClientDataSet;

    // Creates the fields of the definitions now, so that they can be set up (and lookup
    // fields added) before CreateDataSet.
    void CreateDefinedFields()
    {
        for (int i = 0; i < FieldDefs().Count(); ++i)
            FieldDefs().Items(i)->CreateField(this);
    }

    template <class T = TField>
    T *FieldAs(const QString &name) const
    {
        auto *field = qobject_cast<T *>(FindField(name));
        EXPECT_NE(field, nullptr) << name.toStdString();
        return field;
    }

protected:
    TFieldClass GetFieldClass(TFieldType fieldType) const override { return ZBFieldClasses(fieldType); }
};
