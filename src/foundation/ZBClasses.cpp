/*
 * Turns dataset fields into text layout lines and parses such lines back into items, alongside
 * helpers that classify and size fields. BuildLines picks the caption, indent and position for
 * each field and hands them to AddLayoutInfo; RebuildItems then parses the lines into items.
 * FUpdating holds that parse back while many lines change, so that it runs once at the end.
 * AddLayoutInfo writes and the TZBLayoutInfo constructor reads the same positional format, so the
 * two must change together.
 */
#include "ZBClasses.h"

#include "AppInfo.h"
#include "DataSet.h"
#include "Fields.h"
#include "FieldsDateTime.h"
#include "FieldsObject.h"
#include "Format.h"
#include "SysUtils.h"
#include "TypInfo.h"
#include "ZBCommonMessages.h"
#include "ZBDbLib.h"
#include "ZBFields.h"
#include "ZBGraphicUtils.h"
#include "ZBStrUtils.h"

#include <cmath>

namespace {

// A name's index is cast to and from TZBXLabelPosition, so the order must match the enumerators.
// The names are also what the layout lines contain.
constexpr const char *LabelPositionNames[] = {
    "TopLeft",  "TopCenter",  "TopRight",   "BottomLeft", "BottomCenter", "BottomRight",
    "LeftTop",  "LeftMiddle", "LeftBottom", "RightTop",   "RightMiddle",  "RightBottom",
};

constexpr const char *AlignmentNames[] = {"LeftJustify", "RightJustify", "Center"};

[[noreturn]] void LayoutError()
{
    throw EPropertyError(ZBCommonMessages::ERRORE_DEFINIZIONE_CAMPO());
}

int WholeNumberPart(const QString &part)
{
    // Spaces around the number are dropped, so " 12 " gives 12, while an empty part raises.
    return StrToInt(Trim(part));
}

TZBXLabelPosition LabelPositionFromName(const QString &name)
{
    for (std::size_t i = 0; i < std::size(LabelPositionNames); ++i) {
        if (SameText(name, QLatin1String(LabelPositionNames[i])))
            return TZBXLabelPosition(i);
    }
    // An unknown name raises nothing and counts as top left.
    return lpTopLeft;
}

TAlignment AlignmentFromName(const QString &name)
{
    for (std::size_t i = 0; i < std::size(AlignmentNames); ++i) {
        if (SameText(name, QLatin1String(AlignmentNames[i])))
            return TAlignment(i);
    }
    // An unknown name reads as left, while a line with no alignment part keeps the item's initial
    // taRightJustify.
    return taLeftJustify;
}

bool IsTopPosition(TZBXLabelPosition position)
{
    // Relies on the order of the enumerators: the three top positions come first, followed by the
    // three bottom ones.
    return position <= lpTopRight;
}

bool IsTopOrBottomPosition(TZBXLabelPosition position)
{
    return position <= lpBottomRight;
}

// A part that would split the line, or an empty field name, cannot be read back.
void CheckWritableParts(const QString &fieldName, const QStringList &texts)
{
    if (fieldName.isEmpty())
        LayoutError();
    for (const QString &text : texts) {
        if (text.contains(QLatin1Char('|')))
            LayoutError();
    }
}

bool IsSkippedForLayout(const TField *field)
{
    const QString name = field->FieldName();
    // The plain name matches in any case, the dotted form only in this exact case.
    return qobject_cast<const TDataSetField *>(field) || field->DataType() == ftDataSet
        || SameText(name, QStringLiteral("UpdateTimeStamp")) || name.contains(QLatin1String(".UpdateTimeStamp"));
}

// Whether a field's line shows a caption, and how far it is indented.
void CaptionAndIndent(const QString &name, bool &showCaption, int &indent)
{
    showCaption = true;
    indent = 0;
    if (!name.contains(QLatin1Char('.')))
        return;
    if (EndsText(QStringLiteral(".Description"), name))
        showCaption = false;
    else if (!EndsText(QStringLiteral(".Id"), name))
        indent = 2;
    // Each dot beyond the first adds 2: "Order.Customer.Name" gets 2 + 2 * (2 - 1) = 4,
    // "Order.Customer.Id" gets 2 and "Customer.Id" stays at 0.
    if (showCaption)
        indent += 2 * (int(name.count(QLatin1Char('.'))) - 1);
}

// The top and left texts of a line after the previous one.
void PlaceLine(bool firstLine, bool showCaption, bool isBoolean, TZBXLabelPosition position, int captionWidth,
               QString &top, QString &left)
{
    const QString belowTop = isBoolean ? QStringLiteral("+0") : QStringLiteral("+1");
    if (firstLine) {
        top = IsTopPosition(position) ? belowTop : QStringLiteral("+0");
        left = IsTopPosition(position) ? QStringLiteral("0") : QString::number(captionWidth);
    } else if (showCaption) {
        top = IsTopOrBottomPosition(position) ? belowTop : QStringLiteral("+0");
        left = IsTopOrBottomPosition(position) ? QStringLiteral("0") : QString::number(captionWidth);
    } else {
        // A later line without a caption gets this pair of offsets whatever the label position or
        // caption width.
        top = QStringLiteral("-1");
        left = QStringLiteral("+1");
    }
}

// A nullptr Value stands for the version number text, filled in at run time. Only Value reaches
// the caller's list, so the order of the entries is what identifies them there.
struct TVersionString
{
    const char *Name;
    const char *Value;
};

// The version strings of the program's own file, fixed when it is built.
constexpr TVersionString ProgramVersionStrings[] = {
    {"OriginalFileName", "hvworkbench"},
    {"ProductName", "HVWorkbench"},
    {"InternalName", "HVWorkbench"},
    {"ProductVersion", nullptr},
    {"FileVersion", nullptr},
    {"FileDescription", "HVWorkbench 7.5 for Halverin"},
    {"CompanyName", "Corvane"},
    {"LegalCopyright", ""},
    {"LegalTradeMarks", ""},
    {"Comments", ""},
    {"CompanyURL", ""},
    {"ProductURL", ""},
    {"Email-Support", ""},
};

} // namespace

TZBLayoutInfo::TZBLayoutInfo(int index, const QString &line) : index(index)
{
    if (line.isEmpty())
        LayoutError();
    const QStringList parts = line.split(QLatin1Char('|'));
    if (parts.size() < 2 || parts.at(0).isEmpty())
        LayoutError();
    FieldName = parts.at(0);
    Width = WholeNumberPart(parts.at(1));
    // Stays -1 until a quoted part is met. Parts before the caption are told apart by their index,
    // parts after it by their distance from it, so top, left and height may be left out: in
    // A|30|"X"|LeftTop the caption is part 2 and the position part 3.
    qsizetype captionAt = -1;
    for (qsizetype i = 2; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        if (captionAt < 0) {
            if (part.startsWith(QLatin1Char('"'))) {
                Caption = part.mid(1, part.size() - 2);
                captionAt = i;
            } else if (i == 2) {
                Top = part;
            } else if (i == 3) {
                Left = part;
            } else if (i == 4) {
                Height = WholeNumberPart(part);
            } else {
                LayoutError();
            }
            continue;
        }
        // Parts that are absent keep the initial values of the class, and whatever follows the
        // alignment is ignored.
        const qsizetype afterCaption = i - captionAt;
        if (afterCaption == 1)
            CaptionPosition = LabelPositionFromName(part);
        else if (afterCaption == 2)
            CaptionWidth = WholeNumberPart(part);
        else if (afterCaption == 3)
            CaptionAlignment = AlignmentFromName(part);
        else
            break;
    }
}

TZBCustomLayout::TZBCustomLayout() = default;

TZBCustomLayout::~TZBCustomLayout() = default;

void TZBCustomLayout::Assign(const TStrings &source)
{
    // Keeps Changed from parsing during the copy. The flag has to drop on failure too, or later
    // changes would never be parsed.
    FUpdating = true;
    try {
        TStrings::Assign(source);
    } catch (...) {
        FUpdating = false;
        throw;
    }
    FUpdating = false;
    RebuildItems();
}

TZBLayoutInfo *TZBCustomLayout::GetLayoutItem(int index) const
{
    // The index is 0-based and counts items, not lines; empty lines have no item, so it can be
    // lower than the line's own index.
    return index >= 0 && index < ItemCount() ? FLayoutInfo.Items(index) : nullptr;
}

TZBLayoutInfo *TZBCustomLayout::GetLayoutInfo(const QString &fieldName) const
{
    // Searched from the end so that the later of two lines for one field wins.
    for (int i = ItemCount() - 1; i >= 0; --i) {
        if (AnsiSameText(FLayoutInfo.Items(i)->FieldName, fieldName))
            return FLayoutInfo.Items(i);
    }
    return nullptr;
}

void TZBCustomLayout::AddLayoutInfo(const QString &fieldName, const QString &top, const QString &left, int width,
                                    int height, const QString &caption, TZBXLabelPosition captionPosition,
                                    int captionWidth, TAlignment captionAlignment)
{
    // Checked before anything is added, so a rejected call leaves the lines unchanged.
    CheckWritableParts(fieldName, {top, left, caption});
    QString line = fieldName + QLatin1Char('|') + QString::number(width) + QLatin1Char('|') + top + QLatin1Char('|') + left;
    if (height != 0)
        line += QLatin1Char('|') + QString::number(height);
    line += QStringLiteral("|\"") + caption + QLatin1Char('"');
    // Trailing parts equal to an item's initial values are left out, but a later part forces the
    // earlier ones because they are read by position: an alignment needs the width, and the width
    // needs the position. Field A with width 30, top "+1", left "0", height 0, caption X and the
    // default arguments becomes A|30|+1|0|"X".
    const bool writeAlignment = captionAlignment != taRightJustify;
    const bool writeWidth = writeAlignment || captionWidth != -1;
    if (writeWidth || captionPosition != lpTopLeft)
        line += QLatin1Char('|') + LabelPositionName(captionPosition);
    if (writeWidth)
        line += QLatin1Char('|') + QString::number(captionWidth);
    if (writeAlignment)
        line += QLatin1Char('|') + AlignmentName(captionAlignment);
    Add(line);
}

void TZBCustomLayout::CreateLayoutFromDataSet(TDataSet *dataSet, TZBXLabelPosition labelPosition,
                                              const QString &captionPropertyName, TAlignment captionAlignment,
                                              int captionWidth)
{
    // Returns before anything is cleared, so existing lines survive a null dataset or one without
    // fields.
    if (!dataSet || dataSet->Fields().Count() == 0)
        return;
    QList<TField *> fields;
    for (TField *field : dataSet->Fields())
        fields << field;
    BuildLines(fields, labelPosition, captionPropertyName, captionAlignment, captionWidth);
}

void TZBCustomLayout::CreateLayoutFromFieldList(TDataSet *dataSet, const QString &fieldList, QChar delimiter,
                                                TZBXLabelPosition labelPosition, const QString &captionPropertyName,
                                                TAlignment captionAlignment, int captionWidth)
{
    if (!dataSet)
        return;
    TStringList names;
    names.Delimiter = delimiter;
    names.SetDelimitedText(fieldList);
    QList<TField *> fields;
    for (int i = 0; i < names.Count(); ++i) {
        // Names that match no field are dropped silently; if none matches, BuildLines still runs
        // and leaves the layout empty.
        if (TField *field = dataSet->Fields().FindField(names[i]))
            fields << field;
    }
    BuildLines(fields, labelPosition, captionPropertyName, captionAlignment, captionWidth);
}

void TZBCustomLayout::BuildLines(const QList<TField *> &fields, TZBXLabelPosition labelPosition,
                                 const QString &captionPropertyName, TAlignment captionAlignment, int captionWidth)
{
    // Without this, Clear and each added line would parse the whole list again.
    FUpdating = true;
    try {
        Clear();
        bool firstLine = true;
        for (TField *field : fields) {
            if (IsSkippedForLayout(field))
                continue;
            bool showCaption = true;
            int indent = 0;
            CaptionAndIndent(field->FieldName(), showCaption, indent);
            QString top;
            QString left;
            PlaceLine(firstLine, showCaption, field->DataType() == ftBoolean, labelPosition, captionWidth, top, left);
            // Reached only for fields that get a line, so a skipped field at the front does not
            // use up the first-line placement.
            firstLine = false;
            bool leftIsNumber = false;
            const int leftNumber = left.toInt(&leftIsNumber);
            // Only captioned lines have an indent, and their left is a plain number, so the offset
            // "+1" never becomes an absolute one. With side labels and a caption width of 20, a
            // later "Order.Customer.Name" moves from 20 to 24.
            if (indent != 0 && leftIsNumber && leftNumber >= 0)
                left = QString::number(leftNumber + indent);
            QString caption;
            int lineCaptionWidth = 0;
            if (IsTopOrBottomPosition(labelPosition) || showCaption) {
                // The line stores the property's name, not its text. A field whose named property
                // is missing or empty gets "DisplayLabel" instead.
                caption = GetPublishedStrProp(field, captionPropertyName).isEmpty() ? QStringLiteral("DisplayLabel")
                                                                                    : captionPropertyName;
                lineCaptionWidth = captionWidth;
            }
            AddLayoutInfo(field->FieldName(), top, left, -1, -1, caption, labelPosition, lineCaptionWidth,
                          captionAlignment);
        }
    } catch (...) {
        FUpdating = false;
        // Parses the lines added before the failure, so that the items match them when the
        // exception goes on to the caller.
        RebuildItems();
        throw;
    }
    FUpdating = false;
    RebuildItems();
}

void TZBCustomLayout::Changed()
{
    TStringList::Changed();
    // Inside an update block nothing is parsed, so the items lag behind the lines until Changed
    // runs with the count back at 0.
    if (!FUpdating && UpdateCount() == 0)
        RebuildItems();
}

void TZBCustomLayout::RebuildItems()
{
    // Frees the items, so pointers obtained from GetLayoutItem or GetLayoutInfo must not be kept
    // across a change of the lines.
    FLayoutInfo.Clear();
    int index = 0;
    for (int i = 0; i < Count(); ++i) {
        const QString line = Get(i);
        if (line.isEmpty())
            continue;
        // A malformed line raises here: items before it stay, and lines after it get none. Empty
        // lines are not numbered, so "A|5", "", "B|5" give the indexes 1 and 2.
        FLayoutInfo.Add(new TZBLayoutInfo(++index, line));
    }
}

QString LabelPositionName(TZBXLabelPosition position)
{
    // The value indexes the table unchecked, so it must be one of the enumerators.
    return QString::fromLatin1(LabelPositionNames[std::size_t(position)]);
}

QString AlignmentName(TAlignment alignment)
{
    return QString::fromLatin1(AlignmentNames[std::size_t(alignment)]);
}

bool IsIdField(const TField *field)
{
    const QString name = field->FieldName();
    return SameText(name, QStringLiteral("Id")) || EndsText(QStringLiteral(".Id"), name);
}

bool IsDescriptionField(const TField *field)
{
    // The dot is required: a field named just "Description" does not match.
    return EndsText(QStringLiteral(".Description"), field->FieldName());
}

TZBCharCase GetFieldCharCase(const TField *field)
{
    if (const TZBTextSettings *text = ZBTextSettingsOf(field))
        return text->CharCase();
    if (const TZBMemoSettings *memo = ZBMemoSettingsOf(field))
        return memo->CharCase();
    return ccNormal;
}

bool IsMultiLineField(const TField *field)
{
    if (field->IsBlob())
        return true;
    const TExtFieldType kind = GetExtFieldType(field);
    return kind == xftRadioGroup || kind == xftImageLink || kind == xftMultiValue;
}

bool IsDateField(const TField *field)
{
    return qobject_cast<const TDateTimeField *>(field) != nullptr;
}

bool IsPasswordField(const TField *field)
{
    return field && (SameText(field->FieldName(), QStringLiteral("password"))
                     || SameText(field->DisplayName(), QStringLiteral("password")));
}

int GetFieldDisplayWidth(const TField *field)
{
    if (!field)
        return 0;
    int width = field->DisplayWidth();
    int origin = 0;
    // An Origin of "40" replaces a DisplayWidth of 10, while one such as "T.NAME" fails to convert
    // and changes nothing.
    if (!field->Origin().isEmpty() && TryStrToInt(field->Origin(), origin))
        width = origin;
    return DefaultDisplayWidth(field->DataType(), width);
}

void GetFieldLayoutSize(const TField *field, int &width, int &height)
{
    width = 0;
    height = 0;
    if (!field)
        return;
    width = GetFieldDisplayWidth(field);
    if (IsMultiLineField(field)) {
        if (width == 0)
            width = 200;
        // Spreads the width over a box four times as wide as high with about the same area: 200
        // gives side 14, so 28 by 7. A negative width counts as 0 and ends as 1 by 1.
        const int side = int(std::sqrt(double(std::max(width, 0))));
        width = std::max(2 * side, 1);
        height = std::max(side / 2, 1);
        return;
    }
    height = 1;
    if (field->DataType() == ftDate)
        width -= 2;
    else if (field->DataType() == ftDateTime || field->DataType() == ftTime)
        width -= 1;
}

QString ColorToHexRGB(TColor color)
{
    return ColorToHexString(color);
}

TColor HexRGBToColor(const QString &text)
{
    return HexStringToColor(text);
}

QString GetPublishedStrProp(const QObject *instance, const QString &propertyName)
{
    if (!instance || propertyName.isEmpty())
        return QString();
    const TPropInfo prop = GetPropInfo(instance, propertyName);
    // Other kinds count as not found. A caller cannot tell a missing property from an empty one,
    // and BuildLines treats both alike.
    if (!prop || (prop.Kind() != tkUString && prop.Kind() != tkString && prop.Kind() != tkLString
                  && prop.Kind() != tkWString))
        return QString();
    return GetStrProp(instance, prop);
}

void SetPublishedStrProp(QObject *instance, const QString &propertyName, const QString &value)
{
    if (!instance || propertyName.isEmpty())
        return;
    const TPropInfo prop = GetPropInfo(instance, propertyName);
    // A missing, read-only or non-text property is passed over without an error.
    if (prop && prop.IsWritable()
        && (prop.Kind() == tkUString || prop.Kind() == tkString || prop.Kind() == tkLString || prop.Kind() == tkWString))
        SetStrProp(instance, prop, value);
}

void ReadFileVersionInfo(const QString &fileName, int &major, int &minor, int &release, int &build, TStrings *values)
{
    major = 0;
    minor = 0;
    release = 0;
    build = 0;
    // The numbers are already zero here, so another file returns zeros rather than the caller's
    // old values.
    if (!IsSameFile(fileName, ProgramFileName()))
        return;
    const TVersionInfo version = ProgramVersion();
    major = version.Major;
    minor = version.Minor;
    release = version.Release;
    build = version.Build;
    if (!values)
        return;
    const QString versionText = QStringLiteral("%1.%2.%3.%4").arg(major).arg(minor).arg(release).arg(build);
    for (const TVersionString &entry : ProgramVersionStrings)
        values->Add(entry.Value ? QString::fromLatin1(entry.Value) : versionText);
}
