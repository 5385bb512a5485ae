#pragma once

// A sheet of an xlsx workbook read into a client dataset: one field per header cell, one
// record per row below it, each column typed by what its cells hold.

#include <QString>

class TClientDataSet;

// Replaces the dataset's fields and records with the sheet's. Field names are the header
// texts, an empty or repeated one "F" + the column number from 1. A column whose values are
// all date cells is ftDateTime, all numbers ftFloat, all Booleans ftBoolean, anything else
// ftWideString; empty and error cells are null, formulas give their cached value, and rows
// without any value are passed over. A missing sheet raises EDatabaseError before the
// dataset is touched; a file that is no workbook raises EXlsxError, and so does a sheet
// whose columns times records pass XlsxMaxSheetCells (4,194,304), naming the cell that
// passes it.
void LoadXlsxSheet(const QString &FileName, const QString &SheetName, TClientDataSet &DataSet);
