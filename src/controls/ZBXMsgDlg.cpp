/*
 * Builds and shows the translated message boxes. The two ...Pos functions put OK into an empty
 * button set and choose the default button; ClassicMessageDlg and TitledMessageDlg then read the
 * process-wide switch and take either the task path or the classic form. On the task path
 * TaskMessageDlg fills a TTaskMessageDialog, whose Execute copies it into a spec and routes help
 * and link clicks back to its virtual methods. ClassicForm builds its own spec and translates the
 * finished form. Both paths look up buttons by the numeric value of TMsgDlgBtn, so the tables must
 * follow that order.
 */
#include "ZBXMsgDlg.h"

#include "Exceptions.h"
#include "Shell.h"
#include "StdCtrls.h"
#include "ZBCommonMessages.h"
#include "ZBStrUtils.h"

#include <QFileInfo>
#include <QUrl>

#include <memory>

namespace {

using namespace ZBCommonMessages;

struct TButtonRow
{
    // A function, not a string, so the caption is fetched anew each time a box is built.
    QString (*Caption)();
    bool Accelerator;
    // The -1 in the Help row stands for no modal result; both paths turn it into mrNone before a
    // button is made.
    TModalResult Result;
};

// By button index: the catalogue's caption, whether "&" marks its first letter, the result.
constexpr TButtonRow ButtonRows[MsgDlgBtnCount] = {
    {STR_YES, true, mrYes},          {STR_NO, true, mrNo},           {STR_OK, false, mrOk},
    {STR_CANCEL, false, mrCancel},   {STR_ABORT, false, mrAbort},    {STR_RETRY, false, mrRetry},
    {STR_IGNORE, false, mrIgnore},   {STR_ALL, true, mrAll},         {STR_NOTOALL, true, mrNoToAll},
    {STR_YESTOALL, true, mrYesToAll}, {STR_HELP, true, -1},          {STR_CLOSE, true, mrClose},
};

// Searched from the front, and not in index order: OK stands before No, so a set of No and OK
// defaults to OK.
constexpr TMsgDlgBtn DefaultOrder[] = {mbYes, mbOK, mbNo, mbCancel, mbAbort, mbRetry,
                                       mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp, mbClose};

// The captions the classic form starts with, before the translated ones replace them.
constexpr const char *PlatformCaptions[MsgDlgBtnCount] = {"&Yes", "&No", "OK", "Cancel", "&Abort", "&Retry",
                                                         "&Ignore", "&All", "N&o to All", "Yes to &All",
                                                         "&Help", "&Close"};

bool &ClassicSwitch()
{
    static bool classic = false;
    return classic;
}

TMsgDlgButtons OrOK(TMsgDlgButtons buttons)
{
    return buttons.IsEmpty() ? TMsgDlgButtons{mbOK} : buttons;
}

// The match is case-sensitive: a message with "<a href=" in small letters gets no live links on
// the task path.
bool HasLinks(const QString &text)
{
    return text.contains(QStringLiteral("<A HREF="));
}

// The classic form: the platform's message form, then the translated captions on the
// buttons it names, and the type's title.
TModalResult ClassicForm(const QString &title, const QString &msg, TMsgDlgType dlgType, TMsgDlgButtons buttons,
                         TMsgDlgBtn defaultButton, int helpCtx, int x, int y, const QIcon &icon)
{
    TMessageDialogSpec spec;
    spec.Type = dlgType;
    // With the title "Saved" and the message "Done" the text reads "SAVED", a line break and
    // "Done"; links are stripped from the title and the message together.
    spec.Text = StripHTMLLinks(title.isEmpty() ? msg : title.toUpper() + QStringLiteral("\r\n") + msg, false);
    spec.Icon = icon;
    spec.Position = {x, y};
    spec.ScreenPosition = true;
    spec.HelpContext = helpCtx;
    spec.OnHelp = [](int context) { Application->HelpContext(context); };
    for (int i = 0; i < MsgDlgBtnCount; ++i) {
        const auto kind = TMsgDlgBtn(i);
        if (buttons.Contains(kind))
            spec.Buttons.push_back({kind, QString::fromLatin1(PlatformCaptions[i]),
                                    kind == mbHelp ? mrNone : ButtonRows[i].Result, kind == defaultButton});
    }
    const std::unique_ptr<TMessageForm> form(CreateForm<TMessageForm>(nullptr, spec));
    for (int i = 0; i < MsgDlgBtnCount; ++i) {
        // For a button that is not on the form the lookup finds no TButton, and its row is
        // skipped.
        if (auto *button = dynamic_cast<TButton *>(form->FindComponent(MsgDlgButtonName(TMsgDlgBtn(i)))))
            button->SetCaption(MessageButtonCaption(TMsgDlgBtn(i)));
    }
    form->SetCaption(MessageTypeTitle(dlgType));
    return form->ShowModal();
}

} // namespace

// The "&" goes before the whole caption: a catalogue text "Yes" becomes "&Yes", while the Cancel
// text comes back unchanged. The button is used as an array index without a check, so it must be
// below MsgDlgBtnCount.
QString MessageButtonCaption(TMsgDlgBtn button)
{
    const TButtonRow &row = ButtonRows[button];
    return row.Accelerator ? QLatin1Char('&') + row.Caption() : row.Caption();
}

TModalResult MessageButtonResult(TMsgDlgBtn button)
{
    return ButtonRows[button].Result;
}

QString MessageTypeTitle(TMsgDlgType type)
{
    switch (type) {
    case mtWarning: return STR_WARNING();
    case mtError: return STR_ERROR();
    case mtConfirmation: return STR_CONFIRM();
    case mtInformation:
    case mtCustom: break;
    }
    return STR_INFORMATION();
}

// With an empty set no entry matches and the answer is mbOK, though the set does not hold it. A
// set of mbCancel and mbNo gives mbNo.
TMsgDlgBtn DefaultMessageButton(TMsgDlgButtons buttons)
{
    for (TMsgDlgBtn button : DefaultOrder) {
        if (buttons.Contains(button))
            return button;
    }
    return mbOK;
}

bool TaskDialogAvailable()
{
    return true;
}

void SetClassicMessageDialogs(bool classic)
{
    ClassicSwitch() = classic;
}

bool ClassicMessageDialogs()
{
    return ClassicSwitch();
}

void OpenMessageLink(const QString &target)
{
    const QUrl url(target);
    // A drive path such as "C:/docs/a.txt" parses with the scheme "c", which is neither a web nor
    // a file scheme, so the target itself is then used as the path.
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        ShellOpenWebAddress(target);
        return;
    }
    // A file: a "file:" address or a plain path. ShellOpenDocument refuses a missing file
    // and anything that could start a program.
    const QString fileName = scheme == QLatin1String("file") ? url.toLocalFile() : target;
    // A relative name is dropped, so what opens does not depend on the current directory; a
    // "mailto:" target ends here too, since it is no absolute path.
    if (!fileName.isEmpty() && QFileInfo(fileName).isAbsolute())
        ShellOpenDocument(fileName);
}

// ---------------------------------------------------------------------------------------
// TTaskMessageDialog

TModalResult TTaskMessageDialog::Execute()
{
    TMessageDialogSpec spec;
    spec.Type = MainIcon;
    spec.Caption = Caption;
    spec.Instruction = Title;
    spec.Text = Text;
    spec.Links = EnableHyperlinks;
    spec.Icon = CustomMainIcon;
    spec.Position = Position;
    spec.HelpContext = HelpContext;
    // The handlers capture this and call virtual methods, so a subclass can change what Help and a
    // link do.
    spec.OnHelp = [this](int) { DoOnHelp(); };
    spec.OnLink = [this](const QString &url) { DoOnHyperlinkClicked(url); };
    for (const TCustomButton &button : Buttons)
        spec.Buttons.push_back({button.Kind, button.Caption, button.Result < 0 ? mrNone : button.Result, button.Default});
    return ExecuteMessageDialog(spec);
}

void TTaskMessageDialog::DoOnHelp()
{
    if (HelpContext == 0)
        return;
    // An error of the help system is shown and ends there: the box stays usable.
    try {
        Application->HelpContext(HelpContext);
    } catch (const Exception &error) {
        Application->ShowException(error);
    }
}

void TTaskMessageDialog::DoOnHyperlinkClicked(const QString &url)
{
    OpenMessageLink(url);
}

// ---------------------------------------------------------------------------------------
// The cores

TModalResult TranslatedMessageDlgPos(const QString &msg, TMsgDlgType dlgType, TMsgDlgButtons buttons, int helpCtx,
                                     int x, int y, const QIcon &icon)
{
    // The default is chosen from the filled set, so an empty set gives a box with OK as its only
    // and default button.
    buttons = OrOK(buttons);
    return ClassicMessageDlg(msg, dlgType, buttons, DefaultMessageButton(buttons), helpCtx, x, y, icon);
}

TModalResult ClassicMessageDlg(const QString &msg, TMsgDlgType dlgType, TMsgDlgButtons buttons,
                               TMsgDlgBtn defaultButton, int helpCtx, int x, int y, const QIcon &icon)
{
    // Without a title the two forms differ: the task path shows the type's title as its main
    // instruction, the classic form puts nothing above the message.
    if (TaskDialogAvailable() && !ClassicMessageDialogs())
        return TitledMessageDlg(QString(), msg, dlgType, buttons, defaultButton, helpCtx, x, y, icon);
    return ClassicForm(QString(), msg, dlgType, buttons, defaultButton, helpCtx, x, y, icon);
}

TModalResult TitledMessageDlgPos(const QString &title, const QString &msg, TMsgDlgType dlgType,
                                 TMsgDlgButtons buttons, int helpCtx, int x, int y, const QIcon &icon)
{
    buttons = OrOK(buttons);
    return TitledMessageDlg(title, msg, dlgType, buttons, DefaultMessageButton(buttons), helpCtx, x, y, icon);
}

TModalResult TitledMessageDlg(const QString &title, const QString &msg, TMsgDlgType dlgType, TMsgDlgButtons buttons,
                              TMsgDlgBtn defaultButton, int helpCtx, int x, int y, const QIcon &icon)
{
    if (TaskDialogAvailable() && !ClassicMessageDialogs())
        return TaskMessageDlg(title, msg, dlgType, buttons, helpCtx, defaultButton, x, y, icon);
    return ClassicForm(title, msg, dlgType, buttons, defaultButton, helpCtx, x, y, icon);
}

// helpCtx comes before defaultButton here, the reverse of TitledMessageDlg.
TModalResult TaskMessageDlg(const QString &title, const QString &msg, TMsgDlgType dlgType, TMsgDlgButtons buttons,
                            int helpCtx, TMsgDlgBtn defaultButton, int x, int y, const QIcon &icon)
{
    TTaskMessageDialog dialog;
    for (int i = 0; i < MsgDlgBtnCount; ++i) {
        const auto kind = TMsgDlgBtn(i);
        if (buttons.Contains(kind))
            dialog.Buttons.push_back({kind, MessageButtonCaption(kind), MessageButtonResult(kind), kind == defaultButton});
    }
    dialog.EnableHyperlinks = HasLinks(msg);
    dialog.HelpContext = helpCtx;
    dialog.MainIcon = dlgType;
    dialog.Position = {x, y};
    dialog.Text = msg;
    dialog.Caption = MessageTypeTitle(dlgType);
    dialog.Title = title.isEmpty() ? MessageTypeTitle(dlgType) : title;
    dialog.CustomMainIcon = icon;
    return dialog.Execute();
}
