/*
 * Holds what sets the library's edits, lists and memos apart from each other: the colours and
 * bevels they start with, when a memo counts as empty, and a list box's items as one delimited
 * text.
 */
#include "ZBXCtrls.h"

namespace {

const QChar Separator = u';';

// Puts the previous value back when it leaves scope, also when the drawing raises.
template <typename T>
class TRestoreOnExit
{
public:
    // A moved-from value is unspecified, so the field is expressly reset to an empty T.
    explicit TRestoreOnExit(T &field) : m_field(field), m_saved(std::move(field)) { m_field = T(); }
    ~TRestoreOnExit() { m_field = std::move(m_saved); }
    TRestoreOnExit(const TRestoreOnExit &) = delete;
    TRestoreOnExit &operator=(const TRestoreOnExit &) = delete;

private:
    T &m_field;
    T m_saved;
};

} // namespace

void ApplyCharCase(TEditCharCase charCase, QChar &key)
{
    if (charCase == ecUpperCase)
        key = key.toUpper();
    else if (charCase == ecLowerCase)
        key = key.toLower();
}

TZBXEdit::TZBXEdit(TComponentCore *owner) : TZBXBoundControl(owner)
{
    // Runs after the base constructor's ApplyLibraryStyle, so a colour set there is the one
    // remembered.
    SetOriginalColor(Color());
}

QString TZBXListBox::TextDelimited() const
{
    QString text;
    for (int i = 0; i < Items().Count(); ++i) {
        if (!text.isEmpty())
            text += Separator;
        text += Items().Get(i);
    }
    return text;
}

void TZBXListBox::SetTextDelimited(const QString &text)
{
    TStringsUpdateGuard update(Items());
    Items().Clear();
    const QStringList pieces = text.split(Separator);
    for (int i = 0; i < pieces.size(); ++i) {
        // "a;;b;" gives a, an empty item and b; an empty text splits into one empty piece and
        // gives no items.
        const bool last = i == pieces.size() - 1;
        if (!last || !pieces.at(i).isEmpty())
            Items().Add(pieces.at(i));
    }
}

void TZBXListBox::DefaultDrawItem(int index, const QRect &rect, TOwnerDrawState state)
{
    // With OnDrawItem empty, DrawItem cannot call the handler, so a handler may itself call this
    // without recursing.
    TRestoreOnExit<TDrawItemEvent> detached(OnDrawItem);
    DrawItem(index, rect, state);
}

bool TZBXMemo::IsEmpty() const
{
    return Lines().ToStringList().join(QString()).trimmed().isEmpty();
}

TZBXSpinEdit::TZBXSpinEdit(TComponentCore *owner) : TZBXBoundControl(owner)
{
    SetBevelInner(bvRaised);
    SetBevelOuter(bvLowered);
    SetFrameBorderStyle(bsSingle);
    SetBevelKind(bkNone);
    SetOriginalColor(Color());
}

TZBXLabel::TZBXLabel(TComponentCore *owner) : TLabel(owner)
{
    SetTransparent(true);
}
