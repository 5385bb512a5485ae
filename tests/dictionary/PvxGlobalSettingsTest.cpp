// The dictionary settings file and the services built on the settings.

#include "AppInfo.h"
#include "Exceptions.h"
#include "PvxGlobalFixture.h"

namespace {

using Files = QList<std::pair<QString, QByteArray>>;

// Writes small settings files into folders of the case and reads them with ReadDictionarySettings,
// then checks the globals and the functions that work from them. Tests of such functions alone
// skip the file and assign the fields directly. A test that reads several texts usually names a
// folder for each, so that one step's file cannot influence the next.
class PvxGlobalSettingsTest : public TPvxGlobalTest
{
protected:
    // Reads a folder holding one "HVWorkbench.ini" with the text.
    void ReadSettings(const QByteArray &ini, const QString &name = QStringLiteral("dict"))
    {
        // Folder has created the directory and written the file by the time it returns the path,
        // so the file is there when reading starts. Calling this twice with one name replaces the
        // text.
        ReadDictionarySettings(Folder(name, {{QStringLiteral("HVWorkbench.ini"), ini}}));
    }
};

TEST_F(PvxGlobalSettingsTest, SettingsFileIsFoundByNameThenInAnyLetterCase)
{
    struct TCase
    {
        const char *Name;
        Files Present;
        QString ExpectedName;
    };
    // Rows go from the strongest rule to the weakest: "HVWorkbench.ini" wins over "Sendrix.ini",
    // even when its letter case differs; the latter counts when it stands alone; without either
    // file NAME gets its default, which is the Italian one because no language has been chosen.
    const TCase cases[] = {
        {"both files",
         {{QStringLiteral("HVWorkbench.ini"), "[SENDRIX]\r\nNAME=Workbench\r\n"},
          {QStringLiteral("Sendrix.ini"), "[SENDRIX]\r\nNAME=Sendrix\r\n"}},
         QStringLiteral("Workbench")},
        {"other letter case", {{QStringLiteral("hvworkbench.INI"), "[SENDRIX]\r\nNAME=Lower\r\n"}},
         QStringLiteral("Lower")},
        {"any case before Sendrix",
         {{QStringLiteral("HVWORKBENCH.ini"), "[SENDRIX]\r\nNAME=Upper\r\n"},
          {QStringLiteral("Sendrix.ini"), "[SENDRIX]\r\nNAME=Sendrix\r\n"}},
         QStringLiteral("Upper")},
        {"Sendrix alone", {{QStringLiteral("sendrix.ini"), "[SENDRIX]\r\nNAME=Sendrix\r\n"}},
         QStringLiteral("Sendrix")},
        {"no file", {}, QStringLiteral("Modello Dati")},
    };
    int index = 0;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // A new folder for every row; in a shared one the files of earlier rows would still be
        // found.
        ReadDictionarySettings(Folder(QStringLiteral("case%1").arg(index++), c.Present));
        EXPECT_EQ(PvxGlobals().NAME, c.ExpectedName);
    }
}

TEST_F(PvxGlobalSettingsTest, NoSettingsFileGivesEveryDefault)
{
    for (TAppLanguage language : {mlItalian, mlEnglish}) {
        SCOPED_TRACE(LanguageCode(language).toStdString());
        // Must precede the reading, since the default for NAME is a text in the language current
        // at that moment. The other defaults checked here are the same in both rounds.
        SetCurrentLanguage(language);
        ReadDictionarySettings(Folder(QStringLiteral("empty")));
        const TPvxGlobals &g = PvxGlobals();
        EXPECT_EQ(g.NAME, language == mlItalian ? QStringLiteral("Modello Dati") : QStringLiteral("Data Model"));
        EXPECT_EQ(g.CHILDPREFIX, QStringLiteral("HV"));
        EXPECT_EQ(g.HOMEFOLDER, QString());
        EXPECT_EQ(g.HELPFILE, QStringLiteral("ApplicationHelp.chm"));
        EXPECT_EQ(g.HELPDOC, QStringLiteral("ModelHelp.chm"));
        EXPECT_EQ(g.LANGUAGES, QString());
        EXPECT_EQ(g.GUI_LANGUAGES, QString());
        EXPECT_EQ(g.READONLYMODULES, QStringLiteral("MFramework;MFrameworkSelect;MMultiLanguage"));
        EXPECT_TRUE(g.STORAGEUPPERCASE);
        EXPECT_FALSE(g.USEBLOBSTORAGENAMES);
        EXPECT_EQ(g.FOREIGNKEYFORMAT, QStringLiteral("%s_%s"));
        EXPECT_EQ(g.DETAILFOREIGNKEYFORMAT, QStringLiteral("%s_%s"));
        EXPECT_FALSE(g.STORAGEWITHUNDERSCORES);
        EXPECT_FALSE(g.SPACEDFIELDDESCRIPTION);
        EXPECT_TRUE(g.FILTEREDBYMODULE);
        EXPECT_EQ(g.DEFAULTCLASSORDER, QStringLiteral("Id_Help"));
        EXPECT_FALSE(g.HELPNOFIELDS);
        EXPECT_FALSE(g.AutoClassFields);
        EXPECT_FALSE(g.AddTriggersForAutoContainers);
        EXPECT_FALSE(g.AddTriggersForAudit);
        EXPECT_EQ(g.AuditCreationTimeStampField, QString());
        EXPECT_EQ(g.AuditLastUpdateUserIdField, QString());
        EXPECT_TRUE(g.VorantObjectSupport);
        EXPECT_TRUE(g.DropCreateView);
        EXPECT_TRUE(g.DropCreateTriggers);
        EXPECT_FALSE(g.DropCreateRelations);
        EXPECT_TRUE(g.DropCreateStoredProc);
        EXPECT_TRUE(g.ExecScriptSQL);
        EXPECT_FALSE(g.StorageNameForBaseClasses);
        EXPECT_FALSE(g.NeonSupport);
        EXPECT_EQ(g.SubscriptionKey, QString());
        // All four database kinds are on by default, whereas Firebird and DB2 are off in the state
        // before a dictionary is read.
        EXPECT_TRUE(g.Firebird);
        EXPECT_TRUE(g.MSSQL);
        EXPECT_TRUE(g.Oracle);
        EXPECT_TRUE(g.DB2);
        EXPECT_EQ(g.ModulesList.Count(), 0);
    }
}

TEST_F(PvxGlobalSettingsTest, ForeignKeyFormatAloneSetsBothFormats)
{
    // With the detail key absent, DETAILFOREIGNKEYFORMAT follows the value given for
    // FOREIGNKEYFORMAT and not its own default "%s_%s". The second file names both keys, and each
    // keeps its own.
    ReadSettings("[SENDRIX]\r\nFOREIGNKEYFORMAT=FK_%s_%s\r\n");
    EXPECT_EQ(PvxGlobals().FOREIGNKEYFORMAT, QStringLiteral("FK_%s_%s"));
    EXPECT_EQ(PvxGlobals().DETAILFOREIGNKEYFORMAT, QStringLiteral("FK_%s_%s"));
    ReadSettings("[SENDRIX]\r\nFOREIGNKEYFORMAT=FK_%s_%s\r\nDETAILFOREIGNKEYFORMAT=D_%s_%s\r\n", QStringLiteral("two"));
    EXPECT_EQ(PvxGlobals().DETAILFOREIGNKEYFORMAT, QStringLiteral("D_%s_%s"));
}

TEST_F(PvxGlobalSettingsTest, BooleansAreIntegersAndNamesIgnoreLetterCase)
{
    struct TCase
    {
        QByteArray Ini;
        bool UseBlobStorageNames;
        bool StorageUpperCase;
    };
    // The defaults are false for USEBLOBSTORAGENAMES and true for STORAGEUPPERCASE. The words
    // "True" and "False" are not integers, so row one yields exactly these defaults, the reverse
    // of what was written. A number other than 0 is true, -1 and 2 included. An empty value falls
    // back to the default, as row three shows for STORAGEUPPERCASE.
    const TCase cases[] = {
        {"[SENDRIX]\r\nUSEBLOBSTORAGENAMES=True\r\nSTORAGEUPPERCASE=False\r\n", false, true},
        {"[SENDRIX]\r\nUSEBLOBSTORAGENAMES=1\r\nSTORAGEUPPERCASE=0\r\n", true, false},
        {"[SENDRIX]\r\nUSEBLOBSTORAGENAMES=-1\r\nSTORAGEUPPERCASE=\r\n", true, true},
        {"[sendrix]\r\nuseBlobStorageNames=2\r\nStorageUpperCase=0\r\n", true, false},
    };
    int index = 0;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Ini.toStdString());
        ReadSettings(c.Ini, QStringLiteral("case%1").arg(index++));
        EXPECT_EQ(PvxGlobals().USEBLOBSTORAGENAMES, c.UseBlobStorageNames);
        EXPECT_EQ(PvxGlobals().STORAGEUPPERCASE, c.StorageUpperCase);
    }
}

TEST_F(PvxGlobalSettingsTest, StringValuesAreKeptAsWritten)
{
    // "NAME=" is present but empty and stays empty; the default name is for a missing key. Integer
    // settings differ here, as an empty value gives them their default.
    ReadSettings("[SENDRIX]\r\nNAME=\r\nHELPFILE=Help.chm\r\n[DBCustomization]\r\nAuditCreationUserIdField=CRE_USER\r\n"
                 "[AzureAccount]\r\nSubscriptionKey=secret-key\r\n");
    EXPECT_EQ(PvxGlobals().NAME, QString());
    EXPECT_EQ(PvxGlobals().HELPFILE, QStringLiteral("Help.chm"));
    EXPECT_EQ(PvxGlobals().AuditCreationUserIdField, QStringLiteral("CRE_USER"));
    EXPECT_EQ(PvxGlobals().SubscriptionKey, QStringLiteral("secret-key"));
}

TEST_F(PvxGlobalSettingsTest, HomeFolderExpandsTheDictionaryMacro)
{
    const QString folder = Folder(QStringLiteral("dict"));
    // The macro stands for the folder without its trailing delimiter.
    ReadSettings("[BRANTLE]\r\nHOMEFOLDER={Dictionary}Brantle\r\n");
    // Folder returns ".../dict/" and the macro gives ".../dict", so the name is joined without a
    // separator: ".../dictBrantle".
    EXPECT_EQ(PvxGlobals().HOMEFOLDER, folder.chopped(1) + QStringLiteral("Brantle"));
    ReadSettings("[BRANTLE]\r\nHOMEFOLDER={DictionaryPath}\\Brantle\r\n");
    // The other macro, followed by a backslash, ends in ".../dict/Brantle": one separator, written
    // as "/".
    EXPECT_EQ(PvxGlobals().HOMEFOLDER, folder + QStringLiteral("Brantle"));
}

TEST_F(PvxGlobalSettingsTest, ModulesComeInFileOrder)
{
    // The names are deliberately not in alphabetical order, so a sorted list would fail. The part
    // before "=" is the name of an entry, the rest its value.
    ReadSettings("[MODULES]\r\nZeta=Zeta Company\r\nAlpha=Alpha Company\r\nMid=Mid Company\r\n");
    const TStringList &modules = PvxGlobals().ModulesList;
    ASSERT_EQ(modules.Count(), 3);
    EXPECT_EQ(modules.Names(0), QStringLiteral("Zeta"));
    EXPECT_EQ(modules.Names(1), QStringLiteral("Alpha"));
    EXPECT_EQ(modules.ValueFromIndex(2), QStringLiteral("Mid Company"));
}

TEST_F(PvxGlobalSettingsTest, LanguagesReachTheTranslationEngine)
{
    ReadSettings("[MULTILANGUAGE]\r\nLANGUAGES=ITA;ENG\r\nGUI_LANGUAGES=ENG;ITA\r\n");
    // Asks the translation engine and not the globals: reading the settings has to pass both lists
    // on, in the order written.
    EXPECT_EQ(DataLanguageList(), QStringLiteral("ITA;ENG"));
    EXPECT_EQ(GUILanguageList(), QStringLiteral("ENG;ITA"));
}

TEST_F(PvxGlobalSettingsTest, NextFolderWithoutAKeyGivesItsDefaultBack)
{
    // Sets values that differ from the defaults and one module, so that leftovers would be visible
    // after the next folder, which has no settings file, is read.
    ReadSettings("[VORANTOBJECT]\r\nCHILDPREFIX=XY\r\n[DBUpgrade]\r\nDropCreateRelations=1\r\n[MODULES]\r\nA=B\r\n");
    EXPECT_EQ(PvxGlobals().CHILDPREFIX, QStringLiteral("XY"));
    EXPECT_TRUE(PvxGlobals().DropCreateRelations);
    // A folder named without trailing delimiter.
    ReadDictionarySettings(Folder(QStringLiteral("second")).chopped(1));
    EXPECT_EQ(PvxGlobals().CHILDPREFIX, QStringLiteral("HV"));
    EXPECT_FALSE(PvxGlobals().DropCreateRelations);
    EXPECT_EQ(PvxGlobals().ModulesList.Count(), 0);
    // The path macro moves to the new folder too. It has no trailing delimiter, whether or not the
    // folder was given with one.
    EXPECT_EQ(ExpandPathMacros(0, QStringLiteral("{Dictionary}")), Folder(QStringLiteral("second")).chopped(1));
}

TEST_F(PvxGlobalSettingsTest, ItalianGuiFollowsTheInterfaceThenTheDataLanguages)
{
    struct TCase
    {
        QString GuiLanguages;
        QString Languages;
        bool Italian;
    };
    // A data list beginning with ITA makes the interface Italian even if the interface list says
    // ENG (row two). ITA in second place after ENG does not (row three). Letter case is ignored,
    // and two empty lists mean not Italian.
    const TCase cases[] = {
        {QString(), QStringLiteral("ita;ENG"), true},
        {QStringLiteral("ENG"), QStringLiteral("ITA"), true},
        {QStringLiteral("ENG"), QStringLiteral("ENG;ITA"), false},
        {QString(), QString(), false},
        {QStringLiteral("Ita"), QString(), true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE((c.GuiLanguages + QLatin1Char('|') + c.Languages).toStdString());
        PvxGlobals().GUI_LANGUAGES = c.GuiLanguages;
        PvxGlobals().LANGUAGES = c.Languages;
        EXPECT_EQ(IsItalianGui(), c.Italian);
    }
}

TEST_F(PvxGlobalSettingsTest, ReadOnlyModulesAreWholeNamesInAnyLetterCase)
{
    struct TCase
    {
        QString List;
        QString Module;
        bool ReadOnly;
    };
    const QString defaults = QStringLiteral("MFramework;MFrameworkSelect;MMultiLanguage");
    // Both ";" and "," separate names, and blanks around a name are ignored. A part of a name does
    // not match: "MFrameworkSel" is no entry although "MFrameworkSelect" is. An empty module name
    // is not read-only, even where ";;" leaves empty entries in the list.
    const TCase cases[] = {
        {defaults, QStringLiteral("mframework"), true},
        {defaults, QStringLiteral("Framework"), false},
        {defaults, QStringLiteral("MFrameworkSel"), false},
        {defaults, QStringLiteral("MMULTILANGUAGE"), true},
        {QStringLiteral(";;"), QString(), false},
        {QStringLiteral("A;;B"), QString(), false},
        {QStringLiteral("Modulo1,Modulo2"), QStringLiteral("Modulo1"), true},
        {QStringLiteral("Modulo1,Modulo2"), QStringLiteral("Modulo2"), true},
        {QStringLiteral("Modulo1, Modulo2 ;Modulo3"), QStringLiteral("modulo2"), true},
        {QStringLiteral("Modulo1,Modulo2"), QStringLiteral("Modulo"), false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE((c.List + QLatin1Char('|') + c.Module).toStdString());
        PvxGlobals().READONLYMODULES = c.List;
        EXPECT_EQ(IsReadOnlyModule(c.Module), c.ReadOnly);
    }
}

TEST_F(PvxGlobalSettingsTest, WritingAReadOnlyModuleRaisesADatabaseError)
{
    SetCurrentLanguage(mlEnglish);
    // The folder has no settings file, so the default list of read-only modules applies; it
    // contains MFramework but not MSales.
    ReadDictionarySettings(Folder(QStringLiteral("dict")));
    EXPECT_NO_THROW(CheckModuleWritable(QStringLiteral("MSales")));
    // Caught by hand because the text matters as well as the type: it is the catalogue message in
    // the current language, with the module name filled in. FAIL covers the case that nothing is
    // thrown.
    try {
        CheckModuleWritable(QStringLiteral("MFramework"));
        FAIL() << "no error raised";
    } catch (const EDatabaseError &error) {
        EXPECT_EQ(error.Message(),
                  QStringLiteral("Operation not allowed. The module \"MFramework\" is marked as ReadOnly. Set the "
                                 "READONLYMODULES = Module1, Modulo2 ... file. ini Dictionary"));
    }
}

TEST_F(PvxGlobalSettingsTest, ChildClassNamePutsThePrefixAfterTheFirstCharacter)
{
    ReadDictionarySettings(Folder(QStringLiteral("dict")));
    // The default prefix "HV" goes in after the first character: "T" + "HV" + "Customer". With one
    // character the prefix ends the name, and with none the result is the prefix alone.
    EXPECT_EQ(ChildClassName(QStringLiteral("TCustomer")), QStringLiteral("THVCustomer"));
    EXPECT_EQ(ChildClassName(QStringLiteral("T")), QStringLiteral("THV"));
    EXPECT_EQ(ChildClassName(QString()), QStringLiteral("HV"));
    ReadSettings("[VORANTOBJECT]\r\nCHILDPREFIX=XY\r\n", QStringLiteral("prefixed"));
    EXPECT_EQ(ChildClassName(QStringLiteral("TCustomer")), QStringLiteral("TXYCustomer"));
}

TEST_F(PvxGlobalSettingsTest, KindCaptionsFollowTheCatalogue)
{
    SetCurrentLanguage(mlEnglish);
    // The captions for kinds 0 to 4 in order. The empty last entry stands for 5, the first number
    // past the end, which gives an empty caption like -1 does. tableKinds is built the same way,
    // with 3 as the first number past its end.
    const QString objectKinds[] = {QStringLiteral("Modules Units"), QStringLiteral("Classes Tables"),
                                   QStringLiteral("SQL Procedures"), QStringLiteral("SQL views"),
                                   QStringLiteral("SQL scripts"), QString()};
    for (int kind = 0; kind < 6; ++kind)
        EXPECT_EQ(DictObjectKindCaption(kind), objectKinds[kind]) << kind;
    EXPECT_EQ(DictObjectKindCaption(-1), QString());
    const QString tableKinds[] = {QStringLiteral("Class/Table"), QStringLiteral("Embedded Class/Table"),
                                  QStringLiteral("System table"), QString()};
    for (int kind = 0; kind < 4; ++kind)
        EXPECT_EQ(TableKindCaption(kind), tableKinds[kind]) << kind;
    // Captions are looked up at each call, so the same kind number answers in Italian after the
    // switch.
    SetCurrentLanguage(mlItalian);
    EXPECT_EQ(DictObjectKindCaption(0), QStringLiteral("Moduli Units"));
    EXPECT_EQ(TableKindCaption(2), QStringLiteral("Tabella di Sistema"));
}

} // namespace
