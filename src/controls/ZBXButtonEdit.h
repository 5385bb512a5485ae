#pragma once

// Edits with a button drawn inside their frame, at the right (the left for right-to-left
// reading). The style decides the button's picture, the edit mask and what a click opens
// when the application has no handler of its own: the date or time popup, the file,
// folder or colour dialog, or nothing. Chosen paths are stored with path macros, so that
// they stay valid when a dictionary moves to another machine. F4 (the ShortCut's key,
// whatever modifiers are down), Alt+Down and, while collapsed, Space click the button.

#include "ZBXDBEdits.h"
#include "ZBXMask.h"

#include "DateText.h"
#include "DateUtils.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <vector>

enum TButtonEditStyle {
    besEllipsis,
    besDate,
    besDateHHMM,
    besDateHHMMSS,
    besTime,
    besTimeHHMMSS,
    besFind,
    besCalc,
    besFolder,
    besFile,
    besColor
};

// The mask the style gives a plain button edit; the "unchanged" styles answer nothing.
bool ButtonEditStyleMask(TButtonEditStyle style, QString &mask);
// Date, date with time, and time: the styles whose text is a date-time.
bool IsDateTimeStyle(TButtonEditStyle style);
// The styles that open the calendar (the date ones) or the clock (the time ones).
bool IsCalendarStyle(TButtonEditStyle style);
bool IsClockStyle(TButtonEditStyle style);
// The text a date-time takes back in the style: the locale's date order and separator
// with "yyyy", then "hh:mm" or "hh:mm:ss"; a time as "hh:mm".
QString ButtonEditDateTimeText(TButtonEditStyle style, TDateTime value);
// The text of the style read as a date-time (a time for besTime) with the locale settings.
bool TryButtonEditTextToDateTime(TButtonEditStyle style, const QString &text, TDateTime &value);

// The four frames of a picture strip (normal, hot, pressed, disabled) at a scale.
std::vector<QImage> LoadButtonEditPictures(const QString &resourceName, double scale);

// The button part both button edits share: its state, its rectangle, its painting and the
// mouse and keys that press it.
class TButtonEditButton
{
public:
    explicit TButtonEditButton(TCustomEdit *edit);

    TButtonEditStyle Style = besEllipsis;
    int Width = 20;
    // F4.
    TShortCut ShortCut = 0x73;
    bool Collapsed = false;
    bool MouseOver = false;
    bool Down = false;
    QRect Rect;

    // The rectangle inside the frame, ButtonWidth wide on the button side.
    QRect ButtonRect() const;
    // Gives the text area its room beside the button.
    void ApplyMargins();
    void Paint(QPainter &painter);
    // The width a collapsed edit keeps.
    int CollapsedWidth() const;
    // Mouse events over the button; answers whether the event is taken (not passed on),
    // and sets clicked when a release over the button clicks it.
    bool Mouse(QMouseEvent *event, bool &clicked);
    void Leave();
    void Release();
    // Whether the key down clicks: Alt+Down, the ShortCut's key, Space while collapsed.
    bool IsClickKey(quint16 key, TShiftState shift) const;
    // Delete and Backspace while collapsed.
    bool IsClearKey(quint16 key) const;
    // Rebuilds the pictures at the scale.
    void LoadPictures(double scale);

private:
    TCustomEdit *m_edit;
    std::vector<QImage> m_searchPictures;
    std::vector<QImage> m_calendarPictures;
};

// What the date and time popups need of the edit that opened them; every button edit is one.
class TButtonEditPopupTarget
{
public:
    virtual ~TButtonEditPopupTarget() = default;
    virtual TCustomEdit *PopupEdit() = 0;
    virtual TButtonEditStyle PopupStyle() const = 0;
    // Whether the popup's choice may reach the edit.
    virtual bool CanChangeValue() const = 0;
    // Writes the chosen value: defaultText, or a form the edit's field asks for; then the
    // edit takes the focus with its text selected.
    virtual void WritePopupValue(TDateTime value, const QString &defaultText) = 0;
};

// The edit a popup serves, held so that the popup learns when the edit goes first: the
// target is nullptr from then on.
class TButtonEditPopupLink
{
public:
    void Attach(TButtonEditPopupTarget *target)
    {
        m_target = target;
        m_edit = target ? target->PopupEdit() : nullptr;
    }
    // An edit on its way out (its own destructor done, QObject's still to come) is no
    // longer an edit: asked of its meta object, never cast to.
    TButtonEditPopupTarget *Target() const { return qobject_cast<TCustomEdit *>(m_edit.data()) ? m_target : nullptr; }

private:
    TButtonEditPopupTarget *m_target = nullptr;
    QPointer<QObject> m_edit;
};

// Chooses a file with the open dialog: the title and filter (or the common ones when
// empty), starting at the current path with its macros expanded; the chosen path comes
// back with its folder written with macros. Answers false when the user cancels.
bool ChooseButtonEditFile(const QString &title, const QString &filter, const QString &current,
                          const std::function<void(QObject *Sender)> &beforeExecute, QString &chosen);
// Chooses a folder, starting at the current one with its macros expanded; the chosen
// folder comes back written with macros.
bool ChooseButtonEditFolder(const QString &current, QString &chosen);
// Chooses a colour, starting at the current one: six hexadecimal digits red first, or
// black for a text of another length; EConvertError for six characters that are not
// hexadecimal digits. The shared custom colours are offered.
bool ChooseButtonEditColor(const QString &current, const std::function<void(QObject *Sender)> &beforeExecute,
                           TColor &chosen);
// Opens the popup the style asks for (calendar or clock) for the edit.
void OpenButtonEditPopup(TButtonEditPopupTarget *target);

// Whether a dataset may take a value from a chooser: it edits or inserts, or the data
// source starts editing by itself.
bool CanChangeFieldData(const TField *field, const TDataSource *source);

// A button edit over an edit class (the base applies the library's style): the button's
// geometry, painting, mouse and keys. Each button edit adds the click and what the
// collapsed Delete does.
template <typename Base>
class TZBXButtonEditOf : public Base, public TButtonEditPopupTarget
{
public:
    explicit TZBXButtonEditOf(TComponentCore *owner) : Base(owner), m_button(this)
    {
        this->setMouseTracking(true);
        m_button.ApplyMargins();
    }

    TButtonEditStyle ButtonEditStyle() const { return m_button.Style; }
    virtual void SetButtonEditStyle(TButtonEditStyle style)
    {
        m_button.Style = style;
        this->update();
    }
    int ButtonWidth() const { return m_button.Width; }
    void SetButtonWidth(int width)
    {
        m_button.Width = width;
        m_button.ApplyMargins();
        if (m_button.Collapsed)
            SetBounds(this->Left(), this->Top(), this->Width(), this->Height());
        this->update();
    }
    TShortCut ShortCut() const { return m_button.ShortCut; }
    void SetShortCut(TShortCut shortCut) { m_button.ShortCut = shortCut; }
    bool Collapsed() const { return m_button.Collapsed; }
    void SetCollapsed(bool value)
    {
        m_button.Collapsed = value;
        SetBounds(this->Left(), this->Top(), this->Width(), this->Height());
    }
    bool isDateTimeInput() const { return IsDateTimeStyle(m_button.Style); }
    // The text as a date-time for the date-time styles, 0 when it does not convert or for
    // the other styles; written as the locale's date-time text.
    TDateTime DateTimeValue() const
    {
        TDateTime value = 0;
        if (!isDateTimeInput() || !TryButtonEditTextToDateTime(m_button.Style, this->Text(), value))
            return 0;
        return value;
    }
    void SetDateTimeValue(TDateTime value) { this->SetText(DateTimeToStr(value)); }
    bool isColorInput() const { return m_button.Style == besColor; }
    // Where the button was last painted.
    QRect ButtonRect() const { return m_button.Rect; }
    bool MouseOverButton() const { return m_button.MouseOver; }
    bool ButtonDown() const { return m_button.Down; }

    void SetBounds(int left, int top, int width, int height) override
    {
        Base::SetBounds(left, top, m_button.Collapsed ? m_button.CollapsedWidth() : width, height);
    }
    // A scale change by multiplier / divider: the button and its pictures follow.
    void ChangeScale(int multiplier, int divider)
    {
        m_button.Width = multiplier * m_button.Width / divider;
        m_button.LoadPictures(double(multiplier) / divider);
        m_button.ApplyMargins();
    }

    // The button's click: the handler, or what the style opens.
    virtual void ButtonClick() = 0;

    TCustomEdit *PopupEdit() override { return this; }
    TButtonEditStyle PopupStyle() const override { return m_button.Style; }

    std::function<void(QObject *Sender)> OnButtonEditClick;
    // Called with the file or colour dialog just before it runs.
    std::function<void(QObject *Sender)> BeforeDialogExecute;

protected:
    // Delete or Backspace while collapsed; answers whether the key was taken.
    virtual bool ClearCollapsed() = 0;

    void KeyDown(quint16 &key, TShiftState shift) override
    {
        if (m_button.IsClickKey(key, shift)) {
            key = 0;
            ButtonClick();
            return;
        }
        if (m_button.IsClearKey(key) && ClearCollapsed()) {
            key = 0;
            return;
        }
        Base::KeyDown(key, shift);
    }
    void KeyPress(QChar &key) override
    {
        Base::KeyPress(key);
        if (key == QChar(u'\r') && m_button.Style == besEllipsis) {
            key = QChar();
            ButtonClick();
        }
    }
    void paintEvent(QPaintEvent *event) override
    {
        Base::paintEvent(event);
        QPainter painter(this);
        m_button.Paint(painter);
    }
    void mousePressEvent(QMouseEvent *event) override { MouseOnButton(event, [&] { Base::mousePressEvent(event); }); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        MouseOnButton(event, [&] { Base::mouseReleaseEvent(event); });
    }
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        MouseOnButton(event, [&] { Base::mouseDoubleClickEvent(event); });
    }
    void mouseMoveEvent(QMouseEvent *event) override { MouseOnButton(event, [&] { Base::mouseMoveEvent(event); }); }
    void leaveEvent(QEvent *event) override
    {
        m_button.Leave();
        Base::leaveEvent(event);
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        m_button.Release();
        Base::focusOutEvent(event);
    }
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::EnabledChange || event->type() == QEvent::LayoutDirectionChange) {
            m_button.ApplyMargins();
            this->update();
        }
        Base::changeEvent(event);
    }

private:
    template <typename Inherited>
    void MouseOnButton(QMouseEvent *event, Inherited inherited)
    {
        bool clicked = false;
        if (!m_button.Mouse(event, clicked))
            inherited();
        if (clicked)
            ButtonClick();
    }

    TButtonEditButton m_button;
};

// The properties both button edits publish.
#define HV_BUTTON_EDIT_PROPERTIES                                                               \
    Q_PROPERTY(int ButtonEditStyle READ ButtonEditStyleValue WRITE SetButtonEditStyleValue)     \
    Q_PROPERTY(int ButtonWidth READ ButtonWidth WRITE SetButtonWidth)                           \
    Q_PROPERTY(int ShortCut READ ShortCut WRITE SetShortCut)                                    \
    Q_PROPERTY(bool Collapsed READ Collapsed WRITE SetCollapsed)                                \
    Q_PROPERTY(double DateTimeValue READ DateTimeValue WRITE SetDateTimeValue)

// The button edit that keeps its value in its text.
class TZBXButtonEdit : public TZBXButtonEditOf<TZBXMaskEdit>
{
    Q_OBJECT
    HV_BUTTON_EDIT_PROPERTIES

public:
    Q_INVOKABLE explicit TZBXButtonEdit(TComponentCore *owner = nullptr);

    // Applies the style's edit mask where the style has one.
    void SetButtonEditStyle(TButtonEditStyle style) override;
    // Blanks and the locale's date, time, thousands and decimal separators alone.
    bool IsEmpty() const override;

    void ButtonClick() override;
    bool CanChangeValue() const override { return this->Enabled(); }
    void WritePopupValue(TDateTime value, const QString &defaultText) override;

protected:
    bool ClearCollapsed() override;
    void DoEnter() override;
    void DoExit() override;

private:
    int ButtonEditStyleValue() const { return ButtonEditStyle(); }
    void SetButtonEditStyleValue(int style) { SetButtonEditStyle(TButtonEditStyle(style)); }
    void ApplyStyleMask();
    void OpenByStyle();
};

// The button edit on a dataset field: the choices of the dialogs and popups go to the
// field (the dataset put into edit state first); the field's own edit mask applies.
class TZBXDBButtonEdit : public TZBXButtonEditOf<TZBXDBEdit>
{
    Q_OBJECT
    HV_BUTTON_EDIT_PROPERTIES
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)

public:
    Q_INVOKABLE explicit TZBXDBButtonEdit(TComponentCore *owner = nullptr);

    // A date or date-time field makes the style besDate.
    void SetDataField(const QString &name);
    // A bound field that is null.
    bool IsEmpty() const override;
    // The field's dataset edits or inserts, or the data source has AutoEdit.
    bool CanChangeData() const;
    // Writes the value to the field when the data may change, the dataset put into edit
    // state first.
    void SetFieldValue(const QVariant &value);

    void ButtonClick() override;
    bool CanChangeValue() const override { return CanChangeData(); }
    void WritePopupValue(TDateTime value, const QString &defaultText) override;

protected:
    bool ClearCollapsed() override;

private:
    int ButtonEditStyleValue() const { return ButtonEditStyle(); }
    void SetButtonEditStyleValue(int style) { SetButtonEditStyle(TButtonEditStyle(style)); }
    void StartDatasetEdit();
    void AdjustStyleToMask();
    void OpenByStyle();
};
