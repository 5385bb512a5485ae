/*
 * Moves records from a source dataset into a destination dataset, posting them one at a time. An
 * ImportFile override checks the destination and the input file, loads a client dataset from the
 * file and hands it to ImportFileFromDataSet, which opens both sides, works out once where each
 * destination field gets its value, and walks the source to its end. Event handlers may refuse a
 * record, overrule the choice of fields, change a value or let the run go on after an error. The
 * destination dataset is borrowed, never owned. The WriteRules and ReadRules overrides call their
 * base first and then add a section of their own.
 */
#include "ZBImport.h"

#include "ClassRegistry.h"
#include "DateUtils.h"
#include "FilePaths.h"
#include "Format.h"
#include "IniFiles.h"
#include "Variants.h"
#include "ZBCommonMessages.h"
#include "ZBExchangeRules.h"
#include "ZBImportTextFile.h"
#include "ZBLibMessages.h"
#include "ZBStrUtils.h"

namespace {

// Section and key names are the stored format of the rules files: changing one makes ReadRules
// miss the value in files already saved and fall back to its default.
const QString SectionComponent = QStringLiteral("Component");
const QString SectionFile = QStringLiteral("File");
const QString SectionRules = QStringLiteral("ImportRules");
const QString SectionCSV = QStringLiteral("CSV");
const QString SectionXML = QStringLiteral("XML");
const QString KeyDestDataId = QStringLiteral("DestDataId");

// Source fields of a type not listed here are left out of the copy unless an OnAcceptField handler
// lets them in.
constexpr TFieldType ValidFieldTypes[] = {
    ftString, ftSmallint, ftInteger, ftWord,       ftBoolean,  ftFloat,    ftCurrency, ftBCD,       ftDate,   ftTime,
    ftDateTime, ftAutoInc, ftMemo,  ftFixedChar, ftWideString, ftLargeint, ftGuid,   ftTimeStamp, ftFMTBcd,
};

bool IsValidFieldType(TFieldType type)
{
    for (const TFieldType candidate : ValidFieldTypes) {
        if (candidate == type)
            return true;
    }
    return false;
}

[[noreturn]] void RaiseFileNotFound(const QString &fileName)
{
    throw EInOutError(Format(ZBLibMessages::FILE_NOT_FOUND(), {fileName}));
}

// Only the source field's name is cleaned, not the name searched for: a column "Net(EUR)" is found
// as "NetEUR". Case is ignored, the first match wins, and nullptr means there is no such column.
TField *FieldByColumnName(TDataSet *source, const QString &name)
{
    for (TField *field : source->Fields()) {
        if (ValidColumnName(field).compare(name, Qt::CaseInsensitive) == 0)
            return field;
    }
    return nullptr;
}

// Raises before the caller assigns, so a refused empty name leaves the property at its old value.
QString RequiredNodeName(const QString &value, const char *property)
{
    if (value.isEmpty())
        throw EPropertyError(Format(ZBCommonMessages::PROPERTY_REQUIRED(), {QString::fromLatin1(property)}));
    return value;
}

// Runs the cleanup when the scope ends, whether by return or by an exception.
template <typename Cleanup>
class TFinally
{
public:
    // Declare it before the steps it has to undo, since a throw from an earlier line would skip
    // the cleanup. Copying is disabled because a second object would run the cleanup twice.
    explicit TFinally(Cleanup cleanup) : m_cleanup(std::move(cleanup)) {}
    ~TFinally() { m_cleanup(); }
    TFinally(const TFinally &) = delete;
    TFinally &operator=(const TFinally &) = delete;

private:
    Cleanup m_cleanup;
};

// The import loop starts at the current record, so a dataset that is already open has to be moved
// back to its first one; a fresh Open stands there anyway.
void OpenOrFirst(TDataSet *dataSet)
{
    if (dataSet->Active())
        dataSet->First();
    else
        dataSet->Open();
}

// The state is tested because the failure may have come before Append or Edit took effect, or
// after Post, when there is no pending record to cancel.
void CancelEditing(TDataSet *dataSet)
{
    if (dataSet->State() == dsEdit || dataSet->State() == dsInsert)
        dataSet->Cancel();
}

bool IsDateTimeType(TFieldType type)
{
    return type == ftDate || type == ftTime || type == ftDateTime || type == ftTimeStamp;
}

// A date written as "YYYY-MM-DD", with " HH:MM:SS" when it has a time (as a sheet holds
// the dates its date system cannot count), whatever the locale's date format.
bool IsoDateTime(const QVariant &value, TDateTime &result)
{
    // Numbers and real date values are turned away here and take the normal assignment.
    if (value.typeId() != QMetaType::QString)
        return false;
    const QString text = value.toString().trimmed();
    // The length picks the form: 10 characters for "2024-03-05", 19 for "2024-03-05 14:30:00". Any
    // other length is not treated as an ISO date.
    if (text.size() != 10 && text.size() != 19)
        return false;
    const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    // A date alone counts as midnight. In the long form the time starts at index 11, after the
    // blank at index 10 that the next test insists on, so "2024-03-05T14:30:00" is refused.
    const QTime time = text.size() == 10 ? QTime(0, 0) : QTime::fromString(text.mid(11), QStringLiteral("HH:mm:ss"));
    if (!date.isValid() || !time.isValid() || (text.size() == 19 && text.at(10) != QLatin1Char(' ')))
        return false;
    result = EncodeDateTime(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second(), 0);
    return true;
}

} // namespace

QString ValidColumnName(const TField *Field)
{
    QString name = Field->FieldName();
    // "=" has to go because a mapping line is split at its first "=", so a column name holding one
    // could not be written there. Blanks stay in the name.
    for (const QChar removed : {u'\n', u'\r', u'!', u'(', u')', u'=', u'\\'})
        name.remove(removed);
    return name;
}

// ---------------------------------------------------------------------------------------
// The base

// Where one destination field takes its value from: a source field, a constant or a
// special value ("@GUID@", ...); none of them leaves the field as it is.
struct TZBDataSetFromCustomImport::TFieldSource
{
    // Dest is always set. At most one of Source, HasConstant and Special is filled, and the field
    // pointers belong to their datasets.
    TField *Dest = nullptr;
    TField *Source = nullptr;
    bool HasConstant = false;
    QString Constant;
    QString Special;
};

TZBDataSetFromCustomImport::TZBDataSetFromCustomImport(TComponent *owner) : TComponent(owner) {}

// Without this the dataset would keep a notification link to an importer that no longer exists.
TZBDataSetFromCustomImport::~TZBDataSetFromCustomImport()
{
    if (m_dataSet)
        m_dataSet->RemoveFreeNotification(this);
}

// The link to the old dataset is dropped before the new one is made, so that only the current
// destination reports its destruction to Notification.
void TZBDataSetFromCustomImport::SetDataset(TDataSet *dataSet)
{
    if (m_dataSet == dataSet)
        return;
    if (m_dataSet)
        m_dataSet->RemoveFreeNotification(this);
    m_dataSet = dataSet;
    if (m_dataSet)
        m_dataSet->FreeNotification(this);
}

// Clears the pointer when the destination is destroyed first; CheckDataset then raises instead of
// the import using a dead object.
void TZBDataSetFromCustomImport::Notification(TComponentCore *component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == m_dataSet)
        m_dataSet = nullptr;
}

// Applied to source fields, not destination ones: hiding a source field keeps it out of the import
// unless OnAcceptField overrules this.
bool TZBDataSetFromCustomImport::ValidField(TField *field) const
{
    return field->Visible() && IsValidFieldType(field->DataType());
}

void TZBDataSetFromCustomImport::CheckDataset() const
{
    if (!m_dataSet)
        throw TZBDBFromImportError(ZBCommonMessages::ERR_NO_DATASET());
}

// The path returned may differ in case from m_inputFileName, which stays as it was given and is
// also the name shown in the error.
QString TZBDataSetFromCustomImport::ExistingInputFile() const
{
    if (m_inputFileName.isEmpty())
        RaiseFileNotFound(m_inputFileName);
    const QString found = ResolvePathCase(m_inputFileName);
    if (!FileExists(found))
        RaiseFileNotFound(m_inputFileName);
    return found;
}

// Only checks and remembers the name; no record is copied here. The text importer calls it first
// and then loads and copies. An empty fileName keeps the one set before.
void TZBDataSetFromCustomImport::ImportFile(const QString &fileName, const TZBProgressEvent &progress)
{
    Q_UNUSED(progress);
    CheckDataset();
    if (!fileName.isEmpty())
        m_inputFileName = fileName;
    ExistingInputFile();
}

// The two built-in values are compared exactly, case included. Anything else goes to
// OnConvertSpecialValue, and without a handler the field is set to Null.
QVariant TZBDataSetFromCustomImport::ConvertSpecialValue(const QString &specialValue) const
{
    if (specialValue == QStringLiteral("@GUID@"))
        return NewGuidHex();
    if (specialValue == QStringLiteral("@CURRENT_TIMESTAMP@"))
        return VarFromDateTime(Now());
    return OnConvertSpecialValue ? OnConvertSpecialValue(specialValue) : Null();
}

// Returns one entry per destination field, in field order. Without mappings fields are paired by
// name; as soon as there is one mapping line, only mapped fields get a value and the others keep
// an empty entry.
std::vector<TZBDataSetFromCustomImport::TFieldSource> TZBDataSetFromCustomImport::FieldSources(TDataSet *source) const
{
    std::vector<TFieldSource> sources;
    for (TField *dest : m_dataSet->Fields()) {
        TFieldSource entry;
        entry.Dest = dest;
        if (m_fieldMappings.IsEmpty()) {
            entry.Source = FieldByColumnName(source, dest->FieldName());
            sources.push_back(entry);
            continue;
        }
        for (int i = 0; i < m_fieldMappings.Count(); ++i) {
            const QString line = m_fieldMappings.Strings(i);
            const int equals = int(line.indexOf(QLatin1Char('=')));
            // A line reads source=destination. Lines without "=" or with nothing before it are
            // skipped, and the first line naming the destination wins because of the break below.
            if (equals <= 0 || line.mid(equals + 1).compare(dest->FieldName(), Qt::CaseInsensitive) != 0)
                continue;
            const QString part = line.left(equals);
            const int quote = int(part.indexOf(QLatin1Char('"')));
            // The quote is tested before "@", so a quoted text may contain "@". For "IT"=Country
            // the left part has 4 characters with the quote at 0, and mid(1, 2) gives IT. The line
            // @GUID@=Id gives the special value @GUID@, and Code=ItemCode looks up the source
            // column Code.
            if (quote >= 0) {
                entry.HasConstant = true;
                entry.Constant = part.mid(quote + 1, part.size() - 2);
            } else if (part.contains(QLatin1Char('@'))) {
                entry.Special = part;
            } else {
                entry.Source = FieldByColumnName(source, part);
            }
            break;
        }
        sources.push_back(entry);
    }
    return sources;
}

// A failure anywhere in the record cancels it, so no half-filled record is ever posted.
void TZBDataSetFromCustomImport::ImportRecord(TDataSet *source, const std::vector<TFieldSource> &sources)
{
    // The handler runs outside the try block, so an exception from it ends the import without
    // OnDatabaseError being asked.
    bool accept = true;
    bool append = true;
    if (OnAcceptRecord)
        OnAcceptRecord(source, accept, append);
    if (!accept)
        return;
    try {
        // With append set to false the destination's current record is overwritten, so the
        // OnAcceptRecord handler must first have moved the destination to the record it means.
        if (append)
            m_dataSet->Append();
        else
            m_dataSet->Edit();
        for (const TFieldSource &entry : sources) {
            // The handler gets the default decision in take and may turn it either way. It is
            // asked only for entries with a source field; constants and special values are set
            // without it.
            bool take = entry.Source && ValidField(entry.Source);
            if (entry.Source && OnAcceptField)
                OnAcceptField(source, QString(), entry.Source, take);
            if (take) {
                QVariant value = entry.Source->Value();
                if (OnGetFieldValue)
                    OnGetFieldValue(entry.Dest, value);
                // The value may have been replaced by OnGetFieldValue just before, so the
                // handler's result is what gets converted and what an error message shows.
                SetImportedValue(source, entry, value);
            } else if (entry.HasConstant) {
                entry.Dest->SetAsString(entry.Constant);
            } else if (!entry.Special.isEmpty()) {
                entry.Dest->SetValue(ConvertSpecialValue(entry.Special));
            }
        }
        m_dataSet->Post();
        if (AfterImportRecord)
            AfterImportRecord(m_dataSet);
    } catch (const Exception &error) {
        // The pending record is cancelled before the handler is called, so the destination is out
        // of edit mode when it runs. If the handler sets ignore, the loop goes on with the next
        // source record; otherwise the same exception is thrown on.
        CancelEditing(m_dataSet);
        bool ignore = false;
        if (OnDatabaseError)
            OnDatabaseError(error, source->RecNo(), ignore);
        if (!ignore)
            throw;
    } catch (...) {
        // Exceptions of other types also cancel the record, but they cannot be ignored through
        // OnDatabaseError.
        CancelEditing(m_dataSet);
        throw;
    }
}

QString TZBDataSetFromCustomImport::SourcePlace(TField *) const
{
    return QString();
}

// Wraps a failed assignment in an error that names field, value and record. ImportRecord catches
// it, so OnDatabaseError receives this fuller message.
void TZBDataSetFromCustomImport::SetImportedValue(TDataSet *source, const TFieldSource &entry, const QVariant &value) const
{
    try {
        TDateTime moment;
        // ISO text is converted here for date and time fields, because a plain assignment could
        // read it by the locale's format. Text that does not parse falls through to SetValue.
        if (IsDateTimeType(entry.Dest->DataType()) && IsoDateTime(value, moment))
            entry.Dest->SetAsDateTime(moment);
        else
            entry.Dest->SetValue(value);
    } catch (const Exception &error) {
        const QString place = SourcePlace(entry.Source);
        throw TZBDBFromImportError(QStringLiteral("Error reading Field \"%1\" value: \"%2\" from record %3%4:")
                                       .arg(entry.Dest->FieldName(), VarToStr(value))
                                       .arg(source->RecNo())
                                       .arg(place.isEmpty() ? QString() : QStringLiteral(", ") + place)
                                   + QStringLiteral("\r\nError Message: \"%1\"").arg(error.Message()));
    }
}

void TZBDataSetFromCustomImport::ImportRecords(TDataSet *source, const TZBProgressEvent &progress)
{
    // Resolved once for the whole run: the entries hold field pointers, so the field lists of both
    // datasets must not be rebuilt while records are being copied.
    const std::vector<TFieldSource> sources = FieldSources(source);
    for (; !source->Eof(); source->Next()) {
        // Progress is reported before each record, and a false result stops the import with
        // ERR_BREAK. Records already posted stay in the destination.
        if (progress && !progress(ZBCommonMessages::IMPORTING_DATA(), 1))
            throw TZBDBFromImportError(ZBCommonMessages::ERR_BREAK());
        ImportRecord(source, sources);
    }
}

void TZBDataSetFromCustomImport::ImportFileFromDataSet(TDataSet *source, const TZBProgressEvent &progress)
{
    CheckDataset();
    // Both states are noted before anything is opened, so that the cleanup closes only what this
    // call opened.
    const bool destClosed = !m_dataSet->Active();
    const bool sourceClosed = !source->Active();
    TFinally restore([&] {
        m_sourceDataSet = nullptr;
        // m_dataSet is tested again because Notification clears it if the destination is destroyed
        // during the run.
        if (destClosed && m_dataSet)
            m_dataSet->Close();
        if (sourceClosed)
            source->Close();
        // The progress callback sees 0 at the start, 1 for each record and -1 at the end, the last
        // also after a failure or a break.
        if (progress)
            progress(ZBCommonMessages::IMPORTING_DATA(), -1);
    });
    OpenOrFirst(m_dataSet);
    OpenOrFirst(source);
    m_sourceDataSet = source;
    if (progress)
        progress(ZBCommonMessages::IMPORTING_DATA(), 0);
    ImportRecords(source, progress);
}

void TZBDataSetFromCustomImport::WriteRules(TCustomIniFile &ini)
{
    // metaObject() is virtual, so the name written is that of the actual importer class, which
    // GetIniRulesClass later reads back.
    ini.WriteString(SectionComponent, QStringLiteral("ClassName"), QString::fromLatin1(metaObject()->className()));
    ini.WriteString(SectionComponent, KeyDestDataId, m_destDataId);
    ini.WriteString(SectionFile, QStringLiteral("InputFileName"), m_inputFileName);
    ini.WriteString(SectionFile, QStringLiteral("DefaultExt"), m_defaultExt);
    // An ini value is a single line, so the mapping lines are joined: "A=X" and "B=Y" become
    // "A=X;B=Y". ReadRules turns each ";" back into a line break.
    ini.WriteString(SectionRules, QStringLiteral("FieldMappings"), m_fieldMappings.ToStringList().join(QLatin1Char(';')));
}

void TZBDataSetFromCustomImport::ReadRules(TCustomIniFile &ini)
{
    // Comes before the other reads, so if it throws, the file name, extension and mappings are
    // still the old ones.
    CheckRulesWriter(ini, *this, KeyDestDataId, m_destDataId);
    m_inputFileName = ini.ReadString(SectionFile, QStringLiteral("InputFileName"), QString());
    m_defaultExt = ini.ReadString(SectionFile, QStringLiteral("DefaultExt"), QString());
    QString mappings = ini.ReadString(SectionRules, QStringLiteral("FieldMappings"), QString());
    m_fieldMappings.SetText(mappings.replace(QLatin1Char(';'), QLatin1Char('\n')));
}

void TZBDataSetFromCustomImport::SaveIniRules(const QString &fileName)
{
    TMemIniFile ini(fileName);
    WriteRules(ini);
    // TMemIniFile keeps its changes in memory; without UpdateFile nothing would reach the disk.
    ini.UpdateFile();
}

void TZBDataSetFromCustomImport::LoadIniRules(const QString &fileName)
{
    TMemIniFile ini(fileName);
    ReadRules(ini);
}

TClass TZBDataSetFromCustomImport::GetIniRulesClass(const QString &fileName)
{
    return RulesFileClass(fileName, &TZBDataSetFromCustomImport::staticMetaObject);
}

// ---------------------------------------------------------------------------------------
// Fixed-width text

TZBDatasetFromText::TZBDatasetFromText(TComponent *owner)
    : TZBDataSetFromCustomImport(owner), m_textData(std::make_unique<TClientDataSet>())
{
}

TZBDatasetFromText::~TZBDatasetFromText() = default;

// The client dataset is closed before its field definitions are replaced, as they cannot change
// while it is open. With no definitions it stays closed, because a dataset without fields cannot
// be created.
void TZBDatasetFromText::RebuildTextData()
{
    m_textData->Close();
    BuildClientFieldDefs(FieldDefLines(), *m_textData);
    if (!m_fieldDefs.IsEmpty())
        m_textData->CreateDataSet();
}

void TZBDatasetFromText::SetFieldDefs(const QStringList &lines)
{
    m_fieldDefs.Assign(lines);
    RebuildTextData();
}

void TZBDatasetFromText::SetFieldDefsFileName(const QString &value)
{
    if (value == m_fieldDefsFileName)
        return;
    const QString found = ResolvePathCase(value);
    m_fieldDefs.Clear();
    if (!value.isEmpty() && FileExists(found))
        m_fieldDefs.LoadFromFile(found);
    RebuildTextData();
    // Set last: if loading or rebuilding throws, the old name stays, and a second call with the
    // same value is not skipped as unchanged. A missing file still gets its name stored, which the
    // error in ImportFile then shows.
    m_fieldDefsFileName = value;
}

QString TZBDatasetFromText::DefaultFieldDefsExt() const
{
    return QStringLiteral(".fielddefs.txt");
}

void TZBDatasetFromText::LoadTextData(const QString &fileName)
{
    LoadFixedTextFile(FieldDefLines(), fileName, *m_textData);
}

void TZBDatasetFromText::ImportFile(const QString &fileName, const TZBProgressEvent &progress)
{
    TZBDataSetFromCustomImport::ImportFile(fileName, progress);
    const QString input = ExistingInputFile();
    // Reached only with neither a definitions file nor definition lines set. For the input
    // data.txt the name becomes data.fielddefs.txt, or data.fielddefs.csv in the CSV importer,
    // which overrides the extension.
    if (m_fieldDefsFileName.isEmpty() && m_fieldDefs.IsEmpty())
        SetFieldDefsFileName(ChangeFileExt(InputFileName(), DefaultFieldDefsExt()));
    // Without definitions no line can be read: say which file was looked for.
    if (m_fieldDefs.IsEmpty())
        RaiseFileNotFound(m_fieldDefsFileName);
    // Set up before loading, so the client dataset is closed even when the load fails halfway.
    TFinally close([this] { m_textData->Close(); });
    LoadTextData(input);
    ImportFileFromDataSet(m_textData.get(), progress);
}

// ---------------------------------------------------------------------------------------
// Delimited text

TZBDatasetFromCSV::TZBDatasetFromCSV(TComponent *owner) : TZBDatasetFromText(owner)
{
    SetDefaultExt(QStringLiteral("*.txt"));
}

QString TZBDatasetFromCSV::DefaultFieldDefsExt() const
{
    return QStringLiteral(".fielddefs.csv");
}

void TZBDatasetFromCSV::LoadTextData(const QString &fileName)
{
    // A null QChar stands for no quote character, so with Quoted off the stored m_quotechar is
    // kept but not used.
    LoadDelimitedTextFile(FieldDefLines(), fileName, TextData(), QString(m_delimiter),
                          m_quoted ? m_quotechar : QChar());
}

void TZBDatasetFromCSV::WriteRules(TCustomIniFile &ini)
{
    TZBDatasetFromText::WriteRules(ini);
    ini.WriteString(SectionCSV, QStringLiteral("Delimiter"), QString(m_delimiter));
    ini.WriteBool(SectionCSV, QStringLiteral("Quoted"), m_quoted);
    ini.WriteString(SectionCSV, QStringLiteral("Quotechar"), QString(m_quotechar));
}

void TZBDatasetFromCSV::ReadRules(TCustomIniFile &ini)
{
    TZBDatasetFromText::ReadRules(ini);
    // The defaults repeat the member initialisers in the header; change them together, or a file
    // without these keys gives other settings than a new importer.
    m_delimiter = ReadRuleChar(ini, SectionCSV, QStringLiteral("Delimiter"), QLatin1Char(';'));
    m_quoted = ini.ReadBool(SectionCSV, QStringLiteral("Quoted"), true);
    m_quotechar = ReadRuleChar(ini, SectionCSV, QStringLiteral("Quotechar"), QLatin1Char('"'));
}

// ---------------------------------------------------------------------------------------
// XML

TZBDatasetFromXML::TZBDatasetFromXML(TComponent *owner) : TZBDataSetFromCustomImport(owner)
{
    SetDefaultExt(QStringLiteral("*.xml"));
}

void TZBDatasetFromXML::SetRootNodeName(const QString &value)
{
    m_rootNodeName = RequiredNodeName(value, "RootNodeName");
}

void TZBDatasetFromXML::SetRecordNodeName(const QString &value)
{
    m_recordNodeName = RequiredNodeName(value, "RecordNodeName");
}

void TZBDatasetFromXML::SetHeaderRootNodeName(const QString &value)
{
    m_headerRootNodeName = RequiredNodeName(value, "HeaderRootNodeName");
}

void TZBDatasetFromXML::SetHeaderFieldNodeName(const QString &value)
{
    m_headerFieldNodeName = RequiredNodeName(value, "HeaderFieldNodeName");
}

// Unlike the other node names this one may be empty.
void TZBDatasetFromXML::SetHeaderChildDataSetNodeName(const QString &value)
{
    m_headerChildDataSetNodeName = value;
}

void TZBDatasetFromXML::ImportFile(const QString &fileName, const TZBProgressEvent &progress)
{
    if (!m_asClientDataSet)
        throw EComponentError(QStringLiteral("TZBDatasetFromXML.ImportAsDataSet not yet implemented"));
    CheckDataset();
    if (!fileName.isEmpty())
        SetInputFileName(fileName);
    const QString input = ExistingInputFile();
    // Opening the destination here means ImportFileFromDataSet finds it active and leaves it open
    // at the end, whereas the text importers close a destination that was closed before.
    OpenOrFirst(Dataset());
    // A local dataset is enough, since the copy is finished before it goes out of scope.
    TClientDataSet source;
    source.LoadFromFile(input);
    ImportFileFromDataSet(&source, progress);
}

void TZBDatasetFromXML::WriteRules(TCustomIniFile &ini)
{
    TZBDataSetFromCustomImport::WriteRules(ini);
    ini.WriteBool(SectionXML, QStringLiteral("AsClientDataSet"), m_asClientDataSet);
    // The node names are written only when AsClientDataSet is off; ReadRules follows the same rule
    // and otherwise leaves the current names alone.
    if (m_asClientDataSet)
        return;
    ini.WriteString(SectionXML, QStringLiteral("RootNodeName"), m_rootNodeName);
    ini.WriteString(SectionXML, QStringLiteral("RecordNodeName"), m_recordNodeName);
    ini.WriteString(SectionXML, QStringLiteral("HeaderRootNodeName"), m_headerRootNodeName);
    ini.WriteString(SectionXML, QStringLiteral("HeaderFieldNodeName"), m_headerFieldNodeName);
    ini.WriteString(SectionXML, QStringLiteral("HeaderChildDataSetNodeName"), m_headerChildDataSetNodeName);
}

void TZBDatasetFromXML::ReadRules(TCustomIniFile &ini)
{
    TZBDataSetFromCustomImport::ReadRules(ini);
    m_asClientDataSet = ini.ReadBool(SectionXML, QStringLiteral("AsClientDataSet"), true);
    if (m_asClientDataSet)
        return;
    // Read through the setters, so an empty required name raises EPropertyError; names read before
    // it have already been taken over.
    SetRootNodeName(ini.ReadString(SectionXML, QStringLiteral("RootNodeName"), QStringLiteral("DataSet")));
    SetRecordNodeName(ini.ReadString(SectionXML, QStringLiteral("RecordNodeName"), QStringLiteral("Record")));
    SetHeaderRootNodeName(ini.ReadString(SectionXML, QStringLiteral("HeaderRootNodeName"), QStringLiteral("Header")));
    SetHeaderFieldNodeName(ini.ReadString(SectionXML, QStringLiteral("HeaderFieldNodeName"), QStringLiteral("Field")));
    SetHeaderChildDataSetNodeName(
        ini.ReadString(SectionXML, QStringLiteral("HeaderChildDataSetNodeName"), QStringLiteral("ChildDataSet")));
}

// Call this before resolving a rules file to its importer class. The base class is not registered;
// a new importer needs its own line here.
void ZBImportInitialize()
{
    RegisterClass<TZBDatasetFromText>();
    RegisterClass<TZBDatasetFromCSV>();
    RegisterClass<TZBDatasetFromXML>();
}
