#pragma once

// The clock popup of the time button edits: an analogue clock and spin edits for hours,
// minutes and (unless the style is hours and minutes only) seconds. A click on the clock,
// or Enter, writes the time into the edit; Esc, a click outside or losing activation
// closes it without change. The popup frees itself when it closes.

#include "ZBClock.h"
#include "ZBXButtonEdit.h"
#include "ZBXCtrls.h"

class TfmZBClock : public TForm
{
    Q_OBJECT

public:
    explicit TfmZBClock(TComponentCore *owner);

    // Takes the edit's font, style and time, and places and shows the popup.
    void InitForm(TControl *owner, TButtonEditStyle buttonEditStyle);

    bool InputSeconds() const { return m_inputSeconds; }
    void SetInputSeconds(bool value);
    TDateTime CurrentTime() const { return m_currentTime; }
    void SetCurrentTime(TDateTime value);

    TZBClock *Clock() const { return m_clock; }
    TZBXSpinEdit *seHours() const { return m_seHours; }
    TZBXSpinEdit *seMinutes() const { return m_seMinutes; }
    TZBXSpinEdit *seSeconds() const { return m_seSeconds; }
    // 1 confirmed, 2 cancelled.
    int FormResult() const { return m_formResult; }
    void Confirm();
    void Cancel();

protected:
    void KeyDown(quint16 &key, TShiftState shift) override;
    void DoClose(TCloseAction &action) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    TZBXSpinEdit *AddSpinEdit(const QString &name, int left, int maxValue, const QString &caption);
    void ClockTimeChanged();
    void InputChanged();

    bool m_updating = false;
    int m_formResult = 2;
    TButtonEditPopupLink m_editOwner;
    TButtonEditStyle m_editStyle = besTime;
    bool m_inputSeconds = false;
    TColor m_clockColor = clWindow;
    TDateTime m_currentTime;
    bool m_activated = false;
    TZBClock *m_clock = nullptr;
    TZBXSpinEdit *m_seHours = nullptr;
    TZBXSpinEdit *m_seMinutes = nullptr;
    TZBXSpinEdit *m_seSeconds = nullptr;
};

// Opens the clock popup for a visible edit that can take the focus; answers it (nullptr
// when the edit cannot take it).
TfmZBClock *ShowClockPopup(TCustomEdit *edit, TButtonEditStyle style);
