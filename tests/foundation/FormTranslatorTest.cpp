// Window translators: level files kept in step with the windows in update mode, and the
// stored translations shown on the windows' components.

#include "MultiLanguageFixture.h"

#include "CDSTrxPropList.h"
#include "ClassRegistry.h"
#include "Fields.h"
#include "FieldsText.h"
#include "ReadOnlyFolder.h"
#include "TrxTestWindow.h"

#include <QDir>
#include <QFileInfo>

#include <memory>
#include <vector>

namespace {

struct TTrxRow
{
    const char *ClassName;
    const char *PropertyName;
    int Kind;
};

// Kind 0 goes with plain text properties and 1 with a list of strings. A label matches both the
// TComponent and the TTestLabel row for Caption, so the update tests also show that two matching
// rows yield one record.
constexpr TTrxRow StandardRows[] = {
    {"TComponent", "Caption", 0},     {"TComponent", "Hint", 0}, {"TTestLabel", "Caption", 0},
    {"TTestRadioGroup", "Items", 1}, {"TField", "DisplayLabel", 0},
};

// A window as the tests build it: "fmTest" with a caption, a named and an unnamed label and
// a radio group.
struct TWindow
{
    // Form must stay the first member: the others are built with it as parent, and it deletes
    // them. The raw pointers are good only as long as the window.
    std::unique_ptr<TTestWindow> Form = std::make_unique<TTestWindow>();
    TTestLabel *Name = new TTestLabel(Form.get());
    TTestLabel *Unnamed = new TTestLabel(Form.get());
    TTestRadioGroup *Kind = new TTestRadioGroup(Form.get());

    TWindow()
    {
        Form->setObjectName(QStringLiteral("fmTest"));
        Form->Caption = QStringLiteral("Prova");
        Name->setObjectName(QStringLiteral("lblNome"));
        Name->Caption = QStringLiteral("Nome");
        Unnamed->Caption = QStringLiteral("Senza nome");
        Kind->setObjectName(QStringLiteral("rgTipo"));
        Kind->Items = {QStringLiteral("Uno"), QStringLiteral("Due")};
    }
};

class FormTranslatorTest : public TMultiLanguageTest
{
protected:
    void SetUp() override
    {
        TMultiLanguageTest::SetUp();
        for (TClass aClass : {&TComponent::staticMetaObject, &TTestLabel::staticMetaObject,
                              &TTestRadioGroup::staticMetaObject, &TField::staticMetaObject}) {
            // Only classes not yet registered are registered and remembered, so TearDown removes
            // what this test added and leaves alone what was there before.
            if (!IsClassRegistered(aClass)) {
                RegisterClass(aClass);
                m_registered.push_back(aClass);
            }
        }
    }

    void TearDown() override
    {
        for (TClass aClass : m_registered)
            UnRegisterClass(aClass);
        TMultiLanguageTest::TearDown();
    }

    // Starts a new run of the program with the property list's rows registered.
    void NewRun(TAppLanguage language = mlEnglish, bool updateMode = true,
                std::span<const TTrxRow> rows = StandardRows)
    {
        // Ending the old run saves its property list. With an empty rows span nothing is
        // registered, and the new run works with what that file holds.
        FinalizeMultiLanguage();
        InitializeMultiLanguage();
        SetupMultiLanguage(Repository(), language, updateMode);
        for (const TTrxRow &row : rows)
            RegisterTrxProperty(QLatin1String(row.ClassName), QLatin1String(row.PropertyName), row.Kind);
    }

    QString LevelFile(const QString &level) const
    {
        return Repository() + QStringLiteral("ENG/Forms/") + level + QStringLiteral(".xml");
    }

    // The translator of a window read in one level, which it then translates.
    static TTestFormTranslator *Translate(QObject *form, const QString &name = QStringLiteral("fmTest"))
    {
        // The window becomes the translator's parent and deletes it. AddForm reads the window's
        // texts as they are at that moment, so it has to come after the components are set up and
        // before DoFormTranslation puts translations in their place.
        auto *translator = new TTestFormTranslator(form);
        translator->AddForm(form, name);
        translator->DoFormTranslation();
        return translator;
    }

    std::unique_ptr<TCDSTranslator> OpenLevel(const QString &level)
    {
        // An object separate from any translator's, so it shows only what has reached the disk.
        // The caller owns it, as it gets no owner here.
        std::unique_ptr<TCDSTranslator> file(TCDSTranslator::CreateCDSTranslator(nullptr, LevelFile(level), mlEnglish));
        file->OpenCDS();
        return file;
    }

    // The saved records of a level: "component/property=source|translation|status|type|class".
    QStringList SavedRecords(const QString &level)
    {
        if (!QFileInfo::exists(LevelFile(level)))
            return {};
        auto file = OpenLevel(level);
        QStringList records;
        for (file->First(); !file->Eof(); file->Next()) {
            records << file->CompNameField()->AsString() + QLatin1Char('/') + file->PropNameField()->AsString()
                           + QLatin1Char('=') + file->OrigValueField()->AsString() + QLatin1Char('|')
                           + file->TrxField()->AsString() + QLatin1Char('|') + file->StatusField()->AsString()
                           + QLatin1Char('|') + file->TypeField()->AsString() + QLatin1Char('|')
                           + file->ClassNameField()->AsString();
        }
        return records;
    }

    // Gives a record of a saved level a translation, as a translator would.
    void SetTranslation(const QString &level, const QString &component, const QString &property,
                        const QString &translation)
    {
        auto file = OpenLevel(level);
        QString current;
        // FindTranslation also makes the record current, which Edit needs; the old text is not
        // used.
        ASSERT_TRUE(file->FindTranslation(component, property, current)) << qPrintable(component);
        file->Edit();
        file->TrxField()->SetAsString(translation);
        file->Post();
        file->SaveReformatXMLUTF8(true);
    }

    // Writes a level file holding one record, outside any run.
    void WriteLevel(const QString &level, const QString &component, const QString &property, const QString &source,
                    const QString &translation)
    {
        auto file = OpenLevel(level);
        // The class stored is TTestLabel whatever the component is; tests use this for a window's
        // own Self record and for a bound label, and the translations still show.
        file->AppendProperty(component, property, source, QStringLiteral("TTestLabel"));
        if (!translation.isEmpty()) {
            file->Edit();
            file->TrxField()->SetAsString(translation);
            file->Post();
        }
        file->SaveReformatXMLUTF8(true);
    }

private:
    std::vector<TClass> m_registered;
};

TEST(StripFormInstanceSuffix, RemovesOnlyAnUnderscoreWithDigits)
{
    // Only digits after the last underscore are cut, and just once: fm_Test_3 gives fm_Test. A
    // sign or a letter among them keeps the name whole, so a plain number conversion would not do,
    // as it accepts -1.
    const struct
    {
        const char *Name;
        const char *Expected;
    } cases[] = {
        {"fmTest_1", "fmTest"}, {"fmTest_12", "fmTest"},   {"fm_Test_x", "fm_Test_x"}, {"fmTest_", "fmTest_"},
        {"fmTest", "fmTest"},   {"fm_Test_3", "fm_Test"}, {"fmTest_-1", "fmTest_-1"}, {"fmTest_1a", "fmTest_1a"},
    };
    for (const auto &item : cases)
        EXPECT_EQ(StripFormInstanceSuffix(QLatin1String(item.Name)), QLatin1String(item.Expected)) << item.Name;
}

TEST_F(FormTranslatorTest, AddFormAnswersTheLevelAndItsFile)
{
    // Level -1 stands for no translation: the language is the base one, or no repository is set.
    // LevelName is then unused, and neither a level nor a language folder may come into being. A
    // suffix such as _1 is dropped before the file is named, so fmTest_1 uses fmTest.xml.
    const struct
    {
        TAppLanguage Language;
        bool WithRepository;
        const char *FormName;
        int Level;
        const char *LevelName;
    } cases[] = {
        {mlItalian, true, "fmTest", -1, nullptr},
        {mlEnglish, false, "fmTest", -1, nullptr},
        {mlEnglish, true, "fmTest_1", 0, "fmTest"},
        {mlEnglish, true, "fm_Test_x", 0, "fm_Test_x"},
        {mlEnglish, true, "fmTest_", 0, "fmTest_"},
    };
    for (const auto &item : cases) {
        FinalizeMultiLanguage();
        InitializeMultiLanguage();
        SetupMultiLanguage(item.WithRepository ? Repository() : QString(), item.Language, true);
        TWindow window;
        auto *translator = new TTestFormTranslator(window.Form.get());
        EXPECT_EQ(translator->AddForm(window.Form.get(), QLatin1String(item.FormName)), item.Level) << item.FormName;
        if (item.Level < 0) {
            EXPECT_TRUE(translator->GetFormList().empty());
            EXPECT_FALSE(QDir(Repository() + QStringLiteral("ENG")).exists());
            EXPECT_FALSE(QDir(Repository() + QStringLiteral("ITA")).exists());
            continue;
        }
        ASSERT_EQ(translator->GetFormList().size(), 1u);
        const TFormTranslator::TFormLevel &level = translator->GetFormList().front();
        EXPECT_EQ(level.Name, QLatin1String(item.LevelName));
        EXPECT_EQ(level.Translator->FileName(), LevelFile(QLatin1String(item.LevelName)));
        // Ownership matters for the walk over the window's components: owned by the translator,
        // the level file is not one of them.
        EXPECT_EQ(level.Translator->Owner(), translator);
    }
}

TEST_F(FormTranslatorTest, FurtherInstancesShareTheFirstInstancesLevel)
{
    NewRun();
    TWindow window;
    auto *translator = new TTestFormTranslator(window.Form.get());
    // Levels are numbered from 0 in the order their names first come in. fmTest_1 loses its suffix
    // and FMTEST differs only in case, so both answer 1, and the list stays at two levels.
    EXPECT_EQ(translator->AddForm(window.Form.get(), QStringLiteral("fmBase")), 0);
    EXPECT_EQ(translator->AddForm(window.Form.get(), QStringLiteral("fmTest")), 1);
    EXPECT_EQ(translator->AddForm(window.Form.get(), QStringLiteral("fmTest_1")), 1);
    EXPECT_EQ(translator->AddForm(window.Form.get(), QStringLiteral("FMTEST")), 1);
    EXPECT_EQ(translator->GetFormList().size(), 2u);
}

TEST_F(FormTranslatorTest, WindowNameThatLeavesTheRepositoryRaisesBeforeAnyFile)
{
    NewRun();
    TWindow window;
    auto *translator = new TTestFormTranslator(window.Form.get());
    // Names with a parent step, either kind of slash, a null character or just two dots; each is
    // refused before a level, folder or file is made.
    const QString names[] = {QStringLiteral("../fmX"), QStringLiteral("a/b"), QStringLiteral("a\\b"),
                             QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b"), QStringLiteral("..")};
    for (const QString &name : names)
        EXPECT_THROW(translator->AddForm(window.Form.get(), name), EMultiLanguageException);
    EXPECT_TRUE(translator->GetFormList().empty());
    EXPECT_FALSE(QDir(Repository() + QStringLiteral("ENG")).exists());
    EXPECT_FALSE(QFileInfo::exists(Repository() + QStringLiteral("fmX.xml")));
}

TEST_F(FormTranslatorTest, UpdateRecordsEachNamedTextOnce)
{
    NewRun();
    TWindow window;
    Translate(window.Form.get());
    // The window itself is recorded as Self, the unnamed label has no key to be recorded under and
    // is left out, and the two items become one text with a break after each.
    EXPECT_EQ(SavedRecords(QStringLiteral("fmTest")),
              (QStringList{QStringLiteral("Self/Caption=Prova||!|F|TTestWindow"),
                           QStringLiteral("lblNome/Caption=Nome||!|F|TTestLabel"),
                           QStringLiteral("rgTipo/Items=Uno\r\nDue\r\n||!|F|TTestRadioGroup")}));

    const QString file = LevelFile(QStringLiteral("fmTest"));
    // An update that finds nothing new must leave the file alone. Equal bytes would also result
    // from writing the same content again, so the time of the last change is compared as well.
    const QByteArray bytes = m_folder.Read(file);
    const QDateTime written = QFileInfo(file).lastModified();
    NewRun();
    TWindow again;
    Translate(again.Form.get());
    EXPECT_EQ(m_folder.Read(file), bytes);
    EXPECT_EQ(QFileInfo(file).lastModified(), written);
}

TEST_F(FormTranslatorTest, StoredTranslationsShowOnTheWindow)
{
    NewRun();
    {
        // The window and its translator are gone before the level file is edited, so no open copy
        // competes with the edited one.
        TWindow window;
        Translate(window.Form.get());
    }
    SetTranslation(QStringLiteral("fmTest"), QStringLiteral("Self"), QStringLiteral("Caption"), QStringLiteral("Test"));
    SetTranslation(QStringLiteral("fmTest"), QStringLiteral("lblNome"), QStringLiteral("Caption"),
                   QStringLiteral("Name"));
    // A list property is stored as one text; on the window it is split at the breaks into two
    // items again.
    SetTranslation(QStringLiteral("fmTest"), QStringLiteral("rgTipo"), QStringLiteral("Items"),
                   QStringLiteral("One\r\nTwo\r\n"));
    NewRun();
    TWindow window;
    Translate(window.Form.get());
    EXPECT_EQ(window.Form->Caption, QStringLiteral("Test"));
    EXPECT_EQ(window.Name->Caption, QStringLiteral("Name"));
    EXPECT_EQ(window.Kind->Items, (QStringList{QStringLiteral("One"), QStringLiteral("Two")}));
    EXPECT_EQ(window.Unnamed->Caption, QStringLiteral("Senza nome"));
}

TEST_F(FormTranslatorTest, RecordWithAnEmptyTranslationKeepsTheDesignedText)
{
    // Rows of the property list come from the file the update run saved.
    NewRun();
    FinalizeMultiLanguage();
    WriteLevel(QStringLiteral("fmBase"), QStringLiteral("lblNome"), QStringLiteral("Caption"), QStringLiteral("Nome"),
               QStringLiteral("Name"));
    WriteLevel(QStringLiteral("fmTest"), QStringLiteral("lblNome"), QStringLiteral("Caption"), QStringLiteral("Nome"),
               QString());
    WriteLevel(QStringLiteral("fmTest"), QStringLiteral("Self"), QStringLiteral("Caption"), QStringLiteral("Prova"),
               QStringLiteral("Test"));
    // Neither update mode nor rows of its own: the run only reads, so the prepared records are
    // used just as they were written.
    NewRun(mlEnglish, false, {});

    TWindow window;
    auto *translator = new TTestFormTranslator(window.Form.get());
    EXPECT_EQ(translator->AddForm(window.Form.get(), QStringLiteral("fmBase")), 0);
    EXPECT_EQ(translator->AddForm(window.Form.get(), QStringLiteral("fmTest")), 1);
    translator->DoFormTranslation();
    // The record of the later level decides, even when its translation is empty: the designed Nome
    // stays, not Name from fmBase. The caption checked next shows that fmTest was read.
    EXPECT_EQ(window.Name->Caption, QStringLiteral("Nome"));
    EXPECT_EQ(window.Form->Caption, QStringLiteral("Test"));
}

TEST_F(FormTranslatorTest, RowOfAnUnregisteredClassChangesNothing)
{
    const TTrxRow boundLabelOnly[] = {{"TTestBoundLabel", "Caption", 0}};
    // Update mode is on here only to get the row into the saved property list; no window is
    // translated in this run.
    NewRun(mlEnglish, true, boundLabelOnly);
    WriteLevel(QStringLiteral("fmTest"), QStringLiteral("lblNome"), QStringLiteral("Caption"), QStringLiteral("Nome"),
               QStringLiteral("Name"));
    // A run that only reads: the row comes from the property list saved at the end of the last.
    NewRun(mlEnglish, false, {});
    // Builds the window afresh for each call, since translating changes the caption, and returns a
    // copy of that caption before the window goes.
    const auto translateBoundLabel = [] {
        TTestWindow form;
        form.setObjectName(QStringLiteral("fmTest"));
        auto *label = new TTestBoundLabel(&form);
        label->setObjectName(QStringLiteral("lblNome"));
        label->Caption = QStringLiteral("Nome");
        Translate(&form);
        return label->Caption;
    };
    // The row names a class that is not registered yet, so it is passed over without an error and
    // the stored Name is not shown.
    EXPECT_EQ(translateBoundLabel(), QStringLiteral("Nome"));

    RegisterClass(&TTestBoundLabel::staticMetaObject);
    NewRun(mlEnglish, false, {});
    // The caption is kept so that the class can be unregistered before the check, leaving the
    // registry as the test found it.
    const QString registered = translateBoundLabel();
    UnRegisterClass(&TTestBoundLabel::staticMetaObject);
    EXPECT_EQ(registered, QStringLiteral("Name"));
}

TEST_F(FormTranslatorTest, ComponentWindowVisitsItsNamedComponentsButNoInnerObjects)
{
    NewRun();
    TTestComponentWindow form;
    form.setObjectName(QStringLiteral("fmControls"));
    form.Caption = QStringLiteral("Finestra");
    // The first argument is the parent the control sits on, the second the window that owns it as
    // a component.
    auto *named = new TTestControl(&form, &form);
    named->SetName(QStringLiteral("lblNome"));
    named->Caption = QStringLiteral("Nome");
    auto *unnamed = new TTestControl(&form, &form);
    unnamed->Caption = QStringLiteral("Senza nome");
    // The button sits on a plain container and holds an object of its own, as Qt's
    // widgets do; neither is a component of the window.
    auto *container = new QObject(&form);
    auto *button = new TTestControl(container, &form);
    button->SetName(QStringLiteral("btOk"));
    button->Caption = QStringLiteral("Conferma");
    // It has a name and a caption that a row covers, so only its place inside the button keeps it
    // out of the records.
    auto *inner = new TTestLabel(button);
    inner->setObjectName(QStringLiteral("qt_inner"));
    inner->Caption = QStringLiteral("Interno");
    Translate(&form, QStringLiteral("fmControls"));
    // btOk is recorded although its parent is the container: ownership by the window counts, not
    // the tree of parents.
    EXPECT_EQ(SavedRecords(QStringLiteral("fmControls")),
              (QStringList{QStringLiteral("Self/Caption=Finestra||!|F|TTestComponentWindow"),
                           QStringLiteral("btOk/Caption=Conferma||!|F|TTestControl"),
                           QStringLiteral("lblNome/Caption=Nome||!|F|TTestControl")}));
}

TEST_F(FormTranslatorTest, DataModuleFieldTakesItsTranslatedLabel)
{
    NewRun();
    TTestDataModule module;
    module.setObjectName(QStringLiteral("dmTest"));
    auto *field = new TStringField(&module);
    field->SetName(QStringLiteral("dmTestNOME"));
    field->SetFieldName(QStringLiteral("NOME"));
    field->SetDisplayLabel(QStringLiteral("Nome"));
    Translate(&module, QStringLiteral("dmTest"));
    // The module itself gets no Self record here. The row is for TField, but the record names the
    // field's own class, TStringField.
    EXPECT_EQ(SavedRecords(QStringLiteral("dmTest")),
              QStringList{QStringLiteral("dmTestNOME/DisplayLabel=Nome||!|F|TStringField")});
    SetTranslation(QStringLiteral("dmTest"), QStringLiteral("dmTestNOME"), QStringLiteral("DisplayLabel"),
                   QStringLiteral("Name"));

    NewRun();
    TTestDataModule translated;
    translated.setObjectName(QStringLiteral("dmTest"));
    auto *translatedField = new TStringField(&translated);
    translatedField->SetName(QStringLiteral("dmTestNOME"));
    translatedField->SetDisplayLabel(QStringLiteral("Nome"));
    Translate(&translated, QStringLiteral("dmTest"));
    EXPECT_EQ(translatedField->DisplayLabel(), QStringLiteral("Name"));
}

TEST_F(FormTranslatorTest, EachTextIsRecordedAtTheFirstLevelThatShowsIt)
{
    NewRun();
    TWindow window;
    // Changing the texts between the two AddForm calls stands in for inherited windows, where each
    // level sets its own. Level fmBase therefore records Base and fmTest records Prova.
    window.Form->Caption = QStringLiteral("Base");
    auto *translator = new TTestFormTranslator(window.Form.get());
    translator->AddForm(window.Form.get(), QStringLiteral("fmBase"));
    window.Form->Caption = QStringLiteral("Prova");
    translator->AddForm(window.Form.get(), QStringLiteral("fmTest"));
    translator->AddForm(window.Form.get(), QStringLiteral("fmTest"));
    translator->DoFormTranslation();
    EXPECT_EQ(SavedRecords(QStringLiteral("fmBase")),
              (QStringList{QStringLiteral("Self/Caption=Base||!|F|TTestWindow"),
                           QStringLiteral("lblNome/Caption=Nome||!|F|TTestLabel"),
                           QStringLiteral("rgTipo/Items=Uno\r\nDue\r\n||!|F|TTestRadioGroup")}));
    // The label and the group read the same as at the base level, so only the changed caption is
    // recorded here.
    EXPECT_EQ(SavedRecords(QStringLiteral("fmTest")), QStringList{QStringLiteral("Self/Caption=Prova||!|F|TTestWindow")});

    // The derived level changes the label's text: it gets its own record.
    NewRun();
    TWindow changed;
    changed.Form->Caption = QStringLiteral("Base");
    auto *second = new TTestFormTranslator(changed.Form.get());
    second->AddForm(changed.Form.get(), QStringLiteral("fmBase"));
    changed.Form->Caption = QStringLiteral("Prova");
    changed.Name->Caption = QStringLiteral("Nominativo");
    second->AddForm(changed.Form.get(), QStringLiteral("fmTest"));
    second->DoFormTranslation();
    EXPECT_EQ(SavedRecords(QStringLiteral("fmTest")),
              (QStringList{QStringLiteral("Self/Caption=Prova||!|F|TTestWindow"),
                           QStringLiteral("lblNome/Caption=Nominativo||!|F|TTestLabel")}));
    EXPECT_TRUE(SavedRecords(QStringLiteral("fmBase")).contains(QStringLiteral("lblNome/Caption=Nome||!|F|TTestLabel")));

    int level = -1;
    // Answers with the last level that has a record: the label has one in both, giving 1, the
    // group only in fmBase, giving 0. The unnamed label has none and gives false.
    EXPECT_TRUE(second->GotoComponent(changed.Name, level));
    EXPECT_EQ(level, 1);
    EXPECT_TRUE(second->GotoComponent(changed.Kind, level));
    EXPECT_EQ(level, 0);
    EXPECT_FALSE(second->GotoComponent(changed.Unnamed, level));
    EXPECT_EQ(level, 0);
}

TEST_F(FormTranslatorTest, ChangedSourceIsMarkedToVerifyAndKeepsItsTranslation)
{
    NewRun();
    {
        TWindow window;
        Translate(window.Form.get());
    }
    SetTranslation(QStringLiteral("fmTest"), QStringLiteral("lblNome"), QStringLiteral("Caption"),
                   QStringLiteral("Name"));
    NewRun();
    TWindow window;
    // The record is found by component and property, so a new source does not orphan it: the
    // source is replaced, the translation stays and still shows, and the status becomes '?'.
    window.Name->Caption = QStringLiteral("Nome completo");
    Translate(window.Form.get());
    EXPECT_TRUE(SavedRecords(QStringLiteral("fmTest"))
                    .contains(QStringLiteral("lblNome/Caption=Nome completo|Name|?|F|TTestLabel")));
    EXPECT_EQ(window.Name->Caption, QStringLiteral("Name"));
}

TEST_F(FormTranslatorTest, ComponentGoneFromTheWindowLosesItsRecord)
{
    NewRun();
    {
        TWindow window;
        Translate(window.Form.get());
    }
    NewRun();
    TWindow window;
    // Deleting a child takes it off its parent, so the window does not delete it again. Kind must
    // not be used after this.
    delete window.Kind;
    Translate(window.Form.get());
    EXPECT_EQ(SavedRecords(QStringLiteral("fmTest")),
              (QStringList{QStringLiteral("Self/Caption=Prova||!|F|TTestWindow"),
                           QStringLiteral("lblNome/Caption=Nome||!|F|TTestLabel")}));
}

TEST_F(FormTranslatorTest, LevelFilesAreFoundWithoutRegardToCase)
{
    NewRun();
    WriteLevel(QStringLiteral("fmTest"), QStringLiteral("lblNome"), QStringLiteral("Caption"), QStringLiteral("Nome"),
               QStringLiteral("Name"));
    ASSERT_TRUE(QDir().rename(Repository() + QStringLiteral("ENG/Forms"), Repository() + QStringLiteral("ENG/FORMS")));
    ASSERT_TRUE(QDir().rename(Repository() + QStringLiteral("ENG/FORMS/fmTest.xml"),
                              Repository() + QStringLiteral("ENG/FORMS/FMTEST.xml")));
    NewRun();
    TWindow window;
    Translate(window.Form.get());
    EXPECT_EQ(window.Name->Caption, QStringLiteral("Name"));
    // The existing spelling is kept: an update must not start a second folder or file beside it.
    EXPECT_TRUE(QFileInfo::exists(Repository() + QStringLiteral("ENG/FORMS/FMTEST.xml")));
    EXPECT_FALSE(QDir(Repository() + QStringLiteral("ENG/Forms")).exists());
}

TEST_F(FormTranslatorTest, ReadOnlyRepositoryDoesNotKeepAWindowFromOpening)
{
    NewRun();
    WriteLevel(QStringLiteral("fmTest"), QStringLiteral("lblNome"), QStringLiteral("Caption"), QStringLiteral("Nome"),
               QStringLiteral("Name"));
    // Ends the run while the folders can still be written, since ending it saves the property
    // list.
    FinalizeMultiLanguage();
    const QByteArray bytes = m_folder.Read(LevelFile(QStringLiteral("fmTest")));
    // Locals are destroyed in reverse order, so the repository's object goes first, then ENG, then
    // Forms, from the outside in.
    TReadOnlyFolder forms(Repository() + QStringLiteral("ENG/Forms"));
    TReadOnlyFolder language(Repository() + QStringLiteral("ENG"));
    TReadOnlyFolder repository(Repository());
    // Where writes go through regardless of permissions the test would prove nothing, so it is
    // skipped.
    if (!forms.Effective() || !repository.Effective())
        GTEST_SKIP() << "this file system lets every write through";
    // The stored level knows only the label, so update mode has records to add for Self and rgTipo
    // and must try to write. That failure may not reach the caller, and the stored translation
    // still shows.
    NewRun();
    TWindow window;
    EXPECT_NO_THROW(Translate(window.Form.get()));
    EXPECT_EQ(window.Name->Caption, QStringLiteral("Name"));
    EXPECT_EQ(m_folder.Read(LevelFile(QStringLiteral("fmTest"))), bytes);
}

TEST_F(FormTranslatorTest, TranslatorIsNotAComponentOfItsWindow)
{
    NewRun();
    TWindow window;
    auto *translator = Translate(window.Form.get());
    // The level files, their fields included, are owned by the translator: none of them
    // gets a record although the property list has a row for fields.
    ASSERT_EQ(translator->GetFormList().size(), 1u);
    // Self, lblNome and rgTipo, and nothing for the translator, though it is a child of the
    // window.
    EXPECT_EQ(SavedRecords(QStringLiteral("fmTest")).size(), 3);
    EXPECT_EQ(translator->parent(), window.Form.get());
}

} // namespace
