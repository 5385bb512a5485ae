#pragma once

// The translation file of one unit's messages or of one window level: one record per
// message or translatable property, with its source text, its translation and a status
// letter, kept in step with the program while the engine is in update mode.

#include "TrxClientDataSet.h"
#include "ZBMultiLanguage.h"

#include <QString>

#include <optional>

class TCDSTrxRepository;
class TField;

enum TAppTrxStatus { tsDaTradurre, tsDaVerificare, tsTradotto, tsAutoTradotto, tsDaIgnorare };

inline constexpr int AppTrxStatusCount = 5;

// A set of statuses.
class TTrxStatusSet
{
public:
    constexpr TTrxStatusSet() = default;
    constexpr TTrxStatusSet(std::initializer_list<TAppTrxStatus> statuses)
    {
        for (TAppTrxStatus status : statuses)
            m_bits |= Bit(status);
    }
    constexpr bool Contains(TAppTrxStatus status) const { return m_bits & Bit(status); }
    constexpr bool IsEmpty() const { return m_bits == 0; }
    constexpr bool operator==(const TTrxStatusSet &) const = default;

private:
    static constexpr unsigned Bit(TAppTrxStatus status) { return 1u << unsigned(status); }
    unsigned m_bits = 0;
};

// The letter a status is stored as: "!", "?", "*", "@" or "0".
QString TrxStatusLetter(TAppTrxStatus status);

class TCDSTranslator : public TTrxClientDataSet
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TCDSTranslator(TComponent *owner = nullptr);
    // A translation file for a language on a file, not yet opened.
    static TCDSTranslator *CreateCDSTranslator(TComponent *owner, const QString &fileName, TAppLanguage language);
    ~TCDSTranslator() override;

    TAppLanguage TranslateLang() const { return m_translateLang; }
    void SetTranslateLang(TAppLanguage language) { m_translateLang = language; }

    // Opens or creates the file with its key index "PK" selected, at the first record.
    void OpenCDS() override;
    // Refreshes the short columns and, in update mode, drops the records marked deleted
    // before writing.
    void SaveReformatXMLUTF8(bool force) override;

    TField *TrxField() const { return m_trxField; }
    TField *OrigValueField() const { return m_origValueField; }
    TField *TypeField() const { return m_typeField; }
    TField *StatusField() const { return m_statusField; }
    TField *CompNameField() const { return m_compNameField; }
    TField *PropNameField() const { return m_propNameField; }
    TField *ClassNameField() const { return m_classNameField; }
    TField *OrigStrField() const { return m_origStrField; }
    TField *TrxStrField() const { return m_trxStrField; }
    TField *DeletedField() const { return m_deletedField; }

    // The translator of the ancestor window level (not owned).
    TCDSTranslator *InheritedTranslator() const { return m_inheritedTranslator; }
    void SetInheritedTranslator(TCDSTranslator *translator) { m_inheritedTranslator = translator; }

    // The status of the current record; a letter outside the table answers 5.
    TAppTrxStatus RecordStatus() const;
    void SetRecordStatus(TAppTrxStatus status);
    // Sets the status, and the source and translation when given, of the current record.
    void SetRecordValues(TAppTrxStatus status, const std::optional<QString> &newSource,
                         const std::optional<QString> &newTranslation);

    bool FindTranslation(const QString &componentName, const QString &propertyName, QString &translation);
    bool FindMessage(const QString &idMessage, const QString &originalMessage, const QString &defaultTranslation,
                     QString &translation);
    // Appends a message record: "@" with a default translation, "!" without.
    void AppendMessage(const QString &idMessage, const QString &originalMessage, const QString &defaultTranslation);
    // Appends a window record of a component's property, to translate.
    void AppendProperty(const QString &componentName, const QString &propertyName, const QString &originalValue,
                        const QString &className);
    // Marks every record deleted (update mode); a registration revives what it still uses.
    void MarkAllDeleted();
    void SetDeletedState(bool deleted, const std::optional<QString> &className);

    // Only the records of these statuses are shown; an empty set shows all.
    TTrxStatusSet ActiveFilter() const { return m_activeFilter; }
    void SetActiveFilter(TTrxStatusSet filter);
    void IgnoreAllUntranslated(bool saveData);
    void UntranslateAllIgnored(bool saveData);

    // Glossaries. Fills the open texts (statuses "!", "?" and "@") from the engine's glossary
    // of that kind in this file's language; a text of several lines line by line. Every text
    // filled becomes auto-translated. Nothing is filled in the base language.
    void GetStringsFromRepository(TReposType reposType);
    void LoadStringsFromRepository(TCDSTrxRepository *trxRepository);
    // Puts the translated texts (with all, every text not to be ignored) into the engine's
    // glossary of that kind, and writes the glossary with saveData.
    void PutStringsIntoRepository(TReposType reposType, bool all, bool noCapitalsNames, bool saveData);
    void SaveStringsIntoRepository(TCDSTrxRepository *trxRepository, bool all, bool noCapitalsNames, bool saveData);

    // Statistics: recounted when the file is written, read from a closed file.
    void CountStatistics();
    int TotMessages = 0;
    int MsgTranslated = 0;
    int MsgAutoTranslated = 0;
    int MsgToVerify = 0;
    int MsgToIgnore = 0;
    int TotMsgTranslated() const { return MsgTranslated + MsgAutoTranslated + MsgToIgnore; }
    int TotMsgUntranslated() const { return TotMessages - TotMsgTranslated() - MsgToVerify; }
    double PercTranslated() const;

    // The text of a component's property: False when the property cannot be handled. The
    // window-translation layer of the control library overrides both.
    virtual bool GetPropertyText(QObject *component, const QString &propertyName, QString &text);
    virtual void SetPropertyText(QObject *component, const QString &propertyName, const QString &text);

protected:
    TFieldClass GetFieldClass(TFieldType fieldType) const override;
    void DoAfterOpen() override;
    void DoAfterClose() override;
    void DoBeforePost() override;
    void ReadStatisticsHook(const QString &text) override;
    void WriteStatisticsHook(QString &text) override;

private:
    void BindFields();
    void UpdateShortColumns();
    void ReplaceStatus(TAppTrxStatus from, TAppTrxStatus to, bool saveData);
    void AppendTranslationRecord(const QString &type, const QString &componentName, const QString &propertyName,
                                 const QString &originalValue, const QString &translation, TAppTrxStatus status,
                                 const QString &className);

    TAppLanguage m_translateLang = mlItalian;
    TField *m_trxField = nullptr;
    TField *m_origValueField = nullptr;
    TField *m_typeField = nullptr;
    TField *m_statusField = nullptr;
    TField *m_compNameField = nullptr;
    TField *m_propNameField = nullptr;
    TField *m_classNameField = nullptr;
    TField *m_origStrField = nullptr;
    TField *m_trxStrField = nullptr;
    TField *m_deletedField = nullptr;
    TCDSTranslator *m_inheritedTranslator = nullptr;
    TTrxStatusSet m_activeFilter;
};
