#pragma once

// The data navigator: a row of twelve buttons that move through a data source's dataset
// and edit it (first, prior, next, last, insert, delete, edit, post, cancel, refresh, and
// apply and cancel the pending updates of a client dataset). Each button is enabled as the
// dataset's state allows; a click fires BeforeAction, runs the button's operation and then
// fires OnClick.

#include "Controls.h"
#include "DataSet.h"
#include "DataSource.h"

#include <QImage>

#include <array>
#include <bitset>
#include <functional>
#include <memory>

class QToolButton;

enum TNavigateBtn {
    nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh,
    nbApplyUpdates, nbCancelUpdates
};
constexpr int NavigateButtonCount = nbCancelUpdates + 1;
using TNavButtonSet = std::bitset<NavigateButtonCount>;

using ENavClick = std::function<void(QObject *Sender, TNavigateBtn Button)>;

// An SVG picture drawn as a square glyph of the size.
QImage RenderSvgGlyph(const QByteArray &svgText, int size);

class TDBNavigator : public TControlOf<QWidget>
{
    Q_OBJECT
    HV_CONTROL_PROPERTIES
    Q_PROPERTY(TDataSource *DataSource READ DataSource WRITE SetDataSource)
    Q_PROPERTY(bool ConfirmDelete READ ConfirmDelete WRITE SetConfirmDelete)

public:
    Q_INVOKABLE explicit TDBNavigator(TComponentCore *owner = nullptr);
    ~TDBNavigator() override;

    TDataSource *DataSource() const;
    void SetDataSource(TDataSource *source);
    // The buttons shown, side by side in their order, sharing the width (all by default).
    TNavButtonSet VisibleButtons() const { return m_visibleButtons; }
    void SetVisibleButtons(TNavButtonSet buttons);
    // Delete asks "Delete record?" first (on by default).
    bool ConfirmDelete() const { return m_confirmDelete; }
    void SetConfirmDelete(bool value) { m_confirmDelete = value; }
    QToolButton *Button(TNavigateBtn button) const { return m_buttons[button]; }
    QImage Glyph(TNavigateBtn button) const { return m_glyphs[button]; }
    void SetGlyph(TNavigateBtn button, const QImage &glyph);
    // A glyph given as an SVG picture: a one-colour one is drawn in the theme's text colour,
    // so it follows a theme chosen later.
    void SetGlyphSvg(TNavigateBtn button, const QByteArray &svg);
    // The navigator's own glyph of a button, from the program's icon set.
    static QImage StandardGlyph(TNavigateBtn button);
    static QByteArray StandardGlyphSvg(TNavigateBtn button);

    // Runs a button as its click does (disabled buttons too).
    virtual void BtnClick(TNavigateBtn button);

    ENavClick BeforeAction;
    ENavClick OnClick;

protected:
    void Resize() override;
    void Notification(TComponentCore *component, TOperation operation) override;
    // The dataset of an active data source, nullptr otherwise.
    TDataSet *ActiveDataSet() const;

private:
    class TNavDataLink;

    void UpdateButtons();
    void ArrangeButtons();
    void RunButton(TNavigateBtn button, TDataSet &dataSet);

    std::unique_ptr<TNavDataLink> m_dataLink;
    std::array<QToolButton *, NavigateButtonCount> m_buttons{};
    std::array<QImage, NavigateButtonCount> m_glyphs;
    TNavButtonSet m_visibleButtons;
    bool m_confirmDelete = true;
};
