/*
 * Builds a small window of sample controls and draws it in a chosen style. The constructor makes
 * the menu bar, the tab control and the controls on it; SetCaptions may then replace their texts,
 * and SetCustomStyle records a style name. A name recorded while the form is hidden waits for
 * FormShow, which styles the widgets before showing them; while the form is visible it takes
 * effect at once. ApplyCustomStyle remembers the name it last applied and does nothing when it
 * meets the same one again. An event filter on one button swaps its caption as the mouse acts on
 * it.
 */
#include "ZBVCLStylePreviewForm.h"

#include "Menus.h"
#include "PageControl.h"
#include "StdCtrls.h"
#include "Themes.h"
#include "ZBVCLStylePreview.h"
#include "PlacedControl.h"

#include <QEvent>
#include <QMenuBar>
#include <QStyle>

#include <array>
#include <functional>

namespace {

void ApplyToTree(QWidget *root, QStyle *style, const QPalette &palette)
{
    // Qt hands a palette down from parent to children, so setting it on the root is enough.
    root->setPalette(palette);
    const auto apply = [style](QWidget *widget) {
        // With a null style the widgets keep the one they have and only the palette changes.
        if (style)
            widget->setStyle(style);
    };
    apply(root);
    // The search covers all levels below the root but not the root itself, hence the separate call
    // for it.
    for (QWidget *widget : root->findChildren<QWidget *>())
        apply(widget);
}

} // namespace

TZBVCLPreviewForm::TZBVCLPreviewForm(TComponentCore *owner) : TForm(owner)
{
    SetName(QStringLiteral("ZBVCLPreviewForm"));
    SetBorderStyle(bsNone);
    SetClientWidth(300);
    SetClientHeight(165);
    SetCaption(QStringLiteral("Preview"));
    BuildMenu();
    BuildSamples();
    OnShow = [this](QObject *sender) { FormShow(sender); };
    // Read last, when the menu and the samples exist under their names.
    ReadState(QStringLiteral("ZBVCLPreviewForm"));
}

void TZBVCLPreviewForm::BuildMenu()
{
    MainMenu = new Vcl::TMainMenu(this);
    MainMenu->SetName(QStringLiteral("MainMenu"));
    // Each entry pairs the address of a member with its caption, so the loop can fill FMenu1 to
    // FMenu4, which SetCaptions later relies on.
    const std::array<std::pair<Vcl::TMenuItem **, const char *>, 4> items = {
        {{&FMenu1, "File"}, {&FMenu2, "Edit"}, {&FMenu3, "View"}, {&FMenu4, "Help"}}};
    int index = 1;
    for (const auto &[field, caption] : items) {
        auto *item = new Vcl::TMenuItem(this);
        item->SetName(QStringLiteral("FMenu%1").arg(index++));
        item->SetCaption(QLatin1String(caption));
        MainMenu->Items()->Add(item);
        *field = item;
    }
    m_menuBar = MainMenu->MenuBar();
    // As a child of the form the bar is also found by ApplyToTree. setParent hides a widget, so
    // the show below is needed.
    m_menuBar->setParent(this);
    m_menuBar->setGeometry(0, 0, 300, m_menuBar->sizeHint().height());
    m_menuBar->show();
    // Keeps the strip under the menu bar free, so that the client-aligned tab control starts below
    // it.
    SetPadding({0, m_menuBar->height(), 0, 0});
}

void TZBVCLPreviewForm::BuildSamples()
{
    TabControl = PlaceControl<TTabControl>(this, this, "TabControl", {0, 20, 300, 145});
    TabControl->SetAlign(alClient);
    TabControl->SetTabs({QStringLiteral("Page1"), QStringLiteral("Page2"), QStringLiteral("Page3")});
    // The columns are 80 wide with gaps of 8: 8 + 80 + 8 = 96, and 96 + 80 + 8 = 184.
    FNormalTextEdit = PlaceControl<TEdit>(this, TabControl, "FNormalTextEdit", {8, 34, 80, 21});
    FNormalTextEdit->SetText(QStringLiteral("Normal"));
    FRequiredTextEdit = PlaceControl<TEdit>(this, TabControl, "FRequiredTextEdit", {96, 34, 80, 21});
    FRequiredTextEdit->SetText(QStringLiteral("Required"));
    FReadOnlyTextEdit = PlaceControl<TEdit>(this, TabControl, "FReadOnlyTextEdit", {184, 34, 80, 21});
    FReadOnlyTextEdit->SetText(QStringLiteral("ReadOnly"));
    FReadOnlyTextEdit->SetReadOnly(true);
    FButtonNormal = PlaceControl<TButton>(this, TabControl, "FButtonNormal", {8, 64, 80, 25});
    FButtonNormal->SetCaption(FButtonNormalCaption);
    FButtonNormal->installEventFilter(this);
    FButtonDisabled = PlaceControl<TButton>(this, TabControl, "FButtonDisabled", {96, 64, 80, 25});
    FButtonDisabled->SetCaption(QStringLiteral("Disabled"));
    FButtonDisabled->SetEnabled(false);
    // Set 4 lower than the buttons to share their middle line: 64 + 25 / 2 and 68 + 17 / 2 are
    // both 76.5.
    CheckBox = PlaceControl<TCheckBox>(this, TabControl, "CheckBox", {184, 68, 80, 17});
    CheckBox->SetCaption(QStringLiteral("Check"));
    CheckBox->SetChecked(true);
}

void TZBVCLPreviewForm::SetCustomStyle(const QString &styleName)
{
    m_customStyle = styleName;
    if (Visible())
        ApplyCustomStyle();
}

// The position in the array is the line number counted from 0, so the order of the setters is the
// text format. Five lines, for example, change the four menus and the normal edit and leave
// everything from the button on as it was. The array needs a setter for every index below
// PreviewCaptionLineCount, as calling an empty std::function throws.
void TZBVCLPreviewForm::SetCaptions(const QString &ACaptions)
{
    const QStringList lines = PreviewCaptionLines(ACaptions);
    // Where each line goes; the button at rest shows its new text at once.
    const std::array<std::function<void(const QString &)>, PreviewCaptionLineCount> setters = {
        [this](const QString &text) { FMenu1->SetCaption(text); },
        [this](const QString &text) { FMenu2->SetCaption(text); },
        [this](const QString &text) { FMenu3->SetCaption(text); },
        [this](const QString &text) { FMenu4->SetCaption(text); },
        [this](const QString &text) { FNormalTextEdit->SetText(text); },
        [this](const QString &text) {
            // The member must change along with the caption, or the next Leave event would bring
            // back the old text.
            FButtonNormalCaption = text;
            FButtonNormal->SetCaption(text);
        },
        [this](const QString &text) { FButtonHotCaption = text; },
        [this](const QString &text) { FButtonPressedCaption = text; },
        [this](const QString &text) { FButtonDisabled->SetCaption(text); },
        [this](const QString &text) { FRequiredTextEdit->SetText(text); },
        [this](const QString &text) { FReadOnlyTextEdit->SetText(text); },
        [this](const QString &text) { CheckBox->SetCaption(text); },
        [this](const QString &text) { TabControl->TabBar()->setTabText(0, text); },
        [this](const QString &text) { TabControl->TabBar()->setTabText(1, text); },
        [this](const QString &text) { TabControl->TabBar()->setTabText(2, text); },
    };
    const qsizetype count = std::min<qsizetype>(lines.size(), PreviewCaptionLineCount);
    for (qsizetype i = 0; i < count; ++i)
        setters[size_t(i)](lines[i]);
}

void TZBVCLPreviewForm::FormShow(QObject *)
{
    ApplyCustomStyle();
    SetVisible(true);
}

void TZBVCLPreviewForm::ApplyCustomStyle()
{
    // Resolved before the comparison, so an empty name and the system style's own name count as
    // the same style.
    const QString styleName = m_customStyle.isEmpty() ? TStyleManager::SystemStyleName : m_customStyle;
    // Because of this return, a widget added after the style was applied does not get it until
    // another name is applied.
    if (styleName == m_appliedStyle)
        return;
    m_appliedStyle = styleName;
    ApplyToTree(this, TStyleManager::QtStyleOf(styleName), TStyleManager::PaletteOfStyle(styleName));
}

bool TZBVCLPreviewForm::CloseQuery()
{
    return false;
}

// The sample button shows the caption of its state: hot under the mouse, pressed while
// the mouse button is down.
bool TZBVCLPreviewForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FButtonNormal) {
        switch (event->type()) {
        case QEvent::Enter: FButtonNormal->SetCaption(FButtonHotCaption); break;
        case QEvent::Leave: FButtonNormal->SetCaption(FButtonNormalCaption); break;
        case QEvent::MouseButtonPress: FButtonNormal->SetCaption(FButtonPressedCaption); break;
        case QEvent::MouseButtonRelease: FButtonNormal->SetCaption(FButtonHotCaption); break;
        default: break;
        }
    }
    return TForm::eventFilter(watched, event);
}
