// The language command: the offered lines in the interface language with the stored one
// preselected, nothing stored on cancel, and on a choice the restart box, the stored
// choice, the closed window and one start of the program with the same first argument.

#include "StartupFixture.h"

#include "HVWorkbench7.h"
#include "LanguageCommand.h"
#include "MultiLanguageDefine.h"

#include "ZBMultiLanguage.h"

#include "DHVWorkbench.h"
#include "ZBVorantPresentation.h"

#include "ActnList.h"
#include "AppInfo.h"
#include "DataSet.h"
#include "FormTestSupport.h"
#include "Forms.h"
#include "Registry.h"

#include <QFile>
#include <QLabel>
#include <QScopeGuard>
#include <QThread>

namespace {

// One requested start of the program, recorded by the tests in place of a real process.
struct TStart
{
    QString Program;
    QStringList Arguments;
};

// False for a missing key as well as for a key without the value. The key is opened without
// creating it, so asking changes nothing.
bool LanguageStored()
{
    TRegistry registry;
    return registry.OpenKey(QStringLiteral("\\Software\\%1\\%2").arg(MakerName(), LanguageAppName()), false)
           && registry.ValueExists(QStringLiteral("Language"));
}

} // namespace

class LanguageCommandTest : public StartupTest
{
protected:
    // The units come before the language and the window, which rely on them. Italian is set
    // because the expected texts are Italian, and the command line holds the folder that a restart
    // must pass on.
    void SetUp() override
    {
        StartupTest::SetUp();
        Units = std::make_unique<TUnitStartScope>(UnitStartTable());
        SetCurrentLanguage(mlItalian);
        Window.reset(CreateForm<TForm>(nullptr));
        Window->Show();
        SetCommandLine({ProgramFileName(), Folder.Path() + QStringLiteral("/My Dict/")});
    }
    // Undoes SetUp in reverse: the window goes while the units are still running, and the units
    // end before the base class cleans up.
    void TearDown() override
    {
        SetCommandLine({});
        Window.reset();
        Units.reset();
        StartupTest::TearDown();
    }

    // Runs the command with a chooser that records what it was offered and answers index.
    bool RunCommand(int index)
    {
        // Both outside effects are replaced, so no dialog opens and no second process starts. The
        // index counts the offered lines from 0, -1 means cancel, and the second function's true
        // reports a successful start.
        return ChangeInterfaceLanguage(
            *Window,
            [this, index](const QString &options, const QString &title, int selected) {
                Offered = options;
                Title = title;
                Preselected = selected;
                return index;
            },
            [this](const QString &program, const QStringList &arguments) {
                Starts.append({program, arguments});
                return true;
            });
    }

    std::unique_ptr<TUnitStartScope> Units;
    std::unique_ptr<TForm> Window;
    QString Offered;
    QString Title;
    // Neither a line nor the -1 of a cancel, so it shows when the chooser was never called.
    int Preselected = -2;
    QList<TStart> Starts;
};

TEST_F(LanguageCommandTest, OffersItalianThenEnglishInTheInterfaceLanguageWithTheStoredOnePreselected)
{
    WriteUILanguage(MakerName(), LanguageAppName(), mlEnglish);
    TLanguageOptions options = LanguageOptions();
    EXPECT_EQ(options.Lines, QStringList({"Italiano", "Inglese"})) << "names, not raw codes";
    EXPECT_EQ(options.Codes, QStringList({"ITA", "ENG"}));
    EXPECT_EQ(options.Selected, 1);

    // German is a known language but not an offered one, and XYZ is no known code. Both fall back
    // on the first line without raising.
    WriteUILanguage(MakerName(), LanguageAppName(), mlGerman);
    EXPECT_EQ(LanguageOptions().Selected, 0);
    StoreLanguageValue(QStringLiteral("XYZ"));
    EXPECT_EQ(LanguageOptions().Selected, 0);
}

TEST_F(LanguageCommandTest, CancelStoresNothingAndKeepsTheWindow)
{
    EXPECT_FALSE(RunCommand(-1));

    EXPECT_EQ(Offered, QStringLiteral("Italiano\r\nInglese"));
    EXPECT_EQ(Title, QStringLiteral("Seleziona"));
    EXPECT_EQ(Preselected, 1);
    EXPECT_FALSE(LanguageStored());
    EXPECT_TRUE(Window->isVisible());
    EXPECT_TRUE(Starts.isEmpty());
}

TEST_F(LanguageCommandTest, ChoosingStoresTheLanguageClosesTheWindowAndStartsTheProgramWithTheFolderAsOneArgument)
{
    QString boxText;
    // The restart box is modal, so its answer is queued first. The label texts are collected while
    // the form still exists.
    AnswerNextModalForm([&boxText](TCustomForm &form) {
        for (const QLabel *label : form.findChildren<QLabel *>())
            boxText += label->text();
        form.SetModalResult(mrOk);
    });

    EXPECT_TRUE(RunCommand(1));

    EXPECT_EQ(PendingModalAnswers(), 0);
    EXPECT_TRUE(boxText.contains(QStringLiteral("Riavviare l'applicazione per ottenere la nuova lingua")))
        << boxText.toStdString();
    // The box names the language in Italian, the interface language, while the registry below gets
    // the code "ENG".
    EXPECT_TRUE(boxText.contains(QStringLiteral("Inglese"))) << boxText.toStdString();
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(QStringLiteral("\\Software\\%1\\%2").arg(MakerName(), LanguageAppName()), false));
    EXPECT_EQ(registry.ReadString(QStringLiteral("Language")), QStringLiteral("ENG"));
    EXPECT_FALSE(Window->isVisible());
    ASSERT_EQ(Starts.size(), 1);
    EXPECT_EQ(Starts.first().Program, ProgramFileName());
    // The folder has a space in its name and must still arrive as a single argument.
    EXPECT_EQ(Starts.first().Arguments, QStringList{Folder.Path() + QStringLiteral("/My Dict/")});
}

TEST_F(LanguageCommandTest, WithoutAFirstArgumentTheProgramStartsWithNone)
{
    // Replaces the command line from SetUp with the program alone. The restart must then get an
    // empty list, not a list holding one empty string.
    SetCommandLine({ProgramFileName()});
    AnswerNextModalForm([](TCustomForm &form) { form.SetModalResult(mrOk); });

    EXPECT_TRUE(RunCommand(0));

    ASSERT_EQ(Starts.size(), 1);
    EXPECT_TRUE(Starts.first().Arguments.isEmpty());
}

TEST_F(LanguageCommandTest, TheRealStartHandsEachArgumentOverAsOneWord)
{
    const QString output = Folder.Path() + QStringLiteral("/args.txt");
    // The script writes each argument followed by a bar. An argument split at its spaces would
    // give several bars instead of the single one at the end.
    const QString script = Folder.Write(QStringLiteral("echo.sh"), "#!/bin/sh\nprintf '%s|' \"$@\" > \"$OUT\"\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The started script inherits this variable and learns from it where to write.
    qputenv("OUT", output.toUtf8());
    ASSERT_TRUE(StartProgramDetached(script, {QStringLiteral("a \"b\" 'c'")}));
    // A detached process cannot be waited for, so the file is polled for at most 100 times 20 ms,
    // about two seconds.
    for (int i = 0; i < 100 && !QFile::exists(output); ++i)
        QThread::msleep(20);
    // The shell creates the file before printf fills it, so its existence alone does not mean that
    // the text is there.
    QThread::msleep(50);
    EXPECT_EQ(Folder.Read(QStringLiteral("args.txt")), QByteArray("a \"b\" 'c'|"));
    qunsetenv("OUT");
}

TEST_F(LanguageCommandTest, TheCommandIsOffShownWhileTheDictionaryHasPendingUpdates)
{
    const QString demo = Folder.Path() + QStringLiteral("/Demo/");
    CopyFolder(QStringLiteral(HV_TEST_FIXTURES "/../../examples/Demo/"), demo);
    TdmHVWorkbench module;
    dmHVWorkbench = &module;
    // Declared after the module, so it runs before the module is destroyed, also when an ASSERT
    // leaves the case early. The global pointer never outlives its object.
    const auto noModule = qScopeGuard([] { dmHVWorkbench = nullptr; });
    module.SetDictionaryDir(demo);
    module.OpenXMLRepository(module.DictionaryDir());
    TAction action(nullptr);
    InstallLanguageCommand(action, *Window, [](const QString &, const QString &, int) { return -1; });

    action.Update();
    EXPECT_TRUE(action.Visible());
    EXPECT_TRUE(action.Enabled());

    // Posted without storing: the change waits to be applied.
    module.tbTables->SetOptions(module.tbTables->Options() & ~TVorantExposerOptions(eoAutoApply));
    module.tbTables->Edit();
    module.tbTables->FieldByName(QStringLiteral("Description"))->SetAsString(QStringLiteral("Changed"));
    module.tbTables->Post();
    // Without a pending change the disabled state below would prove nothing, so the case stops
    // here.
    ASSERT_TRUE(module.isUpdatesPending());
    // The state is worked out at each update, so the action must be updated again to notice the
    // change.
    action.Update();
    EXPECT_TRUE(action.Visible());
    EXPECT_FALSE(action.Enabled());
}
