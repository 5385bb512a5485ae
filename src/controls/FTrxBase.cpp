/*
 * Gives windows a common look, registers their translations and bounds their size. ReadState runs
 * once for each class level during construction and adds that level's name to the translator;
 * Created adds the final name and only then translates.
 */
#include "FTrxBase.h"

#include "FormTranslatorVCL.h"
#include "ZBMultiLanguageVCL.h"

namespace {

// The main window keeps the font it is built with.
const QString MainWindowName = QStringLiteral("fmParvixEnt");

int MinimumOf(int limit)
{
    return limit > 0 ? limit : 0;
}

int MaximumOf(int limit)
{
    // QWIDGETSIZE_MAX is Qt's default maximum, so 0 or less also lifts a bound set earlier.
    return limit > 0 ? limit : QWIDGETSIZE_MAX;
}

} // namespace

TfmTrxBase::TfmTrxBase(TComponentCore *owner) : TForm(owner)
{
    // The translator of any window needs the kinds of the controls' list properties.
    static const bool kindsRegistered = (InitializeMultiLanguageVCL(), true);
    Q_UNUSED(kindsRegistered);
    SetName(QStringLiteral("fmTrxBase"));
    SetColor(clBtnFace);
    Font().SetHeight(-11);
    Font().SetName(QStringLiteral("MS Sans Serif"));
    SetPosition(poScreenCenter);
    SetShowHint(true);
    SetClientWidth(354);
    SetClientHeight(202);
    ReadState(QStringLiteral("fmTrxBase"));
}

TFormTranslatorVCL *TfmTrxBase::FormTranslator()
{
    if (!m_formTranslator)
        m_formTranslator = new TFormTranslatorVCL(this);
    return m_formTranslator;
}

void TfmTrxBase::ReadState(const QString &levelName)
{
    // An empty level name keeps the current name, and that one is registered below.
    if (!levelName.isEmpty())
        SetName(levelName);
    TForm::ReadState(levelName);
    FormTranslator()->AddForm(this, Name());
}

void TfmTrxBase::Loaded()
{
    // Compares the name left by the last ReadState, so renaming the main window means changing
    // MainWindowName too.
    if (Name() != MainWindowName)
        SetParentFont(true);
    TForm::Loaded();
}

void TfmTrxBase::Created()
{
    TForm::Created();
    FormTranslator()->AddForm(this, Name());
    FormTranslator()->DoFormTranslation();
}

void TfmTrxBase::SetMinFormWidth(int value)
{
    m_minFormWidth = value;
    ApplySizeLimits();
}

void TfmTrxBase::SetMinFormHeight(int value)
{
    m_minFormHeight = value;
    ApplySizeLimits();
}

void TfmTrxBase::SetMaxFormWidth(int value)
{
    m_maxFormWidth = value;
    ApplySizeLimits();
}

void TfmTrxBase::SetMaxFormHeight(int value)
{
    m_maxFormHeight = value;
    ApplySizeLimits();
}

void TfmTrxBase::ApplySizeLimits()
{
    // Both sides are passed together, so each setter reapplies all four limits.
    setMinimumSize(MinimumOf(m_minFormWidth), MinimumOf(m_minFormHeight));
    setMaximumSize(MaximumOf(m_maxFormWidth), MaximumOf(m_maxFormHeight));
}

