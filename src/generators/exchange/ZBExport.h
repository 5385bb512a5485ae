#pragma once

// Exporters that write the records of any dataset to a file: the base with the field
// selection, the events and the ini rules file, and the delimited, fixed-width and XML
// writers. Every export writes a temporary file in the target folder and renames it over
// the target only when complete: an error or an abort leaves the previous file as it was.

#include "Classes.h"
#include "Exceptions.h"
#include "StringList.h"
#include "ZBClasses.h"
#include "ZBDB.h"

#include <QString>
#include <QVariant>

#include <functional>

class TCustomIniFile;
class TDataSet;
class TField;

enum TAcceptFieldType { afAll, afOnlyAccepted };

using TExportAcceptRecordEvent = std::function<void(TDataSet *DataSet, bool &Accept)>;
using TExportGetFieldValue = std::function<void(TField *Field, QVariant &Value)>;
using TExportGetFieldName = std::function<void(TField *Field, QString &Value)>;

HV_DECLARE_EXCEPTION(TZBDBToExportError, EDatabaseError)

class TZBDataSetToCustomExport : public TComponent
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TZBDataSetToCustomExport(TComponent *owner = nullptr);
    ~TZBDataSetToCustomExport() override;

    TDataSet *DataSet() const { return m_dataSet; }
    void SetDataSet(TDataSet *dataSet) { m_dataSet = dataSet; }
    QString OutputFileName() const { return m_outputFileName; }
    void SetOutputFileName(const QString &value) { m_outputFileName = value; }
    QString DefaultExt() const { return m_defaultExt; }
    void SetDefaultExt(const QString &value) { m_defaultExt = value; }
    bool ReplaceOutputfile() const { return m_replaceOutputfile; }
    void SetReplaceOutputfile(bool value) { m_replaceOutputfile = value; }
    bool ExportMemoFields() const { return m_exportMemoFields; }
    void SetExportMemoFields(bool value) { m_exportMemoFields = value; }
    TAcceptFieldType AcceptFieldType() const { return m_acceptFieldType; }
    void SetAcceptFieldType(TAcceptFieldType value);
    TStringList &AcceptedFields() { return m_acceptedFields; }
    QString SourceDataId() const { return m_sourceDataId; }
    void SetSourceDataId(const QString &value) { m_sourceDataId = value; }
    QString UserName() const { return m_userName; }
    void SetUserName(const QString &value) { m_userName = value; }

    TExportAcceptRecordEvent OnAcceptRecord;
    TZBDbIncludeFieldEvent OnAcceptField;
    TExportGetFieldValue OnGetFieldValue;
    TExportGetFieldName OnGetFieldName;

    virtual void ExportFile(const QString &fileName, const TZBProgressEvent &progress = {});
    virtual void WriteRules(TCustomIniFile &ini);
    virtual void ReadRules(TCustomIniFile &ini);
    virtual bool ValidField(TField *field) const;
    virtual bool AcceptedField(TField *field);

    void AcceptAllFields();
    void AddAcceptedField(TField *field);
    void RemoveAcceptedField(TField *field);
    void ResetAcceptedFields();

    void SaveIniRules(const QString &fileName);
    void LoadIniRules(const QString &fileName);
    // The registered exporter class that wrote the rules file; EReadError when it names none.
    static TClass GetIniRulesClass(const QString &fileName);

protected:
    // Opens the dataset or moves to its first record, then calls write for each record that
    // the progress callback lets through and OnAcceptRecord accepts; the number is the
    // record's position from 1.
    void ForEachAcceptedRecord(const TZBProgressEvent &progress, const std::function<void(int recordNo)> &write);
    // Raises EReadError FILE_NON_COMPATIBILE when the rules were not written by this class
    // or for another SourceDataId.
    void CheckRulesFile(const TCustomIniFile &ini) const;
    // Runs the final write of the target, turning a target that cannot be replaced into
    // EInOutError ERR_DELETE_FILE.
    static void ReplaceTarget(const QString &target, const std::function<void()> &write);

private:
    int AcceptedIndex(const QString &fieldName) const;

    TDataSet *m_dataSet = nullptr;
    QString m_outputFileName;
    QString m_defaultExt;
    bool m_replaceOutputfile = true;
    bool m_exportMemoFields = false;
    TAcceptFieldType m_acceptFieldType = afAll;
    TStringList m_acceptedFields;
    QString m_sourceDataId;
    QString m_userName;
};

using TZBDataSetToCustomExportClass = TClass;

class TZBDatasetToCSV : public TZBDataSetToCustomExport
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TZBDatasetToCSV(TComponent *owner = nullptr);

    QChar Delimiter() const { return m_delimiter; }
    void SetDelimiter(QChar value) { m_delimiter = value; }
    bool Quoted() const { return m_quoted; }
    void SetQuoted(bool value) { m_quoted = value; }
    QChar Quotechar() const { return m_quotechar; }
    void SetQuotechar(QChar value) { m_quotechar = value; }
    bool AddFieldNames() const { return m_addFieldNames; }
    void SetAddFieldNames(bool value) { m_addFieldNames = value; }

    void ExportFile(const QString &fileName, const TZBProgressEvent &progress = {}) override;
    void WriteRules(TCustomIniFile &ini) override;
    void ReadRules(TCustomIniFile &ini) override;

private:
    QString QuotedText(const QString &text) const;
    QString HeaderLine(const QList<TField *> &fields);
    QString RecordLine(const QList<TField *> &fields);

    QChar m_delimiter = QLatin1Char(';');
    bool m_quoted = true;
    QChar m_quotechar = QLatin1Char('"');
    bool m_addFieldNames = true;
};

class TZBDatasetToText : public TZBDataSetToCustomExport
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TZBDatasetToText(TComponent *owner = nullptr);

    bool AddFieldNames() const { return m_addFieldNames; }
    void SetAddFieldNames(bool value) { m_addFieldNames = value; }

    void ExportFile(const QString &fileName, const TZBProgressEvent &progress = {}) override;
    void WriteRules(TCustomIniFile &ini) override;
    void ReadRules(TCustomIniFile &ini) override;

    // The fixed-width text of the field's current value; raises TZBDBToExportError when it
    // is longer than its column.
    QString FixedWidthValue(TField *field, int recordNo);

private:
    bool m_addFieldNames = false;
};

class TZBDatasetToXML : public TZBDataSetToCustomExport
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TZBDatasetToXML(TComponent *owner = nullptr);

    QString RootNodeName() const { return m_rootNodeName; }
    void SetRootNodeName(const QString &value);
    QString RecordNodeName() const { return m_recordNodeName; }
    void SetRecordNodeName(const QString &value);
    bool UTFEncoding() const { return m_utfEncoding; }
    void SetUTFEncoding(bool value) { m_utfEncoding = value; }
    bool IncludeHeader() const { return m_includeHeader; }
    void SetIncludeHeader(bool value) { m_includeHeader = value; }
    QString HeaderRootNodeName() const { return m_headerRootNodeName; }
    void SetHeaderRootNodeName(const QString &value);
    QString HeaderFieldNodeName() const { return m_headerFieldNodeName; }
    void SetHeaderFieldNodeName(const QString &value);
    QString HeaderChildDataSetNodeName() const { return m_headerChildDataSetNodeName; }
    void SetHeaderChildDataSetNodeName(const QString &value) { m_headerChildDataSetNodeName = value; }
    bool AsClientDataSet() const { return m_asClientDataSet; }
    void SetAsClientDataSet(bool value) { m_asClientDataSet = value; }

    void ExportFile(const QString &fileName, const TZBProgressEvent &progress = {}) override;
    void WriteRules(TCustomIniFile &ini) override;
    void ReadRules(TCustomIniFile &ini) override;

private:
    void ExportClientDataSet(const TZBProgressEvent &progress);
    void ExportElements(const TZBProgressEvent &progress);

    QString m_rootNodeName = QStringLiteral("DataSet");
    QString m_recordNodeName = QStringLiteral("Record");
    bool m_utfEncoding = true;
    bool m_includeHeader = false;
    QString m_headerRootNodeName = QStringLiteral("Header");
    QString m_headerFieldNodeName = QStringLiteral("Field");
    QString m_headerChildDataSetNodeName = QStringLiteral("ChildDataSet");
    bool m_asClientDataSet = false;
};

// Registers the three exporters by name, so that a rules file can name its writer.
void ZBExportInitialize();
