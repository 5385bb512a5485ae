#pragma once

// The library's edits, lists and memos: the standard controls, each with its caption label
// (the bound-label contract), the focus colour where the control takes one, room for the
// label when client aligned and a new placing of the label after a font change.

#include "ZBXTypes.h"

#include "Memo.h"
#include "Spin.h"
#include "StdLists.h"

#include <QEvent>

namespace ZBXCtrlsTypes {
Q_NAMESPACE

// The case the text edits and memos give typed letters.
enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
Q_ENUM_NS(TEditCharCase)

} // namespace ZBXCtrlsTypes

using ZBXCtrlsTypes::TEditCharCase;
using enum ZBXCtrlsTypes::TEditCharCase;

// The typed character in the case asked for.
void ApplyCharCase(TEditCharCase charCase, QChar &key);

// What a control with a bound label adds to its base: the label and the library's style at
// creation, room for the label when client aligned (ClientRoom), and SetBounds with the
// unchanged bounds after a font change, placing the label again (PlaceOnFont).
template <typename Base, bool ClientRoom, bool PlaceOnFont>
class TZBXBoundControl : public Base, public TZBXBoundLabelOwner
{
public:
    explicit TZBXBoundControl(TComponentCore *owner) : Base(owner), TZBXBoundLabelOwner(this)
    {
        ApplyLibraryStyle(this);
    }

    void SetBounds(int left, int top, int width, int height) override
    {
        if constexpr (ClientRoom)
            AdjustBoundsForLabel(left, top, width, height);
        Base::SetBounds(left, top, width, height);
    }

protected:
    bool BaseEvent(QEvent *event) override
    {
        const bool handled = Base::BaseEvent(event);
        if constexpr (PlaceOnFont) {
            if (event->type() == QEvent::FontChange)
                PlaceAgain();
        }
        return handled;
    }

private:
    // Unchanged bounds move nothing, so the label, which follows moves, is placed here.
    void PlaceAgain()
    {
        SetBounds(this->Left(), this->Top(), this->Width(), this->Height());
        if (TZBXBoundLabel *label = BoundLabel())
            label->AdjustPosition(this);
    }
};

class TZBXEdit : public TZBXBoundControl<TEdit, true, false>, public TZBXFocusColored
{
    Q_OBJECT
    HV_BOUND_LABEL_PROPERTIES
    Q_PROPERTY(TColor OriginalColor READ OriginalColor WRITE SetOriginalColor STORED false)

public:
    Q_INVOKABLE explicit TZBXEdit(TComponentCore *owner = nullptr);

    bool IsEmpty() const override { return Text().isEmpty(); }
};

class TZBXComboBox : public TZBXBoundControl<TComboBox, true, true>
{
    Q_OBJECT
    HV_BOUND_LABEL_PROPERTIES

public:
    Q_INVOKABLE explicit TZBXComboBox(TComponentCore *owner = nullptr) : TZBXBoundControl(owner) {}

    bool IsEmpty() const override { return Text().isEmpty(); }
};

class TZBXListBox : public TZBXBoundControl<TListBox, true, true>
{
    Q_OBJECT
    HV_BOUND_LABEL_PROPERTIES
    Q_PROPERTY(QString TextDelimited READ TextDelimited WRITE SetTextDelimited)

public:
    Q_INVOKABLE explicit TZBXListBox(TComponentCore *owner = nullptr) : TZBXBoundControl(owner) {}

    // A list box's window text is its caption, not its items: a list with items can be
    // empty here, as it always was.
    bool IsEmpty() const override { return Caption().isEmpty(); }

    // The items joined with ";"; a ";" goes before an item only when the text so far is not
    // empty, so leading empty items leave no trace.
    QString TextDelimited() const;
    // The pieces between the separators, empty ones included; the piece after the last
    // separator only when it is not empty.
    void SetTextDelimited(const QString &text);

    // The standard drawing of an item even while OnDrawItem is assigned.
    void DefaultDrawItem(int index, const QRect &rect, TOwnerDrawState state);
};

class TZBXMemo : public TZBXBoundControl<TMemo, true, true>
{
    Q_OBJECT
    HV_BOUND_LABEL_PROPERTIES

public:
    Q_INVOKABLE explicit TZBXMemo(TComponentCore *owner = nullptr) : TZBXBoundControl(owner) {}

    // Blanks and line breaks alone count as empty.
    bool IsEmpty() const override;
};

class TZBXSpinEdit : public TZBXBoundControl<TSpinEdit, false, false>, public TZBXFocusColored
{
    Q_OBJECT
    HV_BOUND_LABEL_PROPERTIES

public:
    Q_INVOKABLE explicit TZBXSpinEdit(TComponentCore *owner = nullptr);

    bool IsEmpty() const override { return Text().isEmpty(); }
};

// A label that lets its parent show through unless told otherwise.
class TZBXLabel : public TLabel
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TZBXLabel(TComponentCore *owner = nullptr);
};
