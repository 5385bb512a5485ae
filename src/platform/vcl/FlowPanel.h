#pragma once

// A panel that places its children one after the other, left to right, starting a new row
// when the next child no longer fits its width; a child's Align is not consulted, its
// margins are when AlignWithMargins is set. With AutoSize the panel's height follows its
// rows.

#include "ExtCtrls.h"

class TFlowPanel : public TPanel
{
    Q_OBJECT
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)

public:
    Q_INVOKABLE explicit TFlowPanel(TComponentCore *owner = nullptr);
    ~TFlowPanel() override;

    // The children sit on an inner widget that only this panel arranges.
    QWidget *ChildContainer() override { return m_flow; }

    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool value);
    // Places the children again; changes of the children and of the panel's size do it.
    void Reflow();
    // The height the rows take, without the panel's frame.
    int ContentHeight() const { return m_contentHeight; }

    void Loaded() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void Resize() override;
    void FrameChanged() override;

private:
    void PlaceFlowArea();
    void FitHeight();

    QWidget *m_flow;
    bool m_autoSize = false;
    bool m_flowing = false;
    int m_contentHeight = 0;
};
