#pragma once

// The common controls the editor windows use: the status bar with its panels and the
// up-down buttons of a number.

#include "Controls.h"
#include "StatusPanels.h"

#include <QPointer>
#include <QStatusBar>

#include <vector>

class QLabel;
class QToolButton;

// A bar at the bottom of a window: its panels side by side at their widths (the last one
// takes the rest of the bar), or with SimplePanel one text over the whole bar.
class TStatusBar : public TControlOf<QStatusBar>
{
    Q_OBJECT
    HV_CONTROL_PROPERTIES
    Q_PROPERTY(bool SimplePanel READ SimplePanel WRITE SetSimplePanel)
    Q_PROPERTY(QString SimpleText READ SimpleText WRITE SetSimpleText)
    Q_PROPERTY(bool SizeGrip READ SizeGrip WRITE SetSizeGrip)

public:
    Q_INVOKABLE explicit TStatusBar(TComponentCore *owner = nullptr);
    ~TStatusBar() override;

    TStatusPanels &Panels() { return *m_panels; }
    bool SimplePanel() const { return m_simplePanel; }
    void SetSimplePanel(bool value);
    QString SimpleText() const { return m_simpleText; }
    void SetSimpleText(const QString &text);
    bool SizeGrip() const { return isSizeGripEnabled(); }
    void SetSizeGrip(bool value) { setSizeGripEnabled(value); }

    // The label showing a panel, for tests and drawing; nullptr outside the panels.
    QLabel *PanelLabel(int index) const;
    QLabel *SimpleLabel() const { return m_simpleLabel; }

protected:
    void Resize() override;

private:
    void PanelsChanged(TStatusPanel *panel);
    void ShowPanel(int index);
    void PlacePanels();

    TStatusPanels *m_panels = nullptr;
    std::vector<QLabel *> m_labels;
    QLabel *m_simpleLabel = nullptr;
    bool m_simplePanel = false;
    QString m_simpleText;
};

enum TUDBtnType { btNext, btPrev };
enum TUDOrientation { udVertical, udHorizontal };
using TUDClickEvent = std::function<void(QObject *Sender, TUDBtnType Button)>;

// Two arrow buttons that step Position by Increment between Min and Max. With an
// Associate it sits at that control's right edge and shows Position as its text, and a
// click starts from the number the text holds.
class TUpDown : public TControlOf<QWidget>
{
    Q_OBJECT
    HV_CONTROL_PROPERTIES
    Q_PROPERTY(int Min READ Min WRITE SetMin)
    Q_PROPERTY(int Max READ Max WRITE SetMax)
    Q_PROPERTY(int Position READ Position WRITE SetPosition)
    Q_PROPERTY(int Increment READ Increment WRITE SetIncrement)
    Q_PROPERTY(bool Wrap READ Wrap WRITE SetWrap)

public:
    Q_INVOKABLE explicit TUpDown(TComponentCore *owner = nullptr);
    ~TUpDown() override;

    int Min() const { return m_min; }
    void SetMin(int value);
    int Max() const { return m_max; }
    void SetMax(int value);
    int Position() const { return m_position; }
    void SetPosition(int value);
    int Increment() const { return m_increment; }
    void SetIncrement(int value) { m_increment = value; }
    bool Wrap() const { return m_wrap; }
    void SetWrap(bool value) { m_wrap = value; }
    TUDOrientation Orientation() const { return m_orientation; }
    void SetOrientation(TUDOrientation orientation);
    TControl *Associate() const { return ControlOf(m_associate.data()); }
    void SetAssociate(TControl *control);

    QToolButton *NextButton() const { return m_next; }
    QToolButton *PrevButton() const { return m_prev; }

    // Steps the position as a click of that button does, then tells OnClick, also when
    // the position stays at its limit.
    void ClickButton(TUDBtnType button);

    // Hides the plain click of every control: the buttons tell which one was clicked.
    TUDClickEvent OnClick;

protected:
    void Resize() override;

private:
    void PlaceButtons();
    // Whether the associate shows a text (an edit, a label) the position can go in.
    bool AssociateHasText() const;
    void ShowInAssociate();
    void TakeAssociateText();

    QToolButton *m_next = nullptr;
    QToolButton *m_prev = nullptr;
    QPointer<QWidget> m_associate;
    int m_min = 0;
    int m_max = 100;
    int m_position = 0;
    int m_increment = 1;
    bool m_wrap = false;
    TUDOrientation m_orientation = udVertical;
};
