/*
 * Gives window and program tests their folders and their hands. The folder functions record, seed
 * and copy file trees. The Answer functions hand a callback to AnswerNextModalForm; once the form
 * is up, the callback records what it shows through the matching See function and then ends it. A
 * form that is not the one expected, or lacks the wanted button, is reported as a failure and
 * cancelled, so the test does not hang in a modal loop.
 */
#include "ProgramTestSupport.h"

#include "FLogResult.h"
#include "FormTestSupport.h"
#include "HVWorkbench7.h"
#include "TrxSeed.h"

#include "FilePaths.h"
#include "Forms.h"
#include "Menus.h"
#include "StdCtrls.h"
#include "StringList.h"
#include "TestSupport.h"
#include "ToolBars.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <memory>

// The keys are the paths with the folder's own text cut off: "/a/b" gives "/x.txt" but "/a/b/"
// gives "x.txt". Compare snapshots taken with the same spelling of the folder.
TFolderSnapshot SnapshotOf(const QString &folder)
{
    TFolderSnapshot snapshot;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        snapshot.insert(path.mid(folder.size()), {file.readAll(), QFileInfo(path).lastModified()});
    }
    return snapshot;
}

QString HandKeptFolder()
{
    return QStringLiteral(HV_TEST_FIXTURES "/../../resources/TrxRepository");
}

QString SeededRepository()
{
    // Static, so the first call pays for the seeding and later calls share the folder. Tests that
    // change files should work on a copy.
    static std::unique_ptr<TTestFolder> seeded;
    if (!seeded) {
        seeded = std::make_unique<TTestFolder>();
        TUnitStartScope units(UnitStartTable());
        SeedTranslationRepository(seeded->Path() + QStringLiteral("/TrxRepository"), HandKeptFolder());
    }
    return seeded->Path() + QStringLiteral("/TrxRepository/");
}

// Files alone are listed, so empty folders are not copied. QFile::copy does not overwrite: a file
// already at the target fails the test and ends the copying there.
void CopyFolder(const QString &from, const QString &to)
{
    const QString source = IncludeTrailingPathDelimiter(from);
    QDirIterator it(source, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = IncludeTrailingPathDelimiter(to) + path.mid(source.size());
        QDir().mkpath(QFileInfo(target).absolutePath());
        ASSERT_TRUE(QFile::copy(path, target)) << path.toStdString();
    }
}

// A form of another class makes the cast throw std::bad_cast. Rich text goes through a document so
// that "<b>Hi</b>" is recorded as "Hi".
TSeenBox SeeMessageBox(TCustomForm &form)
{
    auto &box = dynamic_cast<TMessageForm &>(form);
    TSeenBox seen;
    seen.Caption = box.Caption();
    QTextDocument document;
    if (box.MessageLabel()->textFormat() == Qt::RichText)
        document.setHtml(box.MessageLabel()->text());
    else
        document.setPlainText(box.MessageLabel()->text());
    seen.Text = document.toPlainText();
    // The names come in this fixed order, whatever the order on the screen.
    for (TMsgDlgBtn kind : {mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbHelp}) {
        if (box.Button(kind))
            seen.Buttons.append(MsgDlgButtonName(kind));
    }
    return seen;
}

void ClickMessageBoxButton(TCustomForm &form, TMsgDlgBtn answer)
{
    TButton *button = dynamic_cast<TMessageForm &>(form).Button(answer);
    if (!button) {
        // A box without the button would wait for it for ever: it is cancelled instead.
        const TSeenBox seen = SeeMessageBox(form);
        ADD_FAILURE() << "no " << MsgDlgButtonName(answer).toStdString() << " in the box \""
                      << seen.Text.toStdString() << "\" (" << seen.Buttons.join(QLatin1Char(',')).toStdString() << ")";
        form.SetModalResult(mrCancel);
        return;
    }
    button->Click();
}

// The callback keeps the pointer, so the record must outlive the box. It is filled before the
// click, which may close the form.
void AnswerMessageBox(TMsgDlgBtn answer, TSeenBox *seen)
{
    AnswerNextModalForm([answer, seen](TCustomForm &form) {
        if (seen)
            *seen = SeeMessageBox(form);
        ClickMessageBoxButton(form, answer);
    });
}

TSeenLog SeeLogViewer(TCustomForm &form)
{
    auto &viewer = dynamic_cast<TfmLogResult &>(form);
    TSeenLog seen;
    seen.Caption = viewer.Caption();
    seen.DatabaseName = viewer.DatabaseName;
    seen.DefaultDir = viewer.DefaultDir;
    // A viewer without a log gives no lines.
    for (int i = 0; viewer.LogResult && i < viewer.LogResult->Count(); ++i)
        seen.Lines << viewer.LogResult->Strings(i);
    return seen;
}

void AnswerLogViewer(TSeenLog &seen)
{
    AnswerNextModalForm([&seen](TCustomForm &form) {
        if (!dynamic_cast<TfmLogResult *>(&form)) {
            ADD_FAILURE() << "expected the log viewer, shown: " << form.metaObject()->className() << " "
                          << form.Caption().toStdString();
            if (dynamic_cast<TMessageForm *>(&form))
                ADD_FAILURE() << SeeMessageBox(form).Text.toStdString();
            form.SetModalResult(mrCancel);
            return;
        }
        seen = SeeLogViewer(form);
        form.SetModalResult(mrOk);
    });
}

void PressToolButton(TCustomForm &window, const QString &action)
{
    Application->UpdateActions();
    TComponentCore *found = window.FindComponent(QStringLiteral("tb") + action);
    auto *button = found ? qobject_cast<TToolButton *>(found->ComponentObject()) : nullptr;
    // A failed assertion leaves this function only; the calling test goes on.
    ASSERT_NE(button, nullptr) << action.toStdString();
    ASSERT_TRUE(button->isEnabled()) << action.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

Vcl::TMenuItem *MenuItemOf(TCustomForm &window, const QString &action)
{
    TComponentCore *found = window.FindComponent(QStringLiteral("mi") + action);
    return found ? qobject_cast<Vcl::TMenuItem *>(found->ComponentObject()) : nullptr;
}
