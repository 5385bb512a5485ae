/*
 * Implements forms, the application object and the screen object on top of Qt's windows and event
 * loop. A form registers with Screen on construction and leaves it on destruction; Application
 * walks that list to spread the default font and to update actions once input has paused. Closing
 * asks CloseQuery first and then DoClose, whether through Close or at the end of the nested loop
 * that ShowModal runs. FinishCreation must follow construction, because until then the form's
 * components count as loading.
 */
#include "Forms.h"

#include "ActnList.h"
#include "ApplicationErrors.h"
#include "ExceptionGuard.h"
#include "Shell.h"

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QCursor>
#include <QEventLoop>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace {

QString SCannotShowModal() { return QStringLiteral("Cannot make a visible window modal"); }

constexpr quint16 VkReturn = 0x0D;
constexpr quint16 VkEscape = 0x1B;

// The forms of the program in their order of creation.
std::vector<TCustomForm *> FormsOf(const TScreen *screen)
{
    // The list is copied, so a form created while a caller loops over it does not disturb the
    // iteration.
    std::vector<TCustomForm *> forms;
    for (int i = 0; i < screen->FormCount(); ++i)
        forms.push_back(screen->Forms(i));
    return forms;
}

} // namespace

// Goes by the Qt window the control sits in, not by its owner; the result is null when that window
// is not a TCustomForm.
TCustomForm *GetParentForm(const TControl *control)
{
    if (!control)
        return nullptr;
    return qobject_cast<TCustomForm *>(control->Widget()->window());
}

// ---------------------------------------------------------------------------------------
// TCustomForm

TCustomForm::TCustomForm(TComponentCore *owner) : TControlOf<QWidget>(owner)
{
    // Until FinishCreation every component made for the form is loading.
    SetLoadingTree(true);
    TControl::SetVisible(false);
    // Closing the window must not free the object; that happens through Release, when the close
    // action is caFree.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFocusPolicy(Qt::NoFocus);
    SetParentColor(false);
    ApplyFont();
    Screen->AddForm(this);
}

TCustomForm::~TCustomForm()
{
    Guarded([this] {
        if (OnDestroy)
            OnDestroy(this);
    });
    // Lets a running ShowModal return from its loop; it finds its guarded pointer null and does
    // not touch the form again.
    if (m_modalLoop)
        m_modalLoop->exit();
    Screen->RemoveForm(this);
}

const TFont *TCustomForm::DefaultParentFont() const
{
    return &Application->DefaultFont();
}

void TCustomForm::ReadState(const QString &levelName)
{
    // The level's name is only a fallback: a form that already has a name keeps it.
    if (!levelName.isEmpty() && Name().isEmpty())
        SetName(levelName);
}

void TCustomForm::FinishCreation()
{
    // Loading ends before Created and OnCreate run, so handlers work on components that have
    // finished loading.
    LoadedTree();
    Created();
    DoCreate();
}

void TCustomForm::DoCreate()
{
    if (OnCreate)
        OnCreate(this);
}

void TCustomForm::SetBorderStyle(TFormBorderStyle style)
{
    m_borderStyle = style;
    Qt::WindowFlags flags = Qt::Window;
    switch (style) {
    case bsNone: flags |= Qt::FramelessWindowHint; break;
    // Qt::Dialog and Qt::Tool already contain the Qt::Window bit, so these cases replace the flags
    // instead of adding to them.
    case bsDialog: flags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint; break;
    case bsToolWindow:
    case bsSizeToolWin: flags = Qt::Tool; break;
    default: break;
    }
    // setWindowFlags hides the window, so its visibility is read beforehand and restored
    // afterwards.
    const bool shown = isVisible();
    setWindowFlags(flags);
    if (shown)
        show();
}

void TCustomForm::SetBorderStyleValue(int style)
{
    // Numbers outside the enumeration are ignored and the present style stays.
    if (style >= bsNone && style <= bsSizeToolWin)
        SetBorderStyle(TFormBorderStyle(style));
}

TControl *TCustomForm::ActiveControl() const
{
    if (isActiveWindow()) {
        // Focus may sit on an inner widget of a control, so the search climbs to the nearest
        // ancestor that is a control and stops at the form.
        for (QWidget *widget = QApplication::focusWidget(); widget && widget != this; widget = widget->parentWidget()) {
            if (TControl *control = ControlOf(widget))
                return control;
        }
    }
    return m_activeControl ? ControlOf(m_activeControl.data()) : nullptr;
}

void TCustomForm::SetActiveControl(TControl *control)
{
    // Remembered even while the form is hidden; FocusFirstControl gives it the focus when the form
    // is shown modally.
    m_activeControl = control ? control->Widget() : nullptr;
    if (control && isVisible())
        control->SetFocus();
}

void TCustomForm::SetVisible(bool visible)
{
    // Placed before it is shown, so that the window does not appear in one spot and jump to
    // another.
    if (visible && !isVisible())
        PlaceOnScreen();
    TControl::SetVisible(visible);
    setVisible(visible);
}

void TCustomForm::PlaceOnScreen()
{
    // Only the first showing places the form; later ones keep the position it was left at.
    if (m_placed)
        return;
    m_placed = true;
    const QRect area = Screen->WorkAreaRect();
    QWidget *center = nullptr;
    switch (m_position) {
    case poMainFormCenter: center = Application->MainForm(); break;
    case poOwnerFormCenter: center = Owner() ? qobject_cast<QWidget *>(Owner()->ComponentObject()) : nullptr; break;
    default: break;
    }
    // Without a form to centre on, or when that form is this one, the work area serves instead.
    if (center && center != this) {
        move(center->geometry().center() - rect().center());
    } else if (m_position == poScreenCenter || m_position == poDesktopCenter || m_position == poMainFormCenter
               || m_position == poOwnerFormCenter) {
        // For a work area of 1920 by 1040 at the origin the centre is (959, 519); a form of 400 by
        // 300 has its own at (199, 149) and so moves to (760, 370).
        move(area.center() - rect().center());
    }
}

void TCustomForm::FocusFirstControl()
{
    // The order of preference is the control set as active, then the one the window remembers,
    // then the next in the tab order.
    if (m_activeControl && m_activeControl->isVisible() && m_activeControl->isEnabled()) {
        m_activeControl->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A control focused while the window was showing (an OnShow handler) keeps the focus:
    // the window was not active yet, so only the window remembers it.
    if (QWidget *chosen = focusWidget(); chosen && chosen != this && chosen->isVisible() && chosen->isEnabled()) {
        chosen->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!QApplication::focusWidget() || QApplication::focusWidget()->window() != this)
        focusNextChild();
}

void TCustomForm::SetModalResult(TModalResult result)
{
    m_modalResult = result;
    // Quitting only wakes ShowModal; CloseModal then decides whether the form really closes.
    // Setting mrNone leaves the loop running.
    if (m_modalLoop && result != mrNone)
        m_modalLoop->quit();
}

TModalResult TCustomForm::ShowModal()
{
    if (isVisible() || m_modalLoop)
        throw EInvalidOperation(SCannotShowModal());
    QEventLoop loop;
    // A non-null m_modalLoop marks the form as modal: Close, SetModalResult and the destructor all
    // act on it. It points to a local variable and must be cleared before this method returns.
    m_modalLoop = &loop;
    m_modalResult = mrNone;
    Application->ModalStarted();
    // Qt applies a change of modality only when the window is shown, so this comes before
    // SetVisible.
    setWindowModality(Qt::ApplicationModal);
    SetVisible(true);
    activateWindow();
    FocusFirstControl();
    // Handlers running inside the loop may destroy the form, so members are read afterwards only
    // while this pointer is set.
    QPointer<TCustomForm> self(this);
    // Runs on the loop's first turn, when the form is already showing; with the form as context,
    // the call is dropped if the form is destroyed first.
    QTimer::singleShot(0, this, [this] {
        if (Application->OnModalFormShown)
            Application->OnModalFormShown(this);
    });
    do {
        // An OnShow handler may have set a result already. Its quit came before exec and would
        // have no effect, so the loop is not entered at all in that case.
        if (m_modalResult == mrNone)
            loop.exec(QEventLoop::DialogExec);
    } while (self && !CloseModal());
    // A form destroyed while modal counts as cancelled.
    TModalResult result = self ? m_modalResult : mrCancel;
    if (self) {
        m_modalLoop = nullptr;
        setWindowModality(Qt::NonModal);
    }
    Application->ModalFinished();
    return result;
}

// Whether the modal form may end its loop: it agreed to close and did not keep itself open.
bool TCustomForm::CloseModal()
{
    if (m_modalResult == mrNone)
        return false;
    TCloseAction action = caHide;
    // A refusal by CloseQuery is treated like caNone, and OnClose is then not called.
    if (CloseQuery())
        DoClose(action);
    else
        action = caNone;
    if (action == caNone) {
        // Clearing the result makes ShowModal enter its loop again and wait for a new one.
        m_modalResult = mrNone;
        return false;
    }
    HideForClose();
    // Release defers the deletion, so ShowModal can still read the result and reset the modality.
    if (action == caFree)
        Release();
    return true;
}

void TCustomForm::HideForClose()
{
    // The window is hidden, not closed through Qt: QWidget::close would raise closeEvent, which
    // leads back to Close.
    TControl::SetVisible(false);
    setVisible(false);
}

bool TCustomForm::CloseQuery()
{
    // Owned forms are asked first, each asking its own in turn. The first refusal ends the search,
    // and this form's OnCloseQuery is not called.
    for (int i = 0; i < ComponentCount(); ++i) {
        auto *owned = qobject_cast<TCustomForm *>(Components(i)->ComponentObject());
        if (owned && !owned->CloseQuery())
            return false;
    }
    bool canClose = true;
    if (OnCloseQuery)
        OnCloseQuery(this, canClose);
    return canClose;
}

void TCustomForm::DoClose(TCloseAction &action)
{
    if (OnClose)
        OnClose(this, action);
}

void TCustomForm::Close()
{
    // A modal form is only given a result here; CloseModal asks CloseQuery and OnClose when the
    // loop ends, so they are not asked twice.
    if (m_modalLoop) {
        SetModalResult(mrCancel);
        return;
    }
    if (!CloseQuery())
        return;
    TCloseAction action = caHide;
    DoClose(action);
    if (action != caNone && Application && Application->MainForm() == this) {
        // Closing the main window ends the program, whatever else its close action asks:
        // the message loop returns and the program frees its windows.
        HideForClose();
        QCoreApplication::quit();
        return;
    }
    switch (action) {
    case caNone: break;
    case caHide: HideForClose(); break;
    case caMinimize: showMinimized(); break;
    case caFree:
        HideForClose();
        Release();
        break;
    }
}

void TCustomForm::Release()
{
    // Deferred to the event loop, so a form can release itself from within its own event handlers.
    deleteLater();
}

void TCustomForm::closeEvent(QCloseEvent *event)
{
    // The window's close button goes the form's way; hiding is the form's to do.
    event->ignore();
    Guarded([this] { Close(); });
}

void TCustomForm::DoShow()
{
    if (OnShow)
        OnShow(this);
}

void TCustomForm::DoHide()
{
    if (OnHide)
        OnHide(this);
}

void TCustomForm::showEvent(QShowEvent *event)
{
    TControlOf<QWidget>::showEvent(event);
    // Spontaneous events come from the window system, for instance when a minimised window is
    // restored; they do not count as the form being shown.
    if (!event->spontaneous())
        Guarded([this] { DoShow(); });
}

void TCustomForm::hideEvent(QHideEvent *event)
{
    TControlOf<QWidget>::hideEvent(event);
    // As in showEvent, minimising by the window system does not raise OnHide.
    if (!event->spontaneous())
        Guarded([this] { DoHide(); });
}

void TCustomForm::changeEvent(QEvent *event)
{
    TControlOf<QWidget>::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    Guarded([this] {
        // Qt sends ActivationChange after the state has changed, so isActiveWindow tells which of
        // the two handlers is due.
        const TNotifyEvent &handler = isActiveWindow() ? OnActivate : OnDeactivate;
        if (handler)
            handler(this);
    });
}

void TCustomForm::keyPressEvent(QKeyEvent *event)
{
    const quint16 key = QtKeyToVirtualKey(event->keyCombination());
    // The keypad flag is dropped so that it does not count as a modifier; Enter or Escape with
    // Shift, Ctrl or Alt goes on to the base class.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((key == VkReturn || key == VkEscape) && modifiers == Qt::NoModifier && DialogKey(key)) {
        event->accept();
        return;
    }
    TControlOf<QWidget>::keyPressEvent(event);
}

bool TCustomForm::DialogKey(quint16 key)
{
    // The focused control first (a focused button takes Enter), then the others.
    QWidget *focus = QApplication::focusWidget();
    auto *focused = focus && focus->window() == this ? dynamic_cast<TDialogKeyTarget *>(focus) : nullptr;
    if (focused && focused->WantsDialogKey(key)) {
        focused->TakeDialogKey(key);
        return true;
    }
    // The first visible and enabled control that wants the key gets it, and the search ends there.
    for (QWidget *widget : findChildren<QWidget *>()) {
        auto *target = dynamic_cast<TDialogKeyTarget *>(widget);
        if (target && widget->isVisible() && widget->isEnabled() && target->WantsDialogKey(key)) {
            target->TakeDialogKey(key);
            return true;
        }
    }
    return false;
}

void TCustomForm::UpdateActions()
{
    std::vector<TBasicAction *> updated;
    for (int i = 0; i < ComponentCount(); ++i) {
        auto *list = qobject_cast<TCustomActionList *>(Components(i)->ComponentObject());
        if (!list)
            continue;
        // The list's actions are noted so that the pass over the controls below does not update
        // them a second time.
        for (int j = 0; j < list->ActionCount(); ++j)
            updated.push_back(list->Actions(j));
        list->UpdateActions();
    }
    for (QWidget *widget : findChildren<QWidget *>()) {
        TControl *control = ControlOf(widget);
        TBasicAction *action = control && widget->isVisible() ? control->Action() : nullptr;
        // An action outside the lists that two visible controls share is updated once: the first
        // control adds it and the second finds it there.
        if (action && std::find(updated.begin(), updated.end(), action) == updated.end()) {
            updated.push_back(action);
            action->Update();
        }
    }
}

// ---------------------------------------------------------------------------------------
// TApplication

namespace {

// The events that count as user activity and restart the idle timer; plain mouse movement is not
// among them.
bool IsInputEvent(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ShortcutOverride:
        return true;
    default:
        return false;
    }
}

} // namespace

TApplication::TApplication(TComponentCore *owner) : TComponent(owner)
{
    m_errorBox = [](const QString &title, const QString &text) {
        QMessageBox::critical(QApplication::activeWindow(), title, text);
    };
    // Catches changes made directly on the font object, so that forms follow without a separate
    // call.
    m_defaultFont.OnChange = [this] { ApplyDefaultFont(); };
    SetApplicationExceptionHook([](const Exception &error) { Application->HandleException(error); });
    m_idleTimer = new QTimer(this);
    m_idleTimer->setSingleShot(true);
    connect(m_idleTimer, &QTimer::timeout, this, [this] { Idle(); });
    if (qApp)
        qApp->installEventFilter(this);
}

// Watches the events of the whole program. Input restarts the idle timer but still reaches its
// target; tooltips are swallowed while hints are off, or offered to the custom hint window when
// one is set.
bool TApplication::eventFilter(QObject *watched, QEvent *event)
{
    // Starting a running timer restarts it: with a delay of 100 ms, key presses at 0, 20 and 40 ms
    // lead to one Idle at about 140 ms.
    if (IsInputEvent(event->type()) && watched->isWidgetType())
        m_idleTimer->start(m_actionUpdateDelay);
    else if (event->type() == QEvent::ToolTip && !m_showHint)
        return true;
    else if (event->type() == QEvent::ToolTip && m_hintWindowClass && watched->isWidgetType())
        return ShowHintWindow(static_cast<QWidget *>(watched), static_cast<QHelpEvent *>(event)->globalPos());
    return TComponent::eventFilter(watched, event);
}

void TApplication::Idle()
{
    Guarded([this] { UpdateActions(); });
    Guarded([this] {
        if (OnIdle)
            OnIdle(this);
    });
}

TApplication::~TApplication()
{
    SetApplicationExceptionHook({});
}

void TApplication::SetHintWindowClass(THintWindowClass windowClass)
{
    // The old window is dropped so that the next hint creates one of the new class.
    m_hintWindow.reset();
    m_hintWindowClass = std::move(windowClass);
}

bool TApplication::ShowHintWindow(QWidget *widget, const QPoint &globalPos)
{
    // Created at the first hint and reused until SetHintWindowClass drops it.
    if (!m_hintWindow)
        m_hintWindow = m_hintWindowClass();
    bool shown = false;
    Guarded([&] { shown = m_hintWindow && ShowControlHint(*m_hintWindow, widget, globalPos); });
    // False lets the tooltip event go on to Qt's normal handling.
    return shown;
}

namespace {

// The title is not Qt's display name: the window system appends that to every window's
// caption, and the main window, whose caption begins with the title, named the program twice.
QString &ApplicationTitle()
{
    static QString title;
    return title;
}

} // namespace

QString TApplication::Title() const
{
    // Until a title is set, Qt's application name stands in.
    return ApplicationTitle().isEmpty() ? QCoreApplication::applicationName() : ApplicationTitle();
}

void TApplication::SetTitle(const QString &title)
{
    ApplicationTitle() = title;
}

void TApplication::SetBiDiMode(TBiDiMode mode)
{
    m_biDiMode = mode;
    // Only bdLeftToRight keeps the layout left to right; every other mode mirrors it for the whole
    // program.
    QGuiApplication::setLayoutDirection(mode == bdLeftToRight ? Qt::LeftToRight : Qt::RightToLeft);
}

void TApplication::ApplyDefaultFont()
{
    for (TCustomForm *form : FormsOf(Screen)) {
        // Forms that have a font of their own keep it.
        if (form->ParentFont())
            form->Widget()->setFont(m_defaultFont.ToQFont());
    }
}

bool TApplication::HelpContext(int helpContext)
{
    return m_helpHook && m_helpHook(helpContext);
}

void TApplication::ModalStarted()
{
    // Counts nested modal forms: a dialog opened from a dialog makes it 2. It changes before the
    // event is raised, so OnModalBegin already sees the new level.
    ++m_modalLevel;
    if (OnModalBegin)
        OnModalBegin(this);
}

void TApplication::ModalFinished()
{
    // Lowered before OnModalEnd, so the handler for the outermost form sees level 0.
    --m_modalLevel;
    if (OnModalEnd)
        OnModalEnd(this);
}

void TApplication::HandleException(const Exception &error)
{
    // EAbort ends an operation silently: neither OnException nor the error box hears of it.
    if (dynamic_cast<const EAbort *>(&error))
        return;
    if (!OnException) {
        ShowException(error);
        return;
    }
    // An error of the handler itself must not come back here.
    try {
        OnException(this, error);
    } catch (const std::exception &handlerError) {
        qCritical("Error in the error handler: %s", handlerError.what());
    }
}

void TApplication::ShowException(const Exception &error)
{
    // The caption function takes precedence over Title; without an error box nothing is shown.
    if (m_errorBox)
        m_errorBox(m_errorCaption ? m_errorCaption(error) : Title(), error.Message());
}

void TApplication::SetActionUpdateDelay(int milliseconds)
{
    // Negative delays become 0, which runs Idle as soon as the event loop gets to it. A timer
    // already running keeps its old delay until the next input.
    m_actionUpdateDelay = std::max(0, milliseconds);
}

void TApplication::UpdateActions()
{
    for (TCustomForm *form : FormsOf(Screen)) {
        if (form->isVisible())
            Guarded([form] { form->UpdateActions(); });
    }
}

void TApplication::ProcessMessages()
{
    QCoreApplication::processEvents();
}

// ---------------------------------------------------------------------------------------
// TScreen

Qt::CursorShape CursorShape(TCursor cursor)
{
    struct TCursorShape
    {
        TCursor Cursor;
        Qt::CursorShape Shape;
    };
    static constexpr TCursorShape Shapes[] = {
        {crNone, Qt::BlankCursor},       {crArrow, Qt::ArrowCursor},      {crCross, Qt::CrossCursor},
        {crIBeam, Qt::IBeamCursor},      {crSizeNESW, Qt::SizeBDiagCursor}, {crSizeNS, Qt::SizeVerCursor},
        {crSizeNWSE, Qt::SizeFDiagCursor}, {crSizeWE, Qt::SizeHorCursor}, {crUpArrow, Qt::UpArrowCursor},
        {crHourGlass, Qt::WaitCursor},   {crDrag, Qt::DragCopyCursor},    {crNoDrop, Qt::ForbiddenCursor},
        {crHSplit, Qt::SplitHCursor},    {crVSplit, Qt::SplitVCursor},    {crMultiDrag, Qt::DragCopyCursor},
        {crSQLWait, Qt::WaitCursor},     {crNo, Qt::ForbiddenCursor},     {crAppStart, Qt::BusyCursor},
        {crHelp, Qt::WhatsThisCursor},   {crHandPoint, Qt::PointingHandCursor}, {crSizeAll, Qt::SizeAllCursor},
    };
    for (const TCursorShape &entry : Shapes) {
        if (entry.Cursor == cursor)
            return entry.Shape;
    }
    // crDefault is not in the table and ends here as the arrow, like any value the table lacks.
    return Qt::ArrowCursor;
}


TScreen::TScreen(TComponentCore *owner) : TComponent(owner)
{
    SetBusyCursorHook([](bool busy) { Screen->SetCursor(busy ? crHourGlass : crDefault); });
    // The flag records that the program chose a font; until then ReapplySystemFonts leaves the
    // menus with the desktop's.
    m_menuFont.OnChange = [this] {
        m_menuFontSet = true;
        ReapplySystemFonts();
    };
    m_hintFont.OnChange = [this] {
        m_hintFontSet = true;
        ReapplySystemFonts();
    };
}

void TScreen::ReapplySystemFonts()
{
    if (m_menuFontSet)
        QApplication::setFont(m_menuFont.ToQFont(), "QMenu");
    if (m_hintFontSet)
        QToolTip::setFont(m_hintFont.ToQFont());
}

TScreen::~TScreen()
{
    SetBusyCursorHook({});
    // Takes back the override cursor that SetCursor may have left in place.
    if (m_cursor != crDefault && qApp)
        QApplication::restoreOverrideCursor();
}

void TScreen::SetCursor(TCursor cursor)
{
    if (cursor == m_cursor)
        return;
    // One override cursor stands for the screen's: changed in place, taken away at crDefault.
    if (m_cursor == crDefault)
        QApplication::setOverrideCursor(QCursor(CursorShape(cursor)));
    else if (cursor == crDefault)
        QApplication::restoreOverrideCursor();
    else
        QApplication::changeOverrideCursor(QCursor(CursorShape(cursor)));
    m_cursor = cursor;
}

TCustomForm *TScreen::ActiveForm() const
{
    // Null when the active window is no form, for example a message box, or when the program has
    // no active window.
    return qobject_cast<TCustomForm *>(QApplication::activeWindow());
}

TControl *TScreen::ActiveControl() const
{
    const TCustomForm *form = ActiveForm();
    return form ? form->ActiveControl() : nullptr;
}

TCustomForm *TScreen::Forms(int index) const
{
    if (index < 0 || index >= FormCount())
        ListIndexError(index);
    return m_forms[std::size_t(index)];
}

QRect TScreen::WorkAreaRect() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a screen the rectangle is empty.
    return screen ? screen->availableGeometry() : QRect();
}

int TScreen::MonitorCount() const
{
    return int(QGuiApplication::screens().size());
}

QRect TScreen::MonitorWorkArea(int index) const
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (index < 0 || index >= screens.size())
        ListIndexError(index);
    return screens.at(index)->availableGeometry();
}

void TScreen::AddForm(TCustomForm *form)
{
    m_forms.push_back(form);
}

void TScreen::RemoveForm(TCustomForm *form)
{
    // The remaining forms keep their order of creation; a form not in the list changes nothing.
    m_forms.erase(std::remove(m_forms.begin(), m_forms.end(), form), m_forms.end());
}

// Guards nest: crHourGlass outside and crSQLWait inside go back to crHourGlass when the inner
// guard ends, then to the cursor from before the outer one.
TScreenCursorGuard::TScreenCursorGuard(TCursor cursor) : m_saved(Screen->Cursor())
{
    Screen->SetCursor(cursor);
}

TScreenCursorGuard::~TScreenCursorGuard()
{
    Screen->SetCursor(m_saved);
}

// ---------------------------------------------------------------------------------------
// The process-wide objects

TApplication *TApplicationAccess::Get()
{
    // Created on first use. The pointer clears itself when the object is deleted, so a later
    // access creates a new one instead of returning a dangling pointer.
    static QPointer<TApplication> instance;
    if (!instance)
        instance = new TApplication;
    return instance;
}

TScreen *TScreenAccess::Get()
{
    // Follows the same pattern as the application object: made on demand, and made anew after a
    // deletion.
    static QPointer<TScreen> instance;
    if (!instance)
        instance = new TScreen;
    return instance;
}
