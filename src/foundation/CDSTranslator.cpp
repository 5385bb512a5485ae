#include "CDSTranslator.h"

#include "Fields.h"
#include "Format.h"
#include "SysUtils.h"
#include "TrxMemoField.h"

#include <array>

namespace {

constexpr std::array<char16_t, AppTrxStatusCount> StatusLetters{u'!', u'?', u'*', u'@', u'0'};
constexpr int ShortColumnLength = 30;

const QString MessageType = QStringLiteral("M");
const QString MessageComponent = QStringLiteral("Message");

struct TTranslatorField
{
    const char *Name;
    TFieldType Type;
    int Size;
    bool Required;
};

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
    return Trim(field->AsString().left(ShortColumnLength));
}

bool IsEditing(TDataSetState state)
{
    return state == dsEdit || state == dsInsert;
}

} // namespace

QString TrxStatusLetter(TAppTrxStatus status)
{
    return QString(QChar(StatusLetters.at(std::size_t(status))));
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
    translator->m_translateLang = language;
    translator->SetFileName(fileName);
    return translator;
}

TCDSTranslator::~TCDSTranslator() = default;

void TCDSTranslator::OpenCDS()
{
    TTrxClientDataSet::OpenCDS();
    if (IndexDefs().IndexOf(QStringLiteral("PK")) < 0)
        AddIndex(QStringLiteral("PK"), QStringLiteral("ComponentName;PropertyName"), TIndexOptions(ixPrimary | ixUnique));
    SetIndexName(QStringLiteral("PK"));
    First();
}

void TCDSTranslator::SaveReformatXMLUTF8(bool force)
{
    if (Active()) {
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
    TTrxClientDataSet::SaveReformatXMLUTF8(force);
}

TAppTrxStatus TCDSTranslator::RecordStatus() const
{
    const QString letter = m_statusField->AsString();
    for (int i = 0; i < AppTrxStatusCount; ++i) {
        if (letter.size() == 1 && letter.at(0) == QChar(StatusLetters[std::size_t(i)]))
            return TAppTrxStatus(i);
    }
    return TAppTrxStatus(AppTrxStatusCount);
}

void TCDSTranslator::SetRecordStatus(TAppTrxStatus status)
{
    SetRecordValues(status, std::nullopt, std::nullopt);
}

void TCDSTranslator::SetRecordValues(TAppTrxStatus status, const std::optional<QString> &newSource,
                                     const std::optional<QString> &newTranslation)
{
    const bool entered = !IsEditing(State());
    if (entered)
        Edit();
    try {
        if (newSource)
            m_origValueField->SetAsString(*newSource);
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
        Cancel();
        throw;
    }
}

bool TCDSTranslator::FindTranslation(const QString &componentName, const QString &propertyName, QString &translation)
{
    SetIndexName(QStringLiteral("PK"));
    const bool found = FindKey({componentName, propertyName});
    translation = found ? TrimRight(m_trxField->AsString()) : QString();
    return found;
}

bool TCDSTranslator::FindMessage(const QString &idMessage, const QString &originalMessage,
                                 const QString &defaultTranslation, QString &translation)
{
    translation.clear();
    const bool found = FindTranslation(MessageComponent, idMessage, translation);
    if (!found || !UpdateMode())
        return found;
    SetDeletedState(false, std::nullopt);
    if (!defaultTranslation.isEmpty() && (translation.isEmpty() || RecordStatus() == tsAutoTradotto)) {
        SetRecordValues(tsAutoTradotto, std::nullopt, defaultTranslation);
        translation = defaultTranslation;
    }
    if (m_origValueField->AsString() != originalMessage)
        SetRecordValues(tsDaVerificare, originalMessage, std::nullopt);
    return found;
}

void TCDSTranslator::AppendMessage(const QString &idMessage, const QString &originalMessage,
                                   const QString &defaultTranslation)
{
    Append();
    try {
        m_typeField->SetAsString(MessageType);
        m_compNameField->SetAsString(MessageComponent);
        m_propNameField->SetAsString(idMessage);
        m_origValueField->SetAsString(originalMessage);
        m_trxField->SetAsString(defaultTranslation);
        m_statusField->SetAsString(TrxStatusLetter(defaultTranslation.isEmpty() ? tsDaTradurre : tsAutoTradotto));
        m_deletedField->SetAsBoolean(false);
        Post();
    } catch (...) {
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
        SetDeletedState(true, std::nullopt);
        Next();
    }
}

void TCDSTranslator::SetDeletedState(bool deleted, const std::optional<QString> &className)
{
    const bool classChanged = className && *className != m_classNameField->AsString();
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
    if (filter.IsEmpty()) {
        SetFiltered(false);
    } else {
        QStringList conditions;
        for (int i = 0; i < AppTrxStatusCount; ++i) {
            if (filter.Contains(TAppTrxStatus(i)))
                conditions << QStringLiteral("Status='") + TrxStatusLetter(TAppTrxStatus(i)) + QLatin1Char('\'');
        }
        SetFilterText(conditions.join(QStringLiteral(" or ")));
        SetFiltered(true);
    }
    m_activeFilter = filter;
}

void TCDSTranslator::IgnoreAllUntranslated(bool saveData)
{
    ReplaceStatus(tsDaTradurre, tsDaIgnorare, saveData);
}

void TCDSTranslator::UntranslateAllIgnored(bool saveData)
{
    ReplaceStatus(tsDaIgnorare, tsDaTradurre, saveData);
}

void TCDSTranslator::ReplaceStatus(TAppTrxStatus from, TAppTrxStatus to, bool saveData)
{
    const TBookmark bookmark = GetBookmark();
    DisableControls();
    SetLogChanges(false);
    const auto restore = [&] {
        SetLogChanges(true);
        if (BookmarkValid(bookmark))
            GotoBookmark(bookmark);
        EnableControls();
    };
    try {
        First();
        while (!Eof()) {
            if (RecordStatus() == from)
                SetRecordStatus(to);
            Next();
        }
        if (saveData)
            SaveReformatXMLUTF8(true);
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void TCDSTranslator::ReadStatistics()
{
    if (!Active())
        LoadStatistics();
}

void TCDSTranslator::CountStatistics()
{
    TFilterSuspension allRecords(this);
    TotMessages = RecordCount();
    MsgTranslated = MsgAutoTranslated = MsgToVerify = MsgToIgnore = 0;
    DisableControls();
    First();
    while (!Eof()) {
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
        Next();
    }
    First();
    EnableControls();
}

double TCDSTranslator::PercTranslated() const
{
    return TotMsgTranslated() == 0 ? 0.0 : TotMsgTranslated() * 100.0 / TotMessages;
}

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
    if (fieldType == ftMemo || fieldType == ftFmtMemo || fieldType == ftWideMemo)
        return &TTrxMemoField::staticMetaObject;
    return TTrxClientDataSet::GetFieldClass(fieldType);
}

void TCDSTranslator::DoAfterOpen()
{
    BindFields();
    TTrxClientDataSet::DoAfterOpen();
}

void TCDSTranslator::DoAfterClose()
{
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
    if (m_origStrField->AsString() == original && m_trxStrField->AsString() == translation)
        return;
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
    TotMessages = MsgTranslated = MsgAutoTranslated = MsgToVerify = MsgToIgnore = 0;
    const QStringList lines = StatisticsCommentText(text).split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (const QString &line : lines) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString name = line.left(equals);
        int *counter = name == QLatin1String("#")   ? &TotMessages
                       : name == QLatin1String("*") ? &MsgTranslated
                       : name == QLatin1String("@") ? &MsgAutoTranslated
                       : name == QLatin1String("?") ? &MsgToVerify
                       : name == QLatin1String("0") ? &MsgToIgnore
                                                    : nullptr;
        if (counter)
            *counter = StrToInt(line.mid(equals + 1));
    }
}

void TCDSTranslator::WriteStatisticsHook(QString &text)
{
    CountStatistics();
    const QString statistics = Format(QStringLiteral("#=%d\r\n*=%d\r\n@=%d\r\n?=%d\r\n0=%d\r\n"),
                                      {TotMessages, MsgTranslated, MsgAutoTranslated, MsgToVerify, MsgToIgnore});
    PutStatisticsComment(text, statistics);
}
