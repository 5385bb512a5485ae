#pragma once

// Windows, the application object and the screen.
//
// A form is made by CreateForm<T>(owner): the constructors of its levels (base class
// first) build their components while the form is csLoading, each level ending with
// ReadState(its name for the form); then every component's Loaded, the creation step
// (Created), and OnCreate. ShowModal runs a local event loop until ModalResult is set and
// the form agrees to close; a button's ModalResult sets it. Tests answer a modal form with
// AnswerNextModalForm (tests/common).

#include "Controls.h"
#include "HintWindow.h"

#include <QPointer>

#include <functional>
#include <vector>

class QEventLoop;
class QTimer;
class TCustomForm;

using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrClose = 8;
constexpr TModalResult mrHelp = 9;
constexpr TModalResult mrTryAgain = 10;
constexpr TModalResult mrContinue = 11;
constexpr TModalResult mrAll = 12;
constexpr TModalResult mrNoToAll = 13;
constexpr TModalResult mrYesToAll = 14;

enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TPosition { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter,
                 poMainFormCenter, poOwnerFormCenter };
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TBiDiMode { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };

using TCloseEvent = std::function<void(QObject *Sender, TCloseAction &Action)>;
using TCloseQueryEvent = std::function<void(QObject *Sender, bool &CanClose)>;


// The form a control is on: its window, when that is a form.
TCustomForm *GetParentForm(const TControl *control);

class TCustomForm : public TControlOf<QWidget>
{
    Q_OBJECT
    HV_CONTROL_PROPERTIES
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool KeyPreview READ KeyPreview WRITE SetKeyPreview)
    Q_PROPERTY(int BorderStyle READ BorderStyleValue WRITE SetBorderStyleValue)

public:
    ~TCustomForm() override;

    TModalResult ModalResult() const { return m_modalResult; }
    // While modal, a result other than mrNone asks the form to close.
    void SetModalResult(TModalResult result);
    // Shows the form and runs the event loop until it closes; answers ModalResult.
    // EInvalidOperation for a visible form.
    TModalResult ShowModal();
    bool Modal() const { return m_modalLoop != nullptr; }
    // Asks OnCloseQuery, then OnClose decides: hide (the default), free later, keep.
    // A modal form closes with mrCancel.
    void Close();
    // Whether the form may close now: OnCloseQuery, and each owned form's CloseQuery.
    virtual bool CloseQuery();
    // Frees the form once the events under way are done.
    void Release();
    void SetVisible(bool visible) override;

    bool KeyPreview() const { return m_keyPreview; }
    void SetKeyPreview(bool value) { m_keyPreview = value; }
    TPosition Position() const { return m_position; }
    void SetPosition(TPosition position) { m_position = position; }
    TFormBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TFormBorderStyle style);
    // The control that takes the focus when the form shows, and the one that has it.
    TControl *ActiveControl() const;
    void SetActiveControl(TControl *control);

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;

    // What CreateForm runs after the level constructors.
    void FinishCreation();
    // Updates every action of the form's action lists, then those of its controls' links
    // that no list of the form holds.
    virtual void UpdateActions();

protected:
    explicit TCustomForm(TComponentCore *owner);

    // Each level constructor ends with it, giving the name that level gives the form.
    virtual void ReadState(const QString &levelName);
    // The creation step: after Loaded, before OnCreate.
    virtual void Created() {}
    virtual void DoCreate();
    virtual void DoClose(TCloseAction &action);
    virtual void DoShow();
    virtual void DoHide();
    // Enter and Esc that the focused control left: each control may take one.
    virtual bool DialogKey(quint16 key);
    // Enter and Esc reach the form when the focused control leaves them.
    void keyPressEvent(QKeyEvent *event) override;
    bool KeyPreviewing() const override { return m_keyPreview; }
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    // With ParentFont a form takes the application's default font.
    const TFont *DefaultParentFont() const override;
    QString GetCaptionText() const override { return windowTitle(); }
    void SetCaptionText(const QString &caption) override { setWindowTitle(caption); }

private:
    int BorderStyleValue() const { return m_borderStyle; }
    void SetBorderStyleValue(int style);
    void PlaceOnScreen();
    void FocusFirstControl();
    bool CloseModal();
    void HideForClose();

    TModalResult m_modalResult = mrNone;
    QEventLoop *m_modalLoop = nullptr;
    bool m_keyPreview = false;
    TPosition m_position = poDefaultPosOnly;
    TFormBorderStyle m_borderStyle = bsSizeable;
    QPointer<QWidget> m_activeControl;
    bool m_placed = false;
};

class TForm : public TCustomForm
{
    Q_OBJECT

public:
    explicit TForm(TComponentCore *owner) : TCustomForm(owner) {}
};

// Makes a form of class T: T's constructor (owner, args...) and its bases' build the
// components while the form loads; then Loaded, the creation step and OnCreate.
template <typename T, typename... Args>
T *CreateForm(TComponentCore *owner, Args &&...args)
{
    auto *form = new T(owner, std::forward<Args>(args)...);
    form->FinishCreation();
    return form;
}

// A control that takes Enter (Default) or Esc (Cancel) for its form.
class TDialogKeyTarget
{
public:
    virtual ~TDialogKeyTarget() = default;
    virtual bool WantsDialogKey(quint16 key) const = 0;
    virtual void TakeDialogKey(quint16 key) = 0;
};

using THelpHook = std::function<bool(int HelpContext)>;
using TExceptionEvent = std::function<void(QObject *Sender, const Exception &E)>;
// Shows an error as a plain box; tests install their own.
using TErrorBoxExecutor = std::function<void(const QString &Title, const QString &Text)>;
// The title of the error box of an error.
using TErrorCaptionRule = std::function<QString(const Exception &E)>;

// The running program: title, main form, hints, default font, help, the modal count, the
// handler of errors no operation handled, and the idle update of actions.
class TApplication : public TComponent
{
    Q_OBJECT

public:
    explicit TApplication(TComponentCore *owner = nullptr);
    ~TApplication() override;

    QString Title() const;
    void SetTitle(const QString &title);
    TCustomForm *MainForm() const { return m_mainForm; }
    void SetMainForm(TCustomForm *form) { m_mainForm = form; }
    bool ShowHint() const { return m_showHint; }
    void SetShowHint(bool value) { m_showHint = value; }
    int HintPause() const { return m_hintPause; }
    void SetHintPause(int milliseconds) { m_hintPause = milliseconds; }
    // The class of the window hints show in; empty (the default) leaves them to Qt's tool
    // tips. Setting it drops the window made from the class before.
    const THintWindowClass &HintWindowClass() const { return m_hintWindowClass; }
    void SetHintWindowClass(THintWindowClass windowClass);
    // The window made from the class, once a hint has shown; nullptr before.
    THintWindow *HintWindow() const { return m_hintWindow.get(); }
    // The font of forms with ParentFont; changing it reaches them at once.
    TFont &DefaultFont() { return m_defaultFont; }
    TBiDiMode BiDiMode() const { return m_biDiMode; }
    void SetBiDiMode(TBiDiMode mode);

    // Shows the help of the context through the shell's hook; false without one.
    bool HelpContext(int helpContext);
    void SetHelpHook(THelpHook hook) { m_helpHook = std::move(hook); }

    // A modal loop begins or ends: ModalLevel counts them; OnModalBegin and OnModalEnd.
    void ModalStarted();
    void ModalFinished();
    int ModalLevel() const { return m_modalLevel; }
    TNotifyEvent OnModalBegin;
    TNotifyEvent OnModalEnd;
    // Told of each form that has just shown modally, inside its loop (tests answer it).
    std::function<void(TCustomForm *Form)> OnModalFormShown;

    // An error no operation handled: OnException when set, else a plain error box. EAbort
    // shows nothing.
    void HandleException(const Exception &error);
    void ShowException(const Exception &error);
    TExceptionEvent OnException;
    void SetErrorBoxExecutor(TErrorBoxExecutor executor) { m_errorBox = std::move(executor); }
    // Without a rule the error box is titled with the application's title.
    void SetErrorCaptionRule(TErrorCaptionRule rule) { m_errorCaption = std::move(rule); }

    // How long the event queue stays quiet before the idle update of actions, in ms.
    int ActionUpdateDelay() const { return m_actionUpdateDelay; }
    void SetActionUpdateDelay(int milliseconds);
    // Updates the actions of every visible form now.
    void UpdateActions();
    // Lets the events waiting run.
    void ProcessMessages();
    // After the idle update of actions.
    TNotifyEvent OnIdle;

protected:
    // Input restarts the wait for the idle update; hints show only with ShowHint.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ApplyDefaultFont();
    void Idle();
    // Shows the tool tip of the widget in the hint window; false leaves it to Qt.
    bool ShowHintWindow(QWidget *widget, const QPoint &globalPos);

    QPointer<TCustomForm> m_mainForm;
    bool m_showHint = true;
    int m_hintPause = 500;
    TFont m_defaultFont;
    TBiDiMode m_biDiMode = bdLeftToRight;
    THelpHook m_helpHook;
    int m_modalLevel = 0;
    int m_actionUpdateDelay = 0;
    TErrorBoxExecutor m_errorBox;
    TErrorCaptionRule m_errorCaption;
    QTimer *m_idleTimer = nullptr;
    THintWindowClass m_hintWindowClass;
    std::unique_ptr<THintWindow> m_hintWindow;
};

enum TCursor : int { crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4, crSizeNESW = -6,
                     crSizeNS = -7, crSizeNWSE = -8, crSizeWE = -9, crUpArrow = -10, crHourGlass = -11,
                     crDrag = -12, crNoDrop = -13, crHSplit = -14, crVSplit = -15, crMultiDrag = -16,
                     crSQLWait = -17, crNo = -18, crAppStart = -19, crHelp = -20, crHandPoint = -21,
                     crSizeAll = -22 };

// The screen: the program-wide cursor, the forms and the monitors' work areas.
// The Qt shape a cursor shows as.
Qt::CursorShape CursorShape(TCursor cursor);

class TScreen : public TComponent
{
    Q_OBJECT

public:
    explicit TScreen(TComponentCore *owner = nullptr);
    ~TScreen() override;

    TCursor Cursor() const { return m_cursor; }
    // crDefault takes the program-wide cursor away.
    void SetCursor(TCursor cursor);
    TCustomForm *ActiveForm() const;
    TControl *ActiveControl() const;
    int FormCount() const { return int(m_forms.size()); }
    TCustomForm *Forms(int index) const;
    // The work area of the primary monitor and of each monitor.
    QRect WorkAreaRect() const;
    int MonitorCount() const;
    QRect MonitorWorkArea(int index) const;
    int PixelsPerInch() const { return ScreenPixelsPerInch; }

    // The system's fonts: the menus draw with MenuFont, tool tips with HintFont; the
    // others are kept for the windows that ask.
    TFont &IconFont() { return m_iconFont; }
    TFont &MenuFont() { return m_menuFont; }
    TFont &MessageFont() { return m_messageFont; }
    TFont &HintFont() { return m_hintFont; }
    TFont &CaptionFont() { return m_captionFont; }
    // Gives Qt again the menu and hint fonts that were set: a new Qt style forgets them.
    void ReapplySystemFonts();

private:
    friend class TCustomForm;
    void AddForm(TCustomForm *form);
    void RemoveForm(TCustomForm *form);

    TCursor m_cursor = crDefault;
    std::vector<TCustomForm *> m_forms;
    TFont m_iconFont;
    TFont m_menuFont;
    TFont m_messageFont;
    TFont m_hintFont;
    TFont m_captionFont;
    bool m_menuFontSet = false;
    bool m_hintFontSet = false;
};

// Sets the screen cursor while it lives (the hourglass unless told otherwise) and always
// puts back the one before.
class TScreenCursorGuard
{
public:
    explicit TScreenCursorGuard(TCursor cursor = crHourGlass);
    ~TScreenCursorGuard();
    TScreenCursorGuard(const TScreenCursorGuard &) = delete;
    TScreenCursorGuard &operator=(const TScreenCursorGuard &) = delete;

private:
    TCursor m_saved;
};

// The process-wide application and screen, made on first use.
struct TApplicationAccess
{
    TApplication *operator->() const { return Get(); }
    operator TApplication *() const { return Get(); }
    static TApplication *Get();
};
struct TScreenAccess
{
    TScreen *operator->() const { return Get(); }
    operator TScreen *() const { return Get(); }
    static TScreen *Get();
};
inline constexpr TApplicationAccess Application;
inline constexpr TScreenAccess Screen;
