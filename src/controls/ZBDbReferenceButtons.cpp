/*
 * Runs a two-button edit bound to a database field through a data link. The link's callbacks bring
 * the field's text and edit state into the control, and the edit's text goes back through
 * LinkUpdateData. The buttons, the menu and the shortcut keys all end in LookupClick or
 * ClearClick, which first ask the link for edit state. UpdateButtons derives the enabled states
 * and the look-up glyph from the field, so it runs after a change of binding as well as on data
 * events.
 */
#include "ZBDbReferenceButtons.h"

#include "DataSet.h"
#include "Fields.h"
#include "ZBCommonMessages.h"
#include "ZBLibMessages.h"
#include "ZBXGlyphButton.h"

#include <QContextMenuEvent>

namespace {

const QString OptionalLookupGlyph = QStringLiteral("ZB_RBELLIPSIS");
const QString RequiredLookupGlyph = QStringLiteral("ZB_RBFIND");
const QString ClearGlyph = QStringLiteral("ZB_RBCLEAR");
constexpr quint16 VkEscape = 0x1B;

} // namespace

// ---------------------------------------------------------------------------------------
// TZBDbReferenceButtons

TZBDbReferenceButtons::TZBDbReferenceButtons(TComponentCore *owner) : TCustomEdit(owner), TZBXBoundLabelOwner(this)
{
    m_dataLink = std::make_unique<TZBReferenceDataLink>(this);
    m_dataLink->OnDataChange = [this](TDataLink *) { LinkDataChange(); };
    m_dataLink->OnEditingChange = [this](TDataLink *) { LinkEditingChange(); };
    m_dataLink->OnUpdateData = [this](TDataLink *) { LinkUpdateData(); };
    // SetCursor and UpdateButtons dereference both buttons, so the buttons must exist before
    // either call.
    BuildButtons();
    // A width of 42 gives two buttons of 21 by 21.
    SetBounds(Left(), Top(), 42, 21);
    SetCursor(Qt::PointingHandCursor);
    SetParentColor(true);
    SetBevelKind(bkNone);
    SetBevelOuter(bvLowered);
    BuildMenu();
    // Qt emits textEdited for user input but not for setText, so filling the edit by setText does
    // not mark the record as modified here.
    connect(this, &QLineEdit::textEdited, this, [this] { m_dataLink->Modified(); });
    UpdateButtons();
}

TZBDbReferenceButtons::~TZBDbReferenceButtons()
{
    // The link's callbacks capture this, so the link goes while the other members still stand;
    // m_imageName is declared after it and would otherwise be destroyed first.
    m_dataLink.reset();
}

void TZBDbReferenceButtons::BuildButtons()
{
    m_lookupButton = CreateButton(ZBCommonMessages::LOOKUP_CAPTION(), OptionalLookupGlyph, [this] { LookupClick(); });
    // CreateButton already gave the button this glyph; the name is recorded because UpdateButtons
    // compares it before switching.
    m_imageName = OptionalLookupGlyph;
    m_clearButton = CreateButton(ZBCommonMessages::CLEAR_CAPTION(), ClearGlyph, [this] { ClearClick(); });
    m_lookupButton->SetTabStop(true);
    m_clearButton->SetTabStop(false);
    PlaceButtons();
}

// Virtual, yet the constructor reaches it through BuildButtons, so a derived class's override is
// not used for these two buttons.
TZBXGlyphButton *TZBDbReferenceButtons::CreateButton(const QString &hint, const QString &glyphResource,
                                                     std::function<void()> onClick)
{
    TZBXGlyphButton *button = MakeGlyphButton(this, this, hint, glyphResource, std::move(onClick));
    // The shortcut keys also work while a button has the focus.
    button->OnKeyDown = [this](QObject *, quint16 &key, TShiftState shift) { KeyDown(key, shift); };
    button->SetVisible(true);
    return button;
}

void TZBDbReferenceButtons::BuildMenu()
{
    m_popupMenu = new TReferenceButtonsPopUpMenu(this);
    const std::pair<QString, std::function<void()>> entries[] = {
        {ZBCommonMessages::LOOKUP_CAPTION(), [this] { LookupClick(); }},
        {ZBCommonMessages::CLEAR_CAPTION(), [this] { ClearClick(); }},
    };
    for (const auto &[caption, action] : entries) {
        auto *item = new Vcl::TMenuItem(this);
        item->SetCaption(caption);
        // The action is copied into the handler because entries ends with this method.
        item->OnClick = [action = action](QObject *) { action(); };
        m_popupMenu->Items()->Add(item);
    }
}

void TZBDbReferenceButtons::SetDataSource(TDataSource *source)
{
    m_dataLink->SetDataSource(source);
    UpdateButtons();
}

void TZBDbReferenceButtons::SetDataField(const QString &name)
{
    m_dataLink->SetFieldName(name);
    UpdateButtons();
}

void TZBDbReferenceButtons::SetReadOnly(bool value)
{
    m_dataLink->SetReadOnly(value);
    UpdateButtons();
}

void TZBDbReferenceButtons::SetCursor(Qt::CursorShape shape)
{
    setCursor(shape);
    m_lookupButton->setCursor(shape);
    m_clearButton->setCursor(shape);
}

bool TZBDbReferenceButtons::isEmpty() const
{
    if (!Field())
        DatabaseError(QStringLiteral("no field is bound"), this);
    return Field()->IsNull();
}

bool TZBDbReferenceButtons::IsEmpty() const
{
    return !Field() || Field()->IsNull();
}

// --- the link's handlers

void TZBDbReferenceButtons::LinkDataChange()
{
    if (!m_dataLink->CanModify())
        return;
    SetText(Field()->DisplayText());
    SetMaxLength(0);
}

void TZBDbReferenceButtons::LinkEditingChange()
{
    // The lower-case setter is the edit's own; SetReadOnly would change the link's flag instead.
    setReadOnly(!m_dataLink->Editing());
}

void TZBDbReferenceButtons::LinkUpdateData()
{
    Field()->SetText(Text());
}

// --- the operations

void TZBDbReferenceButtons::LookupClick()
{
    // Edit runs before the handler is tested, so the dataset is asked for edit state even when no
    // event is assigned.
    if (m_dataLink->Edit() && OnLookupButtonClick)
        OnLookupButtonClick(this);
}

void TZBDbReferenceButtons::ClearClick()
{
    if (!m_dataLink->Edit())
        return;
    if (OnClearButtonClick)
        OnClearButtonClick(this);
    else if (Field())
        Field()->Clear();
    else
        SetText(QString());
}

void TZBDbReferenceButtons::ClearFieldContent()
{
    if (!m_dataLink->Edit())
        DatabaseError(ZBLibMessages::ERR_NO_EDITING_DATASET(), this);
    Field()->Clear();
}

void TZBDbReferenceButtons::UpdateButtons()
{
    TField *field = Field();
    if (!field || !m_dataLink->Active() || ReadOnly()) {
        m_lookupButton->SetEnabled(false);
        m_clearButton->SetEnabled(false);
        return;
    }
    // A required field showing ZB_RBELLIPSIS switches to ZB_RBFIND, and an optional one showing
    // ZB_RBFIND switches back; when glyph and field agree the resource is not set again.
    if (field->Required() && m_imageName == OptionalLookupGlyph)
        SetLookupGlyph(RequiredLookupGlyph);
    else if (!field->Required() && m_imageName == RequiredLookupGlyph)
        SetLookupGlyph(OptionalLookupGlyph);
    m_lookupButton->SetEnabled(true);
    m_clearButton->SetEnabled(!field->IsNull());
}

void TZBDbReferenceButtons::SetLookupGlyph(const QString &name)
{
    m_imageName = name;
    m_lookupButton->SetGlyphResource(name);
}

// --- keys, focus and placing

void TZBDbReferenceButtons::KeyDown(quint16 &key, TShiftState shift)
{
    // The base class gets the key by reference first, so the tests below see whatever value it
    // leaves. Escape is tested first and clearing before looking up, so one code given to both
    // shortcuts clears.
    TCustomEdit::KeyDown(key, shift);
    if (key == VkEscape)
        m_dataLink->Reset();
    else if (key == quint16(m_clearShortCut))
        ClearClick();
    else if (key == quint16(m_lookupShortCut))
        LookupClick();
}

void TZBDbReferenceButtons::DoExit()
{
    try {
        // Runs before the base exit handling, so a failed write skips that handling.
        m_dataLink->UpdateRecord();
    } catch (...) {
        SetFocus();
        throw;
    }
    TCustomEdit::DoExit();
}

void TZBDbReferenceButtons::Resize()
{
    TCustomEdit::Resize();
    PlaceButtons();
}

void TZBDbReferenceButtons::PlaceButtons()
{
    // The clear button is created second, so once it is set the look-up button exists too.
    if (!m_clearButton)
        return;
    const int half = width() / 2;
    m_lookupButton->SetBounds(0, 0, half, height());
    m_clearButton->SetBounds(half, 0, half, height());
}

bool TZBDbReferenceButtons::BaseEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ContextMenu: {
        const QPoint at = static_cast<QContextMenuEvent *>(event)->globalPos();
        m_popupMenu->SetPopupComponent(this);
        m_popupMenu->Popup(at.x(), at.y());
        // Returning true ends the handling here, so the edit's own context menu does not open.
        return true;
    }
    case QEvent::MouseButtonDblClick:
        return true;
    case QEvent::FocusIn:
        // The look-up button keeps the focus it has.
        if (m_lookupButton->hasFocus())
            return true;
        break;
    default:
        break;
    }
    return TCustomEdit::BaseEvent(event);
}
