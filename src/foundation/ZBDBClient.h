#pragma once

// The client dataset kept in an XML file of its own: saved as UTF-8 with its rows sorted
// by the current index fields and one element per line (so that files diff cleanly), saved
// by "apply updates", filled from default-record lines when it lives only in memory, and
// built from fields of the library's field family.

#include "ClientDataSet.h"
#include "Fields.h"

#include <QString>
#include <QVariant>

#include <memory>

class TFDTable;
class TStringList;
class TStrings;

enum TFieldValueType { fvCurrent, fvOld, fvNew };

class TZBClientDataSet : public TClientDataSet
{
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE SetActive STORED false)
    Q_PROPERTY(QString TableName READ TableName WRITE SetTableName)
    Q_PROPERTY(bool AsMemTable READ AsMemTable WRITE SetAsMemTable)
    Q_PROPERTY(QString ZBClassName READ ZBClassName)

public:
    Q_INVOKABLE explicit TZBClientDataSet(TComponent *owner = nullptr);
    ~TZBClientDataSet() override;

    QString TableName() const { return FTableName; }
    void SetTableName(const QString &name) { FTableName = name; }
    // Writing copies the lines; AsMemTable becomes whether there is at least one.
    const TStringList &DefaultRecords() const { return *FDefaultRecords; }
    void SetDefaultRecords(const TStrings &lines);
    bool AsMemTable() const { return FAsMemTable; }
    void SetAsMemTable(bool value) { FAsMemTable = value; }
    TDataPacketFormat DataPacketFormat() const { return FDataPacketFormat; }
    void SetDataPacketFormat(TDataPacketFormat format) { FDataPacketFormat = format; }
    QString ZBClassName() const;

    void SetActive(bool value) override;
    // Saves to the dataset's own file when it has one (answer 0); without a file the
    // dataset has nothing to apply the updates to.
    int ApplyUpdates(int MaxErrors) override;

    void ResetFieldsAndIndexes();
    bool IndexExists(const QString &AIndexName) const;
    // Null without index field names; one value, or an array of one per index field.
    QVariant GetIndexFieldValues(TFieldValueType ValueType) const;
    // Writes the dataset to FileName in the format, sorted and re-indented, in one write: a
    // failure leaves the old file whole. The binary format is refused.
    void SaveToFileAndReformat(TDataPacketFormat Format);
    // A packet text as the file would hold it: rows sorted by the index fields (XML UTF-8
    // without pending change log only), one element per line indented by two blanks, every
    // line ending CR LF.
    QString ReformatPacketText(const QString &PacketText, TDataPacketFormat Format) const;
    // Closes, forgets the file, and fills the dataset with the table's rows; the table is
    // closed again when it was not open before.
    void LoadFromFDTable(TFDTable *Table);
    // Writes the table's rows to FileName as LoadFromFDTable and SaveToFileAndReformat would,
    // byte for byte, in one write through a temporary file. A closed table is read forward
    // and written as its rows come, so memory stays that of one row; the rows of an open
    // table, or rows to sort by the index fields, are loaded first. The dataset is left
    // closed and the table as it was.
    void SaveFDTableToFile(TFDTable *Table, TDataPacketFormat Format);

    TDataSetNotifyEvent AfterCreateFields;
    TDataSetNotifyEvent BeforeDefaultsRecords;
    TDataSetNotifyEvent BeforeSaveReformatXML;
    TFieldNotifyEvent OnFieldChange;

protected:
    void CloseCursor() override;
    void CreateFields() override;
    void DataEvent(TDataEvent event, qintptr info) override;
    TFieldClass GetFieldClass(TFieldType fieldType) const override;
    virtual void DoDefaultRecords();
    virtual void DoFieldChange(TField *Field);

private:
    bool SaveToOwnFile();
    void LoadDefaultRecords();
    void AppendDefaultRecord(const QString &line, int lineNumber);
    QString SortStylesheet() const;
    void CheckTextFormat(TDataPacketFormat format) const;

    bool FOpening = false;
    QString FTableName;
    std::unique_ptr<TStringList> FDefaultRecords;
    bool FAsMemTable = false;
    TDataPacketFormat FDataPacketFormat = dfXMLUTF8;
};
