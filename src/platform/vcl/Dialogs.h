#pragma once

// The message dialog: a modal form with the icon of its type, an optional main
// instruction, the text, and the buttons it is given (each named after its kind, with a
// caption, a modal result and one of them the default). A Help button runs the help step
// and leaves the dialog open; a text with links shows them live and hands a clicked link's
// target on. The dialog shows through ShowModal, so tests answer it with
// AnswerNextModalForm.

#include "Forms.h"

#include <QIcon>
#include <QPoint>

#include <functional>
#include <initializer_list>
#include <vector>

class TButton;
class TLabel;

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp,
                  mbClose };
constexpr int MsgDlgBtnCount = mbClose + 1;

// A set of buttons.
class TMsgDlgButtons
{
public:
    constexpr TMsgDlgButtons() = default;
    constexpr TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> buttons)
    {
        for (TMsgDlgBtn button : buttons)
            m_bits |= Bit(button);
    }
    constexpr bool Contains(TMsgDlgBtn button) const { return (m_bits & Bit(button)) != 0; }
    constexpr bool IsEmpty() const { return m_bits == 0; }
    constexpr bool operator==(const TMsgDlgButtons &) const = default;

private:
    static constexpr unsigned Bit(TMsgDlgBtn button) { return 1u << unsigned(button); }
    unsigned m_bits = 0;
};

// The component name of each button kind: "Yes", "No", "OK" ... "Close".
QString MsgDlgButtonName(TMsgDlgBtn button);

// One button of a message dialog. The Help button has no result: it runs the help step.
struct TMessageDialogButton
{
    TMsgDlgBtn Kind = mbOK;
    QString Caption;
    TModalResult Result = mrNone;
    bool Default = false;
};

// What a message dialog shows and does.
struct TMessageDialogSpec
{
    TMsgDlgType Type = mtInformation;
    QString Caption;
    QString Instruction;
    QString Text;
    // Whether the A elements of the text are live links; otherwise the text is plain.
    bool Links = false;
    std::vector<TMessageDialogButton> Buttons;
    // Shown instead of the type's icon when not null.
    QIcon Icon;
    // Offsets in the work area of the active form's screen, or screen coordinates with
    // ScreenPosition; a negative one centres the dialog on that axis.
    QPoint Position{-1, -1};
    bool ScreenPosition = false;
    int HelpContext = 0;
    std::function<void(int HelpContext)> OnHelp;
    std::function<void(const QString &Target)> OnLink;
};

// Rich text of a text with links: the A elements with an HREF become links and everything
// else is escaped, so that no other markup renders.
QString MessageTextToRichText(const QString &text);
// The position of a dialog of that size in the area: a negative offset centres it.
QPoint MessageDialogPosition(const QRect &area, const QSize &size, const QPoint &offset);

class TMessageForm : public TForm
{
    Q_OBJECT

public:
    TMessageForm(TComponentCore *owner, TMessageDialogSpec spec);

    TLabel *InstructionLabel() const { return m_instruction; }
    TLabel *MessageLabel() const { return m_message; }
    TLabel *Image() const { return m_image; }
    TButton *Button(TMsgDlgBtn kind) const;
    // What a click on a link of the text does.
    void LinkClicked(const QString &target);
    void HelpClicked();
    // Placed when it shows, on the screen of the form active then.
    void SetVisible(bool visible) override;

protected:
    // The window frame is known once shown: the dialog is placed again with it.
    void showEvent(QShowEvent *event) override;

private:
    void BuildIcon();
    void BuildTexts();
    void BuildButtons();
    void Arrange();
    void MirrorControls(int clientWidth);
    void Place();

    TMessageDialogSpec m_spec;
    TLabel *m_image = nullptr;
    TLabel *m_instruction = nullptr;
    TLabel *m_message = nullptr;
    std::vector<TButton *> m_buttons;
    QSize m_placedSize;
};

// Shows the dialog modally and answers the modal result of the button that closed it
// (mrNone when none did).
TModalResult ExecuteMessageDialog(const TMessageDialogSpec &spec);
