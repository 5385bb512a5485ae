/*
 * Builds the font dialog in code and runs it modally for SelectFont, which passes a name and a
 * height in and takes the choice back out. Construction places the controls and hooks the events,
 * FormCreate fills the list with the screen's fonts, and after that a name and a height can be
 * preset. The list and the track bar hold the choice themselves, so the getters read the controls
 * and no copy has to be kept in step. The OK button follows the list's selection through
 * UpdateOkButton.
 */
#include "FZBXSelectFont.h"

#include "Canvas.h"
#include "StdCtrls.h"
#include "TrackBar.h"
#include "ZBCommonMessages.h"
#include "ZBXButtons.h"
#include "ZBXCtrls.h"
#include "ZBXExtCtrls.h"
#include "PlacedControl.h"
#include "FontDialogs.h"

#include <QFontMetrics>

#include <cstdlib>
#include <memory>

namespace {

constexpr int SmallestHeight = 8;
constexpr int LargestHeight = 26;
// Room above and below each name in the list.
constexpr int ItemPadding = 2;

} // namespace

TfmSelectFont::TfmSelectFont(TComponentCore *owner) : TForm(owner)
{
    SetName(QStringLiteral("fmSelectFont"));
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(300);
    SetClientHeight(400);
    BuildButtonBar();
    // The button bar has to exist by now, because this panel connects the list to UpdateOkButton,
    // which dereferences bbOK.
    BuildFontPanel();
    SetActiveControl(bbOK);
    OnCreate = [this](QObject *sender) { FormCreate(sender); };
    OnShow = [this](QObject *sender) { FormShow(sender); };
    ReadState(QStringLiteral("fmSelectFont"));
}

void TfmSelectFont::BuildFontPanel()
{
    paClient = PlaceControl<TZBXPanel>(this, this, "paClient", {0, 0, 300, 359});
    paClient->SetAlign(alClient);
    paClient->SetBevelOuter(bvNone);
    FontListBox = PlaceControl<TZBXListBox>(this, paClient, "FontListBox", {8, 8, 284, 276});
    FontListBox->SetAnchors(TAnchors(akLeft) | akTop | akRight | akBottom);
    // The variable style makes the list ask OnMeasureItem for the height of each item, as fonts
    // differ in line height.
    FontListBox->SetStyle(lbOwnerDrawVariable);
    FontListBox->OnDrawItem = [this](TListBox *control, int index, const QRect &rect, TOwnerDrawState state) {
        FontListBoxDrawItem(control, index, rect, state);
    };
    FontListBox->OnMeasureItem = [this](TListBox *, int index, int &height) {
        // Measured with the same font that FontListBoxDrawItem draws with; a line height of 15
        // gives an item of 15 + 2 * 2 = 19 pixels.
        height = QFontMetrics(ItemFont(index).ToQFont()).height() + 2 * ItemPadding;
    };
    connect(FontListBox, &QListWidget::currentRowChanged, this, [this](int) { UpdateOkButton(); });
    FontHeightLabel = PlaceControl<TLabel>(this, paClient, "FontHeightLabel", {8, 294, 120, 13});
    FontHeightLabel->SetAnchors(TAnchors(akLeft) | akBottom);
    FontHeightLabel->SetCaption(QStringLiteral("Font Height"));
    FontSizeLabel = PlaceControl<TLabel>(this, paClient, "FontSizeLabel", {260, 294, 32, 13});
    FontSizeLabel->SetAnchors(TAnchors(akRight) | akBottom);
    FontSizeLabel->SetAlignment(taRightJustify);
    FontSizeLabel->SetCaption(QStringLiteral("8"));
    FontTrackBar = PlaceControl<TTrackBar>(this, paClient, "FontTrackBar", {8, 312, 284, 40});
    FontTrackBar->SetAnchors(TAnchors(akLeft) | akRight | akBottom);
    FontTrackBar->SetMin(SmallestHeight);
    FontTrackBar->SetMax(LargestHeight);
    FontTrackBar->SetPosition(10);
    FontTrackBar->OnChange = [this](QObject *sender) { FontTrackBarChange(sender); };
}

void TfmSelectFont::BuildButtonBar()
{
    paBottom = PlaceControl<TZBXPanel>(this, this, "paBottom", {0, 359, 300, 41});
    paBottom->SetAlign(alBottom);
    paBottom->SetBevelOuter(bvNone);
    bbOK = PlaceControl<TZBXButton>(this, paBottom, "bbOK", {132, 8, 75, 25});
    bbOK->SetCaption(QStringLiteral("OK"));
    bbOK->SetModalResult(mrOk);
    bbCancel = PlaceControl<TZBXButton>(this, paBottom, "bbCancel", {216, 8, 75, 25});
    bbCancel->SetCaption(QStringLiteral("Cancel"));
    bbCancel->SetModalResult(mrCancel);
}

QString TfmSelectFont::FontName() const
{
    const int index = FontListBox->ItemIndex();
    return index >= 0 ? FontListBox->Items()[index] : QString();
}

void TfmSelectFont::SetFontName(const QString &name)
{
    // IndexOf gives -1 for an unlisted name, which clears the selection. The button is updated by
    // hand because currentRowChanged stays silent when the row does not change, as from -1 to -1.
    FontListBox->SetItemIndex(FontListBox->Items().IndexOf(name));
    UpdateOkButton();
}

int TfmSelectFont::FontHeight() const
{
    return FontTrackBar->Position();
}

void TfmSelectFont::SetFontHeight(int height)
{
    FontTrackBar->SetPosition(height);
    // The label reads the position back instead of using the argument, so a height of 40 shows as
    // 26, the value the bar keeps.
    FontSizeLabel->SetCaption(QString::number(FontTrackBar->Position()));
}

TFont TfmSelectFont::ItemFont(int index)
{
    TFont font;
    font.SetName(FontListBox->Items()[index]);
    font.SetSize(Font().Size());
    font.SetStyle(fsBold);
    return font;
}

void TfmSelectFont::UpdateOkButton()
{
    bbOK->SetEnabled(FontListBox->ItemIndex() >= 0);
}

void TfmSelectFont::FormCreate(QObject *)
{
    bbOK->SetCaption(ZBCommonMessages::STR_OK());
    bbCancel->SetCaption(ZBCommonMessages::STR_CANCEL());
    FontHeightLabel->SetCaption(ZBCommonMessages::STR_DIMENSION());
    // SetFontName looks its name up in this list, so the list has to be filled before a name is
    // preset.
    FontListBox->Items().Assign(ScreenFontNames());
    UpdateOkButton();
}

void TfmSelectFont::FormShow(QObject *)
{
    SetParentFont(false);
    SetActiveControl(FontListBox);
    if (FontListBox->CanFocus())
        FontListBox->SetFocus();
}

void TfmSelectFont::FontListBoxDrawItem(TListBox *Control, int Index, const QRect &Rect, TOwnerDrawState State)
{
    TCanvas &canvas = Control->Canvas();
    if (State.testFlag(odSelected)) {
        canvas.Brush().SetColor(clHighlight);
        canvas.Font().SetColor(clHighlightText);
    }
    canvas.FillRect(Rect);
    // Assign replaces the whole font including its colour, so the colour chosen for the item's
    // state is saved first and put back afterwards.
    const TColor textColor = canvas.Font().Color();
    canvas.Font().Assign(ItemFont(Index));
    canvas.Font().SetColor(textColor);
    canvas.TextOut(Rect.left(), Rect.top(), Control->Items()[Index]);
}

void TfmSelectFont::FontTrackBarChange(QObject *)
{
    FontSizeLabel->SetCaption(QString::number(FontTrackBar->Position()));
}

bool SelectFont(const QString &Caption, QString &FontName, int &FontHeight)
{
    std::unique_ptr<TfmSelectFont> form(CreateForm<TfmSelectFont>(nullptr));
    form->bbOK->SetDefault(true);
    form->bbCancel->SetCancel(true);
    form->SetCaption(Caption);
    form->SetFontName(FontName);
    form->SetFontHeight(std::abs(FontHeight));
    if (form->ShowModal() != mrOk || form->FontName().isEmpty())
        return false;
    FontName = form->FontName();
    // The sign comes from the incoming height, read before it is overwritten: -11 with the bar
    // moved to 14 gives -14, 12 with the same move gives 14, and 0, which the bar raises to 8,
    // gives -8 if left alone.
    FontHeight = FontHeight <= 0 ? -form->FontHeight() : form->FontHeight();
    return true;
}
