#pragma once

// What the tests of the program's windows and of the whole program share: snapshots and
// copies of folders, the translation repository seeded once per executable, and the
// answers to the message box and the log viewer that record what they showed.

#include "Dialogs.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

class TCustomForm;
namespace Vcl {
class TMenuItem;
}

// Every file under a folder with its bytes and modification time.
struct TFileState
{
    QByteArray Bytes;
    QDateTime Modified;
    bool operator==(const TFileState &) const = default;
};
using TFolderSnapshot = QMap<QString, TFileState>;
TFolderSnapshot SnapshotOf(const QString &folder);

// The hand-kept pairs of the source tree.
QString HandKeptFolder();
// A folder seeded once for the whole executable (the units started around the seed).
QString SeededRepository();
void CopyFolder(const QString &from, const QString &to);

// What a message box showed: its title, its text (plain) and its buttons by name.
struct TSeenBox
{
    QString Caption;
    QString Text;
    QStringList Buttons;
};

// What the message box shows; clicks its button of that kind.
TSeenBox SeeMessageBox(TCustomForm &form);
void ClickMessageBoxButton(TCustomForm &form, TMsgDlgBtn answer);
// Answers the next message box with the button, recording what it showed.
void AnswerMessageBox(TMsgDlgBtn answer, TSeenBox *seen = nullptr);

// What the log viewer was shown.
struct TSeenLog
{
    QString Caption;
    QString DatabaseName;
    QString DefaultDir;
    QStringList Lines;
};

// What the log viewer shows.
TSeenLog SeeLogViewer(TCustomForm &form);
// Answers the next log viewer by closing it, recording what it showed.
void AnswerLogViewer(TSeenLog &seen);

// A user's click on the window's tool button "tb<action>", its actions' enabling rules
// brought up to date first as the idle time does; the test fails when the button is missing
// or disabled.
void PressToolButton(TCustomForm &window, const QString &action);
// The window's menu item "mi<action>", or null.
Vcl::TMenuItem *MenuItemOf(TCustomForm &window, const QString &action);
