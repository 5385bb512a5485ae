/*
 * Lets the user pick a visual style from previews, light ones in the left column and dark ones in
 * the right. The constructor collects the styles and builds the fixed controls, Loaded adds the
 * previews and sizes the window to the monitor, and FormCreate sets texts, images and actions. A
 * click on a style's button only records its name and updates the label and the Apply action; the
 * style itself is not activated here. The two columns share one content height and scroll
 * together. SelectVCLTheme runs the window modally and hands back the chosen name.
 */
#include "FVCLThemeSelector.h"

#include "ActnList.h"
#include "DZBXActionResourcesVCL.h"
#include "FlowPanel.h"
#include "Format.h"
#include "ScrollBox.h"
#include "Themes.h"
#include "ZBCommonMessages.h"
#include "ZBLibMessages.h"
#include "ZBVCLStylePreview.h"
#include "ZBVCLStylePreviewForm.h"
#include "ZBXButtons.h"
#include "ZBXExtCtrls.h"
#include "PlacedControl.h"

#include <QApplication>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>
#include <memory>

namespace {

constexpr int PreviewWidth = 300;
constexpr int PreviewHeight = 190;
constexpr int PreviewMargin = 4;
constexpr int TopPanelHeight = 25;
constexpr int ButtonBarHeight = 38;
// What the window keeps free of the monitor's work area.
constexpr int MonitorAllowance = 100;
// Wheel-scroll lines a notch moves both columns, as a multiple of the desktop's setting.
constexpr int WheelLinesFactor = 4;

void SetBold(TControl &control, bool bold)
{
    TFontStyles style = control.Font().Style();
    style.setFlag(fsBold, bold);
    control.Font().SetStyle(style);
}

bool SameStyle(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

TVCLThemeSelectorForm::TVCLThemeSelectorForm(TComponentCore *AOwner) : TVCLThemeSelectorForm(AOwner, false, 3, 4) {}

TVCLThemeSelectorForm::TVCLThemeSelectorForm(TComponentCore *AOwner, bool AExcludeWindows, int AMaxRows,
                                             int AMaxColumns)
    : TForm(AOwner), FExcludeWindows(AExcludeWindows), FMaxRows(std::max(1, AMaxRows)),
      FMaxColumns(std::max(1, AMaxColumns))
{
    // Must precede the loading step, which makes the previews from the collected styles.
    CollectStyles();
    SetName(QStringLiteral("VCLThemeSelectorForm"));
    SetPosition(poScreenCenter);
    SetShowHint(true);
    SetCaption(QStringLiteral("Select Light or Dark theme"));
    SetHint(QStringLiteral("Select theme by clicking on the name"));
    // The Build methods read the client size, so it is set before them: two cells, 624 wide, and
    // 202 + 25 + 38 = 265 high. SizeForMonitor replaces it later.
    SetClientWidth(CellWidth() * 2);
    SetClientHeight(CellHeight() + TopPanelHeight + ButtonBarHeight);
    // Has to exist before BuildButtonBar, whose MakeAction calls add their actions to it.
    ActionListAppereance = new TActionList(this);
    ActionListAppereance->SetName(QStringLiteral("ActionListAppereance"));
    BuildTop();
    BuildButtonBar();
    BuildColumns();
    OnCreate = [this](QObject *sender) { FormCreate(sender); };
    OnResize = [this](QObject *sender) { FormResize(sender); };
    ReadState(QStringLiteral("VCLThemeSelectorForm"));
}

void TVCLThemeSelectorForm::CollectStyles()
{
    QStringList names = TStyleManager::StyleNames();
    // Previews are added in this order, so each column is alphabetical regardless of case.
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    for (const QString &name : names) {
        const TZBThemeAttribute &attributes = FindThemeAttributes(name);
        m_styles.push_back({name, attributes});
        // The conditional yields one of the two counters itself, not a copy. A type other than
        // ttLight counts as dark, the same rule by which AddPreview picks the column.
        ++(attributes.ThemeType == ttLight ? m_lightCount : m_darkCount);
    }
}

void TVCLThemeSelectorForm::BuildTop()
{
    TopPanel = PlaceControl<TZBXPanel>(this, this, "TopPanel", {0, 0, ClientWidth(), TopPanelHeight});
    TopPanel->SetAlign(alTop);
    TopPanel->SetBevelOuter(bvNone);
    LightPanel = PlaceControl<TZBXPanel>(this, TopPanel, "LightPanel", {0, 0, ClientWidth() / 2 - 1, TopPanelHeight});
    LightPanel->SetAlign(alLeft);
    LightPanel->SetCaption(QStringLiteral("Light Themes"));
    DarkPanel = PlaceControl<TZBXPanel>(this, TopPanel, "DarkPanel", {ClientWidth() / 2, 0, ClientWidth() / 2,
                                                                    TopPanelHeight});
    // The dark heading fills what the light one leaves, so FormResize needs to set the width of
    // LightPanel only.
    DarkPanel->SetAlign(alClient);
    DarkPanel->SetCaption(QStringLiteral("Dark Themes"));
}

void TVCLThemeSelectorForm::BuildButtonBar()
{
    paButtons = PlaceControl<TZBXPanel>(this, this, "paButtons", {0, ClientHeight() - ButtonBarHeight, ClientWidth(),
                                                                ButtonBarHeight});
    paButtons->SetAlign(alBottom);
    paButtons->SetBevelOuter(bvNone);
    paRight = PlaceControl<TZBXPanel>(this, paButtons, "paRight", {ClientWidth() - 180, 0, 180, ButtonBarHeight});
    paRight->SetAlign(alRight);
    paRight->SetBevelOuter(bvNone);
    StyleLabel = PlaceControl<TZBXPanel>(this, paButtons, "StyleLabel", {0, 0, ClientWidth() - 180, ButtonBarHeight});
    StyleLabel->SetAlign(alClient);
    StyleLabel->SetBevelOuter(bvNone);
    StyleLabel->SetAlignment(taRightJustify);
    // Stands only until FormCreate calls UpdateStyleLabel, which shows the translated text or
    // hides the label.
    StyleLabel->SetCaption(QStringLiteral("New selected theme: %s"));
    acApplyStyle = MakeAction("acApplyStyle", "Apply", "Apply selected Theme", "check", mrOk);
    acCancel = MakeAction("acCancel", "Cancel", "Cancel selection", "window-close", mrCancel);
    // Two buttons 84 wide with gaps of 4 fill the panel: 4 + 84 + 4 = 92 is the left of the
    // second, and 92 + 84 + 4 = 180.
    btApply = PlaceControl<TZBXBitBtn>(this, paRight, "btApply", {4, 6, 84, 27});
    btCancel = PlaceControl<TZBXBitBtn>(this, paRight, "btCancel", {92, 6, 84, 27});
    btCancel->SetCancel(true);
}

TAction *TVCLThemeSelectorForm::MakeAction(const char *name, const char *caption, const char *hint,
                                           const char *imageName, TModalResult result)
{
    auto *action = new TAction(this);
    action->SetName(QLatin1String(name));
    action->SetCaption(QLatin1String(caption));
    action->SetHint(QLatin1String(hint));
    action->SetImageName(QLatin1String(imageName));
    action->SetActionList(ActionListAppereance);
    // Setting the modal result ends ShowModal; SelectVCLTheme then tells Apply from Cancel by this
    // value.
    action->OnExecute = [this, result](QObject *) { SetModalResult(result); };
    return action;
}

void TVCLThemeSelectorForm::BuildColumns()
{
    const int columnsTop = TopPanelHeight;
    const int columnsHeight = ClientHeight() - TopPanelHeight - ButtonBarHeight;
    LeftScrollBox = PlaceControl<TScrollBox>(this, this, "LeftScrollBox", {0, columnsTop, ClientWidth() / 2,
                                                                         columnsHeight});
    LeftScrollBox->SetAlign(alLeft);
    // Starts with height 0; FormResize gives both flow panels their height once there are previews
    // to measure.
    LeftFlowPanel = PlaceControl<TFlowPanel>(this, LeftScrollBox, "LeftFlowPanel", {0, 0, ClientWidth() / 2, 0});
    LeftFlowPanel->SetBevelOuter(bvNone);
    RightScrollBox = PlaceControl<TScrollBox>(this, this, "RightScrollBox", {ClientWidth() / 2, columnsTop,
                                                                           ClientWidth() / 2, columnsHeight});
    RightScrollBox->SetAlign(alClient);
    RightFlowPanel = PlaceControl<TFlowPanel>(this, RightScrollBox, "RightFlowPanel", {0, 0, ClientWidth() / 2, 0});
    RightFlowPanel->SetBevelOuter(bvNone);
    for (TScrollBox *box : {LeftScrollBox, RightScrollBox}) {
        box->SetFrameBorderStyle(bsNone);
        // Qt delivers wheel events of a scroll area to its viewport, so the filter sits there, and
        // eventFilter recognises the columns by these same viewports.
        box->viewport()->installEventFilter(this);
    }
}

void TVCLThemeSelectorForm::Loaded()
{
    // The window uses the desktop's icon font instead of its parent's.
    SetParentFont(false);
    Font().SetName(Screen->IconFont().Name());
    Font().SetHeight(Screen->IconFont().Height());
    TForm::Loaded();
    // Previews come before the sizing, because SizeForMonitor ends in FormResize, which measures
    // the columns' contents.
    BuildPreviews();
    SizeForMonitor(screen() ? screen()->availableGeometry() : Screen->WorkAreaRect());
}

void TVCLThemeSelectorForm::BuildPreviews()
{
    const QString active = TStyleManager::ActiveStyleName();
    const bool systemStyleActive = SameStyle(active, TStyleManager::SystemStyleName);
    for (const TStyleEntry &style : m_styles) {
        // An excluded system style gets neither preview nor button. If it is also the active one,
        // no button starts bold and the two style names are not set here.
        if (FExcludeWindows && style.Name == TStyleManager::SystemStyleName)
            continue;
        AddPreview(style, systemStyleActive);
        if (SameStyle(style.Name, active)) {
            // Both names start equal, so UpdateStyleLabel keeps Apply disabled until a different
            // style is picked.
            FPreviousStyleName = style.Name;
            FStyleName = style.Name;
            // The last button is the one AddPreview has just appended.
            SetBold(*m_styleButtons.back(), true);
        }
    }
    // The column with more styles becomes the one that fills the remaining width; on a tie the
    // dark column keeps that role. FormResize reads this alignment to find the column it must
    // size.
    if (m_lightCount > m_darkCount) {
        RightScrollBox->SetAlign(alRight);
        LeftScrollBox->SetAlign(alClient);
    }
}

// Makes one cell: a panel with the style's button on top and a preview below it. While a custom
// style is active the preview is an embedded form whose edits are coloured here; under the system
// style it is a TZBVclStylesPreview control that receives the same two edit colours.
void TVCLThemeSelectorForm::AddPreview(const TStyleEntry &style, bool systemStyleActive)
{
    TFlowPanel *column = style.Attributes.ThemeType == ttLight ? LeftFlowPanel : RightFlowPanel;
    auto *panel = new TPanel(this);
    panel->SetParent(column);
    panel->SetBevelOuter(bvNone);
    panel->SetCaption(QString());
    panel->SetBounds(0, 0, PreviewWidth, PreviewHeight);
    panel->SetMargins({PreviewMargin, PreviewMargin, PreviewMargin, PreviewMargin});
    panel->SetAlignWithMargins(true);
    panel->SetAlign(alLeft);

    auto *button = new TZBXButton(this);
    button->SetParent(panel);
    button->SetBounds(0, 0, PreviewWidth, 25);
    button->SetAlign(alTop);
    // The caption doubles as the style's key: SelectionClick takes the chosen name from it and
    // StyleButton searches by it, so it must stay the exact style name.
    button->SetCaption(style.Name);
    button->setCursor(Qt::PointingHandCursor);
    button->OnClick = [this](QObject *sender) { SelectionClick(sender); };
    m_styleButtons.push_back(button);

    const QString previewValues = ZBLibMessages::THEME_PREVIEW_VALUES();
    if (!systemStyleActive) {
        TZBVCLPreviewForm *preview = CreateForm<TZBVCLPreviewForm>(panel);
        preview->SetParent(panel);
        preview->SetAlign(alClient);
        preview->SetCaption(ZBLibMessages::STR_PREVIEW());
        preview->SetCaptions(previewValues);
        preview->SetCustomStyle(style.Name);
        // The text colour comes from the previewed style's palette, not the active one, to go with
        // that style's edit backgrounds.
        const TColor textColor =
            QColorToColor(TStyleManager::PaletteOfStyle(style.Name).color(QPalette::WindowText));
        const std::pair<TEdit *, TColor> edits[] = {{preview->FRequiredTextEdit, style.Attributes.EditRequiredColor},
                                                   {preview->FReadOnlyTextEdit, style.Attributes.EditReadonlyColor}};
        for (const auto &[edit, color] : edits) {
            edit->SetColor(color);
            // Without this the edits could follow their parent's colour again.
            edit->SetParentColor(false);
            edit->Font().SetColor(textColor);
        }
        preview->FormShow(preview);
        return;
    }
    auto *preview = new TZBVclStylesPreview(this);
    preview->SetParent(panel);
    preview->SetCaption(ZBLibMessages::STR_PREVIEW());
    preview->SetEditColors(style.Attributes.EditRequiredColor, style.Attributes.EditReadonlyColor);
    preview->SetCaptions(previewValues);
    preview->SetCustomStyle(style.Name);
    preview->SetAlign(alClient);
}

// Matches the caption exactly, including case, and answers null for a style without a button, such
// as an excluded system style.
TZBXButton *TVCLThemeSelectorForm::StyleButton(const QString &styleName) const
{
    for (TZBXButton *button : m_styleButtons)
        if (button->Caption() == styleName)
            return button;
    return nullptr;
}

// A cell is the preview, its margin on both sides and one margin more: 4 + 2 * 4 + 300 = 312 wide
// and, in CellHeight, 4 + 2 * 4 + 190 = 202 high.
int TVCLThemeSelectorForm::CellWidth()
{
    return PreviewMargin + 2 * PreviewMargin + PreviewWidth;
}

int TVCLThemeSelectorForm::CellHeight()
{
    return PreviewMargin + 2 * PreviewMargin + PreviewHeight;
}

int TVCLThemeSelectorForm::Rows() const
{
    // Rounds up: 9 styles in 4 columns give (9 + 3) / 4 = 3 rows. The constructor raises the
    // column limit to at least 1, so the division is defined.
    return (StyleCount() + FMaxColumns - 1) / FMaxColumns;
}

int TVCLThemeSelectorForm::WantedHeight() const
{
    // Three rows give 3 * 202 + 38 + 25 = 669.
    return std::min(FMaxRows, Rows()) * CellHeight() + ButtonBarHeight + TopPanelHeight;
}

// Chooses between two layouts. When the whole grid fits the monitor less its allowance, the window
// takes the size of its cells without scroll bars; otherwise the bars stay on and columns are
// dropped until the width fits.
void TVCLThemeSelectorForm::SizeForMonitor(const QRect &monitor)
{
    TSizeConstraints constraints = Constraints();
    constraints.MaxHeight = monitor.height();
    const int freeHeight = monitor.height() - MonitorAllowance;
    const int freeWidth = monitor.width() - MonitorAllowance;
    // With 3 rows and 4 columns the monitor needs at least 769 by 1348, and there may be at most
    // 12 styles; a thirteenth makes a fourth row and leads to scrolling.
    if (freeHeight >= WantedHeight() && freeWidth >= FMaxColumns * CellWidth() && FMaxRows >= Rows()) {
        ShowVerticalScrollBars(false);
        constraints.MinHeight = WantedHeight();
        // Fewer styles than columns narrow the window: 2 styles need 624, not 1248.
        constraints.MinWidth = CellWidth() * std::min(StyleCount(), FMaxColumns);
    } else {
        // On a monitor 700 high, 3 rows would need 669 but only 600 are free, so the height is
        // 600.
        constraints.MinHeight = std::min(TopPanelHeight + FMaxRows * CellHeight() + ButtonBarHeight, freeHeight);
        ShowVerticalScrollBars(true);
        const int scrollBarWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        int columns = FMaxColumns;
        // With bars 17 wide and 1180 free, 4 columns need 1248 + 34 + 6 = 1288 and 3 need 976, so
        // 3 remain. The last column stays even if it does not fit.
        while (columns > 1 && CellWidth() * columns + 2 * scrollBarWidth + 6 > freeWidth)
            --columns;
        constraints.MinWidth = CellWidth() * columns + 2 * scrollBarWidth + 6;
    }
    // The limits are client sizes: the window has no frame of its own here.
    SetConstraints({});
    // The old limits are lifted before the resizing and the new ones set after it, so earlier
    // limits cannot clip the new size. The opening size is also the minimum.
    SetClientHeight(constraints.MinHeight);
    SetClientWidth(constraints.MinWidth);
    SetConstraints(constraints);
    // Called directly, since a window that already has this size gets no resize event and its
    // columns would not be laid out.
    FormResize(this);
}

void TVCLThemeSelectorForm::ShowVerticalScrollBars(bool visible)
{
    // Both boxes get the same policy, so a scroll bar takes the same width from each column.
    for (TScrollBox *box : {LeftScrollBox, RightScrollBox})
        box->setVerticalScrollBarPolicy(visible ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TVCLThemeSelectorForm::FormResize(QObject *)
{
    if (!LeftScrollBox || !RightScrollBox)
        return;
    LightPanel->SetWidth(ClientWidth() / 2 - 1);
    // Only the box that does not fill the client area takes a width; the other gets the rest.
    TScrollBox *side = LeftScrollBox->Align() == alClient ? RightScrollBox : LeftScrollBox;
    side->SetWidth(ClientWidth() / 2);
    // Both columns scroll over the same range: the taller one's.
    LeftFlowPanel->SetWidth(LeftScrollBox->viewport()->width());
    RightFlowPanel->SetWidth(RightScrollBox->viewport()->width());
    // Read after the widths are set, because the width decides how the cells wrap. If the light
    // column wraps to 2 rows and the dark one to 4, both get the height of 4.
    const int height = std::max(LeftFlowPanel->ContentHeight(), RightFlowPanel->ContentHeight());
    LeftFlowPanel->SetHeight(height);
    RightFlowPanel->SetHeight(height);
}

void TVCLThemeSelectorForm::FormCreate(QObject *)
{
    SetCaption(ZBLibMessages::SELECT_THEME());
    acApplyStyle->SetCaption(ZBCommonMessages::STR_APPLY());
    acCancel->SetCaption(ZBCommonMessages::STR_CANCEL());
    LightPanel->SetCaption(ZBLibMessages::LIGHT_THEMES());
    DarkPanel->SetCaption(ZBLibMessages::DARK_THEMES());
    DmActionResources = TDmActionResources::CreateAndInit(this);
    TSVGIconImageList *images = DmActionResources->ImageList();
    ActionListAppereance->SetImages(images);
    // The actions carry only image names from MakeAction; the indexes can be looked up once the
    // image list exists.
    for (TAction *action : {acApplyStyle, acCancel})
        action->SetImageIndex(images->IndexOf(action->ImageName()));
    btApply->SetAction(acApplyStyle);
    btCancel->SetAction(acCancel);
    UpdateStyleLabel();
}

void TVCLThemeSelectorForm::SelectionClick(QObject *Sender)
{
    // A sender that is not a style button leaves the selection as it is.
    auto *chosen = qobject_cast<TZBXButton *>(Sender);
    if (!chosen)
        return;
    FStyleName = chosen->Caption();
    // One pass marks the chosen button and clears the others, so a single name is bold.
    for (TZBXButton *button : m_styleButtons)
        SetBold(*button, button == chosen);
    UpdateStyleLabel();
    // Asked after UpdateStyleLabel, which enables or disables Apply: picking the opening style
    // again disables it, and the focus is not moved there.
    if (btApply->CanFocus())
        btApply->SetFocus();
}

void TVCLThemeSelectorForm::UpdateStyleLabel()
{
    // Returning to the opening style counts as no change, so the label hides and Apply is
    // disabled.
    const bool changed = FStyleName != FPreviousStyleName;
    if (changed)
        StyleLabel->SetCaption(Format(ZBLibMessages::THEME_SELECTED(), {FStyleName}));
    StyleLabel->SetVisible(changed);
    acApplyStyle->SetEnabled(changed);
}

bool TVCLThemeSelectorForm::eventFilter(QObject *watched, QEvent *event)
{
    const bool overColumn = LeftScrollBox && RightScrollBox
                            && (watched == LeftScrollBox->viewport() || watched == RightScrollBox->viewport());
    if (overColumn && event->type() == QEvent::Wheel) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        const QPoint delta = wheel->angleDelta();
        // A purely sideways wheel movement has y equal to 0 and supplies x instead; Shift alone
        // decides which scroll bar moves.
        ScrollBoth(delta.y() != 0 ? delta.y() : delta.x(), wheel->modifiers().testFlag(Qt::ShiftModifier));
        // Passing the event on would let the box under the pointer scroll a second time and put
        // the columns out of step.
        return true;
    }
    return TForm::eventFilter(watched, event);
}

void TVCLThemeSelectorForm::ScrollBoth(int delta, bool horizontal)
{
    // Only the sign of delta counts, not its size: with a desktop setting of 3 lines, each event
    // moves both bars 4 * 3 = 12 single steps.
    const int lines = WheelLinesFactor * QApplication::wheelScrollLines();
    const QAbstractSlider::SliderAction step =
        delta > 0 ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd;
    for (TScrollBox *box : {LeftScrollBox, RightScrollBox}) {
        QScrollBar *bar = horizontal ? box->horizontalScrollBar() : box->verticalScrollBar();
        for (int i = 0; i < lines; ++i)
            bar->triggerAction(step);
    }
}

bool SelectVCLTheme(QString &StyleName, bool ExcludeWindows, int MaxColumns, int MaxRows)
{
    std::unique_ptr<TVCLThemeSelectorForm> form;
    {
        // The guard's block ends before ShowModal, so the hourglass covers the building of the
        // previews but not the dialog itself.
        TScreenCursorGuard hourglass(crHourGlass);
        // The constructor takes rows before columns, the reverse of this function's own
        // parameters.
        form.reset(CreateForm<TVCLThemeSelectorForm>(nullptr, ExcludeWindows, MaxRows, MaxColumns));
    }
    // On a result other than mrOk the caller's StyleName keeps its value.
    if (form->ShowModal() != mrOk)
        return false;
    StyleName = form->StyleName();
    return true;
}
