#pragma once

// The library's data navigator: Insert may append instead of inserting, and the buttons
// take either the navigator's standard glyphs or the program's own Linux-style ones.

#include "DBNavigator.h"

namespace ZBXDBNavigatorTypes {
Q_NAMESPACE

enum TButtonsStyle { bsDefault, bsLinux };
Q_ENUM_NS(TButtonsStyle)
enum TNavInsMode { imInsert, imAppend };
Q_ENUM_NS(TNavInsMode)

} // namespace ZBXDBNavigatorTypes

using ZBXDBNavigatorTypes::TButtonsStyle;
using ZBXDBNavigatorTypes::TNavInsMode;
using enum ZBXDBNavigatorTypes::TButtonsStyle;
using enum ZBXDBNavigatorTypes::TNavInsMode;

class TZBXDBNavigator : public TDBNavigator
{
    Q_OBJECT
    Q_PROPERTY(TNavInsMode InsertMode READ InsertMode WRITE SetInsertMode)
    Q_PROPERTY(TButtonsStyle ButtonsStyle READ ButtonsStyle WRITE SetButtonsStyle)

public:
    Q_INVOKABLE explicit TZBXDBNavigator(TComponentCore *owner = nullptr) : TDBNavigator(owner) {}

    TNavInsMode InsertMode() const { return m_insertMode; }
    void SetInsertMode(TNavInsMode mode) { m_insertMode = mode; }
    TButtonsStyle ButtonsStyle() const { return m_buttonsStyle; }
    // A new style loads every button's glyph: under bsLinux the ten buttons from First to
    // Refresh take the pictures "LINUX_FIRST" ... "LINUX_REFRESH", apply and cancel
    // updates keep their standard glyphs; under bsDefault all take the standard ones.
    void SetButtonsStyle(TButtonsStyle style);
    // The Linux-style glyph of a button; a null image for apply and cancel updates.
    static QImage LinuxGlyph(TNavigateBtn button);
    static QByteArray LinuxGlyphSvg(TNavigateBtn button);

    // Insert under imAppend appends (BeforeAction first while the data source is
    // active), then fires OnClick; every other click runs as usual.
    void BtnClick(TNavigateBtn button) override;

private:
    TNavInsMode m_insertMode = imInsert;
    TButtonsStyle m_buttonsStyle = bsDefault;
};
