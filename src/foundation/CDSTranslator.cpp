/*
 * Keeps a table of translations in a dataset file, one record for each pair of component and
 * property, with source text, translation and status letter. Opening binds the fields and installs
 * a rule that derives the status from a changed translation; posting refreshes the short columns.
 * An update run marks all records deleted, clears the mark on those found or appended again, and
 * drops the rest on saving. Other walks exchange texts with a glossary, and the save hooks carry
 * the statistics in the file's text.
 */
#include "CDSTranslator.h"

#include "CDSTrxRepository.h"
#include "Fields.h"
#include "Format.h"
#include "StringList.h"
#include "SysUtils.h"
#include "TrxMemoField.h"

#include <QScopeGuard>

#include <array>
#include <utility>

namespace {

// Equals the size of OriginalStr and TranslationStr in the field table below; change them
// together.
constexpr int ShortColumnLength = 30;

const QString MessageType = QStringLiteral("M");
// All messages share this component name, so the message id, stored as the property name, is what
// tells them apart in the key.
const QString MessageComponent = QStringLiteral("Message");
const QString WindowType = QStringLiteral("F");
const QString LineBreak = QStringLiteral("\r\n");

// One column definition. Size is the length of a string column; memo and boolean columns give 0.
struct TTranslatorField
{
    const char *Name;
    TFieldType Type;
    int Size;
    bool Required;
};

// BindFields looks the columns up by these names, so a rename must be made in both places.
// Translation is not required, because a new record may still be untranslated.
constexpr TTranslatorField TranslatorFields[] = {
    {"Type", ftString, 2, true},
    {"ComponentName", ftString, 100, true},
    {"PropertyName", ftString, 100, true},
    {"OriginalValue", ftMemo, 0, true},
    {"Translation", ftMemo, 0, false},
    {"Status", ftString, 1, true},
    {"Deleted", ftBoolean, 0, true},
    {"ClassName", ftString, 50, false},
    {"OriginalStr", ftString, 30, false},
    {"TranslationStr", ftString, 30, false},
};

// The short column of a text: its first 30 characters, trimmed.
QString ShortText(const TField *field)
{
    // The cut comes before the trim, so leading blanks use up the 30 characters: a long text that
    // starts with 5 spaces yields at most 25.
    return Trim(field->AsString().left(ShortColumnLength));
}

bool IsEditing(TDataSetState state)
{
    return state == dsEdit || state == dsInsert;
}

// Keeps a walk over a dataset's records out of sight: the controls wait, and the cursor
// comes back to the record where it was, also when the walk raises.
class TCursorKeeper
{
public:
    // The bookmark is taken before the controls are disabled: if taking it raises, no destructor
    // runs, and none is needed.
    explicit TCursorKeeper(TDataSet &dataSet)
        : m_dataSet(dataSet), m_bookmark(dataSet.GetBookmark())
    {
        m_dataSet.DisableControls();
    }
    ~TCursorKeeper()
    {
        // An exception leaving a destructor would end the program. Catching it here also lets
        // EnableControls run when the cursor cannot go back.
        try {
            if (m_dataSet.Active() && m_dataSet.BookmarkValid(m_bookmark))
                m_dataSet.GotoBookmark(m_bookmark);
        } catch (const Exception &) {
            // The record went away meanwhile: the cursor stays where the walk left it.
        }
        m_dataSet.EnableControls();
    }
    // A copy would enable the controls a second time for a single DisableControls.
    TCursorKeeper(const TCursorKeeper &) = delete;
    TCursorKeeper &operator=(const TCursorKeeper &) = delete;

private:
    TDataSet &m_dataSet;
    TBookmark m_bookmark;
};

// The fill of a source text from a glossary: the whole text's translation, or for a text of
// several lines each line's translation or the line itself, every line ending in CR LF.
// Nothing when the glossary knows neither the text nor any of its lines.
bool GlossaryFill(TCDSTrxRepository &glossary, const QString &source, QString &fill)
{
    TReposTrxStatus status;
    // Only CR LF makes a text one of several lines; a text with a bare line feed is looked up
    // whole.
    if (!source.contains(LineBreak))
        return glossary.GetTranslatedValue(source, fill, status);
    TStringList lines;
    lines.SetText(source);
    fill.clear();
    bool known = false;
    for (int i = 0; i < lines.Count(); ++i) {
        QString translation;
        const bool found = glossary.GetTranslatedValue(lines[i], translation, status);
        known = known || found;
        // With "Yes" known as "Oui" and "Foo" unknown, "Yes" CR LF "Foo" becomes "Oui" CR LF "Foo"
        // CR LF. The last line gets its CR LF even when the source has none.
        fill += (found ? translation : lines[i]) + LineBreak;
    }
    // On false the fill holds just the source lines again, so the caller must not store it.
    return known;
}

} // namespace

QString TrxStatusLetter(TAppTrxStatus status)
{
    return TrxStatusLetterAt(status);
}

TCDSTranslator::TCDSTranslator(TComponent *owner)
    : TTrxClientDataSet(owner)
{
    for (const TTranslatorField &field : TranslatorFields)
        FieldDefs().Add(QLatin1String(field.Name), field.Type, field.Size, field.Required);
}

TCDSTranslator *TCDSTranslator::CreateCDSTranslator(TComponent *owner, const QString &fileName, TAppLanguage language)
{
    auto *translator = new TCDSTranslator(owner);
    // The repository methods compare this language with the base language and choose the glossary
    // by it.
    translator->m_translateLang = language;
    translator->SetFileName(fileName);
    return translator;
}

TCDSTranslator::~TCDSTranslator() = default;

void TCDSTranslator::OpenCDS()
{
    TTrxClientDataSet::OpenCDS();
    // The index is added only when its definition is missing. Being unique, it admits one record
    // for each component and property, and its field order is the one FindTranslation passes to
    // FindKey.
    if (IndexDefs().IndexOf(QStringLiteral("PK")) < 0)
        AddIndex(QStringLiteral("PK"), QStringLiteral("ComponentName;PropertyName"), TIndexOptions(ixPrimary | ixUnique));
    SetIndexName(QStringLiteral("PK"));
    First();
}

void TCDSTranslator::SaveReformatXMLUTF8(bool force)
{
    if (Active()) {
        // Without this, a status filter would hide records from both walks below, and marked ones
        // would stay in the file.
        TFilterSuspension allRecords(this);
        DisableControls();
        try {
            First();
            while (!Eof()) {
                UpdateShortColumns();
                Next();
            }
            if (UpdateMode()) {
                First();
                while (!Eof()) {
                    // Delete already brings the next record under the cursor; calling Next as well
                    // would skip the second of two marked neighbours.
                    if (m_deletedField->AsBoolean())
                        Delete();
                    else
                        Next();
                }
            }
        } catch (...) {
            EnableControls();
            throw;
        }
        EnableControls();
    }
    // The base class's save is called for a closed dataset too; only the walks need an open one.
    TTrxClientDataSet::SaveReformatXMLUTF8(force);
}

TAppTrxStatus TCDSTranslator::RecordStatus() const
{
    // The letter's index is cast to the enum, so the order of the letters must match the order of
    // the enum values.
    return TAppTrxStatus(TrxStatusIndex(m_statusField->AsString(), AppTrxStatusCount));
}

void TCDSTranslator::SetRecordStatus(TAppTrxStatus status)
{
    SetRecordValues(status, std::nullopt, std::nullopt);
}

void TCDSTranslator::SetRecordValues(TAppTrxStatus status, const std::optional<QString> &newSource,
                                     const std::optional<QString> &newTranslation)
{
    // A record the caller is already editing is not posted here; the caller has to do that.
    const bool entered = !IsEditing(State());
    if (entered)
        Edit();
    try {
        if (newSource)
            m_origValueField->SetAsString(*newSource);
        // A given translation is taken as it is. Without one, tsTradotto copies the source into an
        // empty translation, so "OK" is translated as "OK", and tsDaTradurre empties the
        // translation. Other statuses leave it alone.
        if (newTranslation) {
            m_trxField->SetAsString(*newTranslation);
        } else if (status == tsTradotto && m_trxField->AsString().isEmpty()) {
            m_trxField->SetAsString(m_origValueField->AsString());
        } else if (status == tsDaTradurre && !m_trxField->AsString().isEmpty()) {
            m_trxField->SetAsString(QString());
        }
        // After the change rule of the translation, so that this letter wins.
        m_statusField->SetAsString(TrxStatusLetter(status));
        if (entered)
            Post();
    } catch (...) {
        // This also drops changes the caller had pending when it was already editing the record.
        Cancel();
        throw;
    }
}

bool TCDSTranslator::FindTranslation(const QString &componentName, const QString &propertyName, QString &translation)
{
    SetIndexName(QStringLiteral("PK"));
    const bool found = FindKey({componentName, propertyName});
    // True with an empty text means that the record exists but has no translation yet. The cursor
    // stays on the found record, which FindMessage goes on to change.
    translation = found ? TrimRight(m_trxField->AsString()) : QString();
    return found;
}

bool TCDSTranslator::FindMessage(const QString &idMessage, const QString &originalMessage,
                                 const QString &defaultTranslation, QString &translation)
{
    translation.clear();
    const bool found = FindTranslation(MessageComponent, idMessage, translation);
    // Outside update mode the search is a plain read.
    if (!found || !UpdateMode())
        return found;
    // Takes back the mark set by MarkAllDeleted, so that saving keeps this message.
    SetDeletedState(false, std::nullopt);
    // A default replaces an empty or an automatic translation, never one with another status.
    if (!defaultTranslation.isEmpty() && (translation.isEmpty() || RecordStatus() == tsAutoTradotto)) {
        SetRecordValues(tsAutoTradotto, std::nullopt, defaultTranslation);
        translation = defaultTranslation;
    }
    // Comes last, so a changed source ends as tsDaVerificare even when a default was just filled
    // in. The translation is kept for checking.
    if (m_origValueField->AsString() != originalMessage)
        SetRecordValues(tsDaVerificare, originalMessage, std::nullopt);
    return found;
}

void TCDSTranslator::AppendMessage(const QString &idMessage, const QString &originalMessage,
                                   const QString &defaultTranslation)
{
    // A default translation counts as automatic; without one the message waits to be translated.
    AppendTranslationRecord(MessageType, MessageComponent, idMessage, originalMessage, defaultTranslation,
                            defaultTranslation.isEmpty() ? tsDaTradurre : tsAutoTradotto, QString());
}

void TCDSTranslator::AppendProperty(const QString &componentName, const QString &propertyName,
                                    const QString &originalValue, const QString &className)
{
    AppendTranslationRecord(WindowType, componentName, propertyName, originalValue, QString(), tsDaTradurre,
                            className);
}

void TCDSTranslator::AppendTranslationRecord(const QString &type, const QString &componentName,
                                             const QString &propertyName, const QString &originalValue,
                                             const QString &translation, TAppTrxStatus status,
                                             const QString &className)
{
    Append();
    try {
        m_typeField->SetAsString(type);
        m_compNameField->SetAsString(componentName);
        m_propNameField->SetAsString(propertyName);
        m_origValueField->SetAsString(originalValue);
        m_trxField->SetAsString(translation);
        // Must follow the translation, whose change rule writes a letter of its own: a default
        // text would otherwise be left as tsTradotto instead of tsAutoTradotto.
        m_statusField->SetAsString(TrxStatusLetter(status));
        m_deletedField->SetAsBoolean(false);
        if (!className.isEmpty())
            m_classNameField->SetAsString(className);
        Post();
    } catch (...) {
        // A refused Post, for instance for a key already present, must not leave the half-filled
        // record in insert state.
        Cancel();
        throw;
    }
}

void TCDSTranslator::MarkAllDeleted()
{
    First();
    if (!UpdateMode())
        return;
    while (!Eof()) {
        // The mark is not part of the key, so posting it does not move the record and Next goes on
        // from the same place.
        SetDeletedState(true, std::nullopt);
        Next();
    }
}

void TCDSTranslator::SetDeletedState(bool deleted, const std::optional<QString> &className)
{
    // An absent class name means that the stored one is kept, unlike an empty string, which clears
    // it.
    const bool classChanged = className && *className != m_classNameField->AsString();
    // A record that already has the wanted values is neither edited nor posted.
    if (!classChanged && m_deletedField->AsBoolean() == deleted)
        return;
    Edit();
    try {
        if (className)
            m_classNameField->SetAsString(*className);
        m_deletedField->SetAsBoolean(deleted);
        Post();
    } catch (...) {
        Cancel();
        throw;
    }
}

void TCDSTranslator::SetActiveFilter(TTrxStatusSet filter)
{
    if (filter == m_activeFilter)
        return;
    // An empty set shows all records, not none.
    if (filter.IsEmpty()) {
        SetFiltered(false);
    } else {
        QStringList conditions;
        for (int i = 0; i < AppTrxStatusCount; ++i) {
            // A set of tsTradotto and tsAutoTradotto gives Status='*' and Status='@' joined by
            // "or".
            if (filter.Contains(TAppTrxStatus(i)))
                conditions << QStringLiteral("Status='") + TrxStatusLetter(TAppTrxStatus(i)) + QLatin1Char('\'');
        }
        SetFilterText(conditions.join(QStringLiteral(" or ")));
        SetFiltered(true);
    }
    // Remembered only after the filter has been applied; if that raises, the same call made again
    // is not skipped as unchanged.
    m_activeFilter = filter;
}

void TCDSTranslator::IgnoreAllUntranslated(bool saveData)
{
    ReplaceStatus(tsDaTradurre, tsDaIgnorare, saveData);
}

void TCDSTranslator::UntranslateAllIgnored(bool saveData)
{
    // Going back to tsDaTradurre also empties the translation of each record changed, as
    // SetRecordValues does for that status.
    ReplaceStatus(tsDaIgnorare, tsDaTradurre, saveData);
}

void TCDSTranslator::ReplaceStatus(TAppTrxStatus from, TAppTrxStatus to, bool saveData)
{
    TCursorKeeper keeper(*this);
    // The changes are kept out of the dataset's change log. The guard switches logging on again
    // when the method ends, also after an exception, so the save below still runs with it off.
    SetLogChanges(false);
    const auto logAgain = qScopeGuard([this] { SetLogChanges(true); });
    for (First(); !Eof(); Next()) {
        if (RecordStatus() == from)
            SetRecordStatus(to);
    }
    if (saveData)
        SaveReformatXMLUTF8(true);
}

void TCDSTranslator::GetStringsFromRepository(TReposType reposType)
{
    // No glossary exists in the language the texts are written in.
    if (m_translateLang == BaseLanguage())
        return;
    LoadStringsFromRepository(GetTrxRepository(reposType, m_translateLang, RepositoryPath()));
}

void TCDSTranslator::LoadStringsFromRepository(TCDSTrxRepository *trxRepository)
{
    if (!trxRepository || !Active())
        return;
    TCursorKeeper keeper(*this);
    // The status of a fill is "@", not the "*" that the change rule would give.
    auto changeRule = std::exchange(m_trxField->OnChange, {});
    // DoAfterClose sets the field pointer to null, so the rule is given back only while the field
    // is bound.
    const auto ruleAgain = qScopeGuard([&] {
        if (m_trxField)
            m_trxField->OnChange = std::move(changeRule);
    });
    for (First(); !Eof(); Next()) {
        const TAppTrxStatus status = RecordStatus();
        // Texts translated by hand and texts to ignore are left alone; an automatic translation
        // may be replaced by a newer glossary entry.
        if (status != tsDaTradurre && status != tsDaVerificare && status != tsAutoTradotto)
            continue;
        QString fill;
        if (GlossaryFill(*trxRepository, m_origValueField->AsString(), fill))
            SetRecordValues(tsAutoTradotto, std::nullopt, fill);
    }
}

void TCDSTranslator::PutStringsIntoRepository(TReposType reposType, bool all, bool noCapitalsNames, bool saveData)
{
    if (m_translateLang == BaseLanguage())
        return;
    SaveStringsIntoRepository(GetTrxRepository(reposType, m_translateLang, RepositoryPath()), all, noCapitalsNames,
                              saveData);
}

void TCDSTranslator::SaveStringsIntoRepository(TCDSTrxRepository *trxRepository, bool all, bool noCapitalsNames,
                                               bool saveData)
{
    if (!trxRepository || !Active())
        return;
    TCursorKeeper keeper(*this);
    trxRepository->SetLogChanges(false);
    const auto logAgain = qScopeGuard([trxRepository] { trxRepository->SetLogChanges(true); });
    for (First(); !Eof(); Next()) {
        const TAppTrxStatus status = RecordStatus();
        const QString translation = m_trxField->AsString();
        // With all set, every record except the ignored ones goes in, even with an empty
        // translation. Otherwise only non-empty translations with status tsTradotto do, so
        // automatic fills do not flow back into the glossary.
        const bool put = all ? status != tsDaIgnorare : status == tsTradotto && !translation.isEmpty();
        if (put)
            trxRepository->AddValues(m_origValueField->AsString(), translation, noCapitalsNames);
    }
    // Saves the glossary's file; this dataset is only read.
    if (saveData)
        trxRepository->SaveReformatXMLUTF8(true);
}

void TCDSTranslator::CountStatistics()
{
    MsgTranslated = MsgAutoTranslated = MsgToVerify = MsgToIgnore = 0;
    // The total is the count returned by the walk. Untranslated records have no counter of their
    // own and show only as the difference between the total and the four others.
    TotMessages = WalkAllRecords([this] {
        switch (RecordStatus()) {
        case tsDaVerificare:
            ++MsgToVerify;
            break;
        case tsTradotto:
            ++MsgTranslated;
            break;
        case tsAutoTradotto:
            ++MsgAutoTranslated;
            break;
        case tsDaIgnorare:
            ++MsgToIgnore;
            break;
        default:
            break;
        }
    });
}

double TCDSTranslator::PercTranslated() const
{
    // With 3 of 12 messages translated this gives 25.0. The test for zero also covers an empty
    // table, where the division would be 0 by 0.
    return TotMsgTranslated() == 0 ? 0.0 : TotMsgTranslated() * 100.0 / TotMessages;
}

// Here no object is read: the text is emptied and the answer is false for any property.
// SetPropertyText likewise changes nothing.
bool TCDSTranslator::GetPropertyText(QObject *, const QString &, QString &text)
{
    text.clear();
    return false;
}

void TCDSTranslator::SetPropertyText(QObject *, const QString &, const QString &)
{
}

TFieldClass TCDSTranslator::GetFieldClass(TFieldType fieldType) const
{
    // OriginalValue and Translation are memos and so become TTrxMemoField objects; the other
    // columns get the base class's field types.
    if (fieldType == ftMemo || fieldType == ftFmtMemo || fieldType == ftWideMemo)
        return &TTrxMemoField::staticMetaObject;
    return TTrxClientDataSet::GetFieldClass(fieldType);
}

void TCDSTranslator::DoAfterOpen()
{
    // Bound before the base class's part, so that code it calls can already use the fields.
    BindFields();
    TTrxClientDataSet::DoAfterOpen();
}

void TCDSTranslator::DoAfterClose()
{
    // The pointers must not outlive the fields of the open dataset; the guard in
    // LoadStringsFromRepository relies on this null.
    m_trxField = m_origValueField = m_typeField = m_statusField = m_compNameField = m_propNameField = nullptr;
    m_classNameField = m_origStrField = m_trxStrField = m_deletedField = nullptr;
    TTrxClientDataSet::DoAfterClose();
}

void TCDSTranslator::BindFields()
{
    m_trxField = FieldByName(QStringLiteral("Translation"));
    m_origValueField = FieldByName(QStringLiteral("OriginalValue"));
    m_typeField = FieldByName(QStringLiteral("Type"));
    m_statusField = FieldByName(QStringLiteral("Status"));
    m_compNameField = FieldByName(QStringLiteral("ComponentName"));
    m_propNameField = FieldByName(QStringLiteral("PropertyName"));
    m_classNameField = FieldByName(QStringLiteral("ClassName"));
    m_origStrField = FieldByName(QStringLiteral("OriginalStr"));
    m_trxStrField = FieldByName(QStringLiteral("TranslationStr"));
    m_deletedField = FieldByName(QStringLiteral("Deleted"));
    for (TField *hidden : {m_origStrField, m_trxStrField, m_statusField, m_typeField})
        hidden->SetVisible(false);
    // Runs for assignments made by code as well as by the user. Methods that want another status
    // therefore write the letter after the translation or take this rule off for a while.
    m_trxField->OnChange = [this](TField *) {
        m_statusField->SetAsString(TrxStatusLetter(m_trxField->AsString().isEmpty() ? tsDaTradurre : tsTradotto));
    };
}

void TCDSTranslator::DoBeforePost()
{
    TTrxClientDataSet::DoBeforePost();
    UpdateShortColumns();
}

void TCDSTranslator::UpdateShortColumns()
{
    const QString original = ShortText(m_origValueField);
    const QString translation = ShortText(m_trxField);
    // Equal values return before Edit, so a walk over an up-to-date table changes no record.
    if (m_origStrField->AsString() == original && m_trxStrField->AsString() == translation)
        return;
    // Called from DoBeforePost, the record is already being edited and only the fields are set. In
    // the saving walk this method edits and posts itself; that Post calls it again, finds equal
    // values and ends there.
    const bool entered = !IsEditing(State());
    if (entered)
        Edit();
    m_origStrField->SetAsString(original);
    m_trxStrField->SetAsString(translation);
    if (entered)
        Post();
}

void TCDSTranslator::ReadStatisticsHook(const QString &text)
{
    // Takes the counts from the statistics in the text, without walking the records. The five keys
    // must stay the same as those WriteStatisticsHook writes.
    const QHash<QString, QString> values = StatisticsValues(text);
    TotMessages = StatisticsCount(values, QStringLiteral("#"));
    MsgTranslated = StatisticsCount(values, QStringLiteral("*"));
    MsgAutoTranslated = StatisticsCount(values, QStringLiteral("@"));
    MsgToVerify = StatisticsCount(values, QStringLiteral("?"));
    MsgToIgnore = StatisticsCount(values, QStringLiteral("0"));
}

void TCDSTranslator::WriteStatisticsHook(QString &text)
{
    // Counted afresh, so that the written figures match the records being saved.
    CountStatistics();
    const QString statistics = Format(QStringLiteral("#=%d\r\n*=%d\r\n@=%d\r\n?=%d\r\n0=%d\r\n"),
                                      {TotMessages, MsgTranslated, MsgAutoTranslated, MsgToVerify, MsgToIgnore});
    PutStatisticsComment(text, statistics);
}
