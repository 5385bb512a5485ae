/*
 * Runs a borderless calendar window tied to one button edit, and holds the helpers that the clock
 * popup shares for checking, placing and closing. InitForm attaches the edit, takes over its look
 * and text, and shows the window; only then does m_dropped let a date change confirm or a lost
 * activation cancel. Confirm and Cancel merely record m_formResult and call Close. DoClose is the
 * one place that writes to the edit, after the window is hidden, from the value Confirm stored.
 */
#include "FZBCalendarView.h"

#include "DateText.h"
#include "ExtCtrls.h"
#include "ZBLibMessages.h"
#include "ZBStrUtils.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

constexpr quint16 VkReturn = 0x0D;
constexpr quint16 VkEscape = 0x1B;
constexpr quint16 VkLeft = 0x25;
constexpr quint16 VkDown = 0x28;

constexpr int CalendarWidth = 240;
constexpr int CalendarHeight = 260;
constexpr int TimePanelHeight = 36;
constexpr double HeaderFontFactor = 1.4;

// The component error of a calendar opened for an edit that is no button edit.
QString CalendarEditFontError()
{
    return QStringLiteral("la Funzione TfrmCalPop.GetEditFont non è in grado di restituire un valore valido");
}

// The text of a calendar that holds no date, which does not confirm.
QString NoDateText()
{
    // With '/' as separator this gives 00/00/0000, the text Confirm compares with the calendar's
    // date in the short date format.
    const QChar separator = FormatSettings().DateSeparator;
    return QStringLiteral("00") + separator + QStringLiteral("00") + separator + QStringLiteral("0000");
}

} // namespace

TButtonEditPopupTarget *ButtonEditPopupTarget(TControl *edit, const QString &errorMessage)
{
    // The cast also answers null for a null edit, so that case ends in the same error.
    auto *target = dynamic_cast<TButtonEditPopupTarget *>(edit);
    if (!target)
        throw EComponentError(errorMessage);
    return target;
}

void CloseButtonEditPopupWithEdit(TCustomForm &popup, TCustomEdit &edit, const std::function<void()> &cancel)
{
    // The popup is the connection's context, so Qt drops the connection if the popup goes first
    // and cancel cannot run on a freed window. The signal comes from the edit's QObject
    // destructor, so cancel must not use the edit any more.
    QObject::connect(&edit, &QObject::destroyed, &popup, [cancel] { cancel(); });
}

void PlaceButtonEditPopup(TCustomForm &popup, TCustomEdit &edit)
{
    const QScreen *screen = edit.screen() ? edit.screen() : QGuiApplication::primaryScreen();
    const QRect workArea = screen->availableGeometry();
    const QPoint corner = edit.mapToGlobal(QPoint(0, 0));
    // Above the edit unless the test below finds room. With a work area from 0 to 1040, a popup
    // 260 high and an edit 21 high at y 500, 760 fits and the popup goes to 521; at y 900, 1160
    // does not fit and it goes to 640.
    int top = corner.y() - popup.Height();
    if (workArea.top() + workArea.height() >= corner.y() + popup.Height())
        top = corner.y() < workArea.top() ? workArea.top() : corner.y() + edit.Height();
    popup.SetBounds(corner.x(), top, popup.Width(), popup.Height());
    // Must be set before Show, because Qt reads the attribute while showing the window.
    popup.setAttribute(Qt::WA_ShowWithoutActivating);
    popup.Show();
}

void CloseButtonEditPopup(TCustomForm &popup)
{
    // The name goes with the popup, so that the next one may take it before this one is
    // freed; hidden first, so that the focus the edit then takes stays with it.
    popup.SetName(QString());
    popup.hide();
}

bool ButtonEditPopupDeactivated(const QWidget &popup, bool &activated)
{
    if (popup.isActiveWindow()) {
        // The flag is only ever raised here, so a later inactive state can be told from one before
        // the first activation. The visibility test below keeps a popup already hidden by its own
        // close from being cancelled again.
        activated = true;
        return false;
    }
    return activated && popup.isVisible();
}

// ---------------------------------------------------------------------------------------
// TfmCalPopBase

TfmCalPopBase::TfmCalPopBase(TComponentCore *owner) : TForm(owner)
{
    SetName(QStringLiteral("fmCalPopBase"));
    ReadState(QStringLiteral("fmCalPopBase"));
}

// ---------------------------------------------------------------------------------------
// TfrmCalViewPop

TfrmCalViewPop::TfrmCalViewPop(TComponentCore *owner) : TfmCalPopBase(owner)
{
    SetName(QStringLiteral("frmCalViewPop"));
    SetBorderStyle(bsNone);
    // A popup: Qt closes it on a click outside and gives it the keys while it is open.
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    SetCaption(QStringLiteral(" "));
    SetColor(clWhite);
    SetKeyPreview(true);
    // These bounds do not last: InitForm sets the size to 240 by 260, and PlaceButtonEditPopup the
    // position.
    SetBounds(343, 212, 190, 200);
    m_cv = new TZBCalendarView(this);
    m_cv->SetName(QStringLiteral("CV"));
    m_cv->SetParent(this);
    m_cv->SetBounds(0, 0, CalendarWidth, CalendarHeight);
    ReadState(QStringLiteral("frmCalViewPop"));
}

void TfrmCalViewPop::InitForm(TControl *owner, TButtonEditStyle buttonEditStyle)
{
    // Comes first because it throws for an unsuitable edit; ShowButtonEditPopup still owns the
    // popup then and frees it.
    m_editOwner.Attach(ButtonEditPopupTarget(owner, CalendarEditFontError()));
    m_editStyle = buttonEditStyle;
    TCustomEdit &edit = *m_editOwner.Target()->PopupEdit();
    CloseButtonEditPopupWithEdit(*this, edit, [this] { Cancel(); });
    Font().Assign(edit.Font());
    setMinimumWidth(edit.Width());
    m_isGestioneOra = m_editStyle == besDateHHMM || m_editStyle == besDateHHMMSS;
    m_calendarColor = StyleMappedColor(clWindow);

    m_cv->SetFirstDayOfWeek(dwMonday);
    m_cv->DaysOfWeekFont().Assign(Font());
    TFont header;
    header.Assign(Font());
    header.SetStyle(header.Style() | fsBold);
    // The factor keeps the sign of the height, so -11 becomes -15 (from -15.4).
    header.SetHeight(qRound(HeaderFontFactor * Font().Height()));
    m_cv->HeaderFont().Assign(header);
    SetBounds(Left(), Top(), CalendarWidth, CalendarHeight);
    m_cv->SetAlign(alTop);
    if (m_isGestioneOra)
        BuildTimePanel();
    m_cv->OnDayColor = [this](QObject *, TDateTime day, TColor &color) { color = DayColor(day); };
    m_cv->OnCanChangeDate = [this] { return m_editOwner.Target() && m_editOwner.Target()->CanChangeValue(); };
    // Setting the initial date below may count as a change too; without the m_dropped test it
    // would confirm and close the popup before the user sees it.
    m_cv->OnChange = [this](QObject *) {
        if (m_dropped)
            Confirm();
    };
    ShowInitialValue();
    if (m_me)
        m_me->SetFocus();
    else
        m_cv->SetFocus();
    PlaceButtonEditPopup(*this, edit);
    m_dropped = true;
}

void TfrmCalViewPop::BuildTimePanel()
{
    // 280 in all: the panel takes 36 at the bottom and the calendar, now aligned to the client
    // area, keeps 244 of its 260.
    SetBounds(Left(), Top(), Width(), Height() + 20);
    m_panelEdit = new TPanel(this);
    m_panelEdit->SetName(QStringLiteral("PanelEdit"));
    m_panelEdit->SetParent(this);
    m_panelEdit->SetBevelOuter(bvNone);
    m_panelEdit->SetHeight(TimePanelHeight);
    m_panelEdit->SetAlign(alBottom);
    m_cv->SetAlign(alClient);
    m_me = new TZBXMaskEdit(this);
    m_me->SetName(QStringLiteral("me"));
    m_me->SetParent(m_panelEdit);
    m_me->SetBounds(80, 7, 70, 21);
    m_me->SetBoundCaption(ZBLibMessages::TIME_LABEL());
    m_me->BoundLabel()->SetLabelPosition(lpLeftMiddle);
    m_me->BoundLabel()->SetLabelSpacing(3);
    m_me->BoundLabel()->SetAlignment(taRightJustify);
    const bool seconds = m_editStyle == besDateHHMMSS;
    // The 1 in the mask keeps the separators in the text, which SelectedValue needs to parse it.
    // The lengths below count them: 8 for 12:34:56, 5 for 12:34.
    m_me->SetEditMask(seconds ? QStringLiteral("!99:99:99;1; ") : QStringLiteral("!99:99;1; "));
    m_me->SetMaxLength(seconds ? 8 : 5);
    m_me->SetTabOrder(0);
    m_me->OnKeyDown = [](QObject *, quint16 &key, TShiftState) {
        // The four arrow keys have consecutive codes from left to down, so one range test catches
        // them; a key set to 0 is not handled further.
        if (key >= VkLeft && key <= VkDown)
            key = 0;
    };
}

void TfrmCalViewPop::ShowInitialValue()
{
    TDateTime value = 0;
    TButtonEditPopupTarget *target = m_editOwner.Target();
    // An empty or unreadable text opens the calendar on today, with the present time when the
    // style has hours.
    if (!target || !TryStrToDateTime(target->PopupEdit()->Text().trimmed(), value))
        value = m_isGestioneOra ? Now() : Date();
    m_cv->SetDate(value);
    if (!m_me)
        return;
    int hour = 0, minutes = 0, seconds = 0, msec = 0;
    DecodeTime(value, hour, minutes, seconds, msec);
    const QChar separator = FormatSettings().TimeSeparator;
    const auto twoDigits = [](int part) { return QStringLiteral("%1").arg(part, 2, 10, QLatin1Char('0')); };
    // Padded to fill the mask's two places: 9:05:07 becomes 09:05, or 09:05:07 with seconds.
    QString time = twoDigits(hour) + separator + twoDigits(minutes);
    if (m_editStyle == besDateHHMMSS)
        time += separator + twoDigits(seconds);
    m_me->SetText(time);
}

TColor TfrmCalViewPop::DayColor(TDateTime day) const
{
    // Counts from Sunday as 1 to Saturday as 7, whatever first day the calendar shows.
    const int weekDay = DayOfWeek(day);
    const bool sunday = weekDay == 1;
    const bool saturday = weekDay == 7;
    if (IsCustomStyleActive())
        return StyleMappedColor(sunday || saturday ? clHighlight : clWindowText);
    if (!sunday && !saturday)
        return StyleMappedColor(clWindowText);
    const TColor color = sunday ? clRed : clBlue;
    // Only the colour that equals the background gives way: on a red background Sundays turn grey
    // while Saturdays stay blue. ColorToRGB resolves a system colour first, so that it can be
    // compared with a plain one.
    return ColorToRGB(m_calendarColor) == color ? StyleMappedColor(clGrayText) : color;
}

TDateTime TfrmCalViewPop::SelectedValue() const
{
    const TDateTime date = m_cv->Date();
    if (!m_isGestioneOra)
        return date;
    int hour = 0, minutes = 0, seconds = 0, msec = 0;
    DecodeTime(StrToTime(m_me->Text().trimmed()), hour, minutes, seconds, msec);
    // A time is a fraction of a day, so 18:00 adds 0.75 to the date.
    return date + EncodeTime(hour, minutes, m_editStyle == besDateHHMMSS ? seconds : 0, 0);
}

QString TfrmCalViewPop::DefaultText(TDateTime value) const
{
    switch (m_editStyle) {
    case besDateHHMM:
        return FormatDateTime(DateTimeFormatHHMM(), value);
    case besDateHHMMSS:
        return FormatDateTime(DateTimeFormatHHMMSS(), value);
    default:
        return FormatDateTime(FormatSettings().ShortDateFormat, value);
    }
}

void TfrmCalViewPop::Confirm()
{
    TButtonEditPopupTarget *target = m_editOwner.Target();
    // Without a date, or once the edit is gone, the popup simply stays open.
    if (!target || FormatDateTime(FormatSettings().ShortDateFormat, m_cv->Date()) == NoDateText())
        return;
    // Stored before Close, since DoClose writes this field and does not read the controls again.
    m_currentDateSelected = SelectedValue();
    // An edit that may not change turns the confirmation into a cancel, so the popup closes and
    // nothing is written.
    m_formResult = target->CanChangeValue() ? 1 : 2;
    Close();
}

void TfrmCalViewPop::Cancel()
{
    m_formResult = 2;
    Close();
}

void TfrmCalViewPop::KeyDown(quint16 &key, TShiftState shift)
{
    if (key == VkReturn) {
        key = 0;
        Confirm();
        return;
    }
    // Esc counts only without Shift, Alt or Ctrl, whereas Enter confirms with any of them.
    if (key == VkEscape && !(shift & (ssShift | ssAlt | ssCtrl))) {
        key = 0;
        Cancel();
        return;
    }
    TfmCalPopBase::KeyDown(key, shift);
}

void TfrmCalViewPop::DoClose(TCloseAction &action)
{
    TfmCalPopBase::DoClose(action);
    // Set after the base class has run, so its choice of action cannot keep the popup alive.
    action = caFree;
    // Cleared before hiding: a lost activation during the hide would otherwise call Cancel and
    // turn a confirmed result into 2.
    m_dropped = false;
    CloseButtonEditPopup(*this);
    if (m_formResult == 1 && m_editOwner.Target())
        m_editOwner.Target()->WritePopupValue(m_currentDateSelected, DefaultText(m_currentDateSelected));
}

void TfrmCalViewPop::changeEvent(QEvent *event)
{
    TfmCalPopBase::changeEvent(event);
    // The activation test stands before m_dropped so that it runs, and records a first activation,
    // even while the popup is still being set up.
    if (event->type() == QEvent::ActivationChange && ButtonEditPopupDeactivated(*this, m_activated) && m_dropped)
        Cancel();
}

TfrmCalViewPop *ShowCalendarPopup(TCustomEdit *edit, TButtonEditStyle style)
{
    return ShowButtonEditPopup<TfrmCalViewPop>(edit, style);
}
