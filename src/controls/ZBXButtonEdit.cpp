/*
 * Draws a button inside an edit and turns its click into a file, folder or colour dialog, or a
 * calendar or clock popup, according to the edit's style. TButtonEditButton keeps the hover and
 * pressed state and reports clicks; ButtonClick in the edit then runs the application's handler
 * or, without one, OpenByStyle. The dialog helpers answer whether something was chosen and hand it
 * back in an output argument, while a popup's choice arrives through WritePopupValue. The plain
 * edit puts the result in its text, whereas the bound edit makes sure its dataset is editing or
 * inserting before it writes.
 */
#include "ZBXButtonEdit.h"

#include "ColorDialog.h"
#include "DateText.h"
#include "FZBCalendarView.h"
#include "FZBClock.h"
#include "FileDialogs.h"
#include "FieldsDateTime.h"
#include "FilePaths.h"
#include "ZBFields.h"
#include "ZBCommonMessages.h"
#include "ZBGraphicUtils.h"
#include "ZBStrUtils.h"
#include "ZBWin32.h"

#include <QApplication>
#include <QFileInfo>
#include <QStyle>
#include <QStyleOption>

namespace {

// Windows virtual-key codes, the numbering in which KeyDown hands over its keys.
constexpr quint16 VkBack = 0x08;
constexpr quint16 VkSpace = 0x20;
constexpr quint16 VkDown = 0x28;
constexpr quint16 VkDelete = 0x2E;

// The values double as indexes into the frames from LoadButtonEditPictures, so their order must
// stay that of the pictures in the strip.
enum TPictureFrame { pfNormal, pfHot, pfPressed, pfDisabled };

// The edit masks of the styles that set one; the others leave the edit's mask alone.
struct TStyleMask
{
    TButtonEditStyle Style;
    const char16_t *Mask;
};

// In each mask the field after the first semicolon is 1, which keeps the separators in the edit's
// text. Date parsing relies on them, and TZBXButtonEdit::IsEmpty has to strip them to recognise a
// blank edit. The last field is the blank shown for a position not yet filled.
constexpr TStyleMask StyleMasks[] = {
    {besDate, u"!99/99/9999;1; "},
    {besDateHHMM, u"!99/99/9999 99:99;1; "},
    {besDateHHMMSS, u"!99/99/9999 99:99:99;1; "},
    {besTime, u"!99:99;1; "},
    {besColor, u">aaaaaa;1; "},
};

} // namespace

// When the style has no entry, mask is left as the caller passed it and the answer is false.
bool ButtonEditStyleMask(TButtonEditStyle style, QString &mask)
{
    for (const TStyleMask &entry : StyleMasks) {
        if (entry.Style == style) {
            mask = QString::fromUtf16(entry.Mask);
            return true;
        }
    }
    return false;
}

bool IsDateTimeStyle(TButtonEditStyle style)
{
    return style == besDate || style == besDateHHMM || style == besDateHHMMSS || style == besTime;
}

bool IsCalendarStyle(TButtonEditStyle style)
{
    return style == besDate || style == besDateHHMM || style == besDateHHMMSS;
}

bool IsClockStyle(TButtonEditStyle style)
{
    return style == besTime || style == besTimeHHMMSS;
}

QString ButtonEditDateTimeText(TButtonEditStyle style, TDateTime value)
{
    switch (style) {
    case besDateHHMM:
        return FormatDateTime(DateTimeFormatHHMM(), value);
    case besDateHHMMSS:
        return FormatDateTime(DateTimeFormatHHMMSS(), value);
    case besTime:
    case besTimeHHMMSS:
        // The time format's first five characters: hours and minutes.
        return FormatDateTime(TimeFormatHHMMSS(), value).left(5);
    default:
        return FormatDateTime(DateFormatString(), value);
    }
}

// Blanks at the ends are trimmed first, since a partly filled mask can leave them there. Clock
// styles are read as a time alone, every other style as a date with an optional time.
bool TryButtonEditTextToDateTime(TButtonEditStyle style, const QString &text, TDateTime &value)
{
    if (IsClockStyle(style))
        return TryStrToTime(text.trimmed(), value);
    return TryStrToDateTime(text.trimmed(), value);
}

std::vector<QImage> LoadButtonEditPictures(const QString &resourceName, double scale)
{
    const QImage strip(QStringLiteral(":/") + resourceName);
    std::vector<QImage> frames;
    // A missing resource gives an empty vector rather than four null images, so Paint must test
    // for empty before it indexes a frame.
    if (strip.isNull())
        return frames;
    // One frame's width is rounded first and the whole strip is then scaled to four times that, so
    // that the cuts between frames fall on whole pixels. A strip of 80 by 20 at scale 1.25 gives
    // frames of 25 by 25 cut from an image of 100 by 25.
    const int width = qRound(scale * strip.width() / 4.0);
    const int height = qRound(scale * strip.height());
    const QImage scaled = strip.scaled(width * 4, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    for (int i = 0; i < 4; ++i)
        frames.push_back(scaled.copy(i * width, 0, width, height));
    return frames;
}

// ---------------------------------------------------------------------------------------
// TButtonEditButton

TButtonEditButton::TButtonEditButton(TCustomEdit *edit) : m_edit(edit)
{
    LoadPictures(1.0);
}

// Reads the strips from the resources again each time, so the scale is relative to the strip's own
// size, not to that of the pictures now held.
void TButtonEditButton::LoadPictures(double scale)
{
    m_searchPictures = LoadButtonEditPictures(QStringLiteral("ZBXBUTTONEDIT_ZBSEARCH"), scale);
    m_calendarPictures = LoadButtonEditPictures(QStringLiteral("ZBXBUTTONEDIT_ZBCALENDAR"), scale);
}

// Worked out afresh from the edit's current size, border and reading direction. An edit 100 wide
// with a border and without Ctl3D loses 2 pixels on each side, leaving columns 2 to 97; a button
// of 20 then starts at 97 - 20 + 1 = 78. The 1 is added because QRect::right() is the last column
// inside the rectangle.
QRect TButtonEditButton::ButtonRect() const
{
    QRect area = m_edit->rect();
    if (m_edit->FrameBorderStyle() != 0)
        area.adjust(1, 1, -1, -1);
    if (!m_edit->Ctl3D())
        area.adjust(1, 1, -1, -1);
    // An edit narrower than the button shrinks the button, so that it does not stick out beyond
    // the frame.
    const int width = std::min(Width, area.width());
    if (m_edit->layoutDirection() == Qt::RightToLeft)
        return QRect(area.left(), area.top(), width, area.height());
    return QRect(area.right() - width + 1, area.top(), width, area.height());
}

// Has to run again whenever Width or the reading direction changes, or the text would run under
// the button or leave a gap on the wrong side. Both calls set all four margins, so the room on the
// former side is given back.
void TButtonEditButton::ApplyMargins()
{
    if (m_edit->layoutDirection() == Qt::RightToLeft)
        m_edit->setTextMargins(Width, 0, 0, 0);
    else
        m_edit->setTextMargins(0, 0, Width, 0);
}

// The button plus an allowance for the frame: a Width of 20 gives 24 with Ctl3D and 22 without.
int TButtonEditButton::CollapsedWidth() const
{
    return Width + (m_edit->Ctl3D() ? 4 : 2);
}

void TButtonEditButton::Paint(QPainter &painter)
{
    // Kept for the edit's ButtonRect(), which therefore answers the place last painted; Mouse asks
    // for the current rectangle instead.
    Rect = ButtonRect();
    painter.save();
    painter.setClipRect(Rect);
    const bool enabled = m_edit->isEnabled();
    // Disabled wins over pressed, and pressed over hot, so a held button still looks pressed after
    // the pointer has slid off it.
    const TPictureFrame frame = !enabled ? pfDisabled : Down ? pfPressed : MouseOver ? pfHot : pfNormal;
    const bool calendar = IsCalendarStyle(Style) || IsClockStyle(Style);
    if (IsCustomStyleActive()) {
        // Under a theme the button is the theme's own: the combo box's arrow for dates and
        // times, a panel button for the others.
        QStyleOptionButton option;
        // initFrom describes the whole edit, including whether the pointer is anywhere over it.
        // The flags below replace that with the button's own state, so that hovering over the text
        // does not light up the button.
        option.initFrom(m_edit);
        option.rect = Rect;
        option.state.setFlag(QStyle::State_Enabled, enabled);
        option.state.setFlag(QStyle::State_Sunken, frame == pfPressed);
        option.state.setFlag(QStyle::State_MouseOver, frame == pfHot);
        QStyle *style = m_edit->style();
        style->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter, m_edit);
        if (calendar) {
            option.rect = Rect.adjusted(4, 4, -4, -4);
            style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &painter, m_edit);
        } else if (!m_searchPictures.empty()) {
            painter.drawImage(Rect.topLeft(), m_searchPictures.at(frame));
        }
    } else {
        const QPalette &palette = m_edit->palette();
        QColor fill = ColorToQColor(m_edit->Color(), palette);
        if (frame == pfDisabled || frame == pfHot)
            fill = palette.color(QPalette::Disabled, QPalette::Button);
        else if (frame == pfPressed)
            fill = palette.color(QPalette::Mid);
        painter.fillRect(Rect, fill);
        const std::vector<QImage> &pictures = calendar ? m_calendarPictures : m_searchPictures;
        // The calendar strip is used for its first frame only; for dates and times the state shows
        // in the fill colour behind the picture.
        if (!pictures.empty())
            painter.drawImage(Rect.topLeft(), pictures.at(calendar ? 0 : frame));
    }
    painter.restore();
}

// A true answer keeps the event from the base edit. The click is reported separately because a
// release can both go on to the base edit and click; the caller runs ButtonClick after the base
// has handled it.
bool TButtonEditButton::Mouse(QMouseEvent *event, bool &clicked)
{
    const QPoint point = event->position().toPoint();
    const bool over = ButtonRect().contains(point);
    switch (event->type()) {
    case QEvent::MouseMove:
        if (over != MouseOver) {
            MouseOver = over;
            m_edit->setCursor(over ? Qt::ArrowCursor : Qt::IBeamCursor);
            m_edit->update();
        }
        // While the button is held, moves are kept from the edit, which would otherwise take them
        // as dragging a text selection.
        return Down;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (!over)
            return false;
        // Other mouse buttons over the button are taken too, but neither press it nor move the
        // focus.
        if (event->button() == Qt::LeftButton) {
            m_edit->SetFocus();
            Down = true;
            m_edit->update();
        }
        return true;
    case QEvent::MouseButtonRelease:
        if (event->button() != Qt::LeftButton)
            return over;
        // The press began in the text, so this release belongs to the edit even when it ends over
        // the button.
        if (!Down)
            return false;
        Down = false;
        m_edit->update();
        // Sliding off before letting go cancels the click, and sliding back on restores it.
        clicked = over;
        return false;
    default:
        return false;
    }
}

void TButtonEditButton::Leave()
{
    if (!MouseOver)
        return;
    MouseOver = false;
    m_edit->update();
}

// Called when the edit loses the focus: with Down cleared, a mouse release that comes afterwards
// no longer counts as a click.
void TButtonEditButton::Release()
{
    if (!Down)
        return;
    Down = false;
    m_edit->update();
}

bool TButtonEditButton::IsClickKey(quint16 key, TShiftState shift) const
{
    // The low byte of ShortCut is its key code; masking drops the modifier bits stored above it.
    return (key == VkDown && shift.testFlag(ssAlt)) || key == (ShortCut & 0xFF) || (Collapsed && key == VkSpace);
}

bool TButtonEditButton::IsClearKey(quint16 key) const
{
    return Collapsed && (key == VkDelete || key == VkBack);
}

// ---------------------------------------------------------------------------------------
// Dialogs

bool ChooseButtonEditFile(const QString &title, const QString &filter, const QString &current,
                          const std::function<void(QObject *Sender)> &beforeExecute, QString &chosen)
{
    const QString folder = ExtractFilePath(current);
    // The folder and the file name are split so that macros are expanded in the folder only. A
    // bare file name keeps an empty folder instead of having an empty path expanded.
    const QString start = (folder.isEmpty() ? QString() : ExpandPathMacros(0, folder)) + ExtractFileName(current);
    TOpenDialog dialog;
    dialog.SetFilter(filter.isEmpty() ? ZBCommonMessages::ALL_FILES_FILTER() : filter);
    dialog.SetTitle(title.isEmpty() ? ZBCommonMessages::DEFAULT_DIALOG_TITLE() : title);
    dialog.SetInitialDir(ExtractFilePath(start));
    dialog.SetFileName(ExtractFileName(start));
    dialog.SetDefaultExt(ExtractFileExt(start));
    // Runs after the defaults are set, so that the handler can override any of them.
    if (beforeExecute)
        beforeExecute(&dialog);
    if (!dialog.Execute())
        return false;
    QString chosenFolder = ExtractFilePath(dialog.FileName());
    CompressPathMacros(0, chosenFolder);
    // The folder may come back from the macro step without its closing delimiter, so one is
    // ensured before the file name is joined on.
    chosen = IncludeTrailingPathDelimiter(chosenFolder) + ExtractFileName(dialog.FileName());
    return true;
}

bool ChooseButtonEditFolder(const QString &current, QString &chosen)
{
    QString folder = ExpandPathMacros(0, current);
    // SelectDirectory takes folder as the starting point and returns the choice in it; on cancel,
    // chosen is left untouched.
    if (!SelectDirectory(QString(), QString(), folder))
        return false;
    CompressPathMacros(0, folder);
    chosen = folder;
    return true;
}

bool ChooseButtonEditColor(const QString &current, const std::function<void(QObject *Sender)> &beforeExecute,
                           TColor &chosen)
{
    TColorDialog dialog;
    dialog.SetOptions(cdAnyColor);
    // The text is converted before the dialog is shown, so a conversion error leaves this function
    // without any dialog appearing.
    dialog.SetColor(HexStringToColor(current.trimmed()));
    const TStrings &customColors = GetCustomColors();
    if (!customColors.IsEmpty())
        dialog.SetCustomColors(customColors.ToStringList());
    if (beforeExecute)
        beforeExecute(&dialog);
    if (!dialog.Execute())
        return false;
    chosen = dialog.Color();
    return true;
}

// A field that is missing or belongs to no dataset can't be changed. The source may be null, and
// then only the dataset's present state counts.
bool CanChangeFieldData(const TField *field, const TDataSource *source)
{
    const TDataSet *dataSet = field ? field->DataSet() : nullptr;
    if (!dataSet)
        return false;
    return dataSet->State() == dsEdit || dataSet->State() == dsInsert || (source && source->AutoEdit());
}

// Does nothing for an edit that is hidden or can't take the focus, nor for styles that are neither
// calendar nor clock, such as besEllipsis, besFind and besCalc.
void OpenButtonEditPopup(TButtonEditPopupTarget *target)
{
    TCustomEdit *edit = target->PopupEdit();
    if (!edit->CanFocus() || !edit->Visible())
        return;
    if (IsCalendarStyle(target->PopupStyle()))
        ShowCalendarPopup(edit, target->PopupStyle());
    else if (IsClockStyle(target->PopupStyle()))
        ShowClockPopup(edit, target->PopupStyle());
}

// ---------------------------------------------------------------------------------------
// TZBXButtonEdit

TZBXButtonEdit::TZBXButtonEdit(TComponentCore *owner) : TZBXButtonEditOf(owner) {}

void TZBXButtonEdit::SetButtonEditStyle(TButtonEditStyle style)
{
    // The style is stored first because ApplyStyleMask reads it back.
    TZBXButtonEditOf::SetButtonEditStyle(style);
    ApplyStyleMask();
}

void TZBXButtonEdit::ApplyStyleMask()
{
    QString mask;
    // A style without a mask keeps the one in force, so going from besDate to besFile does not
    // remove the date mask.
    if (ButtonEditStyleMask(ButtonEditStyle(), mask) && mask != EditMask())
        SetEditMask(mask);
}

TDateTime TZBXButtonEdit::DateTimeValue() const
{
    TDateTime value = 0;
    if (!isDateTimeInput() || !TryButtonEditTextToDateTime(ButtonEditStyle(), Text(), value))
        return 0;
    return value;
}

void TZBXButtonEdit::SetDateTimeValue(TDateTime value)
{
    SetText(DateTimeToStr(value));
}

// A date mask with nothing typed still holds its separators, as in "  /  /    ", so they and the
// blanks are removed before the test. Text made only of such characters counts as empty as well.
bool TZBXButtonEdit::IsEmpty() const
{
    const TFormatSettings &settings = FormatSettings();
    QString rest = Text();
    for (const QChar separator : {settings.DateSeparator, settings.TimeSeparator, settings.ThousandSeparator,
                                  settings.DecimalSeparator, QChar(u' ')})
        rest.remove(separator);
    return rest.isEmpty();
}

bool TZBXButtonEdit::ClearCollapsed()
{
    SetText(QString());
    return true;
}

void TZBXButtonEdit::ButtonClick()
{
    // An edit that can't be changed still lets the user open the file it names, provided the file
    // exists; the application's click handler is not called in this case.
    if (!Enabled() || ReadOnly()) {
        const QString file = ExpandPathMacros(0, Text());
        if (ButtonEditStyle() == besFile && QFileInfo(file).isFile())
            OpenFileWithOpeners(this, 0, file, nullptr);
        return;
    }
    if (OnButtonEditClick) {
        OnButtonEditClick(this);
        return;
    }
    OpenByStyle();
}

void TZBXButtonEdit::OpenByStyle()
{
    QString chosen;
    TColor color = clBlack;
    switch (ButtonEditStyle()) {
    case besFile:
        if (ChooseButtonEditFile(QString(), QString(), Text(), BeforeDialogExecute, chosen))
            SetText(chosen);
        break;
    case besFolder:
        if (ChooseButtonEditFolder(Text(), chosen))
            SetText(chosen);
        break;
    case besColor:
        if (ChooseButtonEditColor(Text(), BeforeDialogExecute, color))
            SetText(ColorToHexString(color));
        break;
    default:
        OpenButtonEditPopup(this);
        break;
    }
}

// The plain edit has no field with a display format, so it takes the default text and ignores the
// value itself.
void TZBXButtonEdit::WritePopupValue(TDateTime, const QString &defaultText)
{
    SetText(defaultText);
    selectAll();
    activateWindow();
    SetFocus();
}

void TZBXButtonEdit::DoEnter()
{
    // DoExit drops the mask of an edit left blank, so it is put back here before the user types.
    ApplyStyleMask();
    TZBXButtonEditOf::DoEnter();
}

void TZBXButtonEdit::DoExit()
{
    if (isDateTimeInput()) {
        if (IsEmpty()) {
            // The mask goes before the text, so that no mask is in force when the text is cleared
            // and the edit ends up truly blank.
            SetEditMask(QString());
            SetText(QString());
        } else {
            TDateTime value = 0;
            try {
                // The throwing conversions are used on purpose here: text that does not convert
                // brings the focus back and passes the error on, leaving the text as typed and
                // skipping the inherited DoExit.
                value = IsClockStyle(ButtonEditStyle()) ? StrToTime(Text().trimmed()) : StrToDateTime(Text().trimmed());
            } catch (...) {
                SetFocus();
                throw;
            }
            SetText(ButtonEditDateTimeText(ButtonEditStyle(), value));
        }
    }
    TZBXButtonEditOf::DoExit();
}

// ---------------------------------------------------------------------------------------
// TZBXDBButtonEdit

TZBXDBButtonEdit::TZBXDBButtonEdit(TComponentCore *owner) : TZBXButtonEditOf(owner) {}

void TZBXDBButtonEdit::SetDataField(const QString &name)
{
    // The name is set first so that Field() below answers for the new binding. Fields of other
    // types, and a name that yields no field, leave the style as it was.
    TZBXButtonEditOf::SetDataField(name);
    const TField *field = Field();
    if (field && (field->DataType() == ftDate || field->DataType() == ftDateTime))
        SetButtonEditStyle(besDate);
}

TDateTime TZBXDBButtonEdit::DateTimeValue() const
{
    TDateTime value = 0;
    if (!isDateTimeInput() || !TryButtonEditTextToDateTime(ButtonEditStyle(), Text(), value))
        return 0;
    return value;
}

void TZBXDBButtonEdit::SetDateTimeValue(TDateTime value)
{
    SetText(DateTimeToStr(value));
}

// Looks at the field's value and not at the text; an edit without a field answers false.
bool TZBXDBButtonEdit::IsEmpty() const
{
    return Field() && Field()->IsNull();
}

bool TZBXDBButtonEdit::CanChangeData() const
{
    return CanChangeFieldData(Field(), DataSource());
}

// Needs a field with a dataset. Callers check CanChangeData first, which is false without either.
// A dataset already editing or inserting is left alone, so an insert goes on as an insert.
void TZBXDBButtonEdit::StartDatasetEdit()
{
    TDataSet *dataSet = Field()->DataSet();
    if (dataSet->State() != dsEdit && dataSet->State() != dsInsert)
        dataSet->Edit();
}

void TZBXDBButtonEdit::SetFieldValue(const QVariant &value)
{
    if (!CanChangeData())
        return;
    StartDatasetEdit();
    Field()->SetAsVariant(value);
}

bool TZBXDBButtonEdit::ClearCollapsed()
{
    // Answering false lets KeyDown pass the key on to the base edit.
    if (!Field() || !DataLink().CanModify())
        return false;
    // An empty QVariant makes the field null rather than storing an empty text.
    SetFieldValue(QVariant());
    return true;
}

// SetDataField gives date-time fields plain besDate; a field mask that includes a time refines
// this at the click, so that the popup is opened with the right style. The comparison is exact,
// and any other mask leaves the style unchanged.
void TZBXDBButtonEdit::AdjustStyleToMask()
{
    const QString mask = Field() ? Field()->EditMask() : QString();
    if (mask == QLatin1String("!99/99/9999 99:99;1; "))
        SetButtonEditStyle(besDateHHMM);
    else if (mask == QLatin1String("!99/99/9999 99:99:99;1; "))
        SetButtonEditStyle(besDateHHMMSS);
}

void TZBXDBButtonEdit::ButtonClick()
{
    if (!Enabled() || ReadOnly()) {
        // The cast gives null both for no field and for a field without text settings, so the test
        // below covers the two cases before Field() is used.
        const auto *settings = dynamic_cast<const TZBTextSettings *>(Field());
        if (ButtonEditStyle() == besFile && settings && settings->ExtFieldType() == xftFileName)
            OpenFileWithOpeners(this, 0, Field()->AsString(), Field()->DataSet());
        return;
    }
    if (OnButtonEditClick) {
        OnButtonEditClick(this);
        return;
    }
    AdjustStyleToMask();
    OpenByStyle();
}

void TZBXDBButtonEdit::OpenByStyle()
{
    QString chosen;
    TColor color = clBlack;
    const TField *field = Field();
    switch (ButtonEditStyle()) {
    case besFile: {
        const auto *settings = dynamic_cast<const TZBTextSettings *>(field);
        const QString title = field ? field->DisplayLabel() : QString();
        const QString filter = settings ? settings->DialogFilter() : QString();
        if (ChooseButtonEditFile(title, filter, Text(), BeforeDialogExecute, chosen))
            SetFieldValue(chosen);
        break;
    }
    case besFolder:
        if (ChooseButtonEditFolder(Text(), chosen))
            SetFieldValue(chosen);
        break;
    case besColor:
        if (ChooseButtonEditColor(Text(), BeforeDialogExecute, color))
            SetFieldValue(int(color));
        break;
    default:
        OpenButtonEditPopup(this);
        break;
    }
}

void TZBXDBButtonEdit::WritePopupValue(TDateTime value, const QString &defaultText)
{
    if (!Field() || !CanChangeData())
        return;
    StartDatasetEdit();
    const auto *dateTimeField = qobject_cast<const TDateTimeField *>(Field());
    const bool dateTimeKind = Field()->DataType() == ftDateTime || Field()->DataType() == ftTimeStamp;
    // Only a date-time or timestamp field with a display format of its own gets its text in that
    // format; a plain date field takes the default text.
    const bool formatted = dateTimeField && dateTimeKind && !dateTimeField->DisplayFormat().isEmpty();
    // Focused first: entering shows the field's own text, which the choice then replaces.
    activateWindow();
    SetFocus();
    SetText(formatted ? FormatDateTime(dateTimeField->DisplayFormat(), value) : defaultText);
    // The choice was put in the text and not in the field, so the data link has to be told that
    // the edit holds a change.
    DataLink().Modified();
    selectAll();
}
