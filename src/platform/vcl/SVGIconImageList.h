#pragma once

// A list of icons drawn from SVG text, by index and by name, at the list's size. With a
// fixed colour every icon is drawn in that one colour (the monochrome look); without one
// each keeps its own colours, but for a one-colour picture, which takes the text colour of
// the theme in use when drawn (a symbolic icon's dark grey would vanish on a dark theme). Menus and buttons get icons that draw sharp at any size and
// screen density.
//
// The program's icon set: the icons of the action lists, by name, whose SVG text comes
// from the resource the build makes of the table resources/icons/action-icons.txt.

#include "Colors.h"
#include "ImageList.h"

#include <QByteArray>
#include <QStringList>

#include <vector>

class TSVGIconImageList : public TImageList
{
    Q_OBJECT
    Q_PROPERTY(int Size READ Size WRITE SetSize)
    Q_PROPERTY(TColor FixedColor READ FixedColor WRITE SetFixedColor)

public:
    Q_INVOKABLE explicit TSVGIconImageList(TComponentCore *owner = nullptr);

    // Width and height at once.
    int Size() const { return Width(); }
    void SetSize(int size);
    // clDefault: each icon keeps its colours (a one-colour one takes the theme's text colour).
    TColor FixedColor() const { return m_fixedColor; }
    void SetFixedColor(TColor color) { m_fixedColor = color; }

    // Appends the icon; answers its index. EInvalidArgument for text that is no SVG
    // picture.
    int Add(const QString &name, const QByteArray &svgText);
    void Delete(int index);
    void ClearIcons() { m_icons.clear(); }
    // The index of the first icon of that name, -1 when none.
    int IndexOf(const QString &name) const;
    // EListError outside 0..Count - 1.
    QString Names(int index) const;

    int Count() const override { return int(m_icons.size()); }
    // The icon drawn at the list's size; a null image outside the list.
    QImage Image(int index) const override;
    QImage ImageByName(const QString &name) const { return Image(IndexOf(name)); }
    // The icon drawn at any size, the fixed colour as now.
    QImage Draw(int index, int width, int height) const;
    QIcon Icon(int index) const override;

private:
    struct TIcon
    {
        QString Name;
        QByteArray Svg;
        bool OneColour = false;
    };

    void CheckIndex(int index) const;

    std::vector<TIcon> m_icons;
    TColor m_fixedColor = clDefault;
};

// The SVG text of the named icon of the program's icon set; empty for a name it lacks.
QByteArray IconSetSvg(const QString &name);
// An icon that draws the SVG text at each size asked for: a one-colour picture in the text
// colour of the theme in use when it is drawn, any other in its own colours.
QIcon SvgIcon(const QByteArray &svg);
// The names of the icon set, in the table's order.
QStringList IconSetNames();
