/*
 * Keeps an analogue clock and three spin edits on the same time and hands that time to a button
 * edit. An input in a spin edit goes through InputChanged to SetCurrentTime and on to the clock;
 * the clock's change handler then refreshes the spin edits, with m_updating stopping the circle.
 * Confirm and Cancel set m_formResult and call Close, and DoClose writes the time only for a
 * result of 1.
 */
#include "FZBClock.h"

#include "DateText.h"
#include "FZBCalendarView.h"
#include "ZBLibMessages.h"
#include "ZBStrUtils.h"

#include <QPainter>

namespace {

constexpr quint16 VkReturn = 0x0D;
constexpr quint16 VkEscape = 0x1B;
constexpr int SpinTop = 127;
constexpr int SpinWidth = 48;
constexpr int SpinHeight = 22;

QString ClockEditFontError()
{
    return QStringLiteral("la Funzione TfmZBClock.GetEditFont non è in grado di restituire un valore valido");
}

QString ClockHint()
{
    return QStringLiteral("Clicca per confermare l'orario impostato");
}

} // namespace

TfmZBClock::TfmZBClock(TComponentCore *owner) : TForm(owner)
{
    SetName(QStringLiteral("fmZBClock"));
    SetBorderStyle(bsNone);
    // A popup: Qt closes it on a click outside and gives it the keys while it is open.
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    SetCaption(QStringLiteral(" "));
    SetKeyPreview(true);
    SetShowHint(true);
    SetBounds(0, 0, 166, 157);
    m_clock = new TZBClock(this);
    m_clock->SetName(QStringLiteral("ZBClock"));
    m_clock->SetParent(this);
    m_clock->SetBounds(33, 8, 100, 100);
    m_clock->setCursor(Qt::PointingHandCursor);
    m_clock->SetHint(ClockHint());
    m_clock->HoursIndicator().SetBackOffset(0);
    m_clock->HoursIndicator().SetColor(clBlack);
    m_clock->HoursIndicator().SetRadius(28);
    m_clock->MinutesIndicator().SetBackOffset(0);
    m_clock->MinutesIndicator().SetColor(clGray);
    m_clock->MinutesIndicator().SetRadius(36);
    m_clock->SecondsIndicator().SetRadius(40);
    m_clock->SecondsIndicator().SetWidth(2);
    // ClockTimeChanged uses the spin edits made below, so the clock's time must not change before
    // they exist.
    m_clock->OnTimeChanged = [this](QObject *) { ClockTimeChanged(); };
    m_clock->OnClick = [this](QObject *) { Confirm(); };
    m_seHours = AddSpinEdit(QStringLiteral("seHours"), 12, 23, ZBLibMessages::STR_ORE());
    m_seMinutes = AddSpinEdit(QStringLiteral("seMinutes"), 60, 59, ZBLibMessages::STR_MINUTI());
    m_seSeconds = AddSpinEdit(QStringLiteral("seSeconds"), 108, 59, ZBLibMessages::STR_SECONDI());
    ReadState(QStringLiteral("fmZBClock"));
}

TZBXSpinEdit *TfmZBClock::AddSpinEdit(const QString &name, int left, int maxValue, const QString &caption)
{
    auto *edit = new TZBXSpinEdit(this);
    edit->SetName(name);
    edit->SetParent(this);
    edit->SetBounds(left, SpinTop, SpinWidth, SpinHeight);
    edit->SetMinValue(0);
    edit->SetMaxValue(maxValue);
    edit->SetBoundCaption(caption);
    // Assigned after the limits, so that setting them cannot call InputChanged while the other
    // spin edits are still null.
    edit->OnChange = [this](QObject *) { InputChanged(); };
    return edit;
}

void TfmZBClock::InitForm(TControl *owner, TButtonEditStyle buttonEditStyle)
{
    m_editOwner.Attach(ButtonEditPopupTarget(owner, ClockEditFontError()));
    m_editStyle = buttonEditStyle;
    TCustomEdit &edit = *m_editOwner.Target()->PopupEdit();
    CloseButtonEditPopupWithEdit(*this, edit, [this] { Cancel(); });
    Font().Assign(edit.Font());
    setMinimumWidth(edit.Width());
    m_clockColor = StyleMappedColor(clWindow);
    SetColor(m_clockColor);
    m_clock->SetColor(m_clockColor);
    SetInputSeconds(m_editStyle != besTime);
    TDateTime time = 0;
    // An empty or unreadable text starts the clock at the present time.
    if (!TryStrToTime(edit.Text().trimmed(), time))
        time = Time();
    SetCurrentTime(time);
    if (m_editStyle == besTime) {
        m_clock->SecondsIndicator().SetVisible(false);
        m_seSeconds->SetVisible(false);
        // Half a spin edit to the right, from 12 to 36 and the minutes from 60 to 84, which
        // centres the remaining pair in the window's 166 pixels.
        m_seHours->SetLeft(m_seHours->Left() + SpinWidth / 2);
        m_seMinutes->SetLeft(m_seMinutes->Left() + SpinWidth / 2);
    }
    // The popup itself takes the keys, so that Enter and Esc reach it and the spin edits
    // keep following the clock.
    setFocusPolicy(Qt::StrongFocus);
    setFocus();
    PlaceButtonEditPopup(*this, edit);
}

void TfmZBClock::SetInputSeconds(bool value)
{
    m_inputSeconds = value;
    m_seSeconds->SetEnabled(value);
}

void TfmZBClock::SetCurrentTime(TDateTime value)
{
    // Drops the date part, so the field holds a time of day only.
    m_currentTime = TimeOf(value);
    m_clock->SetTime(m_currentTime);
}

void TfmZBClock::ClockTimeChanged()
{
    // The spin edits are set one by one. Without the flag, going from 10:59:30 to 11:00:00 would
    // set the hours first, and InputChanged would send 11:59:30 back to the clock.
    m_updating = true;
    const std::pair<TZBXSpinEdit *, int> parts[] = {
        {m_seHours, m_clock->Hour()}, {m_seMinutes, m_clock->Minutes()}, {m_seSeconds, m_clock->Seconds()}};
    // The spin edit with the focus is left alone, so that the user's typing is not overwritten.
    for (const auto &[edit, value] : parts)
        if (!edit->Focused())
            edit->SetValue(value);
    m_updating = false;
}

void TfmZBClock::InputChanged()
{
    if (m_updating)
        return;
    // The seconds are read even when their field is disabled or hidden; DoClose removes them for
    // the hours and minutes style.
    SetCurrentTime(EncodeTime(m_seHours->Value(), m_seMinutes->Value(), m_seSeconds->Value(), 0));
}

void TfmZBClock::Confirm()
{
    m_formResult = 1;
    Close();
}

void TfmZBClock::Cancel()
{
    // Set before Close, because DoClose decides by it whether to write.
    m_formResult = 2;
    Close();
}

void TfmZBClock::KeyDown(quint16 &key, TShiftState shift)
{
    // With Shift, Alt or Ctrl held, both keys go on to the base class instead.
    const bool anyShift = shift & (ssShift | ssAlt | ssCtrl);
    if ((key == VkReturn || key == VkEscape) && !anyShift) {
        const bool confirm = key == VkReturn;
        key = 0;
        confirm ? Confirm() : Cancel();
        return;
    }
    TForm::KeyDown(key, shift);
}

void TfmZBClock::DoClose(TCloseAction &action)
{
    TForm::DoClose(action);
    action = caFree;
    CloseButtonEditPopup(*this);
    TButtonEditPopupTarget *target = m_editOwner.Target();
    if (m_formResult != 1 || !target)
        return;
    TDateTime time = m_currentTime;
    // 14:35:50 is written as 14:35:00, so the value carries no seconds that the user could not
    // see.
    if (m_editStyle == besTime)
        time = EncodeTime(HourOf(time), MinuteOf(time), 0, 0);
    target->WritePopupValue(time, m_editStyle == besTime ? TimeToTextHHMM(time) : TimeToTextHHMMSS(time));
}

void TfmZBClock::changeEvent(QEvent *event)
{
    TForm::changeEvent(event);
    // After a confirmation DoClose has hidden the popup, and the helper's visibility test then
    // keeps this from cancelling it.
    if (event->type() == QEvent::ActivationChange && ButtonEditPopupDeactivated(*this, m_activated))
        Cancel();
}

void TfmZBClock::paintEvent(QPaintEvent *event)
{
    TForm::paintEvent(event);
    QPainter painter(this);
    painter.setPen(ColorToQColor(StyleMappedColor(clWindowFrame), palette()));
    // A one pixel pen draws the right and bottom lines at x plus width and y plus height, so the
    // full rectangle would lose them outside the window. It is drawn after the base class, which
    // would otherwise paint over it.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

TfmZBClock *ShowClockPopup(TCustomEdit *edit, TButtonEditStyle style)
{
    return ShowButtonEditPopup<TfmZBClock>(edit, style);
}
