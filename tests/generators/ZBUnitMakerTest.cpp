/*
 * Runs TZBUnitMaker against a temporary folder and reads back the Pascal units it writes. A test
 * sets the path and unit name, adds classes and options, and then calls CreateUnit, whose first
 * argument allows an existing main unit to be replaced. A child prefix switches to master mode,
 * with a banner and a separate Consts unit; without one, a single unit registers its own classes.
 * Many checks compare whole lines, so indentation and commas in the generated text matter. Others
 * compare bytes with the golden files or hand the result to Free Pascal, which catches text that
 * looks right but does not compile.
 */
#include "UnitMakerTestSupport.h"

#include "FilePaths.h"
#include "ReadOnlyFolder.h"
#include "TextFiles.h"

#include <QDir>
#include <QFile>

using enum ZBUnitMakerTypes::TVOAttributeType;

namespace {

// HV_TEST_FIXTURES has to be a string literal, because it is joined to the next literal at compile
// time. The trailing slash lets callers append a file name directly.
QString GoldenFolder()
{
    return QStringLiteral(HV_TEST_FIXTURES "/generators/units/");
}

// Matches whole lines, case included, so "  DB" and "  , DB" are counted apart. The cast narrows
// Qt's qsizetype for comparison with int literals.
int CountOf(const QStringList &lines, const QString &line)
{
    return int(lines.count(line));
}

} // namespace

// ---------------------------------------------------------------------------------------
// The unit name and the files

TEST_F(UnitMakerTest, UnitNameDropsThePascalExtensionInAnyCase)
{
    TZBUnitMaker maker;
    maker.SetOutUnitName(QStringLiteral("Sales.PAS"));
    EXPECT_EQ(maker.OutUnitName(), QStringLiteral("Sales"));
    maker.SetOutUnitName(QStringLiteral("Sales.pas"));
    EXPECT_EQ(maker.OutUnitName(), QStringLiteral("Sales"));
    EXPECT_EQ(maker.UnitConstsName(), QStringLiteral("SalesConsts"));
    // Just the .pas extension is cut. Another dotted part stays, since a Pascal unit name may
    // contain dots.
    maker.SetOutUnitName(QStringLiteral("Sales.Orders"));
    EXPECT_EQ(maker.OutUnitName(), QStringLiteral("Sales.Orders"));
}

TEST_F(UnitMakerTest, MissingOrUnusableUnitNameRaisesAndWritesNothing)
{
    // The names fail for different reasons: empty, a path that leaves the folder, a space, and a
    // leading digit.
    for (const QString &name : {QString(), QStringLiteral("../x"), QStringLiteral("a b"), QStringLiteral("1x")}) {
        TZBUnitMaker maker;
        maker.SetPathName(Folder());
        maker.SetOutUnitName(name);
        AddClass(maker, QStringLiteral("TFoo"), QStringLiteral("FOO"));
        // A try block is used instead of EXPECT_THROW so that the message can be read. Its text is
        // fixed for the empty name alone; for the others the exception type is enough.
        try {
            maker.CreateUnit(true, false);
            ADD_FAILURE() << "no error for " << name.toStdString();
        } catch (const EComponentError &error) {
            if (name.isEmpty())
                EXPECT_EQ(error.Message(), QStringLiteral("UnitName mancante"));
        }
        // Hidden files are listed too, so a temporary file left behind would also show up.
        EXPECT_TRUE(QDir(Folder()).entryList(QDir::Files | QDir::Hidden).isEmpty()) << name.toStdString();
        // The name "../x" would put the unit one level above the folder, where the listing above
        // does not look.
        EXPECT_FALSE(FileExists(Folder() + QStringLiteral("../x.pas")));
    }
}

TEST_F(UnitMakerTest, ExistingUnitIsKeptWithoutOverwriteAndReplacedUnderItsOwnCase)
{
    // The file on disk differs from "Sales.pas" in the case of both name and extension, so the
    // maker has to find it without regard to case.
    const QString old = m_folder.Write(QStringLiteral("sales.PAS"), "old text");
    TZBUnitMaker maker;
    maker.SetPathName(Folder());
    maker.SetOutUnitName(QStringLiteral("Sales"));
    maker.CreateUnit(false, false);
    EXPECT_EQ(ReadFileBytes(old), QByteArray("old text"));
    // Replacing keeps the existing file name. On a case-sensitive file system a plain write would
    // instead add a second file, Sales.pas, beside sales.PAS, which the single entry expected in
    // the listing rules out.
    maker.CreateUnit(true, false);
    EXPECT_TRUE(ReadFileBytes(old).startsWith("unit Sales;\r\n"));
    EXPECT_EQ(QDir(Folder()).entryList(QDir::Files), QStringList{QStringLiteral("sales.PAS")});
}

TEST_F(UnitMakerTest, FailedWriteLeavesTheOldUnitsAndNoTemporaryFile)
{
    m_folder.Write(QStringLiteral("Sales.pas"), "old unit");
    m_folder.Write(QStringLiteral("SalesConsts.pas"), "old consts");
    TZBUnitMaker maker;
    FillSalesMaker(maker, Folder());
    {
        // The guard has a block of its own, so its lifetime ends before the folder is read again
        // below.
        TReadOnlyFolder readOnly(m_folder.Path());
        // Permission bits do not stop every account, root on Unix for example. Where a write would
        // still succeed, the test has nothing to show and is skipped.
        if (!readOnly.Effective())
            GTEST_SKIP() << "the folder cannot be made read-only here";
        EXPECT_THROW(maker.CreateUnit(true, false), Exception);
    }
    EXPECT_EQ(UnitBytes(QStringLiteral("Sales.pas")), QByteArray("old unit"));
    EXPECT_EQ(UnitBytes(QStringLiteral("SalesConsts.pas")), QByteArray("old consts"));
    // The two old units are the whole content, hidden files included, so no temporary file is left
    // over.
    EXPECT_EQ(QDir(Folder()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// ---------------------------------------------------------------------------------------
// Encodings

TEST_F(UnitMakerTest, TextThatFitsTheCodePageIsWrittenInItWithoutMark)
{
    TZBUnitMaker maker;
    maker.SetPathName(Folder());
    maker.SetOutUnitName(QStringLiteral("Places"));
    TZBVOClass *voClass = AddClass(maker, QStringLiteral("TPlace"), QStringLiteral("PLACE"));
    AddAttribute(*voClass, QStringLiteral("City"), atString, QStringLiteral("CITY"), 20)
        ->SetAttributeDefValue(QString::fromUtf8("Città"));
    maker.CreateUnit(true, false);
    const QByteArray bytes = UnitBytes(QStringLiteral("Places.pas"));
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    // In Windows-1252 à is the single byte E0; in UTF-8 it would be the pair C3 A0.
    EXPECT_TRUE(bytes.contains("Citt\xE0"));
    // A blank line in a CR LF file reads CR LF CR LF, so two adjacent line feeds would betray a
    // bare one. The equal counts on the next line extend this to the whole file: each line feed
    // has its carriage return.
    EXPECT_FALSE(bytes.contains("\n\n"));
    EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n"));
}

TEST_F(UnitMakerTest, TextBeyondTheCodePageIsUtf8WithMark)
{
    TZBUnitMaker maker;
    maker.SetPathName(Folder());
    maker.SetOutUnitName(QStringLiteral("Units"));
    TZBVOClass *voClass = AddClass(maker, QStringLiteral("TUnitOfMeasure"), QStringLiteral("UOM"));
    AddAttribute(*voClass, QStringLiteral("Symbol"), atString, QStringLiteral("SYMBOL"), 5)
        ->SetAttributeDefValue(QString::fromUtf8("Ω"));
    maker.CreateUnit(true, false);
    const QByteArray bytes = UnitBytes(QStringLiteral("Units.pas"));
    // Windows-1252 has no Ω, so the whole file changes to UTF-8. The three-byte mark tells the
    // Pascal compiler so, and Ω itself becomes CE A9.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(bytes.contains("\xCE\xA9"));
}

// ---------------------------------------------------------------------------------------
// Unit layout

TEST_F(UnitMakerTest, ClassWithoutAttributesIsThreeLines)
{
    TZBUnitMaker maker;
    maker.SetPathName(Folder());
    maker.SetOutUnitName(QStringLiteral("Foo"));
    AddClass(maker, QStringLiteral("TFoo"), QStringLiteral("FOO"), QString());
    maker.CreateUnit(true, false);
    const QStringList lines = UnitLines(QStringLiteral("Foo.pas"));
    const qsizetype start = lines.indexOf(QStringLiteral("  TFoo = class(TZBVorantObject)"));
    // indexOf gives -1 when the line is missing. The ASSERT stops the test there, before at() is
    // called with a position that has no meaning.
    ASSERT_GE(start, 0);
    EXPECT_EQ(lines.at(start + 1), QStringLiteral("  {VOMETADATA stored 'FOO'; }"));
    EXPECT_EQ(lines.at(start + 2), QStringLiteral("  end;"));
    // With no attributes, the unit must not contain the "{ TFoo }" heading either.
    EXPECT_FALSE(lines.contains(QStringLiteral("{ TFoo }")));
}

TEST_F(UnitMakerTest, SingleModeRegistersItsClasses)
{
    TZBUnitMaker maker;
    maker.SetPathName(Folder());
    maker.SetOutUnitName(QStringLiteral("Pair"));
    AddClass(maker, QStringLiteral("TA"), QStringLiteral("A"));
    AddClass(maker, QStringLiteral("TB"), QStringLiteral("B"));
    maker.CreateUnit(true, false);
    const QStringList lines = UnitLines(QStringLiteral("Pair.pas"));
    const qsizetype start = lines.indexOf(QStringLiteral("initialization"));
    ASSERT_GE(start, 0);
    // Classes are registered in the order they were added, and the last one has no comma, which
    // Pascal would reject before the closing bracket.
    EXPECT_EQ(lines.mid(start + 1, 5), (QStringList{QStringLiteral("  VorantRegisterClasses(["), QStringLiteral("    TA,"),
                                                    QStringLiteral("    TB"), QStringLiteral("  ]);"), QStringLiteral("end.")}));
    EXPECT_FALSE(FileExists(Folder() + QStringLiteral("PairConsts.pas")));
}

TEST_F(UnitMakerTest, ModuleWithoutTablesStillMakesAUnit)
{
    // The same empty module is made in both modes; the child prefix alone decides which one
    // applies.
    for (const bool master : {true, false}) {
        TZBUnitMaker maker;
        maker.SetPathName(Folder());
        maker.SetOutUnitName(QStringLiteral("Empty"));
        maker.SetChildPrefix(master ? QStringLiteral("HV") : QString());
        maker.SetAppMultiLanguageUnit(QStringLiteral("ZBMultiLanguage"));
        maker.CreateUnit(true, false);
        const QStringList lines = UnitLines(QStringLiteral("Empty.pas"));
        // Pascal does not accept a type section without declarations, so the keyword has to go
        // along with the classes.
        EXPECT_FALSE(lines.contains(QStringLiteral("type")));
        const qsizetype start = lines.indexOf(QStringLiteral("initialization"));
        ASSERT_GE(start, 0);
        // Master mode still has to set the class prefix at start-up, while single mode has nothing
        // to register and goes straight to "end.".
        EXPECT_EQ(lines.at(start + 1), master ? QStringLiteral("  ZBVorantPersistence.VOClassPrefix := 'HV';")
                                              : QStringLiteral("end."));
        if (master) {
            const QString consts = UnitText(QStringLiteral("EmptyConsts.pas"));
            // An empty resourcestring section would not compile either. The registration routine
            // is left out as well, although a multi-language unit is set, because there are no
            // messages to register.
            EXPECT_FALSE(consts.contains(QStringLiteral("resourcestring")));
            EXPECT_FALSE(consts.contains(QStringLiteral("RegisterMessages")));
        }
    }
}

TEST_F(UnitMakerTest, UsesListsSkipEmptyEntriesAndRepeats)
{
    TZBUnitMaker maker;
    maker.SetPathName(Folder());
    maker.SetOutUnitName(QStringLiteral("Uses"));
    maker.SetChildPrefix(QStringLiteral("HV"));
    // Holds an empty line, a line of blanks and a repeated DB, so two entries remain. The caller's
    // spelling "classes" is kept rather than changed to "Classes".
    maker.InterfaceUses().SetText(QStringLiteral("\r\nDB\r\n  \r\nclasses\r\nDB\r\n"));
    // "sysutils" repeats SysUtils in another case, and DB is already in the interface list, so
    // SysUtils and Math are what this list adds.
    maker.ImplementationUses().SetText(QStringLiteral("SysUtils\r\n\r\nsysutils\r\nDB\r\nMath\r\n"));
    maker.CreateUnit(true, false);
    const QStringList lines = UnitLines(QStringLiteral("Uses.pas"));
    // The first unit of a uses clause is written without a comma and later ones start with one.
    // The spelling of a line therefore shows the position of its unit as well as its presence.
    EXPECT_EQ(CountOf(lines, QStringLiteral("  DB")), 1);
    EXPECT_EQ(CountOf(lines, QStringLiteral("  , classes")), 1);
    EXPECT_EQ(CountOf(lines, QStringLiteral("  , Classes")), 0);
    EXPECT_EQ(CountOf(lines, QStringLiteral("  SysUtils")), 1);
    EXPECT_EQ(CountOf(lines, QStringLiteral("  , SysUtils")), 0);
    EXPECT_EQ(CountOf(lines, QStringLiteral("  , sysutils")), 0);
    EXPECT_EQ(CountOf(lines, QStringLiteral("  , DB")), 0);
    EXPECT_EQ(CountOf(lines, QStringLiteral("  , Math")), 1);
    // An empty entry that slipped through would leave a comma with no name behind it, with or
    // without the trailing blank.
    EXPECT_EQ(CountOf(lines, QStringLiteral("  , ")), 0);
    EXPECT_EQ(CountOf(lines, QStringLiteral("  ,")), 0);
}

TEST_F(UnitMakerTest, EmptyUsesListWritesNoBlock)
{
    TZBUnitMaker maker;
    maker.SetPathName(Folder());
    maker.SetOutUnitName(QStringLiteral("Bare"));
    maker.CreateUnit(true, false);
    const QStringList lines = UnitLines(QStringLiteral("Bare.pas"));
    // With no child prefix there is no banner: the third line is "interface", at the place where
    // master mode starts its row of asterisks.
    EXPECT_EQ(lines.mid(0, 4), (QStringList{QStringLiteral("unit Bare;"), QString(), QStringLiteral("interface"), QString()}));
    EXPECT_EQ(CountOf(lines, QStringLiteral("uses")), 1); // the implementation's own units
}

TEST_F(UnitMakerTest, BannerFollowsTheInterfaceLanguage)
{
    // The language is set outside the maker and has to be in place before CreateUnit, which writes
    // the banner.
    SetCurrentLanguage(mlItalian);
    TZBUnitMaker maker;
    maker.SetPathName(Folder());
    maker.SetOutUnitName(QStringLiteral("Banner"));
    maker.SetChildPrefix(QStringLiteral("HV"));
    maker.CreateUnit(true, false);
    const QStringList lines = UnitLines(QStringLiteral("Banner.pas"));
    // Two slashes and 68 asterisks make a banner 70 characters wide. Text lines are padded with
    // blanks to the same width: the title below has 69 characters and gets one. The trailing
    // blanks are part of the comparison.
    EXPECT_EQ(lines.at(2), QStringLiteral("//") + QString(68, QLatin1Char('*')));
    EXPECT_EQ(lines.at(3), QStringLiteral("// Unit di Modello delle classi VorantObject generata automaticamente").leftJustified(70));
    EXPECT_EQ(lines.at(4).size(), 69);
    EXPECT_EQ(lines.at(6), QStringLiteral("// NON MODIFICARE MAI MANUALMENTE QUESTA UNIT!").leftJustified(70));
    EXPECT_EQ(UnitLines(QStringLiteral("BannerConsts.pas")).at(2),
              QStringLiteral("// Unit di risorse delle classi VorantObject generata automaticamente").leftJustified(70));
}

TEST_F(UnitMakerTest, NeonSupportWritesItsDirectivesAndAttributes)
{
    TZBUnitMaker maker;
    FillSalesMaker(maker, Folder());
    maker.SetNeonSupport(true);
    maker.CreateUnit(true, false);
    const QStringList lines = UnitLines(QStringLiteral("Sales.pas"));
    EXPECT_EQ(CountOf(lines, QStringLiteral("{$WARN UNSUPPORTED_CONSTRUCT OFF}")), 1);
    EXPECT_EQ(CountOf(lines, QStringLiteral("{$WARN UNKNOWN_CUSTOM_ATTRIBUTE OFF}")), 1);
    const qsizetype property = lines.indexOf(QStringLiteral("    property Country: TCountry read GetCountry write SetCountry;"));
    // Guards the at(property - 1) below, which needs a line before the property.
    ASSERT_GT(property, 0);
    // In Delphi an attribute applies to the declaration that follows it, so it must stand on the
    // line directly above. The property is ignored, and the reference field _Country is included
    // under the name 'Country' instead, so the value appears once.
    EXPECT_EQ(lines.at(property - 1), QStringLiteral("    [NeonIgnore]"));
    const qsizetype field = lines.indexOf(QStringLiteral("    _Country: TZBVorantReference;"));
    ASSERT_GT(field, 0);
    EXPECT_EQ(lines.at(field - 1), QStringLiteral("    [NeonInclude, NeonProperty('Country')]"));
    // The Neon units stand inside a conditional, with their leading comma, so the uses clause
    // remains valid when DELPHI_NEON is not defined.
    EXPECT_TRUE(lines.contains(QStringLiteral("  , ZBClasses {$IFDEF DELPHI_NEON}, Neon.Core.Types, Neon.Core.Nullables, "
                                              "Neon.Core.Attributes{$ENDIF}")));
}

// ---------------------------------------------------------------------------------------
// Captions and constants

TEST_F(UnitMakerTest, QuotesInCaptionsAreDoubledInResourceStrings)
{
    TZBUnitMaker maker;
    FillSalesMaker(maker, Folder());
    // An empty multi-language unit name makes the Consts unit declare resourcestrings instead of
    // message functions, and RegisterMessages goes too, as the last check shows.
    maker.SetAppMultiLanguageUnit(QString());
    maker.CreateUnit(true, false);
    const QStringList lines = UnitLines(QStringLiteral("SalesConsts.pas"));
    int count = 0;
    // One caption yields three constants: the label, the _EDIT text and the _TITLE text. A quote
    // inside a Pascal literal is written twice, so O'Neil becomes 'O''Neil'.
    for (const QString &line : lines)
        count += line.endsWith(QStringLiteral("= 'O''Neil';")) ? 1 : 0;
    EXPECT_EQ(count, 3);
    EXPECT_TRUE(lines.contains(QStringLiteral("  CUSTOMER_CONTACT = 'O''Neil';")));
    EXPECT_TRUE(lines.contains(QStringLiteral("  CUSTOMER_CONTACT_EDIT = 'O''Neil';")));
    EXPECT_TRUE(lines.contains(QStringLiteral("  CUSTOMER_CONTACT_TITLE = 'O''Neil';")));
    EXPECT_FALSE(lines.contains(QStringLiteral("  procedure RegisterMessages;")));
}

TEST_F(UnitMakerTest, MessageFunctionsCarryBothLanguagesAndTheTranslationLanguage)
{
    TZBUnitMaker maker;
    FillSalesMaker(maker, Folder());
    maker.CreateUnit(true, false);
    const QStringList lines = UnitLines(QStringLiteral("SalesConsts.pas"));
    // Each message function appears twice in the unit: here as a bare declaration and below as a
    // one-line body.
    EXPECT_TRUE(lines.contains(QStringLiteral("  function CUSTOMER_CODE : string;")));
    EXPECT_TRUE(lines.contains(QStringLiteral(
        "  function CUSTOMER_CODE : string; begin Result := GetMsgMultiLanguage('TCustomer','Code.DisplayLabel','Codice','Code'); end;")));
    // The call passes the class name, the message key and two texts. For ENG_Descr both texts
    // carry the language in parentheses, each written in its own language.
    EXPECT_TRUE(lines.contains(QStringLiteral("  function CUSTOMER_ENG_DESCR_TITLE : string; begin Result := GetMsgMultiLanguage("
                                              "'TCustomer','ENG_Descr.ColumnTitle','Descrizione (Inglese)','Description (English)'); end;")));
    EXPECT_TRUE(lines.contains(QStringLiteral("  function CUSTOMER_CLASS_DESCRIPTION : string; begin Result := GetMsgMultiLanguage("
                                              "'TCustomer','_Class_description','Cliente','Customer'); end;")));
    // Registration calls the message functions of a class one after the other, its description
    // first and then the attributes, inside a Try block.
    const qsizetype start = lines.indexOf(QStringLiteral("    StartMessagesRegistration('TOrder');"));
    ASSERT_GT(start, 0);
    EXPECT_EQ(lines.at(start + 1), QStringLiteral("    Try"));
    EXPECT_EQ(lines.at(start + 2), QStringLiteral("      ORDER_CLASS_DESCRIPTION;"));
    EXPECT_EQ(lines.at(start + 3), QStringLiteral("      ORDER_NUMBER;"));
}

TEST_F(UnitMakerTest, ItalianDefaultLanguageSwapsTheTexts)
{
    TZBUnitMaker maker;
    FillSalesMaker(maker, Folder());
    // With Italian as default language the two texts change places: 'Codice','Code' becomes
    // 'Code','Codice'. The function name and the message key stay the same.
    maker.SetAppDefaultLanguage(mlItalian);
    maker.CreateUnit(true, false);
    EXPECT_TRUE(UnitLines(QStringLiteral("SalesConsts.pas"))
                    .contains(QStringLiteral("  function CUSTOMER_CODE : string; begin Result := GetMsgMultiLanguage("
                                             "'TCustomer','Code.DisplayLabel','Code','Codice'); end;")));
}

TEST_F(UnitMakerTest, PredefinedValuesBecomeConstantsOfALoneClass)
{
    struct Case
    {
        const char *Values;
        const char *Line;
    };
    // Each line reads value|name, and a third part is dropped. The name is made into an
    // identifier: A+B becomes A_B, and "Città (vecchia)" loses its accent, while blank and bracket
    // together turn into one underscore, giving Citta_vecchia_. The value becomes a Pascal literal
    // with its quotes doubled. The stem "mer" is TCustomer without its first six characters.
    const Case cases[] = {
        {"1|Cash", "  mer_Cash = '1';"},
        {"it's|A+B", "  mer_A_B = 'it''s';"},
        {"2|Bank transfer|extra", "  mer_Bank_transfer = '2';"},
        {"3|Città (vecchia)", "  mer_Citta_vecchia_ = '3';"},
    };
    for (const Case &entry : cases) {
        TZBUnitMaker maker;
        maker.SetPathName(Folder());
        maker.SetOutUnitName(QStringLiteral("Payments"));
        TZBVOClass *voClass = AddClass(maker, QStringLiteral("TCustomer"), QStringLiteral("CUSTOMER"));
        // The second line has no bar and must be skipped without an error.
        voClass->SetConstValues(QString::fromUtf8(entry.Values) + QStringLiteral("\r\nno bar here\r\n"));
        maker.CreateUnit(true, false);
        const QStringList lines = UnitLines(QStringLiteral("Payments.pas"));
        const qsizetype start = lines.indexOf(QStringLiteral("Const"));
        ASSERT_GE(start, 0) << entry.Values;
        EXPECT_EQ(lines.at(start + 1), QString::fromUtf8(entry.Line));
        // "type" directly after the one constant proves that the line without a bar produced
        // nothing.
        EXPECT_EQ(lines.at(start + 2), QStringLiteral("type"));
    }
}

TEST_F(UnitMakerTest, SeveralClassesOrMasterModeGetNoPredefinedConstants)
{
    TZBUnitMaker maker;
    maker.SetPathName(Folder());
    maker.SetOutUnitName(QStringLiteral("Two"));
    // The value is well formed, so the second class in the unit is what keeps the constant out.
    AddClass(maker, QStringLiteral("TCustomer"), QStringLiteral("CUSTOMER"))->SetConstValues(QStringLiteral("1|Cash"));
    AddClass(maker, QStringLiteral("TOther"), QStringLiteral("OTHER"));
    maker.CreateUnit(true, false);
    EXPECT_FALSE(UnitText(QStringLiteral("Two.pas")).contains(QStringLiteral("Cash")));
}

// ---------------------------------------------------------------------------------------
// Child units and the sample module

TEST_F(UnitMakerTest, ChildUnitsAreWrittenOnceAndHandEditsSurvive)
{
    TZBUnitMaker maker;
    FillSalesMaker(maker, Folder());
    maker.CreateUnit(true, false);
    for (const QString &name : SalesUnitNames())
        EXPECT_TRUE(FileExists(Folder() + name + QStringLiteral(".pas"))) << name.toStdString();
    const QStringList country = UnitLines(QStringLiteral("UCountry.pas"));
    // A child unit uses the main unit, because its class descends from the one generated there.
    EXPECT_EQ(country.at(5), QStringLiteral("  Sales, VorantPersistence"));
    // The constants take their stem from the child class, THVCountry.
    EXPECT_TRUE(country.contains(QStringLiteral("  ntry_Italia = 'IT';")));
    // The child class adds the prefix HV to the name of its parent. The stem "ntry" checked above
    // fits the longer name: THVCountry without its first six characters.
    EXPECT_TRUE(country.contains(QStringLiteral("  THVCountry = class(TCountry)")));
    EXPECT_TRUE(country.contains(QStringLiteral("  {VOMETADATA stored 'COUNTRY'; }")));

    // Prepares three states for the second run: a child unit that is gone, one edited by hand, and
    // one renamed so that its case differs.
    QFile::remove(Folder() + QStringLiteral("UOrder.pas"));
    const QByteArray edited("unit UCustomer; // edited by hand\r\n");
    m_folder.Write(QStringLiteral("UCustomer.pas"), edited);
    QFile::rename(Folder() + QStringLiteral("UCountry.pas"), Folder() + QStringLiteral("ucountry.pas"));
    m_folder.Write(QStringLiteral("ucountry.pas"), "edited country");

    // A fresh maker takes the place of a later session, so nothing remembered by the first one can
    // protect the files. Overwrite is on again, which shows that the flag does not reach existing
    // child units.
    TZBUnitMaker again;
    FillSalesMaker(again, Folder());
    again.CreateUnit(true, false);
    EXPECT_EQ(UnitBytes(QStringLiteral("UCustomer.pas")), edited);
    EXPECT_EQ(UnitBytes(QStringLiteral("ucountry.pas")), QByteArray("edited country"));
    // The existing file has to be found regardless of case. Otherwise a second UCountry.pas would
    // be written beside ucountry.pas.
    EXPECT_FALSE(FileExists(Folder() + QStringLiteral("UCountry.pas")));
    // The deleted unit comes back, so a child unit is written whenever its file is missing.
    EXPECT_TRUE(FileExists(Folder() + QStringLiteral("UOrder.pas")));
}

TEST_F(UnitMakerTest, ModuleUnitNamedInBothListsAppearsOnce)
{
    TZBUnitMaker maker;
    FillSalesMaker(maker, Folder());
    // Lower case on purpose: the entry has to be recognised as the same unit as Classes.
    maker.ImplementationUses().Add(QStringLiteral("classes"));
    maker.CreateUnit(true, false);
    for (const QString &name : {QStringLiteral("Sales.pas"), QStringLiteral("UOrder.pas")}) {
        int sysUtils = 0;
        int classes = 0;
        // The line is taken by value because it is changed here. With blanks and a leading comma
        // removed, a first entry and a later one count alike. The comparison ignores case, as
        // Pascal does for unit names.
        for (QString line : UnitLines(name)) {
            line = line.trimmed();
            if (line.startsWith(QLatin1Char(',')))
                line = line.mid(1).trimmed();
            sysUtils += line.compare(QStringLiteral("SysUtils"), Qt::CaseInsensitive) == 0 ? 1 : 0;
            classes += line.compare(QStringLiteral("Classes"), Qt::CaseInsensitive) == 0 ? 1 : 0;
        }
        EXPECT_EQ(sysUtils, 1) << name.toStdString();
        EXPECT_EQ(classes, 1) << name.toStdString();
    }
}

TEST_F(UnitMakerTest, SalesUnitsEqualTheGoldenFiles)
{
    TZBUnitMaker maker;
    FillSalesMaker(maker, Folder());
    maker.CreateUnit(true, false);
    // The variable counts as set with any value, even an empty one. The golden files are then
    // rewritten before the comparison, so such a run compares the output with itself and the
    // changes have to be judged from the files.
    const bool writeGolden = qEnvironmentVariableIsSet("HV_WRITE_GOLDEN");
    for (const QString &name : SalesUnitNames()) {
        const QString file = name + QStringLiteral(".pas");
        if (writeGolden)
            WriteFileBytes(GoldenFolder() + file, UnitBytes(file));
        // The comparison is by bytes, so encoding and line ends count as well as the text.
        EXPECT_EQ(UnitBytes(file), ReadFileBytes(GoldenFolder() + file)) << file.toStdString();
    }
}

TEST_F(UnitMakerTest, GoldenUnitsCompileWithFreePascal)
{
    if (!FreePascalAvailable())
        GTEST_SKIP() << "fpc is not installed (scripts/setup.sh installs it)";
    TZBUnitMaker maker;
    FillSalesMaker(maker, Folder());
    maker.CreateUnit(true, false);
    // An empty result means success. On failure EXPECT_EQ prints the returned text.
    EXPECT_EQ(CompileWithFreePascal(Folder(), SalesUnitNames()), QString());
}

// A dictionary's tables carry the framework's own time stamp column: the generated routines
// name the framework's attribute.
TEST_F(UnitMakerTest, AnInheritedTimeStampCompilesWithFreePascal)
{
    if (!FreePascalAvailable())
        GTEST_SKIP() << "fpc is not installed (scripts/setup.sh installs it)";
    TZBUnitMaker maker;
    FillSalesMaker(maker, Folder());
    TZBVOAttribute *stamp = AddAttribute(*maker.Classes()->Items(0), QStringLiteral("UpdateTimeStamp"), atDateTime,
                                         QStringLiteral("UPDATETIMESTAMP"));
    // An inherited attribute belongs to the framework's class. The compile run shows that the
    // generated code finds it there.
    stamp->SetAttributeInherited(true);
    stamp->SetAttributeUseNull(true);
    maker.CreateUnit(true, false);
    EXPECT_TRUE(UnitText(QStringLiteral("Sales.pas")).contains(QStringLiteral("_UpdateTimeStamp")));
    EXPECT_EQ(CompileWithFreePascal(Folder(), SalesUnitNames()), QString());
}

// Field names the compiler takes for its own: a property of such a name hides, inside the
// class's own methods, a constant or routine they call, a class they create or a method
// the class declares, so the name is refused. The names the methods could meet but do not
// call without a unit's name are taken: one of each in every class of the unit compiles.
TEST_F(UnitMakerTest, FieldNamesTheCompilerTakesForItsOwnAreRefusedAndTheRestCompile)
{
    if (!FreePascalAvailable())
        GTEST_SKIP() << "fpc is not installed (scripts/setup.sh installs it)";
    // Mixes literals, routines, language constants, framework classes, methods and reserved words.
    // "false" stands in lower case since Pascal names have no case.
    const char *const refused[] = {
        "True", "false", "SameText", "Format", "GetStrProp", "SetStrProp", "Ord", "VOAppLanguage", "VODbLanguage",
        "AAppLanguageID", "mlItalian", "mlEnglish", "mlPortuguese", "ccUpperCase", "ccLowerCase", "ctAdd", "ctRemove",
        "TZBVorantString", "TZBVorantReferences", "TVorantInteger", "GetDisplayLabel", "GetAttribute", "CheckValues",
        "BeforeCreateAttributes", "ClassDescription", "IDSize", "Bitpacked", "Otherwise", "Nil", "Self", "Begin"};
    // Several of these, such as Default, Stored, Read and Write, are directives in Pascal: they
    // have a special meaning in certain places but remain legal identifiers.
    const char *const taken[] = {
        "Result", "Exit", "Length", "Copy", "Assigned", "Inc", "Dec", "Integer", "Double", "Boolean", "TDateTime",
        "Currency", "Value", "Index", "ErrorList", "PropertyName", "AObject", "Container", "ChangeType", "Create",
        "Free", "Position", "Required", "Visible", "CharCase", "DisplayLabel", "Attribute", "VOClassPrefix",
        "IntToStr", "UpperCase", "Default", "Stored", "Read", "Write", "Message", "Abstract", "On", "At"};
    TZBUnitMaker maker;
    FillSalesMaker(maker, Folder());
    for (int i = 0; i < maker.Classes()->Count(); ++i) {
        TZBVOClass *voClass = maker.Classes()->Items(i);
        for (const char *name : refused)
            EXPECT_FALSE(voClass->AttributeList()->IsAcceptableName(QString::fromLatin1(name))) << name;
        for (const char *name : taken) {
            const QString attribute = QString::fromLatin1(name);
            // The name is checked before the attribute is added, while the list does not yet hold
            // it. ASSERT ends the test at the first refusal, so the compile run below never works
            // on a partial set.
            ASSERT_TRUE(voClass->AttributeList()->IsAcceptableName(attribute)) << name;
            AddAttribute(*voClass, attribute, atString, attribute.toUpper(), 20)->SetAttributeDisplaySize(20);
        }
    }
    maker.CreateUnit(true, false);
    // Shows that an accepted name goes into the unit unchanged, before the compiler gives its
    // verdict.
    EXPECT_TRUE(UnitText(QStringLiteral("Sales.pas")).contains(QStringLiteral("property Result: string read GetResult")));
    EXPECT_EQ(CompileWithFreePascal(Folder(), SalesUnitNames()), QString());
}

TEST_F(UnitMakerTest, ResourceStringUnitsCompileWithFreePascal)
{
    if (!FreePascalAvailable())
        GTEST_SKIP() << "fpc is not installed (scripts/setup.sh installs it)";
    TZBUnitMaker maker;
    FillSalesMaker(maker, Folder());
    // Selects the resourcestring form of the Consts unit. The other compile tests on the sample
    // module keep the message functions, so this form needs a compile run of its own.
    maker.SetAppMultiLanguageUnit(QString());
    maker.SetNeonSupport(false);
    maker.CreateUnit(true, false);
    EXPECT_TRUE(UnitText(QStringLiteral("SalesConsts.pas")).contains(QStringLiteral("resourcestring")));
    EXPECT_EQ(CompileWithFreePascal(Folder(), SalesUnitNames()), QString());
}

TEST_F(UnitMakerTest, SingleModeUnitWithACaptionsUnitCompilesWithFreePascal)
{
    if (!FreePascalAvailable())
        GTEST_SKIP() << "fpc is not installed (scripts/setup.sh installs it)";
    // This maker serves as a source of classes; CreateUnit is not called on it.
    TZBUnitMaker sales;
    FillSalesMaker(sales, Folder());
    TZBUnitMaker maker;
    maker.SetPathName(Folder());
    maker.SetOutUnitName(QStringLiteral("Single"));
    // Single mode writes no Consts unit, so the caption names have to come from somewhere else.
    // SingleCaptions is named here and written by the test further down.
    maker.InterfaceUses().SetText(QStringLiteral("Classes\r\nZBClasses\r\nZBVorantPersistence\r\nSingleCaptions\r\n"));
    QStringList keys;
    for (int i = 0; i < sales.Classes()->Count(); ++i) {
        TZBVOClass *voClass = maker.Classes()->Add();
        // Assign copies the child prefix along with the rest, so it is cleared afterwards; in the
        // opposite order the copy would bring it back.
        voClass->Assign(sales.Classes()->Items(i));
        voClass->SetChildUnitPrefix(QString());
        // Collects the names the generated unit will refer to: the class caption first, then one
        // for each caption line that belongs to an attribute. Lines without an attribute have no
        // attribute key to add.
        keys.append(voClass->CaptionKey());
        for (const TVOCaptionLine &line : voClass->CaptionLines(false))
            if (line.Attribute)
                keys.append(line.Attribute->CaptionKey(line.Kind));
    }
    // An inherited multi-language attribute overrides the framework's accessors.
    TZBVOAttribute *description = AddAttribute(*maker.Classes()->Items(0), QStringLiteral("Description"), atString);
    // This attribute was added after the keys were collected, so the captions unit has none for
    // it, and the generated unit must compile without one.
    description->SetAttributeInherited(true);
    description->SetAttributeTranslate(atMasterField);
    description->SetAttributeDefaultTrx(true);
    WriteCaptionsUnit(Folder(), QStringLiteral("SingleCaptions"), keys);
    maker.CreateUnit(true, false);
    const QString text = UnitText(QStringLiteral("Single.pas"));
    // The overriding setter puts brackets around the value before handing it to the inherited one,
    // so abc is passed on as [abc].
    EXPECT_TRUE(text.contains(QStringLiteral("    inherited SetDescription(Format('[%s]',[Value]));")));
    // Just the main unit is named. The compiler reaches SingleCaptions through the uses clause, so
    // that file has to exist by now.
    EXPECT_EQ(CompileWithFreePascal(Folder(), {QStringLiteral("Single")}), QString());
}
