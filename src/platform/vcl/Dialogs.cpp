/*
 * Builds a message box from a spec, shows it modally and returns the result of the button that
 * closed it. The constructor creates the icon, the texts and the buttons before Arrange, which
 * measures them to find the size of the window. Place positions the window just before it shows,
 * and showEvent repeats this if the frame's size has changed by then. Text with links is first
 * turned into rich text in which everything but the anchors is escaped; clicks on links and on
 * Help go to callbacks of the spec and leave the dialog open.
 */
#include "Dialogs.h"

#include "ExceptionGuard.h"
#include "StdCtrls.h"

#include <QApplication>
#include <QFontMetrics>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>

#include <algorithm>
#include <memory>

namespace {

// Indexed by TMsgDlgBtn. The same strings name the button components, and TMessageForm::Button
// finds them by it.
constexpr const char *ButtonNames[MsgDlgBtnCount] = {"Yes", "No", "OK", "Cancel", "Abort", "Retry",
                                                    "Ignore", "All", "NoToAll", "YesToAll", "Help", "Close"};

constexpr int Margin = 12;
constexpr int IconSize = 32;
constexpr int Spacing = 6;
constexpr int ButtonHeight = 25;
constexpr int MinButtonWidth = 75;
// Limits the width the text asks for, not the one it gets: a wide row of buttons can stretch the
// text beyond it.
constexpr int MaxTextWidth = 420;
constexpr int MinClientWidth = 200;

// The icon of each type; a custom box has none.
QIcon TypeIcon(TMsgDlgType type)
{
    QStyle *style = QApplication::style();
    switch (type) {
    case mtWarning: return style->standardIcon(QStyle::SP_MessageBoxWarning);
    case mtError: return style->standardIcon(QStyle::SP_MessageBoxCritical);
    case mtInformation:
    case mtConfirmation: return style->standardIcon(QStyle::SP_MessageBoxInformation);
    case mtCustom: break;
    }
    return {};
}

const QRegularExpression &LinkPattern()
{
    // Group 1 is the target and group 2 the inner text. The lazy group ends at the nearest closing
    // tag, so two links in one line stay two matches. An anchor whose first attribute is not a
    // double-quoted href does not match and is shown as escaped text.
    static const QRegularExpression pattern(QStringLiteral("<a\\s+href=\"([^\"]*)\"[^>]*>(.*?)</a>"),
                                            QRegularExpression::CaseInsensitiveOption
                                                | QRegularExpression::DotMatchesEverythingOption);
    return pattern;
}

QString EscapedLines(const QString &text)
{
    // Escaping comes before the line breaks are put in, or the breaks would be escaped too. The
    // two-character line end is replaced first so that it yields one break, not two.
    QString escaped = text.toHtmlEscaped();
    escaped.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    escaped.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    escaped.replace(QLatin1Char('\r'), QStringLiteral("<br>"));
    return escaped;
}

// The visible text of a link, without any markup inside it.
QString LinkText(const QString &inner)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    return QString(inner).remove(tag);
}

// The screen of the active form, else the primary one.
QRect ActiveWorkArea()
{
    if (TCustomForm *form = Screen->ActiveForm()) {
        if (QScreen *screen = form->screen())
            return screen->availableGeometry();
    }
    return Screen->WorkAreaRect();
}

} // namespace

QString MsgDlgButtonName(TMsgDlgBtn button)
{
    return QString::fromLatin1(ButtonNames[button]);
}

QString MessageTextToRichText(const QString &text)
{
    QString rich;
    qsizetype rest = 0;
    QRegularExpressionMatchIterator links = LinkPattern().globalMatch(text);
    while (links.hasNext()) {
        const QRegularExpressionMatch link = links.next();
        // The stretch between the previous link and this one; rest marks the end of what has been
        // copied so far.
        rich += EscapedLines(text.mid(rest, link.capturedStart() - rest));
        // The two-argument arg() fills both places in one pass, so a target containing %2F is not
        // mistaken for the second placeholder.
        rich += QStringLiteral("<a href=\"%1\">%2</a>")
                    .arg(link.captured(1).toHtmlEscaped(), EscapedLines(LinkText(link.captured(2))));
        rest = link.capturedEnd();
    }
    // The tail after the last link, or the whole text when it has none.
    rich += EscapedLines(text.mid(rest));
    return rich;
}

QPoint MessageDialogPosition(const QRect &area, const QSize &size, const QPoint &offset)
{
    // Integer division truncates towards zero, also for a dialog larger than the area.
    const int x = offset.x() < 0 ? (area.width() - size.width()) / 2 : offset.x();
    // Each axis is decided alone. In an area 1000 high a dialog of 200 with offset -1 starts 400
    // below the top; with offset 10 it starts 10 below.
    const int y = offset.y() < 0 ? (area.height() - size.height()) / 2 : offset.y();
    return {area.left() + x, area.top() + y};
}

TMessageForm::TMessageForm(TComponentCore *owner, TMessageDialogSpec spec) : TForm(owner), m_spec(std::move(spec))
{
    SetPosition(poDesigned);
    SetBorderStyle(bsDialog);
    SetCaption(m_spec.Caption);
    BuildIcon();
    BuildTexts();
    BuildButtons();
    // Needs all controls to exist with their captions and fonts set, because it measures them.
    Arrange();
    ReadState(QStringLiteral("MessageForm"));
}

TButton *TMessageForm::Button(TMsgDlgBtn kind) const
{
    // Null for a kind the dialog was not given.
    return dynamic_cast<TButton *>(FindComponent(MsgDlgButtonName(kind)));
}

void TMessageForm::BuildIcon()
{
    const QIcon icon = m_spec.Icon.isNull() ? TypeIcon(m_spec.Type) : m_spec.Icon;
    m_image = new TLabel(this);
    m_image->SetName(QStringLiteral("Image"));
    m_image->SetParent(this);
    m_image->SetAutoSize(false);
    m_image->SetBounds(Margin, Margin, IconSize, IconSize);
    // The label exists even without an icon, so later code tests its visibility and needs no null
    // check.
    if (icon.isNull())
        m_image->SetVisible(false);
    else
        m_image->setPixmap(icon.pixmap(IconSize, IconSize));
}

void TMessageForm::BuildTexts()
{
    m_instruction = new TLabel(this);
    m_instruction->SetName(QStringLiteral("Instruction"));
    m_instruction->SetParent(this);
    // Keeps markup in the instruction from being rendered.
    m_instruction->setTextFormat(Qt::PlainText);
    m_instruction->SetWordWrap(true);
    QFont bold = m_instruction->font();
    bold.setBold(true);
    // A QFont sized in points reports a pixel size of -1. Both branches enlarge by a fifth: 15
    // pixels become 18, 10 points become 12.
    if (bold.pixelSize() > 0)
        bold.setPixelSize(bold.pixelSize() * 6 / 5);
    else
        bold.setPointSizeF(bold.pointSizeF() * 1.2);
    m_instruction->setFont(bold);
    m_instruction->SetCaption(m_spec.Instruction);
    m_instruction->SetVisible(!m_spec.Instruction.isEmpty());

    m_message = new TLabel(this);
    m_message->SetName(QStringLiteral("Message"));
    m_message->SetParent(this);
    m_message->SetWordWrap(true);
    if (m_spec.Links) {
        m_message->setTextFormat(Qt::RichText);
        // With this off the label emits linkActivated and opens nothing itself.
        m_message->setOpenExternalLinks(false);
        m_message->setTextInteractionFlags(Qt::TextBrowserInteraction);
        m_message->SetCaption(MessageTextToRichText(m_spec.Text));
        connect(m_message, &QLabel::linkActivated, this,
                [this](const QString &target) { Guarded([&] { LinkClicked(target); }); });
    } else {
        m_message->setTextFormat(Qt::PlainText);
        m_message->SetCaption(QString(m_spec.Text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
}

void TMessageForm::BuildButtons()
{
    const auto has = [this](TMsgDlgBtn kind) {
        return std::any_of(m_spec.Buttons.begin(), m_spec.Buttons.end(),
                           [kind](const TMessageDialogButton &b) { return b.Kind == kind; });
    };
    // Esc answers as the button that refuses: Cancel, else No, else the only way out.
    TMsgDlgBtn cancelKind = has(mbCancel) ? mbCancel : has(mbNo) ? mbNo : has(mbClose) ? mbClose : mbOK;
    for (const TMessageDialogButton &spec : m_spec.Buttons) {
        auto *button = new TButton(this);
        button->SetName(MsgDlgButtonName(spec.Kind));
        button->SetParent(this);
        button->SetCaption(spec.Caption);
        // With Yes, No and Help it is No that answers Esc. A set with none of Cancel, No, Close
        // and OK gets no such button.
        button->SetCancel(spec.Kind == cancelKind);
        if (spec.Kind == mbHelp)
            button->OnClick = [this](QObject *) { HelpClicked(); };
        else
            button->SetModalResult(spec.Result);
        if (spec.Default) {
            button->SetDefault(true);
            SetActiveControl(button);
        }
        // Kept in the spec's order, which Arrange uses from left to right; the form owns the
        // buttons.
        m_buttons.push_back(button);
    }
}

void TMessageForm::Arrange()
{
    // 56 pixels beside an icon, 12 without one.
    const int textLeft = m_image->Visible() ? Margin + IconSize + Margin : Margin;
    const auto naturalWidth = [](TLabel *label) {
        // Wrapping is turned off so that the size hint gives the unwrapped width, then on again
        // for the height calculations below.
        label->setWordWrap(false);
        const int width = std::min(label->sizeHint().width(), MaxTextWidth);
        label->setWordWrap(true);
        return width;
    };
    int textWidth = naturalWidth(m_message);
    if (m_instruction->Visible())
        textWidth = std::max(textWidth, naturalWidth(m_instruction));

    int buttonsWidth = 0;
    std::vector<int> widths;
    for (TButton *button : m_buttons) {
        const int width = std::max(MinButtonWidth, button->fontMetrics().horizontalAdvance(button->text()) + 2 * Margin);
        widths.push_back(width);
        // The gap is added before every button but the first: two of 75 make 156.
        buttonsWidth += width + (buttonsWidth > 0 ? Spacing : 0);
    }
    // The widest demand wins. A 100-pixel message beside an icon needs 168 and two 75-pixel
    // buttons need 180, so the minimum of 200 applies and the text then gets 132.
    const int clientWidth = std::max({textLeft + textWidth + Margin, buttonsWidth + 2 * Margin, MinClientWidth});
    textWidth = clientWidth - textLeft - Margin;

    int top = Margin;
    if (m_instruction->Visible()) {
        const int height = m_instruction->heightForWidth(textWidth);
        m_instruction->SetBounds(textLeft, top, textWidth, height);
        top += height + Spacing;
    }
    // heightForWidth can answer -1, which must not become a negative height.
    const int messageHeight = std::max(m_message->heightForWidth(textWidth), 0);
    m_message->SetBounds(textLeft, top, textWidth, messageHeight);
    // The buttons go below the lower of text and icon. A 15-pixel message without an instruction
    // ends at 27 and the icon at 44, so the row starts at 68.
    top = std::max(top + messageHeight, m_image->Visible() ? Margin + IconSize : 0) + 2 * Margin;

    int left = (clientWidth - buttonsWidth) / 2;
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        m_buttons[i]->SetBounds(left, top, widths[i], ButtonHeight);
        left += widths[i] + Spacing;
    }
    SetClientWidth(clientWidth);
    SetClientHeight(top + ButtonHeight + Margin);
    // Comes last because mirroring starts from the finished bounds and the final client width.
    if (Application->BiDiMode() != bdLeftToRight)
        MirrorControls(clientWidth);
}

// A program that reads right to left shows the icon on the right and the buttons mirrored.
void TMessageForm::MirrorControls(int clientWidth)
{
    std::vector<TControl *> controls{m_image, m_instruction, m_message};
    controls.insert(controls.end(), m_buttons.begin(), m_buttons.end());
    for (TControl *control : controls)
        control->SetLeft(clientWidth - control->Left() - control->Width());
    m_instruction->SetAlignment(taRightJustify);
    m_message->SetAlignment(taRightJustify);
}

void TMessageForm::Place()
{
    const QSize size = frameGeometry().size();
    // Remembered so that showEvent can tell whether the frame has changed the size since.
    m_placedSize = size;
    if (m_spec.ScreenPosition) {
        // Screen coordinates: a negative one centres on the screen's work area.
        const QRect area = Screen->WorkAreaRect();
        const QPoint centred = MessageDialogPosition(area, size, {-1, -1});
        move(m_spec.Position.x() >= 0 ? m_spec.Position.x() : centred.x(),
             m_spec.Position.y() >= 0 ? m_spec.Position.y() : centred.y());
        return;
    }
    move(MessageDialogPosition(ActiveWorkArea(), size, m_spec.Position));
}

void TMessageForm::SetVisible(bool visible)
{
    // Placed on the change from hidden to shown only, so a repeated call does not move a dialog
    // the user has dragged.
    if (visible && !isVisible())
        Place();
    TForm::SetVisible(visible);
}

void TMessageForm::showEvent(QShowEvent *event)
{
    TForm::showEvent(event);
    if (frameGeometry().size() != m_placedSize)
        Place();
}

void TMessageForm::LinkClicked(const QString &target)
{
    // Calling an empty std::function throws, so a spec without a handler ignores the click.
    if (m_spec.OnLink)
        m_spec.OnLink(target);
}

void TMessageForm::HelpClicked()
{
    // A context of 0 counts as no help, even when a handler is set.
    if (m_spec.HelpContext != 0 && m_spec.OnHelp)
        m_spec.OnHelp(m_spec.HelpContext);
}

TModalResult ExecuteMessageDialog(const TMessageDialogSpec &spec)
{
    // The form is created without an owner, so this pointer deletes it on return or when an
    // exception passes through.
    const std::unique_ptr<TMessageForm> form(CreateForm<TMessageForm>(nullptr, spec));
    return form->ShowModal();
}
