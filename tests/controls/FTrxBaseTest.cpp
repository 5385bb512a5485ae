// The translated base window: its level files and translation while it is built, its
// stored look, its size limits and its font.

#include "FTrxBase.h"

#include "FormTranslatorVCL.h"
#include "ListColumns.h"
#include "TranslatedWindowFixture.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A window of one more level: "fmTest" with a caption; it records the caption OnCreate sees.
class TfmTest : public TfmTrxBase
{
public:
    // A null captionOnCreate leaves OnCreate unset; otherwise the string must outlive the creation
    // of the window. The name is a parameter so that one class can be built under different window
    // names.
    TfmTest(TComponentCore *owner, QString *captionOnCreate, const QString &name = QStringLiteral("fmTest"))
        : TfmTrxBase(owner)
    {
        // The caption is given before ReadState; set afterwards, it would overwrite a translation
        // already applied.
        SetCaption(QStringLiteral("Prova"));
        if (captionOnCreate)
            OnCreate = [this, captionOnCreate](QObject *) { *captionOnCreate = Caption(); };
        ReadState(name);
    }
};

// A window with a list view's columns: their captions are one translation of kind 3.
class TfmColumns : public TfmTrxBase
{
    Q_OBJECT
    Q_PROPERTY(TListColumns *Columns READ Columns)

public:
    explicit TfmColumns(TComponentCore *owner) : TfmTrxBase(owner)
    {
        // The columns must exist before ReadState, and their order decides which line of the
        // translation each one gets.
        for (const char *caption : {"Nome", "Valore"})
            m_columns.Add()->SetCaption(QLatin1String(caption));
        ReadState(QStringLiteral("fmColumns"));
    }
    // The window keeps ownership of the columns; the property above reads them through this
    // method.
    TListColumns *Columns() { return &m_columns; }

private:
    TListColumns m_columns;
};

// Checks translation by building a window twice. The first English run records the original texts
// in the level files, SetTranslation changes one entry, and a second NewRun makes the next window
// read it. Tests of look, size and font need no run.
class TrxBaseTest : public TranslatedWindowTest
{
protected:
    void NewRun(TAppLanguage language) override
    {
        // The base fixture restarts the module first; the list property is then added to that new
        // run.
        TranslatedWindowTest::NewRun(language);
        RegisterTrxProperty(QStringLiteral("TComponent"), QStringLiteral("Columns"), 3);
    }
};

TEST_F(TrxBaseTest, RegistersEachLevelAndTranslatesBeforeOnCreate)
{
    NewRun(mlEnglish);
    QString seen;
    std::unique_ptr<TfmTest> first(CreateForm<TfmTest>(nullptr, &seen));
    EXPECT_EQ(first->Name(), QStringLiteral("fmTest"));
    ASSERT_NE(first->FormTranslator(), nullptr);
    // Repeated calls must return the same translator, not a new one each time.
    EXPECT_EQ(first->FormTranslator(), first->FormTranslator());
    const auto &levels = first->FormTranslator()->GetFormList();
    // The levels run from the base class to the derived one. The size is asserted first because
    // the lines below index both.
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[0].Name, QStringLiteral("fmTrxBase"));
    EXPECT_EQ(levels[1].Name, QStringLiteral("fmTest"));
    EXPECT_EQ(levels[0].Translator->FileName(), LevelFile(QStringLiteral("fmTrxBase")));
    EXPECT_EQ(levels[1].Translator->FileName(), LevelFile(QStringLiteral("fmTest")));
    // The base level shows no text of its own; the caption is recorded where it appears.
    EXPECT_TRUE(QFileInfo::exists(LevelFile(QStringLiteral("fmTest"))));
    // An entry without a translation leaves the original caption in place.
    EXPECT_EQ(seen, QStringLiteral("Prova"));
    first.reset();

    SetTranslation(QStringLiteral("fmTest"), QStringLiteral("Self"), QStringLiteral("Caption"),
                   QStringLiteral("Trial"));
    NewRun(mlEnglish);
    std::unique_ptr<TfmTest> second(CreateForm<TfmTest>(nullptr, &seen));
    // OnCreate itself already saw the translated text, which a check of the final caption alone
    // would not prove.
    EXPECT_EQ(seen, QStringLiteral("Trial"));
    EXPECT_EQ(second->Caption(), QStringLiteral("Trial"));
}

TEST_F(TrxBaseTest, AListPropertyIsTranslatedByItsKind)
{
    NewRun(mlEnglish);
    // This window is built and dropped only to record the original captions.
    std::unique_ptr<TfmColumns>(CreateForm<TfmColumns>(nullptr)).reset();
    // One string carries all the captions, one per line in column order: the first line goes to
    // Items(0), the second to Items(1).
    SetTranslation(QStringLiteral("fmColumns"), QStringLiteral("Self"), QStringLiteral("Columns"),
                   QStringLiteral("Name\r\nValue\r\n"));
    NewRun(mlEnglish);
    std::unique_ptr<TfmColumns> window(CreateForm<TfmColumns>(nullptr));
    EXPECT_EQ(window->Columns()->Items(0)->Caption(), QStringLiteral("Name"));
    EXPECT_EQ(window->Columns()->Items(1)->Caption(), QStringLiteral("Value"));
}

TEST_F(TrxBaseTest, TheBaseLanguageTouchesNoFile)
{
    NewRun(mlItalian);
    QString seen;
    std::unique_ptr<TfmTest> window(CreateForm<TfmTest>(nullptr, &seen));
    EXPECT_EQ(seen, QStringLiteral("Prova"));
    // Italian is the language the windows are written in, so neither its own folder nor the
    // English one is created.
    EXPECT_FALSE(QDir(Repository() + QStringLiteral("ENG")).exists());
    EXPECT_FALSE(QDir(Repository() + QStringLiteral("ITA")).exists());
}

TEST_F(TrxBaseTest, APlainBaseWindowOpensWithItsStoredLook)
{
    std::unique_ptr<TfmTrxBase> window(CreateForm<TfmTrxBase>(nullptr));
    EXPECT_EQ(window->Name(), QStringLiteral("fmTrxBase"));
    EXPECT_EQ(window->ClientWidth(), 354);
    EXPECT_EQ(window->ClientHeight(), 202);
    EXPECT_TRUE(window->ShowHint());
    EXPECT_EQ(window->Color(), clBtnFace);
    EXPECT_EQ(window->Position(), poScreenCenter);
    window->Show();
    const QRect area = Screen->WorkAreaRect();
    // Centred within the width of the window frame.
    EXPECT_LE(std::abs(window->geometry().center().x() - area.center().x()), 3);
    EXPECT_LE(std::abs(window->geometry().center().y() - area.center().y()), 3);
}

TEST_F(TrxBaseTest, SizeLimitsAboveZeroBoundTheWindow)
{
    std::unique_ptr<TfmTrxBase> window(CreateForm<TfmTrxBase>(nullptr));
    window->SetMinFormWidth(400);
    // 300 is raised to the minimum of 400. The other limits are unset, so a height of 50 and a
    // width of 5000 pass unchanged.
    window->SetWidth(300);
    EXPECT_EQ(window->Width(), 400);
    window->SetHeight(50);
    EXPECT_EQ(window->Height(), 50);
    window->SetWidth(5000);
    EXPECT_EQ(window->Width(), 5000);

    // Zero and negative values both switch a limit off, so 300 and 4000 are then kept as given.
    window->SetMinFormWidth(0);
    window->SetMaxFormHeight(-3);
    window->SetWidth(300);
    EXPECT_EQ(window->Width(), 300);
    window->SetHeight(4000);
    EXPECT_EQ(window->Height(), 4000);

    // A new limit acts at once on the current size: 4000 shrinks to 250 without another SetHeight.
    window->SetMaxFormHeight(250);
    EXPECT_EQ(window->Height(), 250);
    window->SetMinFormHeight(-1);
    window->SetHeight(10);
    EXPECT_EQ(window->Height(), 10);
}

TEST_F(TrxBaseTest, EveryWindowButTheMainWindowFollowsTheDefaultFont)
{
    // The default font is changed in place below, so its values are copied rather than referenced.
    TFont saved;
    saved.Assign(Application->DefaultFont());
    std::unique_ptr<TfmTest> window(CreateForm<TfmTest>(nullptr, nullptr));
    // Both windows are of the same class; the name alone makes this one keep its own font.
    std::unique_ptr<TfmTest> main(CreateForm<TfmTest>(nullptr, nullptr, QStringLiteral("fmParvixEnt")));
    EXPECT_TRUE(window->ParentFont());
    EXPECT_FALSE(main->ParentFont());

    Application->DefaultFont().SetName(QStringLiteral("DejaVu Serif"));
    Application->DefaultFont().SetHeight(-15);
    // The window was built before the change, so the new default must reach windows that already
    // exist.
    EXPECT_EQ(window->Font().Name(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(window->Font().Height(), -15);
    EXPECT_EQ(main->Font().Name(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(main->Font().Height(), -11);
    // The default font is shared by the whole application. Failed expectations do not end the
    // test, so this restore still runs after them.
    Application->DefaultFont().Assign(saved);
}

} // namespace

#include "FTrxBaseTest.moc"
