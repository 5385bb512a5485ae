#pragma once

// The layout-driven field editor: a scroll box that builds one of the library's
// data-aware controls for every field of a dataset, chosen by the field's class and
// settings, each with its caption, and places them in rows or columns or at the
// character positions of a field layout.

#include "Colors.h"
#include "ZBClasses.h"
#include "ZBXLayoutBase.h"

#include "DBCtrls.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <memory>

class TControl;
class TField;
class TImageList;
class TZBLayoutInfo;
class TZBXMenuItem;
class TZBXPopupMenu;

namespace ZBXLayoutControlsTypes {
Q_NAMESPACE

// The numeric field kinds that get a number box instead of a currency edit.
enum TNumberBoxEditorOption : unsigned { nbSmallInt = 0x1, nbInteger = 0x2, nbCurrency = 0x4, nbFloat = 0x8 };
Q_DECLARE_FLAGS(TNumberBoxEditorOptions, TNumberBoxEditorOption)
Q_FLAG_NS(TNumberBoxEditorOptions)

} // namespace ZBXLayoutControlsTypes

using ZBXLayoutControlsTypes::TNumberBoxEditorOption;
using ZBXLayoutControlsTypes::TNumberBoxEditorOptions;
using enum ZBXLayoutControlsTypes::TNumberBoxEditorOption;
Q_DECLARE_OPERATORS_FOR_FLAGS(ZBXLayoutControlsTypes::TNumberBoxEditorOptions)

using TControlFieldNotifyEvent = std::function<void(QObject *Sender, TField *Field)>;
using TControlFieldGetRefDescEvent =
    std::function<void(QObject *Sender, TField *Field, const QString &Id, QString &Description)>;
using TSetFlagFieldEvent = std::function<void(QObject *Sender, TField *Field, bool &Flag)>;
using TControlFieldEvent = std::function<void(QObject *Sender, TControl *AControl, TField *ARelatedField)>;
using TZBCustomLayoutEvent = std::function<void(QObject *Sender, QString &Layout)>;

// What the choice of a field's control class reads besides the field.
struct TZBXEditorChoice
{
    const TField *Field = nullptr;
    // The field's line of the field layout; nullptr when it has none.
    const TZBLayoutInfo *LayoutItem = nullptr;
    // The owner declared the field a reference.
    bool DeclaredReference = false;
    bool UseReferenceButtons = false;
    TNumberBoxEditorOptions NumberBoxOptions;
};

// The control class for a field: the first rule of the editor's table that applies.
const QMetaObject *EditorClassForField(const TZBXEditorChoice &choice);

// Its context menu is the PopupMenu given to it, or else its own with the fields layout
// command.
class TZBXDBCustomMultiEdit : public TZBXDBMultiControls, public TPopupMenuHolder
{
    Q_OBJECT
    Q_PROPERTY(TZBXMultiEditLayout Layout READ Layout WRITE SetLayout)
    Q_PROPERTY(bool DisplayCaptions READ DisplayCaptions WRITE SetDisplayCaptions)
    Q_PROPERTY(bool UseReferenceButtons READ UseReferenceButtons WRITE SetUseReferenceButtons)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(QString LayoutName READ LayoutName WRITE SetLayoutName)
    Q_PROPERTY(QString BackgroundBitmapfileName READ BackgroundBitmapfileName WRITE SetBackgroundBitmapfileName)

public:
    Q_INVOKABLE explicit TZBXDBCustomMultiEdit(TComponentCore *owner = nullptr);
    ~TZBXDBCustomMultiEdit() override;

    TZBXMultiEditLayout Layout() const { return FLayout; }
    // Another flowing mode drops the field layout and rebuilds; meCustomLayout re-arranges.
    void SetLayout(TZBXMultiEditLayout value);
    TZBCustomLayout &CustomLayout() const { return *FCustomLayout; }
    // Copies the layout's text, as OnAssignCustomLayout leaves it, switching to
    // meCustomLayout when it has any, and rebuilds.
    void SetCustomLayout(const TStrings &layout);
    // The code of the layout stored in the data dictionary for the dataset's class.
    QString LayoutName() const { return FLayoutName; }
    void SetLayoutName(const QString &value) { FLayoutName = value; }
    // The icons of every blob panel; a freed list leaves the editor and the panels.
    TImageList *IconFontsImageList() const { return FIconFontsImageList; }
    void SetIconFontsImageList(TImageList *list);
    // Kept for the windows that declare it; the editor draws no picture behind its controls.
    QString BackgroundBitmapfileName() const { return FBackgroundBitmapfileName; }
    void SetBackgroundBitmapfileName(const QString &value) { FBackgroundBitmapfileName = value; }
    bool DisplayCaptions() const { return FDisplayCaptions; }
    void SetDisplayCaptions(bool value);
    bool UseReferenceButtons() const { return FUseReferenceButtons; }
    void SetUseReferenceButtons(bool value);
    TNumberBoxEditorOptions NumberBoxEditorOptions() const { return FNumberBoxEditorOptions; }
    void SetNumberBoxEditorOptions(TNumberBoxEditorOptions value);
    bool ReadOnly() const { return FReadOnly; }
    // Applies the control attributes again to every control.
    void SetReadOnly(bool value);
    // The backgrounds of read-only, required and other editable fields. Under a custom
    // style with theme colours, the defaults read as the theme's; a change re-arranges.
    TColor RequiredFieldColor() const;
    void SetRequiredFieldColor(TColor value) { SetArrangeColor(FRequiredFieldColor, value); }
    TColor EditFieldColor() const;
    void SetEditFieldColor(TColor value) { SetArrangeColor(FEditFieldColor, value); }
    TColor ReadOnlyFieldColor() const;
    void SetReadOnlyFieldColor(TColor value) { SetArrangeColor(FReadOnlyFieldColor, value); }
    // The geometry, in characters (widths) and pixels (margin, spacing); a change re-arranges.
    int MaxEditControlWidth() const { return FMaxEditControlWidth; }
    void SetMaxEditControlWidth(int value) { SetArrangeSetting(FMaxEditControlWidth, value); }
    int MinOffsetWidth() const { return FMinOffsetWidth; }
    void SetMinOffsetWidth(int value) { SetArrangeSetting(FMinOffsetWidth, value); }
    int Margin() const { return FMargin; }
    void SetMargin(int value) { SetArrangeSetting(FMargin, value); }
    int VertPixelSpacing() const { return FVertPixelSpacing; }
    void SetVertPixelSpacing(int value) { SetArrangeSetting(FVertPixelSpacing, value); }
    // The right and bottom edges of the placed controls, plus the margin.
    int EditAreaWidth() const { return FEditAreaWidth; }
    int EditAreaHeight() const { return FEditAreaHeight; }
    void GetEditAreaDimension(int &areaWidth, int &areaHeight) const
    {
        areaWidth = FEditAreaWidth;
        areaHeight = FEditAreaHeight;
    }

    TControlFieldNotifyEvent OnControlEnter;
    TControlFieldNotifyEvent OnControlExit;
    TSetFlagFieldEvent OnIsReferenceField;
    TControlFieldEvent OnAfterSetupControl;
    TControlFieldEvent OnSetControlAttributes;
    // Asked by multi-value panels for the description of a reference id.
    TControlFieldGetRefDescEvent OnGetReferenceDesc;
    // The look-up buttons of references, lists and plain button edits (date, file, colour
    // and folder edits keep their own): assigning hooks every control again.
    const TControlFieldNotifyEvent &OnButtonEditClick() const { return FOnButtonEditClick; }
    void SetOnButtonEditClick(TControlFieldNotifyEvent handler);
    TNotifyEvent BeforeArrangeControls;
    TNotifyEvent AfterArrangeControls;
    // May change the text of a field layout being assigned.
    TZBCustomLayoutEvent OnAssignCustomLayout;

    // The class of the control a field gets, asking OnIsReferenceField first; a descendant
    // may choose others.
    virtual const QMetaObject *EditorClassForField(const TField *field) const;
    // The field's line of the field layout; nullptr when it has none.
    const TZBLayoutInfo *LayoutItemOf(const TField *field) const;

    void RecreateControls() override;
    void ClearControls() override;
    void RecreateLayout() { RecreateControls(); }
    // Arranges, or in meCustomLayout without layout lines builds the standard layout first.
    void UpdateLayout();
    // The field layout of every dataset field (or of the named ones), then a rebuild.
    void CreateStandardLayout(TZBXLabelPosition labelPosition, TAlignment captionAlignment, int captionWidth);
    void CreateStandardLayoutForFields(const QString &fieldList, TZBXLabelPosition labelPosition,
                                       TAlignment captionAlignment, int captionWidth, QChar delimiter);
    void ClearLayoutAndControls();
    // The field layout stored in the data dictionary under the dataset's class and
    // LayoutName. The program keeps no dictionary of stored layouts: loading answers false
    // and leaves the layout as it is, saving stores nothing.
    bool LoadDictionaryLayout();
    void SaveDictionaryLayout();
    // Gives the controls the new source too.
    void SetDataSource(TDataSource *source) override;
    void ArrangeControls() override;
    void RefreshLayout() { ArrangeControls(); }
    // With an OnClick handler, a click that finds no control focused focuses the first
    // one that can take the focus, tab stop or not, before the handler runs.
    void Click() override;

    // The created controls, in creation order.
    const QList<TControl *> &ControlList() const { return FControlList; }
    int EditControlCount() const { return int(FControlList.size()); }
    TControl *GetEditControl(int pos) const;
    TControl *GetEditControlByField(const TField *field) const;
    TControl *GetEditControlByFieldName(const QString &fieldName) const;
    // The background (Color) and ReadOnly of a field's control, where it has them.
    void SetEditColorByField(const TField *field, TColor bgColor);
    void SetEditColorByFieldName(const QString &fieldName, TColor bgColor);
    void SetEditReadOnly(TControl *control, bool isReadOnly);
    void SetEditReadOnlyByFieldName(const QString &fieldName, bool isReadOnly);
    // The first listed control that has the focus, and its field; nullptr for none.
    TControl *GetFocusedEditControl() const;
    TField *GetFocusedField() const;
    // Focuses the first control from that position on that is shown, can take the focus
    // and (unless noTabStop) is a tab stop.
    bool SetFocusEditControl(int firstControlPos, bool noTabStop);
    bool SetFocusEdit() { return SetFocusEditControl(0, false); }
    bool SetFocusByField(TField *field) override;
    bool SetFocusByFieldName(const QString &fieldName);
    // The editor's own menu and its fields layout command (Ctrl+Delete).
    TZBXPopupMenu *LayoutPopupMenu() const { return FPopupMenu; }
    TZBXMenuItem *miLayoutCampi() const { return FLayoutCampiItem; }
    // Posts a pending edit, runs the fields layout dialog at the point and, confirmed,
    // rebuilds the controls and calls AfterLayoutChanged.
    void ChangeLayout(const QPoint &at);
    // The fields that got no control in meCustomLayout, joined by ";".
    QString ExcludedFields() const { return FExcludedFields; }

protected:
    void ActiveChanged(TZBXMultiDataLink *link, bool active) override;
    // Creates, sets up and lists the control of one field; nullptr for a field the custom
    // layout leaves out.
    virtual TControl *CreateControlForField(TField *field);
    void Resize() override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    struct TArrangeState;
    // Holds UpdatingControls over a rebuild or arrangement and, whatever fails, resets it,
    // arranges when asked and restores the editor's visibility.
    class TUpdatingGuard
    {
    public:
        TUpdatingGuard(TZBXDBCustomMultiEdit *editor, bool arrangeAfter);
        ~TUpdatingGuard();
        TUpdatingGuard(const TUpdatingGuard &) = delete;
        TUpdatingGuard &operator=(const TUpdatingGuard &) = delete;

    private:
        TZBXDBCustomMultiEdit *m_editor;
        bool m_arrangeAfter;
        bool m_visible;
    };

    void CreateControls();
    void SetArrangeSetting(int &setting, int value);
    void SetArrangeColor(TColor &setting, TColor value);
    // Read-only state, colours, allowed values; labelColor clNone keeps the label's colour.
    void SetControlAttributes(TControl *control, TField *field, TColor labelColor);
    TColor FieldBackground(const TField *field, bool readOnly) const;
    // The edit text colour of the active custom style; clNone under the system style.
    static TColor LabelTextColor();
    void ScrollToTopLeft();
    void ArrangeEach(TArrangeState &state);
    void PlaceControl(TControl *control, TField *field, TArrangeState &state);
    void SizeFromLayoutItem(const TZBLayoutInfo &item, TControl *control, TField *field, TArrangeState &state,
                            int &x, int &y, int &w, int &h, bool &explicitWidth) const;
    void PlaceLabel(TControl *control, TField *field, const TZBLayoutInfo *item, int cw, int &w);
    void FlowBeforePlacing(TField *field, int w, int h, TArrangeState &state) const;
    void AdvanceAfterPlacing(int w, int h, TArrangeState &state) const;
    void SetupControl(TControl *control, TField *field);
    void ApplyCaption(TControl *control, TField *field);
    void HookButtonClick(TControl *control);
    void ButtonClicked(QObject *sender);
    void ControlEntered(QObject *sender);
    void ControlExited(QObject *sender);
    TField *FieldOfControl(const TControl *control) const;

    TZBXMultiEditLayout FLayout = meCustomLayout;
    std::unique_ptr<TZBCustomLayout> FCustomLayout;
    bool FDisplayCaptions = true;
    bool FUseReferenceButtons = false;
    TNumberBoxEditorOptions FNumberBoxEditorOptions;
    bool FReadOnly = false;
    QList<TControl *> FControlList;
    QString FExcludedFields;
    QString FLayoutName;
    QPointer<TImageList> FIconFontsImageList;
    QString FBackgroundBitmapfileName;
    TControlFieldNotifyEvent FOnButtonEditClick;
    TZBXPopupMenu *FPopupMenu = nullptr;
    TZBXMenuItem *FLayoutCampiItem = nullptr;
    int FMaxEditControlWidth = 70;
    int FMinOffsetWidth = 2;
    int FMargin = 8;
    int FVertPixelSpacing = 1;
    int FEditAreaWidth = 0;
    int FEditAreaHeight = 0;
    QSize FScrollSize;
    TColor FRequiredFieldColor = clInfoBk;
    TColor FEditFieldColor = clWindow;
    TColor FReadOnlyFieldColor = clWindow;
};

// The editor with its settings published for the windows that declare one.
class TZBXDBMultiEdit : public TZBXDBCustomMultiEdit
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TZBXDBMultiEdit(TComponentCore *owner = nullptr) : TZBXDBCustomMultiEdit(owner) {}
};
