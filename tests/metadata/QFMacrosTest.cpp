/*
 * Checks macro expansion, from single macros up to the engine that drives the expanders. An engine
 * hands the text to its expanders in order and repeats the pass until nothing changes, with limits
 * on passes, length and nesting for text that never settles. Most tests send a string through the
 * shared default engine, and others build an engine with one or two expanders to isolate a rule.
 * Macros read process-wide state such as the clock, environment, command line and current
 * directory, so a test sets that state before it expands.
 */
#include "MetadataTestSupport.h"
#include "QFMacros.h"
#include "QFUtils.h"

#include "AppInfo.h"
#include "DateUtils.h"
#include "FilePaths.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>

namespace {

// Expand changes its argument in place, so the work is done on a copy. Exceptions pass through to
// the caller, which the tests of the limits rely on.
QString Expanded(const QString &text)
{
    QString result = text;
    DefaultMacroEngine()->Expand(result);
    return result;
}

// Counts its passes and appends "!" to the text for its first few.
class TCountingExpander : public TQFMacroExpander
{
    QF_CLASS(TCountingExpander, TQFMacroExpander)

public:
    int Passes = 0;
    int Changes = 0;

protected:
    // Changes counts down to zero, so the text settles after that many passes. The first pass that
    // leaves it alone lets the engine stop.
    void DoExpand(QString &text) override
    {
        ++Passes;
        if (Changes > 0) {
            --Changes;
            text += QLatin1Char('!');
        }
    }
};

// The translation step written plainly: every search starts again one character before the
// last replacement, and the text is changed in place.
QString TranslateInPlace(QString text)
{
    const QString opening = QStringLiteral("_(");
    qsizetype position = text.indexOf(opening);
    // The test is > 0 and not >= 0, so an opening at the very start ends the loop. That is why
    // "_(a) _(b)" stays whole, including its second part, while "x _(Save)" is translated.
    while (position > 0) {
        const qsizetype closing = text.indexOf(QLatin1Char(')'), position + 2);
        if (closing < 0)
            break;
        // An empty key is left as it stands and the search moves past it. In "x _() _(Save)" the
        // opening is at 2 and the closing at 4 = 2 + 2, so only the later part changes.
        if (closing == position + 2) {
            position = text.indexOf(opening, position + 2);
            continue;
        }
        const qsizetype keyLength = closing - position - 2;
        // The 3 extra characters are the opening pair and the closing bracket. For "x _(Save)"
        // position is 2, closing is 8 and keyLength is 4, so 7 characters are replaced.
        text.replace(position, keyLength + 3, TranslateText(text.mid(position + 2, keyLength)));
        // Going back one character catches an opening that the replacement has just formed with
        // the character before it. If keys translate to themselves, "a__((b))" becomes "a_(b)" and
        // then "ab". The start cannot be negative, since position is at least 1 here.
        position = text.indexOf(opening, position - 1);
    }
    return text;
}

// Adds nothing of its own. It shows that removing expanders by class also removes those of derived
// classes.
class TDerivedEntityExpander : public TQFEntityMacroExpander
{
    QF_CLASS(TDerivedEntityExpander, TQFEntityMacroExpander)
};

} // namespace

TEST(QFMacrosTest, StandardMacrosAsTable)
{
    TEnvironmentScope foo("HV_QF_FOO", "bar");
    struct TCase
    {
        const char *Text;
        const char *Expected;
    };
    // %Q% shares its closing percent sign with the macro that follows and puts quotes around that
    // macro's value. Percent signs that enclose no known macro stay in the text, as in "50% or
    // 60%".
    constexpr TCase cases[] = {
        {"%SPACE%", " "},
        {"%Q%SPACE%", "' '"},
        {"%TAB%", "\t"},
        {"a%Q%TAB%b", "a'\t'b"},
        {"50% or 60%", "50% or 60%"},
        {"x %HV_QF_FOO% y", "x bar y"},
        {"x _(Save)", "x Save"},
        {"_(a) _(b)", "_(a) _(b)"},
        {"x _(abc", "x _(abc"},
        {"x _() _(Save)", "x _() Save"},
        {"%WIN_DIR%", "/"},
        {"%Q%SYS_DIR%", "'/'"},
        {"%APP_VERSION%", "7.5"},
        {"%UNKNOWN_MACRO%", "%UNKNOWN_MACRO%"},
        {"%FILENAME_TO_URL(c:\\a\\b.txt)%", "file:///c:/a/b.txt"},
        {"%FILENAME_TO_URL()%", ""},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(Expanded(QString::fromLatin1(c.Text)), QString::fromLatin1(c.Expected)) << c.Text;
}

TEST(QFMacrosTest, ProgramMacros)
{
    const QString program = ProgramFileName();
    EXPECT_EQ(Expanded(QStringLiteral("%APP_NAME%")), program);
    EXPECT_EQ(Expanded(QStringLiteral("%APP_PATH%")), ExtractFilePath(program));
    EXPECT_EQ(Expanded(QStringLiteral("%APP_FILENAME%")), ExtractFileName(program));
    // The name of the test program is written out here, so renaming the executable means changing
    // this line.
    EXPECT_EQ(Expanded(QStringLiteral("%APP_BASENAME%")), QStringLiteral("hv_metadata_tests"));
    const TVersionInfo version = ProgramVersion();
    // The full form has three parts and is built from the program's version. The short form in the
    // table above is the literal "7.5", which has to follow a version change by hand.
    EXPECT_EQ(Expanded(QStringLiteral("%APP_VERSION_FULL%")),
              QStringLiteral("%1.%2.%3").arg(version.Major).arg(version.Minor).arg(version.Release));
    EXPECT_EQ(Expanded(QStringLiteral("%PROCESS_ID%")), QString::number(QCoreApplication::applicationPid()));
    // The id differs between runs, so the test only checks that the macro was replaced.
    EXPECT_FALSE(Expanded(QStringLiteral("%THREAD_ID%")).contains(u'%'));
}

TEST(QFMacrosTest, DateMacrosFollowTheClockAndTheFrameworkSettings)
{
    // A fixed clock, Tuesday 5 March 2024 at 14:07:09, makes each expected string below a
    // constant.
    SetFrameworkClock([] { return EncodeDateTime(2024, 3, 5, 14, 7, 9, 0); });
    FrameworkFormatSettings().ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    FrameworkFormatSettings().DateSeparator = QLatin1Char('/');
    FrameworkFormatSettings().ShortTimeFormat = QStringLiteral("hh:nn");
    struct TCase
    {
        const char *Text;
        const char *Expected;
    };
    // %WEEKDAYNR% counts from Sunday as 1, so Tuesday is 3, while the ISO number counts from
    // Monday and gives 2. MM is the month in %MM_DATE%, here 03, and the minute in %MM_TIME%, here
    // 07.
    constexpr TCase cases[] = {
        {"%Q%DATE%", "'05/03/2024'"},
        {"%YESTERDAY% %TOMORROW%", "04/03/2024 06/03/2024"},
        {"%DATETIME%", "05/03/2024 14:07"},
        {"%YYYYMMDD_DATE%-%YYMMDD_TOMORROW%", "20240305-240306"},
        {"%MMDD_DATE% %DD_DATE% %MM_DATE% %YYYY_DATE%", "0305 05 03 2024"},
        {"%WEEKDAYNAME_SHORT% %WEEKDAYNAME_LONG%", "Tue Tuesday"},
        {"%WEEKDAYNR% %ISOWEEKDAYNR%", "3 2"},
        {"%HHMMSS_TIME% %HHMM_TIME% %HH_TIME%:%MM_TIME%:%SS_TIME%", "140709 1407 14:07:09"},
        {"%Q%YYYYMMDD_YESTERDAY%", "'20240304'"},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(Expanded(QString::fromLatin1(c.Text)), QString::fromLatin1(c.Expected)) << c.Text;

    // An engine's own settings give the patterns; the framework's give the separators.
    TQFMacroExpansionEngine engine;
    engine.AddExpander(std::make_unique<TQFSysMacroExpander>());
    // Changes a copy, so the framework's settings stay as they are. If the engine's own separator
    // were used, the result would be 2024-03-05 instead of 2024/03/05.
    engine.OnGetFormatSettings = [] {
        TFormatSettings settings = FrameworkFormatSettings();
        settings.ShortDateFormat = QStringLiteral("yyyy/mm/dd");
        settings.DateSeparator = QLatin1Char('-');
        return settings;
    };
    QString text = QStringLiteral("%DATE%");
    engine.Expand(text);
    EXPECT_EQ(text, QStringLiteral("2024/03/05"));
}

TEST(QFMacrosTest, CommandLineSwitchMacros)
{
    // The switch "who" takes the next argument as its value, and "v" has none.
    TCommandLineScope commandLine({QStringLiteral("/who"), QStringLiteral("O'Brien"), QStringLiteral("-v")});
    // Quoting doubles the apostrophe inside the value, so the result can stand as an SQL string.
    EXPECT_EQ(Expanded(QStringLiteral("%Q%Cmd:who%")), QStringLiteral("'O''Brien'"));
    EXPECT_EQ(Expanded(QStringLiteral("%Cmd:who%")), QStringLiteral("O'Brien"));
    // A switch without a value leaves its macro in the text, and so does a name in the wrong case.
    EXPECT_EQ(Expanded(QStringLiteral("%Cmd:v%")), QStringLiteral("%Cmd:v%"));
    EXPECT_EQ(Expanded(QStringLiteral("%Cmd:WHO%")), QStringLiteral("%Cmd:WHO%"));
}

TEST(QFMacrosTest, GuidMacrosGiveOneGuidPerMacroAndCall)
{
    const QString text = Expanded(QStringLiteral("%GUID% %GUID% %COMPACT_GUID% %Q%COMPACT_GUID%"));
    const QStringList parts = text.split(u' ');
    ASSERT_EQ(parts.size(), 4);
    EXPECT_EQ(parts[0], parts[1]);
    TGUID guid;
    EXPECT_TRUE(TryStringToGUID(parts[0], guid));
    EXPECT_EQ(parts[2].size(), 32);
    EXPECT_EQ(parts[3], QLatin1Char('\'') + parts[2] + QLatin1Char('\''));
    // The two kinds of macro draw separate GUIDs. Equal macros within one call share theirs, which
    // is why the first two parts match.
    EXPECT_NE(parts[2], GUIDToMemoryOrderHex(guid));
}

TEST(QFMacrosTest, FileMacroReadsExpandsAndFillsPlaceholders)
{
    TTestFolder folder;
    // Placeholders are numbered from 0 and filled with the arguments after the file name. P7 has
    // no argument here and becomes empty.
    const QString file = folder.Write(QStringLiteral("params.txt"), "A=%%P0%% B=%%P1%% C=%%P7%%");
    const QString withBlank = folder.Write(QStringLiteral("my file.txt"), "spaced %SPACE%!");
    // This file exists for the unquoted case: a path ending in "my file.txt" splits at the blank
    // into the file "my" and the argument "file.txt", which gives "first file.txt".
    folder.Write(QStringLiteral("my"), "first %%P0%%");
    struct TCase
    {
        QString Text;
        QString Expected;
    };
    // Arguments may be separated by blanks or commas, and the macro name must be in upper case.
    // The content read is expanded too, so "spaced %SPACE%!" ends with two blanks before the mark.
    // The last row reads one file twice with different arguments, and each result keeps its own.
    const TCase cases[] = {
        {QStringLiteral("%FILE(\"%1\" x y)%").arg(file), QStringLiteral("A=x B=y C=")},
        {QStringLiteral("%FILE(%1, x)%").arg(file), QStringLiteral("A=x B= C=")},
        {QStringLiteral("%file(\"%1\" x y)%").arg(file), QStringLiteral("%file(\"%1\" x y)%").arg(file)},
        {QStringLiteral("[%FILE(\"%1\")%]").arg(withBlank), QStringLiteral("[spaced  !]")},
        {QStringLiteral("%FILE(%1)%").arg(withBlank), QStringLiteral("first file.txt")},
        {QStringLiteral("<%FILE(%1/none.txt)%>").arg(folder.Path()), QStringLiteral("<>")},
        {QStringLiteral("<%FILE()%>"), QStringLiteral("<>")},
        {QStringLiteral("%FILE(\"%1\" x)%|%FILE(\"%1\" z)%").arg(file), QStringLiteral("A=x B= C=|A=z B= C=")},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(Expanded(c.Text), c.Expected) << c.Text.toStdString();
}

TEST(QFMacrosTest, FileMacroResolvesRelativeNames)
{
    TTestFolder folder;
    folder.Write(QStringLiteral("rel.txt"), "relative");
    const QString previous = QDir::currentPath();
    // The current directory belongs to the whole process, so it is put back below. EXPECT_EQ goes
    // on after a mismatch, so the restore still runs.
    QDir::setCurrent(folder.Path());
    EXPECT_EQ(Expanded(QStringLiteral("%FILE(rel.txt)%")), QStringLiteral("relative"));
    QDir::setCurrent(previous);

    TQFMacroExpansionEngine engine;
    auto *fileExpander = static_cast<TQFFileMacroExpander *>(engine.AddExpander(std::make_unique<TQFFileMacroExpander>()));
    // The current directory is restored by now, so the relative name can only be found through
    // this default path. The engine owns the expander, and the pointer is borrowed.
    fileExpander->SetDefaultPath(folder.Path());
    QString text = QStringLiteral("%FILE(rel.txt)%");
    engine.Expand(text);
    EXPECT_EQ(text, QStringLiteral("relative"));
}

TEST(QFMacrosTest, ReplaceParamsLeavesAnOpenPlaceholder)
{
    // P1 takes the second value, Px is not a number and becomes empty, and P0 stays because it has
    // no closing signs. The blanks around the empty one remain, hence two after "b".
    QString text = QStringLiteral("%%P1%% %%Px%% %%P0");
    ReplaceParams(text, {QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_EQ(text, QStringLiteral("b  %%P0"));
}

TEST(QFMacrosTest, ExpansionThatNeverSettlesRaises)
{
    // The value contains its own macro and adds an "x" each time, so no pass leaves the text
    // unchanged and only the limit of 100 ends it.
    TEnvironmentScope loop("LOOP", "%LOOP%x");
    EXPECT_EQ(ErrorMessageOf([] { Expanded(QStringLiteral("%LOOP%")); }),
              QStringLiteral("Macro expansion did not end after 100 passes."));
    EXPECT_THROW(Expanded(QStringLiteral("%LOOP%")), EQFError);
}

TEST(QFMacrosTest, AValueThatDoublesEveryPassStopsAtTheLengthBound)
{
    // Each round doubles the 10 characters of the macro: 20, 40 and so on. After 17 doublings
    // there would be 1310720, more than the 1048576 allowed, long before 100 passes are used up.
    TEnvironmentScope doubling("DOUBLING", "%DOUBLING%%DOUBLING%");
    EXPECT_EQ(ErrorMessageOf([] { Expanded(QStringLiteral("%DOUBLING%")); }),
              QStringLiteral("Macro %DOUBLING% expanded beyond 1048576 characters."));
}

TEST(QFMacrosTest, ANulInMacroArgumentsEndsTheSplit)
{
    // The length is passed because a C string would end at the NUL. Here the NUL comes first, so
    // the file name is empty and so is the result. In the next line only the "x" before the NUL is
    // used.
    EXPECT_EQ(Expanded(QString::fromLatin1("%FILE(\0)%", 9)), QString());
    EXPECT_EQ(Expanded(QString::fromLatin1("a%FILENAME_TO_URL(x\0y)%", 23)), QStringLiteral("afile:///x"));
}

TEST(QFMacrosTest, SelfIncludingFileRaisesTheNestingError)
{
    TTestFolder folder;
    // The path is fetched before the file is written, since the content has to name its own file.
    // Each read expands the content again inside the call before it, so the nesting limit is
    // reached.
    const QString file = folder.File(QStringLiteral("self.txt"));
    folder.Write(QStringLiteral("self.txt"), QStringLiteral("again %FILE(\"%1\")%").arg(file).toUtf8());
    EXPECT_EQ(ErrorMessageOf([&] { Expanded(QStringLiteral("%FILE(\"%1\")%").arg(file)); }),
              QStringLiteral("Macro expansion nested too deep."));
    // The depth count is back to zero: the next expansion works.
    EXPECT_EQ(Expanded(QStringLiteral("%SPACE%")), QStringLiteral(" "));
}

TEST(QFMacrosTest, TranslationStepAgreesWithThePlainForm)
{
    // The fixed seed gives the same 5000 texts in each run, of 0 to 15 characters. The small
    // alphabet makes brackets, empty keys and unclosed openings frequent.
    QRandomGenerator random(5032024);
    const char alphabet[] = "_()a ";
    // The base class without an engine does only the translation step, so nothing else can cause a
    // difference.
    TQFMacroExpander expander;
    for (int round = 0; round < 5000; ++round) {
        QString text;
        const int length = int(random.bounded(16));
        for (int i = 0; i < length; ++i)
            text += QLatin1Char(alphabet[random.bounded(5)]);
        QString expanded = text;
        expander.Expand(expanded);
        // ASSERT_EQ ends the test at the first difference and prints the input that caused it.
        ASSERT_EQ(expanded, TranslateInPlace(text)) << text.toStdString();
    }
}

TEST(QFMacroEngineTest, PassesRunUntilNothingChanges)
{
    TQFMacroExpansionEngine engine;
    auto *counter = static_cast<TCountingExpander *>(engine.AddExpander(std::make_unique<TCountingExpander>()));
    QString text = QStringLiteral("plain");
    engine.Expand(text);
    EXPECT_EQ(counter->Passes, 1);

    counter->Passes = 0;
    counter->Changes = 3;
    engine.Expand(text);
    EXPECT_EQ(text, QStringLiteral("plain!!!"));
    // Three passes change the text and a fourth finds nothing to do, which is how the engine knows
    // it has finished.
    EXPECT_EQ(counter->Passes, 4);
}

TEST(QFMacroEngineTest, PreviousEngineRunsFirstAndDisablingStopsAll)
{
    TQFMacroExpansionEngine previous;
    previous.AddExpander(std::make_unique<TQFEntityMacroExpander>());
    // This engine has no expanders of its own, so the blank in the result can only come from the
    // previous engine. That one is borrowed and must live longer.
    TQFMacroExpansionEngine engine(&previous);
    QString text = QStringLiteral("a%SPACE%b");
    engine.Expand(text);
    EXPECT_EQ(text, QStringLiteral("a b"));

    TQFMacroExpansionEngine::DisableForCurrentThread();
    // Disabling is counted, so two calls need two enables. After the first enable even the default
    // engine leaves the text alone, as the count belongs to the thread and not to one engine.
    TQFMacroExpansionEngine::DisableForCurrentThread();
    text = QStringLiteral("%SPACE%");
    engine.Expand(text);
    TQFMacroExpansionEngine::EnableForCurrentThread();
    DefaultMacroEngine()->Expand(text);
    EXPECT_EQ(text, QStringLiteral("%SPACE%"));
    TQFMacroExpansionEngine::EnableForCurrentThread();
    engine.Expand(text);
    EXPECT_EQ(text, QStringLiteral(" "));
}

TEST(QFMacroEngineTest, ExpanderOwnership)
{
    TQFMacroExpansionEngine engine;
    TQFMacroExpansionEngine other;
    TQFMacroExpander *entity = engine.AddExpander(std::make_unique<TQFEntityMacroExpander>());
    TQFMacroExpander *derived = engine.AddExpander(std::make_unique<TDerivedEntityExpander>());
    TQFMacroExpander *sys = engine.AddExpander(std::make_unique<TQFSysMacroExpander>());
    EXPECT_EQ(entity->Owner(), &engine);
    EXPECT_EQ(engine.IndexOfExpander(sys), 2);
    EXPECT_THROW(engine.AddExpander(nullptr), EAssertionFailed);
    EXPECT_THROW(engine.IndexOfExpander(nullptr), EAssertionFailed);
    EXPECT_THROW(engine.RemoveExpanders(nullptr), EAssertionFailed);
    EXPECT_THROW(AddStandardMacroExpanders(nullptr), EAssertionFailed);

    std::unique_ptr<TQFMacroExpander> removed = engine.RemoveExpander(sys);
    ASSERT_EQ(removed.get(), sys);
    // The expander is no longer in the list, so the result is null. A null argument also gives
    // null here, while the other calls above treat null as a failed assertion.
    EXPECT_EQ(engine.RemoveExpander(sys), nullptr);
    EXPECT_EQ(engine.RemoveExpander(nullptr), nullptr);
    EXPECT_EQ(removed->Owner(), &engine);
    // Removal hands the object to the caller but leaves its Owner set, and an engine refuses an
    // expander whose Owner is another engine.
    EXPECT_THROW(other.AddExpander(std::move(removed)), EAssertionFailed);

    // Takes out the derived expander along with the plain one, which the count of 0 shows. Both
    // are destroyed, so the raw pointers to them must not be followed after this.
    engine.RemoveExpanders(TQFEntityMacroExpander::StaticClass());
    EXPECT_EQ(engine.ExpanderCount(), 0);
    engine.AddExpander(std::make_unique<TQFSysMacroExpander>());
    engine.ClearExpanders();
    EXPECT_EQ(engine.ExpanderCount(), 0);
    (void)derived;
}

TEST(QFMacroEngineTest, DefaultEngineHasTheStandardExpandersInOrder)
{
    TQFMacroExpansionEngine *engine = DefaultMacroEngine();
    EXPECT_EQ(DefaultMacroEngine(), engine);
    // The order is part of the check: an expander added, removed or moved in the standard set must
    // be changed here too.
    const char *expected[] = {
        "TQFPathMacroExpander",        "TQFSysMacroExpander",  "TQFEnvironmentVariableMacroExpander",
        "TQFCmdLineParamMacroExpander", "TQFDateTimeStrMacroExpander", "TQFGUIDMacroExpander",
        "TQFEntityMacroExpander",      "TQFFileMacroExpander", "TQFFileNameToUrlMacroExpander",
    };
    // Stops the test if the counts differ, so the loop below cannot read past the end of the
    // expected names.
    ASSERT_EQ(engine->ExpanderCount(), int(std::size(expected)));
    for (int i = 0; i < engine->ExpanderCount(); ++i)
        EXPECT_EQ(engine->Expander(i)->ClassName(), QString::fromLatin1(expected[i]));
}
