#pragma once

// Importers that fill any dataset from a file: the base copies the records of a source
// dataset through field mappings, constants, special values and events; the text importers
// read fixed-width or delimited files through field-definition lines into a client dataset
// of their own first, the XML importer reads a client-dataset packet. Each keeps its
// settings in an ini rules file naming the class that wrote it.

#include "Classes.h"
#include "ClientDataSet.h"
#include "DataSet.h"
#include "Exceptions.h"
#include "StringList.h"
#include "ZBClasses.h"
#include "ZBDB.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class TCustomIniFile;

using TImportAcceptRecordEvent = std::function<void(TDataSet *DataSet, bool &Accept, bool &Append)>;
// Field is the destination field the value is about to be assigned to.
using TImportGetFieldValue = std::function<void(TField *Field, QVariant &Value)>;
using TImportDatabaseErrorEvent = std::function<void(const Exception &E, int RecordNumber, bool &IgnoreError)>;
using TOnConvertSpecialValue = std::function<QVariant(const QString &ASpecialValue)>;

enum TTextFileImportType { tfiCSV, tfiTXT };

HV_DECLARE_EXCEPTION(TZBDBFromImportError, EDatabaseError)

// The field's name without line breaks and the characters "!", "(", ")", "=" and "\":
// what a source column is matched by.
QString ValidColumnName(const TField *Field);

class TZBDataSetFromCustomImport : public TComponent
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TZBDataSetFromCustomImport(TComponent *owner = nullptr);
    ~TZBDataSetFromCustomImport() override;

    TDataSet *Dataset() const { return m_dataSet; }
    void SetDataset(TDataSet *dataSet);
    QString InputFileName() const { return m_inputFileName; }
    void SetInputFileName(const QString &value) { m_inputFileName = value; }
    QString DefaultExt() const { return m_defaultExt; }
    void SetDefaultExt(const QString &value) { m_defaultExt = value; }
    TStringList &FieldMappings() { return m_fieldMappings; }
    void SetFieldMappings(const TStrings &value) { m_fieldMappings.Assign(value); }
    QString DestDataId() const { return m_destDataId; }
    void SetDestDataId(const QString &value) { m_destDataId = value; }
    // The source while an import runs, otherwise nullptr.
    TDataSet *SourceDataSet() const { return m_sourceDataSet; }

    TImportAcceptRecordEvent OnAcceptRecord;
    TZBDbIncludeFieldEvent OnAcceptField;
    TImportGetFieldValue OnGetFieldValue;
    TDataSetNotifyEvent AfterImportRecord;
    TImportDatabaseErrorEvent OnDatabaseError;
    TOnConvertSpecialValue OnConvertSpecialValue;

    virtual void WriteRules(TCustomIniFile &ini);
    virtual void ReadRules(TCustomIniFile &ini);
    virtual void ImportFile(const QString &fileName, const TZBProgressEvent &progress = {});
    virtual bool ValidField(TField *field) const;

    void ImportFileFromDataSet(TDataSet *source, const TZBProgressEvent &progress = {});
    void SaveIniRules(const QString &fileName);
    void LoadIniRules(const QString &fileName);
    // The registered importer class that wrote the rules file; EReadError when it names none.
    static TClass GetIniRulesClass(const QString &fileName);

protected:
    void Notification(TComponentCore *component, TOperation operation) override;
    // Raises ERR_NO_DATASET without a destination.
    void CheckDataset() const;
    // The input file as it exists on disk (found without regard to case); raises EInOutError
    // FILE_NOT_FOUND when there is none.
    QString ExistingInputFile() const;
    QVariant ConvertSpecialValue(const QString &specialValue) const;
    // Where a source field's value stands in the input, for the message of a value the
    // destination cannot take ("" says nothing more than field and record).
    virtual QString SourcePlace(TField *source) const;

private:
    struct TFieldSource;
    std::vector<TFieldSource> FieldSources(TDataSet *source) const;
    void ImportRecord(TDataSet *source, const std::vector<TFieldSource> &sources);
    void SetImportedValue(TDataSet *source, const TFieldSource &entry, const QVariant &value) const;
    void ImportRecords(TDataSet *source, const TZBProgressEvent &progress);

    TDataSet *m_dataSet = nullptr;
    TDataSet *m_sourceDataSet = nullptr;
    QString m_inputFileName;
    QString m_defaultExt;
    TStringList m_fieldMappings;
    QString m_destDataId;
};

using TZBDataSetFromCustomImportClass = TClass;

// Fixed-width text: each line cut into the fields by the sizes of the definitions.
class TZBDatasetFromText : public TZBDataSetFromCustomImport
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TZBDatasetFromText(TComponent *owner = nullptr);
    ~TZBDatasetFromText() override;

    TTextFileImportType ImportType() const { return m_importType; }
    void SetImportType(TTextFileImportType value) { m_importType = value; }
    QString FieldDefsFileName() const { return m_fieldDefsFileName; }
    // Loads the definitions from the file (found without regard to case), none when it is
    // missing; nothing happens when the name is unchanged.
    void SetFieldDefsFileName(const QString &value);
    const TStringList &FieldDefs() const { return m_fieldDefs; }
    void SetFieldDefs(const QStringList &lines);
    // The client dataset the file is read into.
    TClientDataSet &TextData() { return *m_textData; }

    void ImportFile(const QString &fileName, const TZBProgressEvent &progress = {}) override;

protected:
    // The default definitions file: the input with this extension.
    virtual QString DefaultFieldDefsExt() const;
    virtual void LoadTextData(const QString &fileName);
    QStringList FieldDefLines() const { return m_fieldDefs.ToStringList(); }

private:
    void RebuildTextData();

    TTextFileImportType m_importType = tfiCSV;
    QString m_fieldDefsFileName;
    TStringList m_fieldDefs;
    std::unique_ptr<TClientDataSet> m_textData;
};

// Delimited text: a header line, then one record per line split at the delimiter; with
// Quoted a value in quote characters keeps delimiters and doubled quotes.
class TZBDatasetFromCSV : public TZBDatasetFromText
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TZBDatasetFromCSV(TComponent *owner = nullptr);

    QChar Delimiter() const { return m_delimiter; }
    void SetDelimiter(QChar value) { m_delimiter = value; }
    bool Quoted() const { return m_quoted; }
    void SetQuoted(bool value) { m_quoted = value; }
    QChar Quotechar() const { return m_quotechar; }
    void SetQuotechar(QChar value) { m_quotechar = value; }

    void WriteRules(TCustomIniFile &ini) override;
    void ReadRules(TCustomIniFile &ini) override;

protected:
    QString DefaultFieldDefsExt() const override;
    void LoadTextData(const QString &fileName) override;

private:
    QChar m_delimiter = QLatin1Char(';');
    bool m_quoted = true;
    QChar m_quotechar = QLatin1Char('"');
};

// A client-dataset packet file, as the XML exporter writes it with AsClientDataSet.
class TZBDatasetFromXML : public TZBDataSetFromCustomImport
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TZBDatasetFromXML(TComponent *owner = nullptr);

    bool AsClientDataSet() const { return m_asClientDataSet; }
    void SetAsClientDataSet(bool value) { m_asClientDataSet = value; }
    bool IncludeHeader() const { return m_includeHeader; }
    void SetIncludeHeader(bool value) { m_includeHeader = value; }
    QString RootNodeName() const { return m_rootNodeName; }
    void SetRootNodeName(const QString &value);
    QString RecordNodeName() const { return m_recordNodeName; }
    void SetRecordNodeName(const QString &value);
    QString HeaderRootNodeName() const { return m_headerRootNodeName; }
    void SetHeaderRootNodeName(const QString &value);
    QString HeaderFieldNodeName() const { return m_headerFieldNodeName; }
    void SetHeaderFieldNodeName(const QString &value);
    QString HeaderChildDataSetNodeName() const { return m_headerChildDataSetNodeName; }
    void SetHeaderChildDataSetNodeName(const QString &value);

    // An empty name reads InputFileName.
    void ImportFile(const QString &fileName, const TZBProgressEvent &progress = {}) override;
    void WriteRules(TCustomIniFile &ini) override;
    void ReadRules(TCustomIniFile &ini) override;

private:
    bool m_asClientDataSet = true;
    bool m_includeHeader = false;
    QString m_rootNodeName = QStringLiteral("DataSet");
    QString m_recordNodeName = QStringLiteral("Record");
    QString m_headerRootNodeName = QStringLiteral("Header");
    QString m_headerFieldNodeName = QStringLiteral("Field");
    QString m_headerChildDataSetNodeName = QStringLiteral("ChildDataSet");
};

// Registers the three importers by name, so that a rules file can name its writer.
void ZBImportInitialize();
