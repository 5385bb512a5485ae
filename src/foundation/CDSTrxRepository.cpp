/*
 * Stores one language's source texts with their translation, use count and one-letter status, and
 * hands out one glossary per kind and language. Texts come in through AddValues, which splits them
 * into lines and passes each to AddValue; GetTranslatedValue reads them back. Before a record is
 * posted, DoBeforePost makes the status fit the translation, so the setters may leave a mismatched
 * pair for it to settle. Lookups go through the "PK" index, and the field pointers are set only
 * between DoAfterOpen and DoAfterClose.
 */
#include "CDSTrxRepository.h"

#include "Fields.h"
#include "FilePaths.h"
#include "Format.h"
#include "StringList.h"
#include "SysUtils.h"

#include <array>

namespace {

// The order must follow TReposType, because ReposTypePrefix uses the value as the index; a value
// past the end throws std::out_of_range from at().
constexpr std::array<const char16_t *, ReposTypeCount> ReposTypePrefixes{u"Forms", u"Units", u"General"};
// What the upper end of a range filter appends, so that every text beginning with the end
// value falls inside the range.
constexpr int RangeEndPadding = 79;

const QString KeyIndex = QStringLiteral("PK");

QString StatusLetter(TReposTrxStatus status)
{
    return TrxStatusLetterAt(status);
}

bool IsEditing(TDataSetState state)
{
    return state == dsEdit || state == dsInsert;
}

// A text inside a quoted filter literal: a quote stands doubled.
QString FilterLiteral(const QString &text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

// A single upper-case word: a name or an abbreviation, not a text to translate.
bool IsCapitalsName(const QString &trimmed)
{
    // A text without letters also equals its upper-case form, so "123" counts as a name just as
    // "OK" does, while "SAVE ALL" does not because of its space.
    return AnsiUpperCase(trimmed) == trimmed && !trimmed.contains(QLatin1Char(' '));
}

} // namespace

QString ReposTypePrefix(TReposType reposType)
{
    return QString::fromUtf16(ReposTypePrefixes.at(std::size_t(reposType)));
}

TCDSTrxRepository::TCDSTrxRepository(TComponent *owner)
    : TTrxClientDataSet(owner)
{
    FieldDefs().Add(QStringLiteral("OriginalValue"), ftString, OriginalValueSize, true);
    FieldDefs().Add(QStringLiteral("Translation"), ftString, OriginalValueSize, false);
    FieldDefs().Add(QStringLiteral("Count"), ftInteger, 0, false);
    FieldDefs().Add(QStringLiteral("Status"), ftString, 1, true);
    ResetFilterSpec();
}

TCDSTrxRepository::~TCDSTrxRepository() = default;

void TCDSTrxRepository::SetLanguage(TAppLanguage language)
{
    if (language == m_language)
        return;
    Close();
    m_language = language;
}

void TCDSTrxRepository::SetFileName(TReposType reposType, TAppLanguage language, const QString &path)
{
    SetLanguage(language);
    m_repositoryPath = path;
    const QString folder = path.isEmpty() ? QString() : IncludeTrailingPathDelimiter(NormalizePathSeparators(path));
    SetFileName(ResolveRepositoryPath(folder + LanguageCode(language) + QStringLiteral("/Repository/")
                                      + ReposTypePrefix(reposType) + QStringLiteral("TrxRepository.xml")));
}

void TCDSTrxRepository::OpenCDS()
{
    TTrxClientDataSet::OpenCDS();
    SetLogChanges(true);
    // The index is added only when the dataset does not have it yet. Ignoring case makes "File"
    // and "FILE" one key, so the second spelling finds the first one's record.
    if (IndexDefs().IndexOf(KeyIndex) < 0)
        AddIndex(KeyIndex, QStringLiteral("OriginalValue"), TIndexOptions(ixPrimary | ixUnique | ixCaseInsensitive));
    SetIndexName(KeyIndex);
    First();
}

bool TCDSTrxRepository::GetTranslatedValue(const QString &value, QString &translatedValue,
                                           TReposTrxStatus &translatedStatus)
{
    translatedValue.clear();
    translatedStatus = rsDaTradurre;
    // A longer text is never stored: its cut form would answer for another text.
    if (value.size() > OriginalValueSize)
        return false;
    SetIndexName(KeyIndex);
    if (!FindKey({value}))
        return false;
    const QString translation = m_trxField->AsString();
    const TReposTrxStatus status = RecordStatus();
    // A record that is still open or to be verified is reported as not found, and the outputs keep
    // the empty text and rsDaTradurre set above.
    if (translation.isEmpty() || (status != rsTradotto && status != rsAutoTradotto))
        return false;
    translatedValue = translation;
    translatedStatus = status;
    return true;
}

void TCDSTrxRepository::SetTranslatedValue(const QString &value, TReposTrxStatus status)
{
    // Only an edit begun here is posted here; a caller that was already editing keeps its edit
    // open and posts it itself. On an error Cancel drops the edit in both cases.
    const bool entered = !IsEditing(State());
    if (entered)
        Edit();
    try {
        // An empty value leaves the translation alone, except with rsDaTradurre, where it is
        // cleared: otherwise DoBeforePost would see a text and turn "!" back into "*".
        if (!value.isEmpty())
            m_trxField->SetAsString(value);
        else if (status == rsDaTradurre && !m_trxField->AsString().isEmpty())
            m_trxField->SetAsString(QString());
        m_statusField->SetAsString(StatusLetter(status));
        if (entered)
            Post();
    } catch (...) {
        Cancel();
        throw;
    }
}

TReposTrxStatus TCDSTrxRepository::RecordStatus() const
{
    return TReposTrxStatus(TrxStatusIndex(m_statusField->AsString(), ReposTrxStatusCount));
}

void TCDSTrxRepository::SetRecordStatus(TReposTrxStatus status)
{
    SetTranslatedValue(QString(), status);
}

void TCDSTrxRepository::AddValues(const QString &originals, const QString &translations, bool noCapitalsNames)
{
    TStringList originalLines;
    originalLines.SetText(originals);
    TStringList translationLines;
    translationLines.SetText(translations);
    const bool withTranslations = translationLines.Count() > 0;
    if (withTranslations && translationLines.Count() != originalLines.Count())
        return;
    // A record hidden by the filter is still the one a text belongs to.
    TFilterSuspension allRecords(this);
    for (int i = 0; i < originalLines.Count(); ++i) {
        const QString translation = withTranslations ? translationLines.Strings(i) : QString();
        AddValue(originalLines.Strings(i), withTranslations ? &translation : nullptr, noCapitalsNames);
    }
}

void TCDSTrxRepository::AddValue(const QString &value, const QString *translation, bool noCapitalsNames)
{
    // The trimmed form serves the tests only; the text is looked up and stored with its blanks.
    const QString trimmed = Trim(value);
    if (trimmed.isEmpty() || (noCapitalsNames && IsCapitalsName(trimmed)))
        return;
    // Stored cut, a longer text would answer for every text it begins with.
    if (value.size() > OriginalValueSize)
        return;
    SetIndexName(KeyIndex);
    if (FindKey({value}))
        Edit();
    else
        Append();
    try {
        m_origValueField->SetAsString(value);
        // An auto-translated record keeps its translation and status, though its count still
        // rises. In other records a missing translation leaves the old one: a "*" record holding
        // "Apri" is set to "!" here, and DoBeforePost returns it to "*".
        if (RecordStatus() != rsAutoTradotto) {
            if (translation)
                m_trxField->SetAsString(*translation);
            m_statusField->SetAsString(StatusLetter(translation ? rsTradotto : rsDaTradurre));
        }
        m_countField->SetAsInteger(m_countField->AsInteger() + 1);
        Post();
    } catch (...) {
        Cancel();
        throw;
    }
}

void TCDSTrxRepository::SetFilterSpec(const TDictFilterSpec &spec)
{
    QStringList conditions;
    if (spec.ShowUntranslated)
        conditions << QStringLiteral("Status = '!'");
    if (spec.ShowAutoTranslated)
        conditions << QStringLiteral("Status = '@'");
    if (!spec.FromValue.isEmpty())
        conditions << QStringLiteral("OriginalValue >= ") + FilterLiteral(spec.FromValue);
    // A ToValue of "Fi" gives the upper bound "Fi" followed by 79 letters z, so "File", which
    // sorts after plain "Fi", still passes.
    if (!spec.ToValue.isEmpty())
        conditions << QStringLiteral("OriginalValue <= ")
                          + FilterLiteral(spec.ToValue + QString(RangeEndPadding, QLatin1Char('z')));
    for (QString &condition : conditions)
        condition = QLatin1Char('(') + condition + QLatin1Char(')');
    const QString text = conditions.join(QStringLiteral(" and "));
    if (text == Filter())
        return;
    m_filterSpec = spec;
    SetFilterText(text);
    SetFiltered(!text.isEmpty());
}

void TCDSTrxRepository::ResetFilterSpec()
{
    m_filterSpec = TDictFilterSpec();
    SetFilterText(QString());
    SetFiltered(false);
}

void TCDSTrxRepository::CountStatistics()
{
    MsgTranslated = MsgAutoTranslated = 0;
    TotMessages = WalkAllRecords([this] {
        const TReposTrxStatus status = RecordStatus();
        if (status == rsTradotto)
            ++MsgTranslated;
        else if (status == rsAutoTradotto)
            ++MsgAutoTranslated;
    });
}

double TCDSTrxRepository::PercTranslated() const
{
    // Auto-translated records do not count here: 30 translated out of 120 give 25.0. After a count
    // the zero test also covers an empty glossary, whose total would be a zero divisor.
    return MsgTranslated == 0 ? 0.0 : MsgTranslated * 100.0 / TotMessages;
}

void TCDSTrxRepository::DoAfterOpen()
{
    m_origValueField = FieldByName(QStringLiteral("OriginalValue"));
    m_trxField = FieldByName(QStringLiteral("Translation"));
    m_countField = FieldByName(QStringLiteral("Count"));
    m_statusField = FieldByName(QStringLiteral("Status"));
    TTrxClientDataSet::DoAfterOpen();
}

void TCDSTrxRepository::DoAfterClose()
{
    m_origValueField = m_trxField = m_countField = m_statusField = nullptr;
    TTrxClientDataSet::DoAfterClose();
}

void TCDSTrxRepository::DoBeforePost()
{
    TTrxClientDataSet::DoBeforePost();
    // A translation "Ciao" posted with "!" is stored as "*", and an empty translation is stored as
    // "!" whatever status was asked for. A filled record marked "?" or "@" keeps its letter.
    const bool untranslated = m_trxField->AsString().isEmpty();
    if (RecordStatus() == rsDaTradurre && !untranslated)
        m_statusField->SetAsString(StatusLetter(rsTradotto));
    else if (untranslated)
        m_statusField->SetAsString(StatusLetter(rsDaTradurre));
}

void TCDSTrxRepository::ReadStatisticsHook(const QString &text)
{
    const QHash<QString, QString> values = StatisticsValues(text);
    TotMessages = StatisticsCount(values, QStringLiteral("#"));
    MsgTranslated = StatisticsCount(values, QStringLiteral("*"));
    MsgAutoTranslated = StatisticsCount(values, QStringLiteral("@"));
    // The language named in the file's statistics replaces the one set before, and a change closes
    // the dataset through SetLanguage.
    SetLanguage(LanguageFromCode(values.value(QStringLiteral("Lang:"))));
}

void TCDSTrxRepository::WriteStatisticsHook(QString &text)
{
    // The recount comes first so that the comment matches the records being written. The keys must
    // stay the ones ReadStatisticsHook looks up.
    CountStatistics();
    PutStatisticsComment(text, Format(QStringLiteral("#=%d\r\n*=%d\r\n@=%d\r\nLang:=%s\r\n"),
                                      {TotMessages, MsgTranslated, MsgAutoTranslated, LanguageCode(m_language)}));
}

TCDSTrxRepository *GetTrxRepository(TReposType reposType, TAppLanguage language, const QString &path)
{
    // The base language has no glossary, and without a repository there is none to open.
    if (language == BaseLanguage() || path.isEmpty())
        return nullptr;
    if (auto *glossary = qobject_cast<TCDSTrxRepository *>(GlossarySlot(reposType, language)))
        return glossary;
    auto glossary = std::make_unique<TCDSTrxRepository>();
    glossary->SetFileName(reposType, language, path);
    // The glossary goes into its slot only once it is open: if opening throws, the unique_ptr
    // frees it and the next call tries again.
    glossary->OpenCDS();
    TCDSTrxRepository *opened = glossary.get();
    SetGlossarySlot(reposType, language, std::move(glossary));
    return opened;
}

void FreeTrxRepositories()
{
    for (int reposType = 0; reposType < ReposTypeCount; ++reposType) {
        for (int language = 0; language < AppLanguageCount; ++language) {
            // Emptying a slot frees its glossary, so a pointer obtained earlier from
            // GetTrxRepository must not be used afterwards.
            if (GlossarySlot(TReposType(reposType), TAppLanguage(language)))
                SetGlossarySlot(TReposType(reposType), TAppLanguage(language), nullptr);
        }
    }
}
