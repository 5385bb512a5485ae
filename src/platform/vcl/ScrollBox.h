#pragma once

// A box whose children scroll: they are placed on its client area, which grows to hold
// them; the scroll bars show when they do not fit.

#include "Controls.h"

#include <QScrollArea>

class TScrollBox : public TControlOf<QScrollArea>
{
    Q_OBJECT
    HV_CONTROL_PROPERTIES
    HV_BEVEL_PROPERTIES

public:
    Q_INVOKABLE explicit TScrollBox(TComponentCore *owner = nullptr);

    // The widget the children are placed on.
    QWidget *ClientArea() const { return widget(); }
    QWidget *ChildContainer() override { return widget(); }
    // Where the view stands: the client area's top left corner shown.
    int VertScrollPosition() const;
    int HorzScrollPosition() const;
    // The pixels one line of scrolling moves.
    int LineHeight() const;
    // Moves one line up (negative) or down (positive).
    void ScrollLines(int lines);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void FrameChanged() override;

private:
    void UpdateClientSize();
    void GrowClientFor(const QWidget *child);
    void ScheduleClientRecount();

    bool FRecountPending = false;
};
