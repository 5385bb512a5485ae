/*
 * Expands macros in a text in place: an engine hands the text to its previous engine, if it has
 * one, then to its own expanders in list order, and repeats this until a pass leaves the text
 * unchanged. An expander translates the "_(" markers first and then looks for its own names, so a
 * value it puts in can be picked up by a later expander or a later pass. Macro arguments and file
 * contents go through the default engine, which makes expansion recursive. Thread-local counters,
 * shared by the engines, bound the nesting, the number of expansions and the length.
 */
#include "QFMacros.h"

#include "QFUtils.h"

#include "DateText.h"
#include "FilePaths.h"
#include "SysUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

#include <unistd.h>

namespace {

QString SPassesNotSettled() { return QStringLiteral("Macro expansion did not end after 100 passes."); }
QString SNestedTooDeep() { return QStringLiteral("Macro expansion nested too deep."); }
QString SNoExpander() { return QStringLiteral("An expander must be given"); }
QString SExpanderOwned() { return QStringLiteral("The expander already belongs to an engine"); }
QString SNoExpanderClass() { return QStringLiteral("An expander class must be given"); }
QString SNoEngine() { return QStringLiteral("A macro engine must be given"); }
// %1 is the macro and %2 the bound. They are filled in after TranslateText, so a translation has
// to keep both places.
QString STooManyExpansions() { return QStringLiteral("Macro %1 was expanded more than %2 times in one expansion."); }
QString SExpansionTooLong() { return QStringLiteral("Macro %1 expanded beyond %2 characters."); }

constexpr int MaxPasses = 100;
// Deep enough for configuration values that name each other twenty and more levels down
// (each level nests one expansion); a value or file that names itself stops here.
constexpr int MaxNesting = 64;

// Above zero, engines on this thread leave texts alone. It is a count and not a flag, so an inner
// pair of Disable and Enable does not switch expansion on again for the outer one.
thread_local int DisableCount = 0;
thread_local int NestingDepth = 0;
// The expansions counted since the outermost Expand on this thread began.
thread_local int ExpansionScopeDepth = 0;
thread_local qint64 ExpansionCount = 0;

// A static inside the function is built at the first call, so the slot does not depend on the
// order in which other statics are built. Holding a pointer lets QFMacrosFinalize empty it and a
// later use fill it again.
std::unique_ptr<TQFMacroExpansionEngine> &DefaultEngineSlot()
{
    static std::unique_ptr<TQFMacroExpansionEngine> engine;
    return engine;
}

// Counts one level of nested expansion on this thread for its lifetime.
class TNestingGuard
{
public:
    TNestingGuard()
    {
        // The test comes before the count is raised: a constructor that throws runs no destructor,
        // so raising first would leave the depth one too high. The 64th level still enters, the
        // 65th raises.
        if (NestingDepth >= MaxNesting)
            throw EQFError(TranslateText(SNestedTooDeep()));
        ++NestingDepth;
    }
    ~TNestingGuard() { --NestingDepth; }
    TNestingGuard(const TNestingGuard &) = delete;
    TNestingGuard &operator=(const TNestingGuard &) = delete;
};

// One outermost expansion on this thread, for its lifetime: the expansions it nests count
// against the same bounds.
class TExpansionScope
{
public:
    TExpansionScope()
    {
        // The old depth is tested: the outermost scope sees 0 and zeroes the count, a nested one
        // sees 1 or more and goes on counting. This also drops a count left over from an expansion
        // that ended in an exception.
        if (ExpansionScopeDepth++ == 0)
            ExpansionCount = 0;
    }
    ~TExpansionScope() { --ExpansionScopeDepth; }
    TExpansionScope(const TExpansionScope &) = delete;
    TExpansionScope &operator=(const TExpansionScope &) = delete;
};

// Replaces "%Q%NAME%" by the quoted value, then "%NAME%" by the value; the value is
// computed only when the text holds the macro.
template <typename TValue>
void ReplaceMacro(QString &text, QStringView name, const TValue &value)
{
    // The closing percent sign is part of the search, so %APP_VERSION% is not found inside
    // %APP_VERSION_FULL%.
    const QString plain = QLatin1Char('%') + name.toString() + QLatin1Char('%');
    const qsizetype count = text.count(plain);
    if (count == 0)
        return;
    const QString expanded = value();
    const QString quoted = QuotedStr(expanded);
    // Checked before the text grows. The count includes the quoted uses, since "%Q%NAME%" contains
    // "%NAME%". The sum takes the longer value for each hit and does not subtract the macros
    // replaced, so it is an upper bound: 20 characters with 2 hits and values of 5 and 7
    // characters are checked as 20 + 2 * 7 = 34.
    CountMacroExpansions(plain, count, text.size() + qint64(count) * std::max(quoted.size(), expanded.size()));
    // The quoted form goes first; replacing "%NAME%" first would leave a stray "%Q" before the
    // bare value.
    ReplaceEvery(text, QStringLiteral("%Q") + plain, quoted);
    ReplaceEvery(text, plain, expanded);
}

// The base step: "_(" key ")" becomes the key's translation, except at the text's start.
// Each search goes on where a marker could first stand after the last replacement; the
// text is built as it goes, so a long text is not moved once per marker.
void TranslateMarkers(QString &text)
{
    const QString opening = QStringLiteral("_(");
    QString built;
    qsizetype from = 0;
    bool changed = false;
    for (;;) {
        const qsizetype hit = text.indexOf(opening, from);
        // A marker with nothing before it ends the whole search, not just this step.
        if (hit < 0 || built.size() + (hit - from) == 0)
            break;
        const qsizetype closing = text.indexOf(QLatin1Char(')'), hit + opening.size());
        if (closing < 0)
            break;
        // An empty "_()" has no key to translate. It is copied up to its closing bracket, and the
        // search goes on from there.
        if (closing == hit + opening.size()) {
            built += QStringView(text).mid(from, closing - from);
            from = closing;
            continue;
        }
        const QString translated = TranslateText(text.mid(hit + opening.size(), closing - hit - opening.size()));
        built += QStringView(text).mid(from, hit - from);
        const qsizetype seam = built.size();
        from = closing + 1;
        const QStringView rest = QStringView(text).mid(from);
        // A marker formed with the translation can only be met by searching it again.
        const bool opensMarker = translated.contains(opening) || (built.endsWith(u'_') && translated.startsWith(u'('))
                                 || ((translated.isEmpty() ? built.endsWith(u'_') : translated.endsWith(u'_'))
                                     && rest.startsWith(u'('));
        built += translated;
        changed = true;
        // Searches again from one character before the seam, as the "_" may be the last character
        // already built. If k translates to the empty text, "a__(k)(m)" becomes "a_(m)": the seam
        // is 2, the search restarts at 1 and meets the new marker there.
        if (opensMarker) {
            // The rest is a view into text, so toString has to copy it before text is replaced.
            text = built + rest.toString();
            from = std::max<qsizetype>(seam - 1, 0);
            built.truncate(from);
        }
    }
    if (!changed)
        return;
    // Copies what follows the last replacement, including a marker that lacks its closing bracket.
    built += QStringView(text).mid(from);
    text = built;
}

QStringList ParseMacroArguments(const QString &text)
{
    // Comma text keeps a quoted part whole: a, "b c" gives the two arguments a and b c.
    TStringList list;
    list.SetCommaText(text);
    return list.ToStringList();
}

// ---------------------------------------------------------------------------------------
// Values of the standard macros

using TMacroValue = QString (*)(const TQFMacroExpander &expander);

// Name stands without percent signs, which ReplaceMacro adds. Value is a plain function pointer,
// so a lambda in the tables may capture nothing and takes what it needs from the expander.
struct TMacroRow
{
    const char16_t *Name;
    TMacroValue Value;
};

void ReplaceRows(QString &text, const TQFMacroExpander &expander, const TMacroRow *rows, size_t count)
{
    // Rows run in table order: a value that holds the macro of a later row is expanded in this
    // same run, while one that holds an earlier row's macro waits for the engine's next pass.
    for (size_t i = 0; i < count; ++i)
        ReplaceMacro(text, QStringView(rows[i].Name), [&] { return rows[i].Value(expander); });
}

QString FolderWithDelimiter(const QString &folder)
{
    return IncludeTrailingPathDelimiter(folder);
}

constexpr TMacroRow PathRows[] = {
    {u"APP_PATH", [](const TQFMacroExpander &) { return ExtractFilePath(ProgramFileName()); }},
    {u"APP_NAME", [](const TQFMacroExpander &) { return ProgramFileName(); }},
    {u"APP_FILENAME", [](const TQFMacroExpander &) { return ExtractFileName(ProgramFileName()); }},
    {u"APP_BASENAME",
     [](const TQFMacroExpander &) { return ChangeFileExt(ExtractFileName(ProgramFileName()), QString()); }},
    {u"WIN_DIR", [](const TQFMacroExpander &) { return FolderWithDelimiter(SafeGetWindowsDirectory()); }},
    {u"SYS_DIR", [](const TQFMacroExpander &) { return FolderWithDelimiter(SafeGetSystemDirectory()); }},
};

QString SysDate(TDateTime value, const TQFMacroExpander &expander)
{
    // The expander's settings supply the pattern alone; the formatting itself uses the framework's
    // settings. SysTime divides them in the same way.
    return FormatDateTime(expander.GetFormatSettings().ShortDateFormat, value, FrameworkFormatSettings());
}

QString SysTime(TDateTime value, const TQFMacroExpander &expander)
{
    return FormatDateTime(expander.GetFormatSettings().ShortTimeFormat, value, FrameworkFormatSettings());
}

constexpr TMacroRow SysRows[] = {
    {u"DATE", [](const TQFMacroExpander &e) { return SysDate(FrameworkToday(), e); }},
    {u"YESTERDAY", [](const TQFMacroExpander &e) { return SysDate(IncDay(FrameworkToday(), -1), e); }},
    {u"TOMORROW", [](const TQFMacroExpander &e) { return SysDate(IncDay(FrameworkToday(), 1), e); }},
    {u"TIME", [](const TQFMacroExpander &e) { return SysTime(FrameworkNow(), e); }},
    {u"DATETIME",
     [](const TQFMacroExpander &e) {
         // One reading serves both halves. Two readings around midnight could join the old date
         // with the new time.
         const TDateTime now = FrameworkNow();
         return SysDate(now, e) + QLatin1Char(' ') + SysTime(now, e);
     }},
    {u"PROCESS_ID", [](const TQFMacroExpander &) { return QString::number(QCoreApplication::applicationPid()); }},
    {u"THREAD_ID", [](const TQFMacroExpander &) { return QString::number(qint64(::gettid())); }},
};

QString Stamp(const char *pattern, TDateTime value)
{
    return FormatDateTime(QString::fromLatin1(pattern), value, FrameworkFormatSettings());
}

// ISO numbering: Monday 1 to Sunday 7.
int IsoDayOfWeek(TDateTime value)
{
    // DayOfWeek counts from Sunday 1 to Saturday 7: Sunday gives (1 + 5) % 7 + 1 = 7, Monday (2 +
    // 5) % 7 + 1 = 1.
    return (DayOfWeek(value) + 5) % 7 + 1;
}

// In these patterns "mm" is the month and "nn" the minutes, so MM_DATE and MM_TIME need different
// ones. At five past nine in the morning %HHMM_TIME% gives 0905. An engine's own format settings
// have no influence here.
constexpr TMacroRow DateTimeStrRows[] = {
    {u"YYYYMMDD_DATE", [](const TQFMacroExpander &) { return Stamp("yyyymmdd", FrameworkToday()); }},
    {u"YYYYMMDD_YESTERDAY", [](const TQFMacroExpander &) { return Stamp("yyyymmdd", IncDay(FrameworkToday(), -1)); }},
    {u"YYYYMMDD_TOMORROW", [](const TQFMacroExpander &) { return Stamp("yyyymmdd", IncDay(FrameworkToday(), 1)); }},
    {u"YYMMDD_DATE", [](const TQFMacroExpander &) { return Stamp("yymmdd", FrameworkToday()); }},
    {u"YYMMDD_YESTERDAY", [](const TQFMacroExpander &) { return Stamp("yymmdd", IncDay(FrameworkToday(), -1)); }},
    {u"YYMMDD_TOMORROW", [](const TQFMacroExpander &) { return Stamp("yymmdd", IncDay(FrameworkToday(), 1)); }},
    {u"MMDD_DATE", [](const TQFMacroExpander &) { return Stamp("mmdd", FrameworkToday()); }},
    {u"DD_DATE", [](const TQFMacroExpander &) { return Stamp("dd", FrameworkToday()); }},
    {u"MM_DATE", [](const TQFMacroExpander &) { return Stamp("mm", FrameworkToday()); }},
    {u"YYYY_DATE", [](const TQFMacroExpander &) { return Stamp("yyyy", FrameworkToday()); }},
    {u"WEEKDAYNAME_SHORT", [](const TQFMacroExpander &) { return Stamp("ddd", FrameworkToday()); }},
    {u"WEEKDAYNAME_LONG", [](const TQFMacroExpander &) { return Stamp("dddd", FrameworkToday()); }},
    {u"WEEKDAYNR", [](const TQFMacroExpander &) { return QString::number(DayOfWeek(FrameworkToday())); }},
    {u"ISOWEEKDAYNR", [](const TQFMacroExpander &) { return QString::number(IsoDayOfWeek(FrameworkToday())); }},
    {u"HHMMSS_TIME", [](const TQFMacroExpander &) { return Stamp("hhnnss", FrameworkNow()); }},
    {u"HHMM_TIME", [](const TQFMacroExpander &) { return Stamp("hhnn", FrameworkNow()); }},
    {u"HH_TIME", [](const TQFMacroExpander &) { return Stamp("hh", FrameworkNow()); }},
    {u"MM_TIME", [](const TQFMacroExpander &) { return Stamp("nn", FrameworkNow()); }},
    {u"SS_TIME", [](const TQFMacroExpander &) { return Stamp("ss", FrameworkNow()); }},
};

constexpr TMacroRow EntityRows[] = {
    {u"TAB", [](const TQFMacroExpander &) { return QStringLiteral("\t"); }},
    {u"SPACE", [](const TQFMacroExpander &) { return QStringLiteral(" "); }},
};

} // namespace

// ---------------------------------------------------------------------------------------

TQFMacroExpander::TQFMacroExpander() = default;
TQFMacroExpander::~TQFMacroExpander() = default;

void CountMacroExpansions(const QString &macro, qint64 count, qint64 grownLength)
{
    // A value equal to a bound still passes: 1048576 characters are accepted, 1048577 are not. A
    // call with count 0 checks the length without using up expansions.
    if (grownLength > QFMaxExpandedLength)
        throw EQFError(TranslateText(SExpansionTooLong()).arg(macro).arg(QFMaxExpandedLength));
    ExpansionCount += count;
    if (ExpansionCount > QFMaxMacroExpansions)
        throw EQFError(TranslateText(STooManyExpansions()).arg(macro).arg(QFMaxMacroExpansions));
}

void TQFMacroExpander::Expand(QString &text)
{
    // Under an engine this joins the scope already open; a direct call opens its own.
    // DisableForCurrentThread does not stop a direct call, as the engine is what tests it.
    TExpansionScope scope;
    DoExpand(text);
    // Expanders of other units may not count what they put in.
    CountMacroExpansions(ClassName(), 0, text.size());
}

TFormatSettings TQFMacroExpander::GetFormatSettings() const
{
    return m_owner ? m_owner->GetFormatSettings() : FrameworkFormatSettings();
}

// Descendants call this before their own work, so a macro that a translation brings in can be
// expanded in the same step.
void TQFMacroExpander::DoExpand(QString &text)
{
    TranslateMarkers(text);
}

// ---------------------------------------------------------------------------------------

TQFMacroExpansionEngine::TQFMacroExpansionEngine(TQFMacroExpansionEngine *previous) : m_previous(previous) {}

// Frees the expanders but not m_previous, which is a plain pointer and has to outlive the calls to
// Expand.
TQFMacroExpansionEngine::~TQFMacroExpansionEngine() = default;

TQFMacroExpander *TQFMacroExpansionEngine::AddExpander(std::unique_ptr<TQFMacroExpander> expander)
{
    Assert(expander != nullptr, SNoExpander());
    Assert(expander->m_owner == nullptr, SExpanderOwned());
    expander->m_owner = this;
    m_expanders.push_back(std::move(expander));
    // The pointer stays good while the engine keeps the expander: a growing vector moves the
    // unique_ptrs, not the objects they own.
    return m_expanders.back().get();
}

std::unique_ptr<TQFMacroExpander> TQFMacroExpansionEngine::RemoveExpander(TQFMacroExpander *expander)
{
    // IndexOfExpander asserts on null, so null is turned into "not found" here.
    const int index = expander ? IndexOfExpander(expander) : -1;
    if (index < 0)
        return nullptr;
    // Moved out before the erase, which would otherwise destroy the expander.
    std::unique_ptr<TQFMacroExpander> removed = std::move(m_expanders[size_t(index)]);
    m_expanders.erase(m_expanders.begin() + index);
    return removed;
}

int TQFMacroExpansionEngine::IndexOfExpander(const TQFMacroExpander *expander) const
{
    Assert(expander != nullptr, SNoExpander());
    for (size_t i = 0; i < m_expanders.size(); ++i) {
        if (m_expanders[i].get() == expander)
            return int(i);
    }
    return -1;
}

void TQFMacroExpansionEngine::RemoveExpanders(TQFMacroExpanderClass expanderClass)
{
    Assert(expanderClass != nullptr, SNoExpanderClass());
    // Goes backwards, so an erase shifts only entries already tested. The condition compares
    // before it decrements, so the loop ends after index 0 although i is unsigned.
    for (size_t i = m_expanders.size(); i-- > 0;) {
        if (m_expanders[i]->InheritsFrom(expanderClass))
            m_expanders.erase(m_expanders.begin() + qsizetype(i));
    }
}

void TQFMacroExpansionEngine::ClearExpanders()
{
    m_expanders.clear();
}

void TQFMacroExpansionEngine::Expand(QString &text)
{
    // Tested before the guards and again in nested calls: while expansion is off, the text stays
    // as it is and nothing is counted.
    if (DisableCount > 0)
        return;
    TExpansionScope scope;
    // Takes one level per engine call; a previous engine, an argument or a file's content opens
    // the next. The guard gives the level back on an exception too.
    TNestingGuard nesting;
    // With the standard expanders and an environment variable holding %DATE%, pass 1 puts in
    // %DATE% after the Sys expander has had its turn, pass 2 puts in the date, and pass 3 changes
    // nothing and ends the loop.
    for (int pass = 1;; ++pass) {
        const QString before = text;
        ExpandPass(text);
        if (text == before)
            return;
        // Reached when pass 100 still changed the text. As the work is done in place, the caller
        // is left with a partly expanded text after any exception from here.
        if (pass == MaxPasses)
            throw EQFError(TranslateText(SPassesNotSettled()));
    }
}

void TQFMacroExpansionEngine::ExpandPass(QString &text)
{
    // The previous engine settles the text with passes of its own before the expanders here see
    // it.
    if (m_previous)
        m_previous->Expand(text);
    // The list must not change during this loop: adding or removing an expander from within
    // DoExpand would invalidate the iteration.
    for (const std::unique_ptr<TQFMacroExpander> &expander : m_expanders)
        expander->Expand(text);
}

void TQFMacroExpansionEngine::DisableForCurrentThread()
{
    ++DisableCount;
}

void TQFMacroExpansionEngine::EnableForCurrentThread()
{
    // Call it on the thread that called DisableForCurrentThread, once for each such call. The
    // count is not held at zero: an extra call makes it -1, and the next Disable would bring it to
    // 0, which leaves expansion on.
    --DisableCount;
}

TFormatSettings TQFMacroExpansionEngine::GetFormatSettings() const
{
    // The function is called anew for each request, so a changed setting takes effect at once. The
    // previous engine's function is not consulted.
    return OnGetFormatSettings ? OnGetFormatSettings() : FrameworkFormatSettings();
}

// ---------------------------------------------------------------------------------------

void TQFPathMacroExpander::DoExpand(QString &text)
{
    TQFMacroExpander::DoExpand(text);
    ReplaceRows(text, *this, PathRows, std::size(PathRows));
    // Leaving out the closing percent sign lets one test cover both version macros, and the
    // program's version is read only if the test succeeds.
    if (!text.contains(QStringLiteral("%APP_VERSION")))
        return;
    const TVersionInfo version = GetFileVersion(ProgramFileName());
    // Major 2, Minor 5 and Release 1 give 2.5 here and 2.5.1 for the full form.
    ReplaceMacro(text, u"APP_VERSION", [&] { return QStringLiteral("%1.%2").arg(version.Major).arg(version.Minor); });
    ReplaceMacro(text, u"APP_VERSION_FULL", [&] {
        return QStringLiteral("%1.%2.%3").arg(version.Major).arg(version.Minor).arg(version.Release);
    });
}

void TQFSysMacroExpander::DoExpand(QString &text)
{
    TQFMacroExpander::DoExpand(text);
    ReplaceRows(text, *this, SysRows, std::size(SysRows));
}

void TQFEnvironmentVariableMacroExpander::DoExpand(QString &text)
{
    TQFMacroExpander::DoExpand(text);
    // The callback hears of one variable at a time, so the running length is kept out here,
    // starting from the present text. Each call counts as one expansion, and an exception from it
    // stops the work midway.
    qint64 grownLength = text.size();
    ExpandEnvironmentMacros(text, [&grownLength](const QString &name, qsizetype added) {
        grownLength += added;
        CountMacroExpansions(QLatin1Char('%') + name + QLatin1Char('%'), 1, grownLength);
    });
}

TQFCmdLineParamMacroExpander::TQFCmdLineParamMacroExpander()
{
    LoadParams();
}

void TQFCmdLineParamMacroExpander::LoadParams()
{
    m_params.Clear();
    // Stops one short of the last argument, which can serve as a value but not as a switch. The
    // argument after a switch is its value whatever it looks like: "/a /b x" stores a=/b and then
    // b=x.
    for (int i = 1; i < ParamCount(); ++i) {
        const QString argument = ParamStr(i);
        if (argument.startsWith(u'/') || argument.startsWith(u'-'))
            m_params.Add(argument.mid(1) + QLatin1Char('=') + ParamStr(i + 1));
    }
}

void TQFCmdLineParamMacroExpander::DoExpand(QString &text)
{
    TQFMacroExpander::DoExpand(text);
    for (int i = 0; i < m_params.Count(); ++i) {
        const QString entry = m_params[i];
        // LoadParams puts an equals sign into each entry, so one is found. The first one divides:
        // the entry "x=1=2" makes %Cmd:x% stand for 1=2.
        const qsizetype equals = entry.indexOf(u'=');
        const QString name = QStringLiteral("Cmd:") + entry.left(equals);
        ReplaceMacro(text, name, [&] { return entry.mid(equals + 1); });
    }
}

void TQFDateTimeStrMacroExpander::DoExpand(QString &text)
{
    TQFMacroExpander::DoExpand(text);
    ReplaceRows(text, *this, DateTimeStrRows, std::size(DateTimeStrRows));
}

void TQFGUIDMacroExpander::DoExpand(QString &text)
{
    TQFMacroExpander::DoExpand(text);
    // Both macros end in "GUID%", so one test covers them. The values are made once per call:
    // repeated uses in a text share one GUID, while a macro that first appears in a later pass
    // gets another.
    if (!text.contains(QStringLiteral("GUID%")))
        return;
    // Both forms always get a new value, as before the compact one was asked for.
    const QString guid = CreateGuidStr();
    ReplaceMacro(text, u"GUID", [&] { return guid; });
    const QString compact = CreateCompactGuidStr();
    ReplaceMacro(text, u"COMPACT_GUID", [&] { return compact; });
}

void TQFEntityMacroExpander::DoExpand(QString &text)
{
    TQFMacroExpander::DoExpand(text);
    ReplaceRows(text, *this, EntityRows, std::size(EntityRows));
}

// ---------------------------------------------------------------------------------------

void TQFParameterizedMacroExpanderBase::DoExpand(QString &text)
{
    TQFMacroExpander::DoExpand(text);
    for (const QString &name : GetMacroNames()) {
        const QString opening = QLatin1Char('%') + name + QLatin1Char('(');
        if (!text.contains(opening))
            continue;
        qint64 grownLength = text.size();
        ReplaceDelimited(text, opening, QStringLiteral(")%"), [&](const QString &arguments) {
            // Splitting comes before expanding, so a comma inside an expanded value does not make
            // two arguments. The default engine expands them even if this expander belongs to
            // another engine.
            QStringList params = ParseMacroArguments(arguments);
            for (QString &param : params)
                DefaultMacroEngine()->Expand(param);
            QString value = ExpandMacro(name, params);
            // Adds up the values without taking off the macros they replace, which gives an upper
            // bound: a text of 1000 characters with two values of 300 is checked as 1300 and then
            // 1600.
            grownLength += value.size();
            CountMacroExpansions(opening, 1, grownLength);
            return std::optional<QString>(std::move(value));
        });
    }
}

// The answer for a name that a descendant does not handle: the macro is replaced by the empty
// text.
QString TQFParameterizedMacroExpanderBase::ExpandMacro(const QString &, const QStringList &)
{
    return QString();
}

QStringList TQFFileMacroExpander::GetMacroNames() const
{
    return {QStringLiteral("FILE")};
}

QString TQFFileMacroExpander::ExpandMacro(const QString &name, const QStringList &params)
{
    if (!SameText(name, QStringLiteral("FILE")))
        return TQFParameterizedMacroExpanderBase::ExpandMacro(name, params);
    if (params.isEmpty())
        return QString();
    QString fileName = params.first();
    // A relative name is joined to the default path, or to the folder current at the time of the
    // call if none is set. With the default path /data, a.txt becomes /data/a.txt.
    if (!IsAbsolutePath(fileName)) {
        const QString folder = m_defaultPath.isEmpty() ? QDir::currentPath() : m_defaultPath;
        fileName = IncludeTrailingPathDelimiter(folder) + fileName;
    }
    // Only a plain file: a device or a pipe would be read without end.
    const QFileInfo file(fileName);
    if (!file.isFile())
        return QString();
    // Above 4 * 1048576 = 4194304 bytes the size also exceeds the character bound, so this call
    // raises and the file is not read. A smaller file is read first and its text measured
    // afterwards.
    if (file.size() > 4 * QFMaxExpandedLength)
        CountMacroExpansions(QStringLiteral("%FILE(") + params.first() + QStringLiteral(")%"), 0, file.size());
    QString content = TextFileToString(fileName);
    // Expanded before the parameters go in, so their values are not expanded a second time here.
    // The caller's next pass still sees them.
    DefaultMacroEngine()->Expand(content);
    // The file name is dropped from the list: %FILE(a.txt, x, y)% puts x for "%%P0%%" and y for
    // "%%P1%%". With no argument after the name, this step is skipped and the markers are not
    // blanked.
    if (params.size() > 1)
        ReplaceParams(content, params.mid(1));
    return content;
}

QStringList TQFFileNameToUrlMacroExpander::GetMacroNames() const
{
    return {QStringLiteral("FILENAME_TO_URL")};
}

QString TQFFileNameToUrlMacroExpander::ExpandMacro(const QString &name, const QStringList &params)
{
    if (!SameText(name, QStringLiteral("FILENAME_TO_URL")))
        return TQFParameterizedMacroExpanderBase::ExpandMacro(name, params);
    // Arguments after the first are ignored.
    return params.isEmpty() ? QString() : FileNameToUrl(params.first());
}

void ReplaceParams(QString &text, const QStringList &params)
{
    ReplaceDelimited(text, QStringLiteral("%%P"), QStringLiteral("%%"), [&](const QString &number) {
        // Text that is not a number becomes -1 and so fails the range test like an index too high.
        // With the parameters x and y, "%%P1%%" gives y, while "%%P2%%" and "%%Pq%%" vanish.
        const int index = StrToIntDef(number, -1);
        return std::optional<QString>(index >= 0 && index < params.size() ? params.at(index) : QString());
    });
}

QString FileNameToUrl(const QString &fileName)
{
    QString path = fileName;
    return QStringLiteral("file:///") + path.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

// ---------------------------------------------------------------------------------------

TQFMacroExpansionEngine *DefaultMacroEngine()
{
    std::unique_ptr<TQFMacroExpansionEngine> &engine = DefaultEngineSlot();
    if (!engine) {
        engine = std::make_unique<TQFMacroExpansionEngine>();
        AddStandardMacroExpanders(engine.get());
    }
    return engine.get();
}

// The order decides what one pass can reach: an environment value holding %TAB% is finished in the
// same pass, since Entity comes later, but one holding %DATE% needs another. A second call on the
// same engine adds a second set.
void AddStandardMacroExpanders(TQFMacroExpansionEngine *engine)
{
    Assert(engine != nullptr, SNoEngine());
    engine->AddExpander(std::make_unique<TQFPathMacroExpander>());
    engine->AddExpander(std::make_unique<TQFSysMacroExpander>());
    engine->AddExpander(std::make_unique<TQFEnvironmentVariableMacroExpander>());
    engine->AddExpander(std::make_unique<TQFCmdLineParamMacroExpander>());
    engine->AddExpander(std::make_unique<TQFDateTimeStrMacroExpander>());
    engine->AddExpander(std::make_unique<TQFGUIDMacroExpander>());
    engine->AddExpander(std::make_unique<TQFEntityMacroExpander>());
    engine->AddExpander(std::make_unique<TQFFileMacroExpander>());
    engine->AddExpander(std::make_unique<TQFFileNameToUrlMacroExpander>());
}

void QFMacrosInitialize()
{
    // Drops an engine made earlier, so the next use builds a new one and reads the command line
    // again.
    QFMacrosFinalize();
}

void QFMacrosFinalize()
{
    // Frees the engine with its expanders, so pointers obtained from DefaultMacroEngine must not
    // be used afterwards. A later call of that function builds a new engine.
    DefaultEngineSlot().reset();
}
