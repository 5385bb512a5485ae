#pragma once

// The persistent fields of the central data module's datasets, kept as data: the main
// window's controls and the translation files name them, so every dataset declares the
// same fields, in the same order, on every start.

#include "DataTypes.h"

#include <QStringView>

#include <span>

enum class TWorkbenchFieldKind { String, Integer, Boolean, Memo, Float, DateTime };

struct TWorkbenchFieldDecl
{
    const char *FieldName;     // as the dataset names it, dots included ("FldKind.Id")
    TWorkbenchFieldKind Kind;
    int Size;                  // characters of a string field; 0 = the field's default size
    const char *DisplayLabel;  // Italian caption (UTF-8); nullptr = none
    const char *DisplayFormat; // nullptr = the kind's default; "" = no format
    const char *EditMask;      // nullptr = the kind's default; "" = no mask
    bool ReadOnly;
    TAlignment Alignment;      // taLeftJustify = the kind's default
};

struct TWorkbenchDataSetFields
{
    const char *DataSetName; // "tbTables", "tbFields", ...
    std::span<const TWorkbenchFieldDecl> Fields;
};

// Every dataset's declarations, in the module's creation order.
std::span<const TWorkbenchDataSetFields> WorkbenchFieldTables();

// The declarations of one dataset (case-sensitive name), or nullptr.
const TWorkbenchDataSetFields *FindWorkbenchFields(QStringView DataSetName);
