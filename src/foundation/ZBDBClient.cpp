/*
 * Keeps a client dataset in a text packet file of its own, or in memory with default records.
 * SetActive opens it and fills a memory table; ApplyUpdates and CloseCursor both lead to
 * SaveToFileAndReformat, which streams the packet, has ReformatPacketText sort and indent it, and
 * writes the file. SaveFDTableToFile gives a table's rows the same layout, without loading them
 * when it can. FileName is the shared switch: closing saves to it, so code that must not overwrite
 * the file blanks it first and puts it back later.
 */
#include "ZBDBClient.h"

#include "DBConsts.h"
#include "DataPacketValues.h"
#include "DateText.h"
#include "FDDataSet.h"
#include "FieldsBlob.h"
#include "FieldsDateTime.h"
#include "FieldsNumeric.h"
#include "FieldsText.h"
#include "FilePaths.h"
#include "FloatText.h"
#include "Format.h"
#include "FormatSettings.h"
#include "Streams.h"
#include "StringList.h"
#include "SysUtils.h"
#include "TextFiles.h"
#include "Variants.h"
#include "ZBCommonMessages.h"
#include "ZBDB.h"
#include "ZBFields.h"
#include "ZBStrUtils.h"
#include "ZBXMLUtils.h"
#include "ZBXXslUtils.h"

#include <QtDebug>

#include <algorithm>
#include <memory>
#include <span>

namespace {

const QString CRLF = QStringLiteral("\r\n");
constexpr char CRLFBytes[] = "\r\n";

constexpr TFieldType TextSortTypes[] = {ftString, ftDate, ftTime, ftDateTime, ftMemo, ftFmtMemo, ftFixedChar, ftWideString};
constexpr TFieldType NumberSortTypes[] = {ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency, ftBCD,
                                          ftAutoInc, ftLargeint, ftFMTBcd};

bool IsOneOf(TFieldType type, std::span<const TFieldType> types)
{
    return std::find(types.begin(), types.end(), type) != types.end();
}

// The leading blank lets the result follow the select attribute directly. A type in neither list
// gives an empty text, and XSLT then sorts as text by default.
QString SortDataType(TFieldType type)
{
    if (IsOneOf(type, TextSortTypes))
        return QStringLiteral(" data-type=\"text\"");
    if (IsOneOf(type, NumberSortTypes))
        return QStringLiteral(" data-type=\"number\"");
    return QString();
}

// The text as read line by line, each line followed by CR LF.
QString WithLineEnds(const QString &text)
{
    QString result = AdjustLineBreaks(text);
    if (!result.isEmpty() && !result.endsWith(CRLF))
        result += CRLF;
    return result;
}

TDateTime DefaultDateTimeValue(const TField *field, const QString &text)
{
    // A copy, so the process-wide settings stay as they are. The day comes first, as in
    // 31/12/2024. A date gets midnight added and a time gets a placeholder date, so that
    // StrToDateTime is given both parts.
    TFormatSettings settings = FormatSettings();
    settings.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    settings.DateSeparator = QLatin1Char('/');
    settings.TimeSeparator = QLatin1Char(':');
    switch (field->DataType()) {
    case ftDate: return StrToDateTime(text + QStringLiteral(" 00:00:00"), settings);
    case ftTime: return StrToDateTime(QStringLiteral("01/01/01 ") + text, settings);
    default: return StrToDateTime(text, settings);
    }
}

// Either separator stands for the decimals, whatever the locale.
double DefaultFloatValue(const QString &text)
{
    // Both "1,5" and "1.5" give 1.5. Grouping marks are therefore not possible: "1.234,5" turns
    // into "1.234.5", which is no number.
    QString number = text;
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    return StrToFloat(number, TFormatSettings::Invariant());
}

void SetDefaultValue(TField *field, const QString &text)
{
    // An empty text means null for dates only. A text field gets the empty text itself, and for an
    // integer field it reaches StrToInt and fails there, so a default line has to spell out its
    // numbers.
    if (qobject_cast<TStringField *>(field) || qobject_cast<TMemoField *>(field)) {
        field->SetAsString(text);
    } else if (qobject_cast<TIntegerField *>(field)) {
        field->SetAsInteger(StrToInt(text));
    } else if (qobject_cast<TBooleanField *>(field)) {
        field->SetAsBoolean(IsTrueText(text));
    } else if (qobject_cast<TFloatField *>(field)) {
        field->SetAsFloat(DefaultFloatValue(text));
    } else if (qobject_cast<TDateTimeField *>(field)) {
        if (text.isEmpty())
            field->Clear();
        else
            field->SetAsDateTime(DefaultDateTimeValue(field, text));
    } else {
        throw EDatabaseError(Format(ZBCommonMessages::TIPO_CAMPO_NON_SUPPORTATO(), {field->DisplayName()}));
    }
}

} // namespace

TZBClientDataSet::TZBClientDataSet(TComponent *owner)
    : TClientDataSet(owner), FDefaultRecords(std::make_unique<TStringList>())
{
}

TZBClientDataSet::~TZBClientDataSet()
{
    // Closed here, while this class's close still applies: the base class would write its
    // file unsorted.
    try {
        Close();
    } catch (const Exception &error) {
        // An exception leaving a destructor would end the program, so a failed save is only
        // logged.
        qWarning("%s", qPrintable(error.Message()));
    }
}

void TZBClientDataSet::SetDefaultRecords(const TStrings &lines)
{
    FDefaultRecords->Assign(lines);
    FAsMemTable = lines.Count() > 0;
}

QString TZBClientDataSet::ZBClassName() const
{
    return DataSetDisplayName(this);
}

void TZBClientDataSet::SetActive(bool value)
{
    // While an opening is under way, a nested SetActive(true) goes straight to the base class, so
    // creating the dataset cannot start a second creation and filling.
    if (!value || FOpening || Active()) {
        TClientDataSet::SetActive(value);
        return;
    }
    FOpening = true;
    // Clears the mark on every way out, exceptions included; a mark left set would make later
    // openings skip the default records.
    struct TOpeningMark
    {
        bool &Opening;
        ~TOpeningMark() { Opening = false; }
    } openingMark{FOpening};
    if (!FAsMemTable) {
        TClientDataSet::SetActive(true);
        return;
    }
    if (HasDataStore())
        TClientDataSet::SetActive(true);
    else
        CreateDataSet();
    DoDefaultRecords();
}

int TZBClientDataSet::ApplyUpdates(int MaxErrors)
{
    if (SaveToOwnFile())
        return 0;
    return TClientDataSet::ApplyUpdates(MaxErrors);
}

bool TZBClientDataSet::SaveToOwnFile()
{
    // The handler runs before the tests, so it may still change the file name or the format, and
    // it runs even when nothing is saved in the end.
    if (BeforeSaveReformatXML)
        BeforeSaveReformatXML(this);
    if (!ProviderName().isEmpty() || FileName().isEmpty())
        return false;
    // Pending changes are merged first, because ReformatPacketText leaves a packet with a change
    // log unsorted.
    if (Active())
        MergeChangeLog();
    // The extension decides, in upper or lower case. With another one nothing is written: the call
    // with dfBinary throws, so ApplyUpdates fails instead of answering 0.
    if (ExtractFileExt(FileName()).compare(QLatin1String(".xml"), Qt::CaseInsensitive) == 0)
        SaveToFileAndReformat(FDataPacketFormat);
    else
        CheckTextFormat(dfBinary);
    return true;
}

void TZBClientDataSet::CheckTextFormat(TDataPacketFormat format) const
{
    if (format == dfBinary)
        throw EDatabaseError(SBinaryPacketNotSupported().arg(FileName()));
}

void TZBClientDataSet::ResetFieldsAndIndexes()
{
    FieldDefs().Clear();
    IndexDefs().Clear();
    SetIndexFieldNames(QString());
    SetIndexName(QString());
}

bool TZBClientDataSet::IndexExists(const QString &AIndexName) const
{
    return GetIndexNames().contains(AIndexName, Qt::CaseInsensitive);
}

QVariant TZBClientDataSet::GetIndexFieldValues(TFieldValueType ValueType) const
{
    if (IndexFieldNames().isEmpty())
        return Null();
    const auto valueOf = [ValueType](const TField *field) {
        switch (ValueType) {
        case fvOld: return field->OldValue();
        case fvNew: return field->NewValue();
        default: return field->AsVariant();
        }
    };
    const QList<TField *> fields = GetFieldList(IndexFieldNames());
    // One field gives the bare value, several an array in index order, the shape Locate takes for
    // its key values.
    if (fields.size() == 1)
        return valueOf(fields.first());
    QVariantList values;
    for (const TField *field : fields)
        values << valueOf(field);
    return VarArrayOf(values);
}

void TZBClientDataSet::SaveToFileAndReformat(TDataPacketFormat Format)
{
    // The format is checked before anything is built. The changed flag is cleared last, so a
    // failed write leaves it as it was and a later close can try again.
    CheckTextFormat(Format);
    TMemoryStream packet;
    SaveToStream(packet, Format);
    const QString text = ReformatPacketText(QString::fromUtf8(packet.Bytes()), Format);
    WriteFileBytes(FileName(), text.toUtf8());
    SetDataChanged(false);
}

QString TZBClientDataSet::ReformatPacketText(const QString &PacketText, TDataPacketFormat Format) const
{
    QString text = WithLineEnds(PacketText);
    // A packet with a change log keeps its row order, because the log refers to rows by their
    // number and moving them would break it.
    if (!IndexFieldNames().isEmpty() && Format == dfXMLUTF8 && !text.contains(QLatin1String("PARAMS CHANGE_LOG"))) {
        const TXslRendering fallback;
        const TXslRendering *rendering = GlobalXslRendering() ? GlobalXslRendering() : &fallback;
        text = WithLineEnds(rendering->ApplyXslToXml(text, SortStylesheet(), xoXML));
    }
    return PrettyPrintXML(text, 2);
}

QString TZBClientDataSet::SortStylesheet() const
{
    QString sortLines;
    // The order of the names is the order of the sort keys: "City;Age" sorts by City and uses Age
    // among equal cities. Unknown names are passed over, and so are nested datasets, whose rows
    // are not an attribute of the row.
    for (const QString &name : IndexFieldNames().split(QLatin1Char(';'))) {
        const TField *field = FindField(name);
        // Only a name a packet can hold may stand after "@": anything else would change the stylesheet.
        if (!field || field->DataType() == ftDataSet || !IsPacketName(field->FieldName()))
            continue;
        sortLines += QStringLiteral("<xsl:sort select=\"@%1\"%2/>\r\n").arg(field->FieldName(), SortDataType(field->DataType()));
    }
    // An identity copy with one exception: the ROWDATA template outranks the "*" template by
    // XSLT's default priorities and puts out the rows in key order. The sort lines must stay first
    // inside the for-each, as XSLT demands; without any, the rows keep their order.
    const QStringList lines = {
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"),
        QStringLiteral("<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"),
        QStringLiteral("  <xsl:output method=\"xml\" version=\"1.0\" encoding=\"UTF-8\" indent=\"no\" standalone=\"yes\"/>"),
        QStringLiteral("  <xsl:template match=\"*\">"),
        QStringLiteral("    <xsl:copy>"),
        QStringLiteral("      <xsl:apply-templates select=\"@*|node()\"/>"),
        QStringLiteral("    </xsl:copy>"),
        QStringLiteral("  </xsl:template>"),
        QStringLiteral("  <xsl:template match=\"@*|text()|comment()|processing-instruction\">"),
        QStringLiteral("    <xsl:copy-of select=\".\"/>"),
        QStringLiteral("  </xsl:template>"),
        QStringLiteral("  <xsl:template match=\"ROWDATA\">"),
        QStringLiteral("    <xsl:copy>"),
        QStringLiteral("      <xsl:apply-templates select=\"@*\"/>"),
        QStringLiteral("      <xsl:for-each select=\"ROW\">"),
        sortLines + QStringLiteral("        <xsl:copy>"),
        QStringLiteral("          <xsl:apply-templates select=\"@*|node()\"/>"),
        QStringLiteral("        </xsl:copy>"),
        QStringLiteral("      </xsl:for-each>"),
        QStringLiteral("    </xsl:copy>"),
        QStringLiteral("  </xsl:template>"),
        QStringLiteral("</xsl:stylesheet>"),
    };
    return lines.join(CRLF);
}

void TZBClientDataSet::LoadFromFDTable(TFDTable *Table)
{
    // Closing comes before the file name is dropped, so unsaved changes still go to the old file;
    // after that the table's rows cannot overwrite it.
    Close();
    SetFileName(QString());
    const bool wasActive = Table->Active();
    try {
        Table->Open();
        LoadFromDataSet(*Table);
    } catch (...) {
        if (!wasActive)
            Table->Close();
        throw;
    }
    if (!wasActive)
        Table->Close();
}

void TZBClientDataSet::SaveFDTableToFile(TFDTable *Table, TDataPacketFormat Format)
{
    CheckTextFormat(Format);
    const QString fileName = FileName();
    // Whatever the dataset held is let go, not saved over the file about to be written.
    SetFileName(QString());
    Close();
    SetFileName(fileName);
    if (!IndexFieldNames().isEmpty() || Table->Active()) {
        LoadFromFDTable(Table);
        // LoadFromFDTable has cleared the name again, and the save needs it. The Close that
        // follows writes nothing more, since the save has reset the changed flag and the file
        // exists.
        SetFileName(fileName);
        SaveToFileAndReformat(Format);
        Close();
        return;
    }
    // The packet is written on one line with every line break inside a value escaped, so
    // the layout alone makes the lines, as SaveToFileAndReformat does.
    TSafeFileWriter file(fileName);
    // Packet, layout and file form a chain in which each stage refers to the next, so the file
    // must be declared first and the packet writer last.
    TXmlIndentWriter layout(2, [&file](const QByteArray &bytes) { file.Write(bytes); });
    const TPacketOutput packetOutput = [&layout](const char *data, qsizetype size) { layout.Write(data, size); };
    std::unique_ptr<TDataPacketStreamWriter> packet;
    TDataFieldSlots fieldSlots;
    QVector<QVariant> picked;
    try {
        // The first function runs once the fields are known and makes the writer; the second
        // writes one row. Pick puts the row's packet values into one buffer that is reused for all
        // rows.
        Table->OpenForwardOnly(
            [&] {
                fieldSlots = PacketFieldsOf(*Table);
                packet = std::make_unique<TDataPacketStreamWriter>(fieldSlots.Fields, Format, packetOutput);
            },
            [&](const QVector<QVariant> &values) { packet->WriteRow(fieldSlots.Pick(values, picked)); });
        packet->Finish();
    } catch (...) {
        Table->Close();
        throw;
    }
    Table->Close();
    // Adds the final line end that WithLineEnds gives on the other route. The length 2 leaves out
    // the terminating zero of CRLFBytes.
    layout.Write(CRLFBytes, 2);
    layout.Finish();
    // Reached only when all went well; an exception before this leaves the old file in place.
    file.Commit();
}

void TZBClientDataSet::CloseCursor()
{
    const QString fileName = FileName();
    // Unchanged data is written too when the file is missing. Without a data store there is
    // nothing to write.
    if (!fileName.isEmpty() && HasDataStore() && (DataChanged() || !FileExists(fileName))) {
        try {
            SaveToFileAndReformat(FDataPacketFormat);
        } catch (...) {
            // The data stays open rather than being lost with the failed save.
            SetState(dsBrowse);
            throw;
        }
    }
    // Saved above: the base class must not write the file again, unsorted.
    SetFileName(QString());
    try {
        TClientDataSet::CloseCursor();
    } catch (...) {
        SetFileName(fileName);
        throw;
    }
    SetFileName(fileName);
}

void TZBClientDataSet::CreateFields()
{
    TClientDataSet::CreateFields();
    if (AfterCreateFields)
        AfterCreateFields(this);
}

void TZBClientDataSet::DataEvent(TDataEvent event, qintptr info)
{
    // The base class goes first, so OnFieldChange runs after its handling. For deFieldChange the
    // number carries the field's address, and zero means no particular field.
    TClientDataSet::DataEvent(event, info);
    if (event == deFieldChange && info)
        DoFieldChange(reinterpret_cast<TField *>(info));
}

TFieldClass TZBClientDataSet::GetFieldClass(TFieldType fieldType) const
{
    if (const TFieldClass fieldClass = ZBFieldClasses(fieldType))
        return fieldClass;
    return TClientDataSet::GetFieldClass(fieldType);
}

void TZBClientDataSet::DoDefaultRecords()
{
    // The handler may still replace the default lines, since they are read only afterwards.
    if (BeforeDefaultsRecords)
        BeforeDefaultsRecords(this);
    LoadDefaultRecords();
}

void TZBClientDataSet::DoFieldChange(TField *Field)
{
    if (OnFieldChange)
        OnFieldChange(Field);
}

void TZBClientDataSet::LoadDefaultRecords()
{
    // Rows already there are kept and nothing is added to them, so the defaults are not loaded
    // twice.
    if (FDefaultRecords->Count() == 0 || !IsEmpty())
        return;
    DisableControls();
    // Runs on success and failure alike, so DisableControls gets its EnableControls. First may
    // throw, and letting that out of a destructor would end the program.
    struct TControlsBack
    {
        TZBClientDataSet *DataSet;
        ~TControlsBack()
        {
            try {
                DataSet->First();
            } catch (const Exception &) {
                // The records stay as posted; only the cursor stays where it was.
            }
            DataSet->EnableControls();
        }
    } controlsBack{this};
    for (int i = 0; i < FDefaultRecords->Count(); ++i)
        AppendDefaultRecord(FDefaultRecords->Strings(i), i + 1);
}

void TZBClientDataSet::AppendDefaultRecord(const QString &line, int lineNumber)
{
    Append();
    try {
        // A bar cannot be escaped: "7|Red|" gives three values, the last one empty. The count has
        // to match the field definitions, while the loop also stops at the fields that exist.
        const QStringList values = line.split(QLatin1Char('|'));
        if (values.size() != FieldDefs().Count())
            throw EDatabaseError(Format(ZBCommonMessages::ERRORE_NUM_CAMPI_DEFAULTRECORDS(), {lineNumber, Name()}));
        for (int k = 0; k < values.size() && k < FieldCount(); ++k)
            SetDefaultValue(Fields()[k], values[k]);
        Post();
    } catch (...) {
        Cancel();
        throw;
    }
}
