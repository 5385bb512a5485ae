/*
 * Exports the records of a dataset to delimited text, fixed-width text or XML. Each ExportFile
 * override first runs the base version, which demands a dataset and settles the file name, then
 * walks the records through ForEachAcceptedRecord and hands the finished output to ReplaceTarget.
 * Event handlers can refuse fields or records and change values on the way. The settings travel
 * through ini rules files, where each class adds its own section to that of the base.
 */
#include "ZBExport.h"

#include "ClassRegistry.h"
#include "ClientDataSet.h"
#include "DataSet.h"
#include "DateUtils.h"
#include "FieldsNumeric.h"
#include "FilePaths.h"
#include "FloatText.h"
#include "FormatSettings.h"
#include "Format.h"
#include "GeneratedTextFile.h"
#include "IniFiles.h"
#include "TextFiles.h"
#include "ZBCommonMessages.h"
#include "ZBDB.h"
#include "ZBExchangeMessages.h"
#include "ZBExchangeRules.h"
#include "ZBStrUtils.h"
#include "ZBXMLUtils.h"

#include <cmath>

namespace {

const QString SectionGeneral = QStringLiteral("General");
const QString SectionComponent = QStringLiteral("Component");
const QString SectionFile = QStringLiteral("File");
const QString SectionRules = QStringLiteral("ExportRules");

// Types exported while the field is visible; memo types are kept apart because they also need
// m_exportMemoFields.
constexpr TFieldType ValidFieldTypes[] = {
    ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency, ftBCD, ftDate,
    ftTime, ftDateTime, ftAutoInc, ftFixedChar, ftWideString, ftLargeint, ftGuid, ftTimeStamp, ftFMTBcd,
};
constexpr TFieldType MemoFieldTypes[] = {ftMemo, ftFmtMemo, ftWideMemo};

template <size_t N>
bool TypeIn(TFieldType type, const TFieldType (&types)[N])
{
    for (const TFieldType candidate : types) {
        if (candidate == type)
            return true;
    }
    return false;
}

// A memo's display text is only its class word: the text itself is what a file wants.
QString ExportText(TField *field)
{
    // The choice rests on IsBlob, so all other fields keep their display format.
    return field->IsBlob() ? field->AsString() : field->DisplayText();
}

QString ApplyValueEvent(const TExportGetFieldValue &event, TField *field, const QString &text)
{
    if (!event)
        return text;
    // The handler may put any variant here; the file gets that variant's string form.
    QVariant value(text);
    event(field, value);
    return value.toString();
}

QString TwoDigits(int value)
{
    // Pads to at least two places, so 7 becomes "07".
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// A column's width comes from its field's type, whatever the value: a date-time at midnight
// keeps its time, so that the columns after it stay where the definitions say.
QString DateTimeText(TDateTime value, TFieldType type)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
    DecodeDate(value, year, month, day);
    DecodeTime(value, hour, minute, second, msec);
    const QString date = QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0')) + TwoDigits(month) + TwoDigits(day);
    const QString time = TwoDigits(hour) + QLatin1Char(':') + TwoDigits(minute) + QLatin1Char(':') + TwoDigits(second);
    // 5 March 2024 at 14:07:09 gives "20240305" for a date, "14:07:09" for a time and
    // "20240305-14:07:09" otherwise: 8, 8 and 17 characters, as FixedColumnWidth states.
    // Milliseconds are dropped.
    if (type == ftDate)
        return date;
    if (type == ftTime)
        return time;
    return date + QLatin1Char('-') + time;
}

// The width of a column whose text has no width of its own (every kind but texts).
int FixedColumnWidth(TField *field)
{
    // These widths must agree with the texts FixedWidthValue makes, because null values are
    // written as that many blanks.
    switch (field->DataType()) {
    case ftSmallint: case ftWord: return 5;
    case ftBoolean: return 1;
    case ftFloat: {
        // The precision is known only to this field class; other float fields fall back to 15.
        const auto *numeric = qobject_cast<TDoubleValueField *>(field);
        return numeric ? numeric->Precision() : 15;
    }
    case ftDate: case ftTime: return 8;
    case ftDateTime: case ftTimeStamp: return 17;
    case ftGuid: return 38;
    // Holds any 32-bit integer, as "-2147483648" has 11 characters. Longer integer or currency
    // texts are refused by PadLeft.
    default: return 11;
    }
}

[[noreturn]] void RaiseTooWide(TField *field, int recordNo, int width)
{
    throw TZBDBToExportError(
        Format(ZBExchangeMessages::ERR_VALUE_TOO_WIDE(), {field->FieldName(), recordNo, width}));
}

// The zeros go after a minus sign: "00000000-42" would read back as no number at all.
QString PadLeft(TField *field, int recordNo, const QString &text, int width)
{
    // Refusing is the only choice here: cutting digits would change the number, and a longer text
    // would shift the columns behind it.
    if (text.size() > width)
        RaiseTooWide(field, recordNo, width);
    // "-42" in a width of 11 becomes "-0000000042": the sign takes one place and the digits fill
    // the other ten.
    if (text.startsWith(QLatin1Char('-')))
        return QLatin1Char('-') + text.mid(1).rightJustified(width - 1, QLatin1Char('0'));
    return text.rightJustified(width, QLatin1Char('0'));
}

// The general form's text of a float without its exponent ("1.5E-9" as "0.0000000015"),
// moved by the digits themselves so that nothing is rounded again.
QString PlainFloatText(const QString &text, qsizetype exponentAt, QChar separator)
{
    QString mantissa = text.left(exponentAt);
    // For "1.5E-9" this is -9; the mantissa "1.5" has its point at 1 and the digits "15".
    const int exponent = text.mid(exponentAt + 1).toInt();
    QString sign;
    if (mantissa.startsWith(QLatin1Char('-')) || mantissa.startsWith(QLatin1Char('+'))) {
        // A minus is kept and a plus is dropped; without the sign, point counts digits only.
        sign = mantissa.startsWith(QLatin1Char('-')) ? QStringLiteral("-") : QString();
        mantissa.remove(0, 1);
    }
    qsizetype point = mantissa.indexOf(separator);
    // A mantissa without a separator has its point behind the last digit.
    if (point < 0)
        point = mantissa.size();
    const QString digits = QString(mantissa).remove(separator);
    const qsizetype newPoint = point + exponent;
    // "1.5E-9" moves the point to -8, giving "0", the separator, eight zeros and "15".
    if (newPoint <= 0)
        return sign + QLatin1Char('0') + separator + QString(-newPoint, QLatin1Char('0')) + digits;
    // "1.5E+3" moves the point to 4, behind both digits, so two zeros follow: "1500".
    if (newPoint >= digits.size())
        return sign + digits + QString(newPoint - digits.size(), QLatin1Char('0'));
    // The point lands between the digits: "1.25E1" becomes "12.5".
    return sign + digits.left(newPoint) + separator + digits.mid(newPoint);
}

// A float fills its column's width (the field's precision) with "0" only behind a decimal
// separator, added when missing: padding a whole number with zeros would multiply it. A
// value with an exponent is written plainly when that fits; otherwise the zeros go into
// its mantissa, never after the exponent.
QString FloatFixedText(TField *field, int recordNo)
{
    QString text = field->DisplayText();
    const int width = FixedColumnWidth(field);
    const QChar separator = FormatSettings().DecimalSeparator;
    QString exponent;
    const qsizetype exponentAt = text.indexOf(QLatin1Char('E'), 0, Qt::CaseInsensitive);
    if (exponentAt >= 0) {
        // In a width of 15, "1.5E-9" turns into "0.0000000015" with 12 characters and is used.
        // "1.5E-20" would need 23, so it keeps its exponent and ends as "1.500000000E-20".
        const QString plain = PlainFloatText(text, exponentAt, separator);
        if (plain.size() <= width) {
            text = plain;
        } else {
            exponent = text.mid(exponentAt);
            text.truncate(exponentAt);
        }
    }
    // Checked once the form is chosen, so the mantissa and exponent together must fit.
    if (text.size() + exponent.size() > width)
        RaiseTooWide(field, recordNo, width);
    // Added only while there is room: "42" in a width of 15 becomes "42." and then twelve zeros. A
    // whole number that fills the column stays as it is.
    if (!text.contains(separator) && text.size() + exponent.size() < width)
        text += separator;
    return text.leftJustified(width - exponent.size(), QLatin1Char('0')) + exponent;
}

} // namespace

// ---------------------------------------------------------------------------------------
// The base

TZBDataSetToCustomExport::TZBDataSetToCustomExport(TComponent *owner) : TComponent(owner) {}

TZBDataSetToCustomExport::~TZBDataSetToCustomExport() = default;

void TZBDataSetToCustomExport::SetAcceptFieldType(TAcceptFieldType value)
{
    m_acceptFieldType = value;
    // The list means nothing while all fields are accepted, so it is emptied rather than left to
    // come back with afOnlyAccepted.
    if (value == afAll)
        m_acceptedFields.Clear();
}

bool TZBDataSetToCustomExport::ValidField(TField *field) const
{
    // Visibility counts for the ordinary types only; memo fields depend on the export setting
    // alone.
    if (field->Visible() && TypeIn(field->DataType(), ValidFieldTypes))
        return true;
    return m_exportMemoFields && TypeIn(field->DataType(), MemoFieldTypes);
}

int TZBDataSetToCustomExport::AcceptedIndex(const QString &fieldName) const
{
    for (int i = 0; i < m_acceptedFields.Count(); ++i) {
        // The match goes by the attached field, because the list's own text also holds the display
        // label.
        const auto *listed = static_cast<TField *>(m_acceptedFields.Objects(i));
        if (listed && listed->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool TZBDataSetToCustomExport::AcceptedField(TField *field)
{
    bool accept = m_acceptFieldType == afAll || AcceptedIndex(field->FieldName()) >= 0;
    // The handler has the last word: it starts from the decision of the list and may turn it
    // either way.
    if (OnAcceptField)
        OnAcceptField(m_dataSet, QString(), field, accept);
    return accept;
}

void TZBDataSetToCustomExport::AcceptAllFields()
{
    m_acceptedFields.Clear();
    if (!m_dataSet)
        return;
    for (TField *field : m_dataSet->Fields()) {
        // Only fields that could be exported enter the list.
        if (ValidField(field))
            AddAcceptedField(field);
    }
}

void TZBDataSetToCustomExport::AddAcceptedField(TField *field)
{
    // The name check keeps a field from being listed twice. The text is name and label, such as
    // "ID - Number", while the field itself hangs on the entry.
    if (AcceptedIndex(field->FieldName()) < 0)
        m_acceptedFields.AddObject(field->FieldName() + QStringLiteral(" - ") + field->DisplayLabel(), field);
}

void TZBDataSetToCustomExport::RemoveAcceptedField(TField *field)
{
    const int index = AcceptedIndex(field->FieldName());
    if (index >= 0)
        m_acceptedFields.Delete(index);
}

void TZBDataSetToCustomExport::ResetAcceptedFields()
{
    m_acceptedFields.Clear();
}

void TZBDataSetToCustomExport::ExportFile(const QString &fileName, const TZBProgressEvent &progress)
{
    Q_UNUSED(progress);
    // Overrides call this method before anything else, so they can use DataSet() afterwards
    // without a check of their own.
    if (!m_dataSet)
        throw TZBDBToExportError(ZBCommonMessages::ERR_NO_DATASET());
    // An empty name keeps the output file name set earlier.
    if (!fileName.isEmpty())
        m_outputFileName = fileName;
}

void TZBDataSetToCustomExport::ForEachAcceptedRecord(const TZBProgressEvent &progress,
                                                     const std::function<void(int recordNo)> &write)
{
    // The walk starts at the first record either way; a dataset that is already open may stand
    // anywhere.
    if (!m_dataSet->Active())
        m_dataSet->Open();
    else
        m_dataSet->First();
    int recordNo = 0;
    while (!m_dataSet->Eof()) {
        // Counted before the record is accepted, so the number in an error message is the position
        // in the dataset, not in the file.
        ++recordNo;
        // A progress handler that returns false ends the export by an exception, before the caller
        // reaches ReplaceTarget.
        if (progress && !progress(ZBCommonMessages::EXPORTING_DATA(), 1))
            throw TZBDBToExportError(ZBCommonMessages::ERR_BREAK());
        bool accept = true;
        if (OnAcceptRecord)
            OnAcceptRecord(m_dataSet, accept);
        if (accept)
            write(recordNo);
        m_dataSet->Next();
    }
}

void TZBDataSetToCustomExport::ReplaceTarget(const QString &target, const std::function<void()> &write)
{
    try {
        write();
    } catch (const Exception &error) {
        // Only stream and file errors count as trouble with the target; other exceptions pass on
        // unchanged.
        const bool fileError = dynamic_cast<const EStreamError *>(&error) || dynamic_cast<const EInOutError *>(&error);
        // If the target exists, the failure is reported as a file that could not be replaced;
        // otherwise the original error says more.
        if (fileError && FileExists(target))
            throw EInOutError(Format(ZBCommonMessages::ERR_DELETE_FILE(), {target}));
        throw;
    }
}

void TZBDataSetToCustomExport::WriteRules(TCustomIniFile &ini)
{
    // Leaving the entry out loses nothing, since ReadRules takes an empty name for a missing one.
    if (!m_userName.isEmpty())
        ini.WriteString(SectionGeneral, QStringLiteral("UserName"), m_userName);
    // metaObject() is virtual, so the name written is that of the concrete exporter, which
    // CheckRulesWriter compares on loading.
    ini.WriteString(SectionComponent, QStringLiteral("ClassName"), QString::fromLatin1(metaObject()->className()));
    ini.WriteString(SectionComponent, QStringLiteral("SourceDataId"), m_sourceDataId);
    ini.WriteString(SectionFile, QStringLiteral("OutputFileName"), m_outputFileName);
    ini.WriteString(SectionFile, QStringLiteral("DefaultExt"), m_defaultExt);
    ini.WriteBool(SectionFile, QStringLiteral("ReplaceOutputFile"), m_replaceOutputfile);
    ini.WriteString(SectionRules, QStringLiteral("AcceptFieldType"),
                    m_acceptFieldType == afAll ? QStringLiteral("afAll") : QStringLiteral("afOnlyAccepted"));
    QString names;
    for (int i = 0; i < m_acceptedFields.Count(); ++i) {
        if (const auto *field = static_cast<TField *>(m_acceptedFields.Objects(i)))
            names += field->FieldName() + QLatin1Char(';');
    }
    ini.WriteString(SectionRules, QStringLiteral("AcceptedFields"), names);
    ini.WriteBool(SectionRules, QStringLiteral("ExportMemoFields"), m_exportMemoFields);
}

void TZBDataSetToCustomExport::CheckRulesFile(const TCustomIniFile &ini) const
{
    CheckRulesWriter(ini, *this, QStringLiteral("SourceDataId"), m_sourceDataId);
}

void TZBDataSetToCustomExport::ReadRules(TCustomIniFile &ini)
{
    // Runs before any setting is touched, so a file of another class or source leaves the object
    // as it was.
    CheckRulesFile(ini);
    m_userName = ini.ReadString(SectionGeneral, QStringLiteral("UserName"), QString());
    m_outputFileName = ini.ReadString(SectionFile, QStringLiteral("OutputFileName"), QString());
    m_defaultExt = ini.ReadString(SectionFile, QStringLiteral("DefaultExt"), QString());
    m_replaceOutputfile = ini.ReadBool(SectionFile, QStringLiteral("ReplaceOutputFile"), true);
    const QString type = ini.ReadString(SectionRules, QStringLiteral("AcceptFieldType"), QStringLiteral("afAll"));
    // Must precede the filling of the list below, because afAll empties it. Any text other than
    // "afAll" means afOnlyAccepted.
    SetAcceptFieldType(type == QStringLiteral("afAll") ? afAll : afOnlyAccepted);
    m_acceptedFields.Clear();
    const QString names = ini.ReadString(SectionRules, QStringLiteral("AcceptedFields"), QString());
    for (const QString &name : names.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // Names are resolved against the current dataset, so it must be set before the rules are
        // loaded; names it does not know are dropped.
        if (TField *field = m_dataSet ? m_dataSet->FindField(name) : nullptr)
            AddAcceptedField(field);
    }
    m_exportMemoFields = ini.ReadBool(SectionRules, QStringLiteral("ExportMemoFields"), false);
}

void TZBDataSetToCustomExport::SaveIniRules(const QString &fileName)
{
    TMemIniFile ini(fileName);
    WriteRules(ini);
    // TMemIniFile holds its entries in memory; without this call nothing would reach the disk.
    ini.UpdateFile();
}

void TZBDataSetToCustomExport::LoadIniRules(const QString &fileName)
{
    TMemIniFile ini(fileName);
    ReadRules(ini);
}

TClass TZBDataSetToCustomExport::GetIniRulesClass(const QString &fileName)
{
    // The bound is the common base class, so any registered exporter passes and other classes
    // raise.
    return RulesFileClass(fileName, &TZBDataSetToCustomExport::staticMetaObject);
}

// ---------------------------------------------------------------------------------------
// Delimited text

TZBDatasetToCSV::TZBDatasetToCSV(TComponent *owner) : TZBDataSetToCustomExport(owner)
{
    SetDefaultExt(QStringLiteral("*.txt"));
}

QString TZBDatasetToCSV::QuotedText(const QString &text) const
{
    if (!m_quoted)
        return text;
    QString inner = text;
    // A quote character inside the text is doubled so that it does not end the value: 5" becomes
    // "5""".
    inner.replace(m_quotechar, QString(2, m_quotechar));
    return m_quotechar + inner + m_quotechar;
}

QString TZBDatasetToCSV::HeaderLine(const QList<TField *> &fields)
{
    QStringList names;
    for (TField *field : fields) {
        QString name = field->FieldName();
        if (OnGetFieldName)
            OnGetFieldName(field, name);
        // Quoting follows the handler, so a changed name is quoted as well.
        names << QuotedText(name);
    }
    return names.join(m_delimiter);
}

// Quoted values keep delimiters and quote characters (the quoting protects them); the
// unquoted form cannot hold them, so they are dropped there.
QString TZBDatasetToCSV::RecordLine(const QList<TField *> &fields)
{
    QStringList values;
    for (TField *field : fields) {
        QString text = ExportText(field);
        if (!m_quoted) {
            text.remove(m_delimiter);
            text.remove(m_quotechar);
        }
        // Keeps a record on one line: a CR LF pair becomes one blank, while a lone LF simply
        // disappears.
        text.replace(QLatin1Char('\r'), QLatin1Char(' '));
        text.remove(QLatin1Char('\n'));
        // The handler sees the cleaned text, and its answer is quoted last.
        values << QuotedText(ApplyValueEvent(OnGetFieldValue, field, text));
    }
    return values.join(m_delimiter);
}

void TZBDatasetToCSV::ExportFile(const QString &fileName, const TZBProgressEvent &progress)
{
    TZBDataSetToCustomExport::ExportFile(fileName, progress);
    // Opened here already, because a dataset without persistent fields has its fields only while
    // it is open.
    if (!DataSet()->Active())
        DataSet()->Open();
    // Chosen once before the walk, so the heading and all records have the same columns in the
    // same order.
    QList<TField *> fields;
    for (TField *field : DataSet()->Fields()) {
        if (ValidField(field) && AcceptedField(field))
            fields << field;
    }
    TGeneratedTextFile file(OutputFileName());
    if (m_addFieldNames)
        file.WriteLn(HeaderLine(fields));
    ForEachAcceptedRecord(progress, [&](int) { file.WriteLn(RecordLine(fields)); });
    // Saving is the only step wrapped here; errors from reading the dataset are not mistaken for
    // file errors.
    ReplaceTarget(OutputFileName(), [&] { file.Save(); });
}

void TZBDatasetToCSV::WriteRules(TCustomIniFile &ini)
{
    TZBDataSetToCustomExport::WriteRules(ini);
    const QString section = QStringLiteral("CSV");
    ini.WriteString(section, QStringLiteral("Delimiter"), QString(m_delimiter));
    ini.WriteBool(section, QStringLiteral("Quoted"), m_quoted);
    ini.WriteString(section, QStringLiteral("Quotechar"), QString(m_quotechar));
    ini.WriteBool(section, QStringLiteral("AddFieldNames"), m_addFieldNames);
}

void TZBDatasetToCSV::ReadRules(TCustomIniFile &ini)
{
    // The base part checks who wrote the file and raises on a mismatch, before the delimiter and
    // quote settings change.
    TZBDataSetToCustomExport::ReadRules(ini);
    const QString section = QStringLiteral("CSV");
    m_delimiter = ReadRuleChar(ini, section, QStringLiteral("Delimiter"), QLatin1Char(';'));
    m_quoted = ini.ReadBool(section, QStringLiteral("Quoted"), true);
    m_quotechar = ReadRuleChar(ini, section, QStringLiteral("Quotechar"), QLatin1Char('"'));
    m_addFieldNames = ini.ReadBool(section, QStringLiteral("AddFieldNames"), true);
}

// ---------------------------------------------------------------------------------------
// Fixed-width text

TZBDatasetToText::TZBDatasetToText(TComponent *owner) : TZBDataSetToCustomExport(owner) {}

QString TZBDatasetToText::FixedWidthValue(TField *field, int recordNo)
{
    QString text;
    // Text columns take their width from DisplayWidth, so a null text can follow the normal path
    // below and come out as blanks.
    const bool isText = field->DataType() == ftString || field->DataType() == ftFixedChar
                        || field->DataType() == ftWideString;
    // Blanks are a number's, a date's or a flag's null: zeros would read back as a value.
    if (field->IsNull() && !isText)
        return ApplyValueEvent(OnGetFieldValue, field, QString(FixedColumnWidth(field), QLatin1Char(' ')));
    switch (field->DataType()) {
    case ftString:
    case ftFixedChar:
    case ftWideString: {
        text = field->DisplayText();
        const int width = field->DisplayWidth();
        // A longer text is refused instead of cut, as for numbers.
        if (text.size() > width)
            RaiseTooWide(field, recordNo, width);
        text = text.leftJustified(width, QLatin1Char(' '));
        break;
    }
    case ftSmallint:
    case ftWord:
    case ftInteger:
    case ftAutoInc:
    case ftLargeint:
        text = PadLeft(field, recordNo, field->DisplayText(), FixedColumnWidth(field));
        break;
    case ftBoolean:
        // One character, matching the width that a null flag fills with a blank.
        text = field->AsBoolean() ? QStringLiteral("1") : QStringLiteral("0");
        break;
    case ftFloat:
        text = FloatFixedText(field, recordNo);
        break;
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
        // CurrToStr gives plain digits, while the display text could carry a currency format.
        text = PadLeft(field, recordNo, CurrToStr(field->AsCurrency()), FixedColumnWidth(field));
        break;
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
        text = DateTimeText(field->AsDateTime(), field->DataType());
        break;
    case ftGuid:
        text = field->AsString();
        break;
    default:
        break;
    }
    // Each line break character becomes exactly one blank, so the padded width stays right;
    // removing characters, as the delimited export does, would shift the columns.
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // The handler's text goes into the line as it is, so a handler has to keep the column's width
    // itself.
    return ApplyValueEvent(OnGetFieldValue, field, text);
}

void TZBDatasetToText::ExportFile(const QString &fileName, const TZBProgressEvent &progress)
{
    TZBDataSetToCustomExport::ExportFile(fileName, progress);
    if (!DataSet()->Active())
        DataSet()->Open();
    QList<TField *> fields;
    for (TField *field : DataSet()->Fields()) {
        if (ValidField(field))
            fields << field;
    }
    TGeneratedTextFile file(OutputFileName());
    ForEachAcceptedRecord(progress, [&](int recordNo) {
        QString line;
        // Nothing is put between the columns; only their widths tell a reader where one ends.
        for (TField *field : fields)
            line += FixedWidthValue(field, recordNo);
        file.WriteLn(line);
    });
    ReplaceTarget(OutputFileName(), [&] { file.Save(); });
}

void TZBDatasetToText::WriteRules(TCustomIniFile &ini)
{
    TZBDataSetToCustomExport::WriteRules(ini);
    ini.WriteBool(QStringLiteral("TEXT"), QStringLiteral("AddFieldNames"), m_addFieldNames);
}

void TZBDatasetToText::ReadRules(TCustomIniFile &ini)
{
    TZBDataSetToCustomExport::ReadRules(ini);
    m_addFieldNames = ini.ReadBool(QStringLiteral("TEXT"), QStringLiteral("AddFieldNames"), true);
}

// ---------------------------------------------------------------------------------------
// XML

namespace {

QString RequiredNodeName(const QString &value, const char *property, bool makeValid)
{
    // The property's name goes into the message, so each setter passes its own.
    if (value.isEmpty())
        throw EPropertyError(Format(ZBCommonMessages::PROPERTY_REQUIRED(), {QString::fromLatin1(property)}));
    // With makeValid set, characters that do not suit a file name are replaced by "_"; otherwise
    // the name is kept as given.
    return makeValid ? MakeValidFileName(value, QLatin1Char('_'), false) : value;
}

} // namespace

TZBDatasetToXML::TZBDatasetToXML(TComponent *owner) : TZBDataSetToCustomExport(owner)
{
    SetDefaultExt(QStringLiteral("*.xml"));
}

void TZBDatasetToXML::SetRootNodeName(const QString &value)
{
    m_rootNodeName = RequiredNodeName(value, "RootNodeName", true);
}

void TZBDatasetToXML::SetRecordNodeName(const QString &value)
{
    m_recordNodeName = RequiredNodeName(value, "RecordNodeName", true);
}

void TZBDatasetToXML::SetHeaderRootNodeName(const QString &value)
{
    m_headerRootNodeName = RequiredNodeName(value, "HeaderRootNodeName", true);
}

void TZBDatasetToXML::SetHeaderFieldNodeName(const QString &value)
{
    m_headerFieldNodeName = RequiredNodeName(value, "HeaderFieldNodeName", false);
}

void TZBDatasetToXML::ExportFile(const QString &fileName, const TZBProgressEvent &progress)
{
    TZBDataSetToCustomExport::ExportFile(fileName, progress);
    // The base call has settled the output file name by now; both branches read it from
    // OutputFileName().
    if (m_asClientDataSet)
        ExportClientDataSet(progress);
    else
        ExportElements(progress);
}

void TZBDatasetToXML::ExportClientDataSet(const TZBProgressEvent &progress)
{
    if (!DataSet()->Active())
        DataSet()->Open();
    TClientDataSet copy;
    // The structure must be complete before CreateDataSet, and the records are copied into it
    // afterwards.
    for (TField *field : DataSet()->Fields())
        copy.FieldDefs().Add(field->FieldName(), field->DataType(), field->Size());
    copy.CreateDataSet();
    ForEachAcceptedRecord(progress, [&](int) { AppendRecordCopy(DataSet(), &copy); });
    // The encoding setting only selects the format here; SaveToFile writes the whole document.
    ReplaceTarget(OutputFileName(), [&] { copy.SaveToFile(OutputFileName(), m_utfEncoding ? dfXMLUTF8 : dfXML); });
}

// Without a declaration the text is still UTF-8: XML without one is read as UTF-8.
void TZBDatasetToXML::ExportElements(const TZBProgressEvent &progress)
{
    const QString folder = ExtractFilePath(OutputFileName());
    // A bare file name has no folder part, and then there is nothing to create.
    if (!folder.isEmpty())
        ForceDirectories(folder);
    // Adapts OnAcceptField to the shape the XML helpers call. Without a handler accept keeps the
    // value it came with.
    const TZBIncludeFieldEvent include = [this](TDataSet *, const QString &path, bool &accept, TField *field) {
        if (OnAcceptField)
            OnAcceptField(this, path, field, accept);
    };
    QString content;
    if (m_includeHeader) {
        // The header describes the fields, so the dataset has to be open before the record walk
        // would open it.
        if (!DataSet()->Active())
            DataSet()->Open();
        content += FieldsToXML(m_headerRootNodeName, m_headerFieldNodeName, m_headerChildDataSetNodeName,
                               DataSet()->Fields(), include);
    }
    // Other programs read these files: a value no XML reader could get back is refused.
    ForEachAcceptedRecord(progress, [&](int recordNo) {
        // The XML helper knows the field and the character but not the record, so the error is
        // raised anew with the record number.
        try {
            content += DataSetRecordToXML(m_recordNodeName, QString(), DataSet(), include, OnGetFieldValue);
        } catch (const EXMLCharacterError &error) {
            throw TZBDBToExportError(
                Format(ZBExchangeMessages::ERR_VALUE_NOT_XML(), {error.FieldName(), recordNo, error.CharacterText()}));
        }
    });
    // The root element wraps the header and the records together, so it can be made only after the
    // walk.
    QString text = XMLElement(m_rootNodeName, content);
    if (m_utfEncoding)
        text = XMLDeclaration(0) + QStringLiteral("\r\n") + text;
    // The whole text is encoded before the target is touched; only the writing runs inside
    // ReplaceTarget.
    const QByteArray bytes = text.toUtf8();
    ReplaceTarget(OutputFileName(), [&] { WriteFileBytes(OutputFileName(), bytes); });
}

void TZBDatasetToXML::WriteRules(TCustomIniFile &ini)
{
    TZBDataSetToCustomExport::WriteRules(ini);
    const QString section = QStringLiteral("XML");
    ini.WriteString(section, QStringLiteral("RootNodeName"), m_rootNodeName);
    ini.WriteString(section, QStringLiteral("RecordNodeName"), m_recordNodeName);
    ini.WriteBool(section, QStringLiteral("UTFEncoding"), m_utfEncoding);
    ini.WriteBool(section, QStringLiteral("AsClientDataSet"), m_asClientDataSet);
    // The client dataset form has no header, so its settings are left out and ReadRules puts
    // defaults in their place.
    if (m_asClientDataSet)
        return;
    ini.WriteBool(section, QStringLiteral("IncludeHeader"), m_includeHeader);
    ini.WriteString(section, QStringLiteral("HeaderRootNodeName"), m_headerRootNodeName);
    ini.WriteString(section, QStringLiteral("HeaderFieldNodeName"), m_headerFieldNodeName);
    ini.WriteString(section, QStringLiteral("HeaderChildDataSetNodeName"), m_headerChildDataSetNodeName);
}

void TZBDatasetToXML::ReadRules(TCustomIniFile &ini)
{
    TZBDataSetToCustomExport::ReadRules(ini);
    const QString section = QStringLiteral("XML");
    // Going through the setters means that an entry present but empty raises instead of leaving an
    // element without a name.
    SetRootNodeName(ini.ReadString(section, QStringLiteral("RootNodeName"), QStringLiteral("DataSet")));
    SetRecordNodeName(ini.ReadString(section, QStringLiteral("RecordNodeName"), QStringLiteral("Record")));
    m_utfEncoding = ini.ReadBool(section, QStringLiteral("UTFEncoding"), true);
    m_asClientDataSet = ini.ReadBool(section, QStringLiteral("AsClientDataSet"), false);
    if (m_asClientDataSet) {
        // The file holds no header entries in this form; resetting them keeps values from an
        // earlier load from surviving.
        m_includeHeader = false;
        m_headerRootNodeName = QStringLiteral("Header");
        m_headerFieldNodeName = QStringLiteral("Field");
        m_headerChildDataSetNodeName = QStringLiteral("ChildDataSet");
        return;
    }
    m_includeHeader = ini.ReadBool(section, QStringLiteral("IncludeHeader"), false);
    SetHeaderRootNodeName(ini.ReadString(section, QStringLiteral("HeaderRootNodeName"), QStringLiteral("Header")));
    SetHeaderFieldNodeName(ini.ReadString(section, QStringLiteral("HeaderFieldNodeName"), QStringLiteral("Field")));
    // Assigned without a setter, so this name, unlike the ones above, may be empty.
    m_headerChildDataSetNodeName =
        ini.ReadString(section, QStringLiteral("HeaderChildDataSetNodeName"), QStringLiteral("ChildDataSet"));
}

void ZBExportInitialize()
{
    // Registration lets GetIniRulesClass find an exporter by the class name in a rules file, so it
    // must come before the first such lookup.
    RegisterClass<TZBDatasetToCSV>();
    RegisterClass<TZBDatasetToText>();
    RegisterClass<TZBDatasetToXML>();
}
