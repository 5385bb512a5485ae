#pragma once

// The calendar popup of the date button edits: a borderless window just below the edit
// (above it when the work area ends too soon), with a time field when the style carries
// hours. Picking a date, or Enter, writes the choice into the edit; Esc, a click outside or
// losing activation closes it without change. The popup frees itself when it closes.

#include "ZBCalendarView.h"
#include "ZBXButtonEdit.h"

#include "Forms.h"

#include <functional>
#include <memory>

class TPanel;

// The edit a popup serves, checked: EComponentError with the message for an edit that is
// no button edit.
TButtonEditPopupTarget *ButtonEditPopupTarget(TControl *edit, const QString &errorMessage);
// Closes the popup, unchanged, when its edit goes before it.
void CloseButtonEditPopupWithEdit(TCustomForm &popup, TCustomEdit &edit, const std::function<void()> &cancel);
// Places the popup below the edit, or above it when the work area of the edit's screen
// ends before the popup would, and shows it without activating it.
void PlaceButtonEditPopup(TCustomForm &popup, TCustomEdit &edit);
// Hides a closing popup and gives up its name before the result is written.
void CloseButtonEditPopup(TCustomForm &popup);
// Whether an activation change means the popup lost its activation. Shown without
// activation, a popup counts as lost only once it has been active.
bool ButtonEditPopupDeactivated(const QWidget &popup, bool &activated);

// Makes the popup with the application as owner and prepares it for a visible edit that
// can take the focus; nullptr when the edit cannot take it.
template <typename Popup>
Popup *ShowButtonEditPopup(TCustomEdit *edit, TButtonEditStyle style)
{
    if (!edit->CanFocus() || !edit->Visible())
        return nullptr;
    std::unique_ptr<Popup> popup(CreateForm<Popup>(Application));
    popup->InitForm(edit, style);
    return popup.release();
}

// The empty base of the calendar popup.
class TfmCalPopBase : public TForm
{
    Q_OBJECT

public:
    explicit TfmCalPopBase(TComponentCore *owner);
};

class TfrmCalViewPop : public TfmCalPopBase
{
    Q_OBJECT

public:
    explicit TfrmCalViewPop(TComponentCore *owner);

    // Takes the edit's font, style and value, and places and shows the popup.
    void InitForm(TControl *owner, TButtonEditStyle buttonEditStyle);

    TZBCalendarView *CV() const { return m_cv; }
    // The time field, nullptr without time handling.
    TZBXMaskEdit *TimeEdit() const { return m_me; }
    // 1 confirmed, 2 cancelled.
    int FormResult() const { return m_formResult; }
    bool isGestioneOra() const { return m_isGestioneOra; }
    // The text colour of a day: weekend days stand out unless they would vanish in the
    // calendar's background.
    TColor DayColor(TDateTime day) const;
    // Confirms the date (with the time field's hours) unless the calendar has no date.
    void Confirm();
    void Cancel();

protected:
    void KeyDown(quint16 &key, TShiftState shift) override;
    void DoClose(TCloseAction &action) override;
    void changeEvent(QEvent *event) override;

private:
    void BuildTimePanel();
    void ShowInitialValue();
    TDateTime SelectedValue() const;
    QString DefaultText(TDateTime value) const;

    TButtonEditPopupLink m_editOwner;
    TButtonEditStyle m_editStyle = besDate;
    TPanel *m_panelEdit = nullptr;
    TZBXMaskEdit *m_me = nullptr;
    TZBCalendarView *m_cv = nullptr;
    int m_formResult = 2;
    bool m_isGestioneOra = false;
    TDateTime m_currentDateSelected;
    TColor m_calendarColor = clWindow;
    bool m_dropped = false;
    bool m_activated = false;
};

// Opens the calendar popup for a visible edit that can take the focus; answers it
// (nullptr when the edit cannot take it).
TfrmCalViewPop *ShowCalendarPopup(TCustomEdit *edit, TButtonEditStyle style);
