/*
 * Keeps the data of status panels and passes their changes on. A setter stores a new value and
 * calls Changed, and the collection's Update hands the item to OnUpdate if a handler is set.
 * Setting an equal value stops early and tells nobody.
 */
#include "StatusPanels.h"

#include <algorithm>

namespace {

// Runs before the base constructor of TStatusPanels receives the panel's meta-object; the static
// makes later collections skip the registration.
void RegisterPanelClasses()
{
    static const bool registered = [] {
        RegisterClass<TStatusPanel>();
        return true;
    }();
    Q_UNUSED(registered);
}

} // namespace

// ---------------------------------------------------------------------------------------
// TStatusPanel

// The panel joins and leaves its collection whole, so that the bar it tells never reads a
// panel half made or half gone.
TStatusPanel::TStatusPanel(TCollection *collection) : TCollectionItem(nullptr)
{
    SetCollection(collection);
}

TStatusPanel::~TStatusPanel()
{
    SetCollection(nullptr);
}

void TStatusPanel::SetText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    Changed(false);
}

void TStatusPanel::SetWidth(int width)
{
    // Clamped before the comparison, so -5 on a panel of width 0 counts as no change.
    width = std::max(0, width);
    if (width == m_width)
        return;
    m_width = width;
    Changed(false);
}

void TStatusPanel::SetAlignment(TAlignment alignment)
{
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    Changed(false);
}

void TStatusPanel::SetAlignmentValue(int value)
{
    // The property carries a plain number; one out of range moves to the nearer end before the
    // cast.
    SetAlignment(TAlignment(std::clamp(value, int(taLeftJustify), int(taCenter))));
}

void TStatusPanel::Assign(const TPersistent *source)
{
    const auto *panel = qobject_cast<const TStatusPanel *>(source);
    if (!panel) {
        TCollectionItem::Assign(source);
        return;
    }
    // Written to the fields directly, so that copying reports one change instead of one for each
    // setter.
    m_text = panel->m_text;
    m_width = panel->m_width;
    m_alignment = panel->m_alignment;
    Changed(false);
}

QString TStatusPanel::GetDisplayName() const
{
    return m_text.isEmpty() ? TCollectionItem::GetDisplayName() : m_text;
}

// ---------------------------------------------------------------------------------------
// TStatusPanels

TStatusPanels::TStatusPanels(QObject *parent)
    : TCollection((RegisterPanelClasses(), &TStatusPanel::staticMetaObject), parent)
{
}

void TStatusPanels::Update(TCollectionItem *item)
{
    // A null item stays null through the cast.
    if (OnUpdate)
        OnUpdate(static_cast<TStatusPanel *>(item));
}
