/*
 * Asks the user for one of several text options in a modal window of radio buttons. SelectOption
 * splits the text into lines, measures them in the font the window will use, has
 * CreateSelectOption build and fill the window, and turns the modal result into an index. The
 * column count comes from ColumnsFor both when measuring and when filling, so the two agree.
 * ApplySize adds the room for the button bar to the measured size.
 */
#include "FZBSelectOptions.h"

#include "DZBXActionResourcesVCL.h"
#include "ZBCommonMessages.h"
#include "ZBLibMessages.h"
#include "ZBXButtons.h"
#include "ZBXExtCtrls.h"
#include "PlacedControl.h"

#include <cmath>
#include <memory>

namespace {

constexpr int OptionsPerColumn = 20;
// Room added to the average character width, so that no option is cut.
constexpr int CharWidthAllowance = 4;

int Scaled(double value)
{
    return int(std::lround(value));
}

TZBXButton *MakeButton(TComponentCore *owner, QWidget *parent, const char *name, int left, const QString &caption,
                       TModalResult result)
{
    auto *button = PlaceControl<TZBXButton>(owner, parent, name, {left, 6, 75, 25});
    button->SetCaption(caption);
    button->SetModalResult(result);
    return button;
}

// The text's options and the client size they need in the font.
struct TOptionLayout
{
    int Columns = 1;
    int Width = 0;
    int Height = 0;
};

TOptionLayout MeasureOptions(const TStrings &options, const TFont &font, const QString &title)
{
    int charWidth = 0;
    int editHeight = 0;
    GetEditMetrics(font, false, charWidth, editHeight);
    charWidth += CharWidthAllowance;
    TOptionLayout layout;
    layout.Columns = TfmSelectOption::ColumnsFor(options.Count());
    // The rows may be fractional: 25 options in 2 columns with an edit height of 21 need 12.5
    // rows, cut to 262 pixels.
    layout.Height = int(double(options.Count()) / layout.Columns * editHeight);
    // The title sets the least width and a longer option raises it. All columns are as wide as the
    // longest text: 30 characters at 10 pixels in 2 columns make 600.
    layout.Width = int(title.length()) * charWidth * layout.Columns;
    for (int i = 0; i < options.Count(); ++i)
        layout.Width = std::max(layout.Width, int(options[i].length()) * charWidth * layout.Columns);
    return layout;
}

} // namespace

TfmSelectOption::TfmSelectOption(TComponentCore *owner) : TForm(owner)
{
    SetName(QStringLiteral("fmSelectOption"));
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(292);
    // 292 for the radio group and 37 for the button bar.
    SetClientHeight(329);
    BuildButtonBar();
    gb = PlaceControl<TZBXRadioGroup>(this, this, "gb", {0, 0, 292, 292});
    gb->SetAlign(alClient);
    gb->SetDoubleBuffered(true);
    gb->SetCaption(QStringLiteral("Options"));
    DmActionResources = TDmActionResources::CreateAndInit(this);
    OnCreate = [this](QObject *sender) { FormCreate(sender); };
    OnShow = [this](QObject *sender) { FormShow(sender); };
    ReadState(QStringLiteral("fmSelectOption"));
}

void TfmSelectOption::BuildButtonBar()
{
    paBottom = PlaceControl<TZBXPanel>(this, this, "paBottom", {0, 292, 292, 37});
    paBottom->SetAlign(alBottom);
    paBottom->SetBevelOuter(bvNone);
    paButtons = PlaceControl<TZBXPanel>(this, paBottom, "paButtons", {122, 0, 170, 37});
    paButtons->SetAlign(alRight);
    paButtons->SetBevelOuter(bvNone);
    bbOK = MakeButton(this, paButtons, "bbOK", 8, QStringLiteral("Select"), mrOk);
    bbOK->SetDefault(true);
    // Esc presses this button too; its result is not mrOk, so SelectOption answers -1.
    bbCancel = MakeButton(this, paButtons, "bbCancel", 88, QStringLiteral("Exit"), mrClose);
    bbCancel->SetCancel(true);
    paHelp = PlaceControl<TZBXPanel>(this, paBottom, "paHelp", {0, 0, 85, 37});
    paHelp->SetAlign(alLeft);
    paHelp->SetBevelOuter(bvNone);
    paHelp->SetVisible(false);
    btHelp = MakeButton(this, paHelp, "btHelp", 5, QStringLiteral("Help"), mrHelp);
    btHelp->OnClick = [this](QObject *sender) { btHelpClick(sender); };
}

int TfmSelectOption::ColumnsFor(int optionCount)
{
    // Integer division: 20 options give 1 column, 21 give 2 and 41 give 3. For 0 options, -1 / 20
    // is 0 and the answer is 1, so MeasureOptions does not divide by zero.
    return (optionCount - 1) / OptionsPerColumn + 1;
}

TfmSelectOption *TfmSelectOption::CreateSelectOption(TComponentCore *AOwner, const TFont *NewFont, bool Resize,
                                                     const TStrings &AOptions, const QString &Title, int NewWidth,
                                                     int NewHeight, int HelpContext, int SelectedIndex)
{
    // Held here until release, so an exception while the window is being filled frees it;
    // afterwards the caller holds it.
    std::unique_ptr<TfmSelectOption> form(CreateForm<TfmSelectOption>(AOwner));
    if (NewFont)
        form->Font().Assign(*NewFont);
    form->ApplySize(Resize, NewWidth, NewHeight);
    // The options go in before the index, which refers to them.
    form->gb->Items().Assign(AOptions);
    form->gb->SetItemIndex(SelectedIndex);
    form->gb->SetColumns(ColumnsFor(AOptions.Count()));
    form->SetCaption(Title);
    if (HelpContext != 0) {
        form->paHelp->SetVisible(true);
        form->SetHelpContext(HelpContext);
    }
    return form.release();
}

void TfmSelectOption::ApplySize(bool resize, int newWidth, int newHeight)
{
    SetClientWidth(Scaled(newWidth * FScaleFactor));
    SetClientHeight(Scaled(newHeight * FScaleFactor));
    if (!resize)
        return;
    // Twice the bar's height of 37, so a measured height of 262 becomes 336.
    SetClientHeight(ClientHeight() + 2 * Scaled(paBottom->Height() * FScaleFactor));
    // The width of the help panel counts even while it is hidden: 170 + 85 + 10 makes 265 the
    // least client width.
    const int buttonsWidth = paButtons->Width() + Scaled(paHelp->Width() + 10 * FScaleFactor);
    if (ClientWidth() < buttonsWidth)
        SetClientWidth(buttonsWidth);
}

void TfmSelectOption::FormCreate(QObject *)
{
    // Replaces the fixed captions that the constructor and BuildButtonBar gave the controls.
    gb->SetCaption(ZBLibMessages::STR_OPTIONS());
    bbOK->SetCaption(ZBLibMessages::STR_SELECT());
    bbCancel->SetCaption(ZBLibMessages::STR_EXIT());
    btHelp->SetCaption(ZBCommonMessages::STR_HELP());
}

void TfmSelectOption::FormShow(QObject *)
{
    // Tested first because a control that is hidden or disabled cannot take the focus.
    if (gb->CanFocus())
        gb->SetFocus();
}

void TfmSelectOption::btHelpClick(QObject *)
{
    Application->HelpContext(HelpContext());
}

int SelectOption(const QString &Options, const TFont *Font, bool, const QString &Title, int HelpContext,
                 int SelectedIndex)
{
    TStringList options;
    options.SetText(Options);
    if (options.Count() == 0)
        return -1;
    // Measured in the font the window will show; for a null Font the window keeps its own, taken
    // here to be the application's default.
    const TFont &font = Font ? *Font : Application->DefaultFont();
    const TOptionLayout layout = MeasureOptions(options, font, Title);
    // Made without an owner, so this pointer alone frees the window on every way out.
    std::unique_ptr<TfmSelectOption> form(TfmSelectOption::CreateSelectOption(
        nullptr, Font, true, options, Title, layout.Width, layout.Height, HelpContext, SelectedIndex));
    if (form->ShowModal() != mrOk)
        return -1;
    // Read while the window still exists. Select with no option marked also gives -1, which the
    // caller cannot tell from a cancel.
    return form->gb->ItemIndex();
}
