/*
 * Execute packs the title, colour and custom colours into a request, hands it to the installed
 * executor or else to QColorDialog, and keeps the answer's colour only if it was accepted.
 */
#include "ColorDialog.h"

#include <QApplication>
#include <QColorDialog>

namespace {

constexpr int MaxCustomColors = 16;

// A local static is built on first use, so an executor can be installed even while other globals
// are still being initialised.
TColorDialogExecutor &Executor()
{
    static TColorDialogExecutor executor;
    return executor;
}

TColorDialogAnswer RunQColorDialog(const TColorDialogRequest &request)
{
    // Qt keeps the custom colours for the whole application, not for one dialog, so they are set
    // before this one is built.
    for (int i = 0; i < request.CustomColors.size() && i < QColorDialog::customCount(); ++i)
        QColorDialog::setCustomColor(i, ColorToQColor(request.CustomColors.at(i)));
    QColorDialog dialog(ColorToQColor(request.Color), QApplication::activeWindow());
    if (!request.Title.isEmpty())
        dialog.setWindowTitle(request.Title);
    TColorDialogAnswer answer;
    answer.Accepted = dialog.exec() == QDialog::Accepted;
    if (answer.Accepted)
        answer.Color = QColorToColor(dialog.selectedColor());
    return answer;
}

// The colours of "ColorA=BBGGRR" lines in the places their letters name; places without a
// valid line stay white, as the desktop's dialog shows an unset custom colour.
QList<TColor> ParseCustomColors(const QStringList &lines)
{
    QList<TColor> colors(MaxCustomColors, clWhite);
    int last = -1;
    for (const QString &line : lines) {
        const qsizetype equals = line.indexOf(u'=');
        const QString name = line.left(equals).trimmed();
        if (equals < 0 || name.size() != 6 || !name.startsWith(QLatin1String("Color"), Qt::CaseInsensitive))
            continue;
        // "ColorC=0000FF" gives place 2 and the value 0x0000FF, which is red, as blue comes first.
        // A character before "A" gives a negative place and is dropped below.
        const int place = name.at(5).toUpper().unicode() - u'A';
        bool ok = false;
        const uint value = line.mid(equals + 1).trimmed().toUInt(&ok, 16);
        if (place < 0 || place >= MaxCustomColors || !ok || value > 0xFFFFFF)
            continue;
        colors[place] = TColor(value);
        last = std::max(last, place);
    }
    // Cuts the list after the highest place filled. With ColorC alone three entries stay, the
    // first two white; without a valid line last is -1 and the list is empty.
    colors.resize(last + 1);
    return colors;
}

} // namespace

void SetColorDialogExecutor(TColorDialogExecutor executor)
{
    Executor() = std::move(executor);
}

TColorDialog::TColorDialog(TComponentCore *owner) : TComponent(owner) {}

bool TColorDialog::Execute()
{
    TColorDialogRequest request;
    request.Title = m_title;
    request.Color = ColorToRGB(m_color);
    request.CustomColors = ParseCustomColors(m_customColors);
    const TColorDialogAnswer answer = Executor() ? Executor()(request) : RunQColorDialog(request);
    // A cancelled dialog leaves the old colour in place.
    if (!answer.Accepted)
        return false;
    m_color = answer.Color;
    return true;
}
