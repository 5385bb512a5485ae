#pragma once

// The pair of buttons beside a field that refers to another object: the left one looks the
// reference up, the right one clears it. The control is an edit on the field, wholly
// covered by its buttons; the owner says through two events what looking up and clearing
// mean, and a required reference shows a look-up glyph of its own.

#include "ZBXHookDataLink.h"
#include "ZBXTypes.h"

#include "DataSource.h"
#include "Menus.h"
#include "StdCtrls.h"

#include <memory>

class TZBDbReferenceButtons;
class TZBXGlyphButton;

// The control's field link: the data events that concern the control update the buttons.
class TZBReferenceDataLink : public TZBHookDataLink<TZBDbReferenceButtons>
{
public:
    using TZBHookDataLink::TZBHookDataLink;
};

class TReferenceButtonsPopUpMenu : public Vcl::TPopupMenu
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TReferenceButtonsPopUpMenu(TComponentCore *owner = nullptr) : Vcl::TPopupMenu(owner) {}
};

class TZBDbReferenceButtons : public TCustomEdit, public TZBXBoundLabelOwner
{
    Q_OBJECT
    HV_BOUND_LABEL_PROPERTIES
    Q_PROPERTY(TDataSource *DataSource READ DataSource WRITE SetDataSource)
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(int LookupShortCut READ LookupShortCut WRITE SetLookupShortCut)
    Q_PROPERTY(int ClearShortCut READ ClearShortCut WRITE SetClearShortCut)

    friend class TZBHookDataLink<TZBDbReferenceButtons>;

public:
    Q_INVOKABLE explicit TZBDbReferenceButtons(TComponentCore *owner = nullptr);
    ~TZBDbReferenceButtons() override;

    TDataSource *DataSource() const { return m_dataLink->DataSource(); }
    void SetDataSource(TDataSource *source);
    QString DataField() const { return m_dataLink->FieldName(); }
    void SetDataField(const QString &name);
    TField *Field() const { return m_dataLink->Field(); }
    TZBReferenceDataLink &DataLink() const { return *m_dataLink; }
    // The link's read-only flag; the edit's own one follows the link's editing.
    bool ReadOnly() const { return m_dataLink->ReadOnly(); }
    void SetReadOnly(bool value);
    // Key codes; the pressed key's modifiers do not count.
    int LookupShortCut() const { return m_lookupShortCut; }
    void SetLookupShortCut(int key) { m_lookupShortCut = key; }
    int ClearShortCut() const { return m_clearShortCut; }
    void SetClearShortCut(int key) { m_clearShortCut = key; }
    void SetCursor(Qt::CursorShape shape);

    // The field is null (there must be one).
    bool isEmpty() const;
    bool IsEmpty() const override;

    TZBXGlyphButton *LookupButton() const { return m_lookupButton; }
    TZBXGlyphButton *ClearButton() const { return m_clearButton; }
    TReferenceButtonsPopUpMenu *PopupMenu() const { return m_popupMenu; }
    // The glyph strip on the look-up button now.
    QString ImageName() const { return m_imageName; }

    // Fires OnLookupButtonClick when the dataset could be put in edit state.
    void LookupClick();
    // Fires OnClearButtonClick, or without one clears the field (the text without a
    // field), when the dataset could be put in edit state.
    void ClearClick();
    // Clears the field without any event; the database error when the dataset cannot edit.
    virtual void ClearFieldContent();
    // Enables the buttons from the field's state and picks the look-up glyph: the find
    // glyph for a required reference.
    void UpdateButtons();

    TNotifyEvent OnLookupButtonClick;
    TNotifyEvent OnClearButtonClick;

protected:
    virtual TZBXGlyphButton *CreateButton(const QString &hint, const QString &glyphResource,
                                          std::function<void()> onClick);
    // The data link's hooks, in the order the link calls them.
    virtual void LayoutChanged() {}
    virtual void RecordChanged(TField *) { UpdateButtons(); }
    virtual void DataSetChanged() {}
    virtual void ActiveChanged(bool) { UpdateButtons(); }
    virtual void EditingChanged() {}
    void LinkDataEvent() { UpdateButtons(); }

    void KeyDown(quint16 &key, TShiftState shift) override;
    // The record's change is written as the control is left; when that fails the control
    // keeps the focus and the error goes on.
    void DoExit() override;
    void Resize() override;
    bool BaseEvent(QEvent *event) override;

private:
    void BuildButtons();
    void BuildMenu();
    void PlaceButtons();
    void LinkDataChange();
    void LinkEditingChange();
    void LinkUpdateData();
    void SetLookupGlyph(const QString &name);

    TZBXGlyphButton *m_lookupButton = nullptr;
    TZBXGlyphButton *m_clearButton = nullptr;
    std::unique_ptr<TZBReferenceDataLink> m_dataLink;
    TReferenceButtonsPopUpMenu *m_popupMenu = nullptr;
    int m_lookupShortCut = 0x72;
    int m_clearShortCut = 0x2E;
    QString m_imageName;
};
