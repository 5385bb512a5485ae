/*
 * Dresses the library's about box for this program: the constructor sets the frame and hooks
 * creation to FormCreate, which runs the inherited creation first and then sets the program's
 * picture.
 */
#include "FAboutParvix.h"

#include "ExtCtrls.h"

namespace {

const QString ProgramPicture = QStringLiteral(":/pictures/HVWORKBENCH.png");

} // namespace

TfmAboutHVWorkbench::TfmAboutHVWorkbench(TComponentCore *owner) : TfmZBAbout(owner)
{
    SetCaption(QStringLiteral("Informazioni"));
    SetBorderStyle(bsDialog);
    SetClientHeight(387);
    Image->SetTransparent(false);
    OnCreate = [this](QObject *sender) { FormCreate(sender); };
    ReadState(QStringLiteral("fmAboutHVWorkbench"));
}

void TfmAboutHVWorkbench::FormCreate(QObject *Sender)
{
    TfmZBAbout::FormCreate(Sender);
    Image->SetPicture(QImage(ProgramPicture));
}
