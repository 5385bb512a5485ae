#pragma once

// The panel that edits a text field holding several values separated by ";": references
// to other objects, dates, whole numbers, amounts, decimal numbers or plain texts. The
// field keeps each value in a form that does not depend on the locale; the panel lists
// them as the user reads them, with a row of small buttons above the list to add a value,
// remove the selected one, look references up and clear the list.

#include "ZBClasses.h"
#include "ZBXHookDataLink.h"
#include "ZBXTypes.h"

#include "DataSource.h"
#include "ExtCtrls.h"
#include "Menus.h"

#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class TZBDbMultiValue;
class TZBXGlyphButton;
class TZBXListBox;
class TZBXPanel;

using TGetReferenceValue = std::function<void(QObject *Sender, const QString &Id, QString &Description)>;

// One value of the list: as shown, as stored in the field, and typed for sorting (an
// invalid variant for a stored part that does not convert, which sorts as an empty text).
struct TMultiValueItem
{
    QString Display;
    QString Stored;
    QVariant Typed;
};

// The conversions between the stored, typed and shown forms of one content type.
namespace MultiValueForms {

// The typed value of a stored part; invalid when the part is empty or does not convert.
QVariant TypedValue(TMultiValueContentType type, const QString &stored);
// The stored form of a typed value.
QString StoredText(TMultiValueContentType type, const QVariant &typed);
// The shown form of a typed value, in the locale's formats.
QString DisplayText(TMultiValueContentType type, const QVariant &typed);
// The typed value of a text read in the locale's formats; EConvertError when it is none.
QVariant TypedFromDisplay(TMultiValueContentType type, const QString &display);
// A stored part as loaded: its shown form, and the part itself kept when it does not
// convert.
TMultiValueItem LoadedItem(TMultiValueContentType type, const QString &stored);
// A new value: it shows its typed value's plain text until the list is loaded again.
TMultiValueItem NewItem(TMultiValueContentType type, const QVariant &typed);
// Below zero, zero or above zero; an invalid value is below every valid one.
int Compare(const QVariant &left, const QVariant &right);
// All the parts of a field text, however many; none for an empty text.
QStringList SplitStored(const QString &text);
// What the list box shows of a reference "id: description": the description alone when
// the id is a GUID (32 hexadecimal digits or a GUID text).
QString ShownReference(const QString &display);

} // namespace MultiValueForms

// The panel's field link: the data events that concern the panel reload the list.
class TZBMultiDataLink : public TZBHookDataLink<TZBDbMultiValue>
{
public:
    using TZBHookDataLink::TZBHookDataLink;
};

class TMultiValueViewerPopUpMenu : public Vcl::TPopupMenu
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TMultiValueViewerPopUpMenu(TComponentCore *owner = nullptr) : Vcl::TPopupMenu(owner) {}
};

class TZBDbMultiValue : public TPanel, public TZBXBoundLabelOwner
{
    Q_OBJECT
    HV_BOUND_LABEL_PROPERTIES
    Q_PROPERTY(TDataSource *DataSource READ DataSource WRITE SetDataSource)
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(int ShortCut READ ShortCut WRITE SetShortCut)
    Q_PROPERTY(TMultiValueContentType ContentType READ ContentType WRITE SetContentType)
    Q_PROPERTY(bool Sorted READ Sorted WRITE SetSorted)

    friend class TZBHookDataLink<TZBDbMultiValue>;

public:
    Q_INVOKABLE explicit TZBDbMultiValue(TComponentCore *owner = nullptr);
    ~TZBDbMultiValue() override;

    TDataSource *DataSource() const { return m_dataLink->DataSource(); }
    void SetDataSource(TDataSource *source);
    QString DataField() const { return m_dataLink->FieldName(); }
    void SetDataField(const QString &name);
    TField *Field() const { return m_dataLink->Field(); }
    TZBMultiDataLink &DataLink() const { return *m_dataLink; }
    bool ReadOnly() const { return m_dataLink->ReadOnly(); }
    void SetReadOnly(bool value);
    // The key code of the look-up key; the pressed key's modifiers do not count.
    int ShortCut() const { return m_shortCut; }
    void SetShortCut(int key) { m_shortCut = key; }
    TMultiValueContentType ContentType() const { return m_contentType; }
    void SetContentType(TMultiValueContentType type);
    // New values go in ascending order of their typed values; switching it on sorts the
    // list as shown without writing the field.
    bool Sorted() const { return m_sorted; }
    void SetSorted(bool value);
    void SetCursor(Qt::CursorShape shape);
    void SetListColor(TColor color);

    // No field, or a null one.
    bool isEmpty() const;
    bool IsEmpty() const override { return isEmpty(); }

    // The values in list order, and what the list box shows of them.
    const std::vector<TMultiValueItem> &Values() const { return m_values; }
    TZBXListBox *ListBox() const { return m_listBox; }
    TZBXPanel *ButtonsPanel() const { return m_buttonsPanel; }
    TZBXGlyphButton *AddButton() const { return m_addButton; }
    TZBXGlyphButton *DeleteButton() const { return m_deleteButton; }
    TZBXGlyphButton *LookupButton() const { return m_lookupButton; }
    TZBXGlyphButton *DeleteAllButton() const { return m_deleteAllButton; }
    TMultiValueViewerPopUpMenu *PopupMenu() const { return m_popupMenu; }

    // The panel's operations, as its buttons, menu items and keys run them. Each that
    // changes the list first puts the dataset in edit state, or raises the database error
    // of a dataset that cannot edit.
    void AddClick();
    void DeleteClick();
    void LookupClick();
    void DeleteAllClick();
    // The add path without the input dialog, for the owner's look-up window: the text is
    // read in the locale's formats (a reference as "id" or "id: description"), checked
    // against the list and written to the field.
    void AddValue(const QString &text);
    // Builds the list again from the field.
    void LoadFromField();

    // Fires for the look-up of references: the owner shows its selection window and adds
    // the chosen values with AddValue (or writes the field, which the panel reloads).
    TNotifyEvent OnButtonClick;
    TGetReferenceValue OnGetReferenceValue() const { return m_onGetReferenceValue; }
    // The descriptions may change: the list is built again.
    void SetOnGetReferenceValue(TGetReferenceValue handler);

protected:
    // The data link's hooks, in the order the link calls them.
    virtual void LayoutChanged() {}
    virtual void RecordChanged(TField *field);
    virtual void DataSetChanged() {}
    virtual void ActiveChanged(bool active);
    virtual void EditingChanged();
    virtual TZBXGlyphButton *CreateButton(const QString &hint, const QString &glyphResource,
                                          std::function<void()> onClick);
    void LinkDataEvent() { LoadFromField(); }

    void KeyDown(quint16 &key, TShiftState shift) override;
    void Click() override;
    void Resize() override;
    bool BaseEvent(QEvent *event) override;

private:
    void BuildMenu();
    void BuildButtons();
    void BuildListBox();
    Vcl::TMenuItem *AddMenuItem(const QString &caption, std::function<void()> onClick);
    // Puts the dataset in edit state, or raises the database error.
    void CheckEditing();
    // Asks the input dialog for a value of the content type; false when cancelled.
    bool AskValue(QVariant &typed) const;
    // Sorted: before the first greater value; otherwise at the top. The duplicate of a
    // stored value already listed raises and inserts nothing. Answers the position.
    int InsertValue(TMultiValueItem item);
    void DescribeReference(TMultiValueItem &item) const;
    void InsertNew(TMultiValueItem item);
    // Shows and writes the changed list; when the field refuses the text, the list goes
    // back to what it was and the error goes on.
    void CommitChange(std::vector<TMultiValueItem> before);
    void FillListBox();
    void WriteField();
    void UpdateButtons();
    void LayoutButtons();
    void HandleKey(quint16 key);
    void ShowPopup(const QPoint &globalPos);

    int m_shortCut = 0x72;
    TZBXListBox *m_listBox = nullptr;
    std::vector<TMultiValueItem> m_values;
    TZBXPanel *m_buttonsPanel = nullptr;
    TZBXGlyphButton *m_addButton = nullptr;
    TZBXGlyphButton *m_deleteButton = nullptr;
    TZBXGlyphButton *m_lookupButton = nullptr;
    TZBXGlyphButton *m_deleteAllButton = nullptr;
    Vcl::TMenuItem *m_addMenuItem = nullptr;
    Vcl::TMenuItem *m_deleteMenuItem = nullptr;
    Vcl::TMenuItem *m_lookupMenuItem = nullptr;
    Vcl::TMenuItem *m_deleteAllMenuItem = nullptr;
    std::unique_ptr<TZBMultiDataLink> m_dataLink;
    TMultiValueViewerPopUpMenu *m_popupMenu = nullptr;
    TMultiValueContentType m_contentType = mcReference;
    bool m_updatingField = false;
    TGetReferenceValue m_onGetReferenceValue;
    bool m_sorted = true;
    QString m_oldValue;
    bool m_loaded = false;
};
