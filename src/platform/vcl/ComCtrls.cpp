/*
 * Builds a status bar and an up-down control from plain Qt widgets. The status bar keeps a label
 * for each panel of its collection: the collection reports changes through OnUpdate, PanelsChanged
 * brings the labels into step, and PlacePanels lays them out. The up-down control keeps a position
 * between its limits and shares it with an associated widget through that widget's "text"
 * property, reading it before a step and writing it afterwards.
 */
#include "ComCtrls.h"

#include "ExceptionGuard.h"

#include <QLabel>
#include <QToolButton>

#include <algorithm>

namespace {

// Indexed by a panel's Alignment, so the order must stay that of its enumeration.
constexpr Qt::Alignment PanelAlignments[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};

QLabel *NewPanelLabel(QWidget *bar)
{
    auto *label = new QLabel(bar);
    // Keeps markup in a panel's text from being read as rich text: "<b>" shows as typed.
    label->setTextFormat(Qt::PlainText);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setMargin(1);
    return label;
}

} // namespace

// ---------------------------------------------------------------------------------------
// TStatusBar

TStatusBar::TStatusBar(TComponentCore *owner)
    : TControlOf<QStatusBar>(owner), m_panels(new TStatusPanels(this)), m_simpleLabel(NewPanelLabel(this))
{
    m_simpleLabel->hide();
    m_panels->OnUpdate = [this](TStatusPanel *panel) { PanelsChanged(panel); };
    SetBounds(0, 0, 200, 19);
    SetAlign(alBottom);
}

TStatusBar::~TStatusBar()
{
    // Stops the collection from calling PanelsChanged on a bar whose labels are already gone.
    m_panels->OnUpdate = nullptr;
}

void TStatusBar::SetSimplePanel(bool value)
{
    m_simplePanel = value;
    PlacePanels();
}

void TStatusBar::SetSimpleText(const QString &text)
{
    m_simpleText = text;
    m_simpleLabel->setText(text);
}

QLabel *TStatusBar::PanelLabel(int index) const
{
    return index >= 0 && index < int(m_labels.size()) ? m_labels[size_t(index)] : nullptr;
}

void TStatusBar::Resize()
{
    PlacePanels();
    TControl::Resize();
}

// A change of one panel shows in its label; adding or removing panels makes the labels anew.
void TStatusBar::PanelsChanged(TStatusPanel *panel)
{
    // No panel, or one beyond the last label, means the number of panels may have changed. All
    // labels are then refilled, because removing the first of three panels deletes the last label
    // and moves the other two texts up.
    if (!panel || panel->Index() >= int(m_labels.size())) {
        while (int(m_labels.size()) < m_panels->Count())
            m_labels.push_back(NewPanelLabel(this));
        while (int(m_labels.size()) > m_panels->Count()) {
            delete m_labels.back();
            m_labels.pop_back();
        }
        for (int i = 0; i < m_panels->Count(); ++i)
            ShowPanel(i);
    } else {
        ShowPanel(panel->Index());
    }
    PlacePanels();
}

// Needs both a panel and a label at the index, so PanelsChanged evens out their numbers first.
void TStatusBar::ShowPanel(int index)
{
    const TStatusPanel *panel = m_panels->Items(index);
    QLabel *label = m_labels[size_t(index)];
    label->setText(panel->Text());
    label->setAlignment(PanelAlignments[panel->Alignment()] | Qt::AlignVCenter);
}

void TStatusBar::PlacePanels()
{
    const int height = this->height();
    m_simpleLabel->setGeometry(0, 0, width(), height);
    m_simpleLabel->setVisible(m_simplePanel);
    int left = 0;
    for (size_t i = 0; i < m_labels.size(); ++i) {
        const bool last = i + 1 == m_labels.size();
        const int panelWidth = m_panels->Items(int(i))->Width();
        // The last panel takes the rest of the bar but never less than its own width. In a bar 200
        // wide, panels of 50 and 60 get 50 and 150; in one 80 wide the second keeps 60 and runs
        // past the edge.
        m_labels[i]->setGeometry(left, 0, last ? std::max(panelWidth, width() - left) : panelWidth, height);
        m_labels[i]->setVisible(!m_simplePanel);
        left += panelWidth;
    }
}

// ---------------------------------------------------------------------------------------
// TUpDown

TUpDown::TUpDown(TComponentCore *owner)
    : TControlOf<QWidget>(owner), m_next(new QToolButton(this)), m_prev(new QToolButton(this))
{
    SetClickOnMouse(false);
    for (QToolButton *button : {m_next, m_prev}) {
        // A button held down goes on sending clicks, and so goes on stepping; without focus of its
        // own it leaves the keyboard with the associate.
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
    }
    connect(m_next, &QToolButton::clicked, this, [this] { Guarded([this] { ClickButton(btNext); }); });
    connect(m_prev, &QToolButton::clicked, this, [this] { Guarded([this] { ClickButton(btPrev); }); });
    SetOrientation(udVertical);
    SetBounds(0, 0, 17, 21);
}

TUpDown::~TUpDown() = default;

void TUpDown::SetMin(int value)
{
    m_min = value;
    m_position = std::max(m_position, m_min);
}

void TUpDown::SetMax(int value)
{
    m_max = value;
    // A maximum below the minimum counts as the minimum: with 10 and 5 the position becomes 10.
    m_position = std::min(m_position, std::max(m_min, m_max));
}

void TUpDown::SetPosition(int value)
{
    // std::clamp is undefined when its upper limit is below the lower one, which the inner max
    // rules out.
    m_position = std::clamp(value, m_min, std::max(m_min, m_max));
    ShowInAssociate();
}

void TUpDown::SetOrientation(TUDOrientation orientation)
{
    m_orientation = orientation;
    m_next->setArrowType(orientation == udVertical ? Qt::UpArrow : Qt::RightArrow);
    m_prev->setArrowType(orientation == udVertical ? Qt::DownArrow : Qt::LeftArrow);
    PlaceButtons();
}

void TUpDown::SetAssociate(TControl *control)
{
    m_associate = control ? control->Widget() : nullptr;
    if (!control)
        return;
    // The buttons take the right end of the associate's place.
    control->SetWidth(std::max(0, control->Width() - Width()));
    SetParent(control->Parent());
    // Reads the width after the narrowing above. An associate at 10, 100 wide, shrinks to 83
    // beside buttons of 17; they start at 93 and the pair still ends at 110.
    SetBounds(control->Left() + control->Width(), control->Top(), Width(), control->Height());
    ShowInAssociate();
}

void TUpDown::ClickButton(TUDBtnType button)
{
    // Steps from what the user typed: with position 5, "8" in the associate and an increment of 1,
    // the next position is 9.
    TakeAssociateText();
    const int high = std::max(m_min, m_max);
    // In 64 bits, so that a step past the ends of int stays a step past the limit.
    const qint64 stepped = qint64(m_position) + (button == btNext ? m_increment : -qint64(m_increment));
    // Wrapping lands on the opposite limit and drops the excess. From 9 in 0 to 10, a step of 3
    // gives 0 with wrapping and 10 without.
    if (stepped > high)
        m_position = m_wrap ? m_min : high;
    else if (stepped < m_min)
        m_position = m_wrap ? high : m_min;
    else
        m_position = int(stepped);
    // Written before OnClick runs, so that a handler finds the new number in the associate.
    ShowInAssociate();
    if (OnClick)
        OnClick(this, button);
}

void TUpDown::Resize()
{
    PlaceButtons();
    TControl::Resize();
}

void TUpDown::PlaceButtons()
{
    if (m_orientation == udVertical) {
        const int half = height() / 2;
        m_next->setGeometry(0, 0, width(), half);
        // Takes the odd pixel: at a height of 21 the buttons get 10 and 11 and leave no gap.
        m_prev->setGeometry(0, half, width(), height() - half);
    } else {
        const int half = width() / 2;
        m_prev->setGeometry(0, 0, half, height());
        m_next->setGeometry(half, 0, width() - half, height());
    }
}

bool TUpDown::AssociateHasText() const
{
    // Asks the meta-object, so any widget class with a "text" property will do; others are left
    // alone.
    return m_associate && m_associate->metaObject()->indexOfProperty("text") >= 0;
}

void TUpDown::ShowInAssociate()
{
    if (AssociateHasText())
        m_associate->setProperty("text", QString::number(m_position));
}

void TUpDown::TakeAssociateText()
{
    if (!AssociateHasText())
        return;
    bool ok = false;
    const int value = m_associate->property("text").toString().trimmed().toInt(&ok);
    // Text that is not a whole number keeps the old position, and a number outside the limits is
    // pulled to the nearer one.
    if (ok)
        m_position = std::clamp(value, m_min, std::max(m_min, m_max));
}
