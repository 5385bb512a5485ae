/*
 * Asks the user for one text, number or date in a small modal window. The window carries three
 * editors at the same spot, all hidden at first; MakeInputForm creates it and shows the one its
 * caller names by a member pointer. The Input functions then load the current value, run the
 * window and read the editor before the form is freed, leaving the caller's value alone unless the
 * result is mrOk. FormShow moves the focus to the editor in use.
 */
#include "FZBXInputValueVCL.h"

#include "DateText.h"
#include "ZBCommonMessages.h"
#include "ZBXButtonEdit.h"
#include "ZBXButtons.h"
#include "ZBXCurrencyEdit.h"
#include "ZBXExtCtrls.h"
#include "PlacedControl.h"
#include "ZBXMask.h"

#include <cmath>
#include <memory>

TfmInputValue::TfmInputValue(TComponentCore *owner) : TForm(owner)
{
    SetName(QStringLiteral("fmInputValue"));
    SetCaption(QStringLiteral("Input"));
    SetPosition(poScreenCenter);
    SetClientWidth(310);
    SetClientHeight(90);
    SetConstraints({300, 120, 600, 150});
    BuildButtonBar();
    BuildEditors();
    // The OK button is the active control only until FormShow finds an editor that can take the
    // focus.
    SetActiveControl(bbOK);
    OnCreate = [this](QObject *sender) { FormCreate(sender); };
    OnShow = [this](QObject *sender) { FormShow(sender); };
    ReadState(QStringLiteral("fmInputValue"));
}

void TfmInputValue::BuildButtonBar()
{
    paBottom = PlaceControl<TZBXPanel>(this, this, "paBottom", {0, 60, 310, 30});
    paBottom->SetAlign(alBottom);
    paButtons = PlaceControl<TZBXPanel>(this, paBottom, "paButtons", {132, 1, 177, 28});
    paButtons->SetAlign(alRight);
    paButtons->SetBevelOuter(bvNone);
    bbOK = PlaceControl<TZBXButton>(this, paButtons, "bbOK", {6, 2, 81, 25});
    bbOK->SetCaption(QStringLiteral("OK"));
    bbOK->SetDefault(true);
    bbOK->SetModalResult(mrOk);
    bbCancel = PlaceControl<TZBXButton>(this, paButtons, "bbCancel", {93, 2, 80, 25});
    bbCancel->SetCaption(QStringLiteral("Cancel"));
    bbCancel->SetCancel(true);
    bbCancel->SetModalResult(mrCancel);
}

void TfmInputValue::BuildEditors()
{
    paClient = PlaceControl<TZBXPanel>(this, this, "paClient", {0, 0, 310, 60});
    paClient->SetAlign(alClient);
    MaskEdit = PlaceControl<TZBXMaskEdit>(this, paClient, "MaskEdit", {8, 24, 293, 21});
    MaskEdit->SetAnchors(TAnchors(akLeft) | akTop | akRight);
    MaskEdit->SetVisible(false);
    MoneyEdit = PlaceControl<TZBXCurrencyEdit>(this, paClient, "MoneyEdit", {8, 24, 137, 21});
    MoneyEdit->SetNumberValues(TNumberValues(nvNegative) | nvPositive);
    MoneyEdit->SetSigla(QStringLiteral("€"));
    MoneyEdit->SetVisible(false);
    EditSearch = PlaceControl<TZBXButtonEdit>(this, paClient, "EditSearch", {8, 24, 101, 21});
    EditSearch->SetButtonEditStyle(besDate);
    // The date part of the mask, 99/99/9999, has ten positions, the same as the maximum length set
    // next.
    EditSearch->SetEditMask(QStringLiteral("!99/99/9999;1; "));
    EditSearch->SetMaxLength(10);
    EditSearch->SetVisible(false);
}

void TfmInputValue::FormCreate(QObject *)
{
    bbOK->SetCaption(ZBCommonMessages::STR_OK());
    bbCancel->SetCaption(ZBCommonMessages::STR_CANCEL());
}

void TfmInputValue::FormShow(QObject *)
{
    SetParentFont(false);
    // A hidden editor cannot take the focus and MakeInputForm shows just one, so the first match
    // is the editor in use and the order of the list does not matter.
    for (TControl *editor : std::initializer_list<TControl *>{MoneyEdit, MaskEdit, EditSearch}) {
        if (editor->CanFocus()) {
            SetActiveControl(editor);
            editor->SetFocus();
            return;
        }
    }
}

namespace {

using TInputForm = std::unique_ptr<TfmInputValue>;

// The window with its caption and the one editor shown under the prompt.
template <typename Editor>
TInputForm MakeInputForm(const QString &caption, const QString &prompt, Editor *TfmInputValue::*editor)
{
    // The form has no owner, so this pointer alone frees it, and the editors go with it. Callers
    // must read the value while they still hold the form.
    TInputForm form(CreateForm<TfmInputValue>(nullptr));
    form->SetCaption(caption);
    Editor *shown = form.get()->*editor;
    shown->SetBoundCaption(prompt);
    shown->SetVisible(true);
    return form;
}

// Removes the "€" that BuildEditors gave the editor, so that a plain number is shown, with as many
// decimals as the caller wants.
void ShowNumber(TZBXCurrencyEdit &edit, int decimals, double value)
{
    edit.SetDecimals(decimals);
    edit.SetSigla(QString());
    edit.SetTextAsFloat(value);
}

} // namespace

bool InputTextValue(const QString &Caption, const QString &Prompt, QString &Value, const QString &EditMask,
                    bool UpperCase)
{
    TInputForm form = MakeInputForm(Caption, Prompt, &TfmInputValue::MaskEdit);
    TZBXMaskEdit &edit = *form->MaskEdit;
    if (!EditMask.isEmpty())
        edit.SetEditMask(EditMask);
    // The mask is set before the text, so the starting value is loaded into an editor that already
    // has its mask.
    edit.SetText(Value);
    // Works on typed keys: a typed "c" becomes "C", while nothing here converts the Value passed
    // in.
    if (UpperCase)
        edit.OnKeyPress = [](QObject *, QChar &key) { key = key.toUpper(); };
    form->bbOK->SetDefault(true);
    form->bbCancel->SetCancel(true);
    if (form->ShowModal() != mrOk)
        return false;
    Value = edit.Text();
    return true;
}

bool InputIntegerValue(const QString &Caption, const QString &Prompt, int &Value)
{
    TInputForm form = MakeInputForm(Caption, Prompt, &TfmInputValue::MoneyEdit);
    form->MoneyEdit->SetMaxLength(11);
    ShowNumber(*form->MoneyEdit, 0, Value);
    if (form->ShowModal() != mrOk)
        return false;
    // The cut goes toward zero: 12.9 gives 12 and -12.9 gives -12, where rounding down would give
    // -13.
    Value = int(std::trunc(form->MoneyEdit->TextAsFloat()));
    return true;
}

bool InputFloatValue(const QString &Caption, const QString &Prompt, double &Value, int Decimals)
{
    TInputForm form = MakeInputForm(Caption, Prompt, &TfmInputValue::MoneyEdit);
    ShowNumber(*form->MoneyEdit, Decimals, Value);
    if (form->ShowModal() != mrOk)
        return false;
    Value = form->MoneyEdit->TextAsFloat();
    return true;
}

bool InputDateValue(const QString &Caption, const QString &Prompt, TDateTime &Value)
{
    TInputForm form = MakeInputForm(Caption, Prompt, &TfmInputValue::EditSearch);
    form->EditSearch->SetDateTimeValue(Value);
    if (form->ShowModal() != mrOk)
        return false;
    // The text is copied out first because reset destroys the editor. The window is thus gone
    // before the conversion runs, and Value is assigned only once that has succeeded.
    const QString text = form->EditSearch->Text();
    form.reset();
    Value = StrToDateTime(text);
    return true;
}
