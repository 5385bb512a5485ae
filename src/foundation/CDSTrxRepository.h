#pragma once

// A translation glossary: the source texts of one language's window texts, message texts or
// general texts with their translations, one record per text (letter case ignored), so that
// a translation file can fill its open texts from texts translated elsewhere. The engine
// keeps the glossaries of a run, one per kind and language, and frees them at shut-down
// without writing them.

#include "TrxClientDataSet.h"
#include "ZBMultiLanguage.h"

#include <QString>

class TField;

enum TReposTrxStatus { rsDaTradurre, rsDaVerificare, rsTradotto, rsAutoTradotto };

inline constexpr int ReposTrxStatusCount = 4;

// Which records a glossary shows: the untranslated ones, the auto-translated ones, and a
// range of source texts.
struct TDictFilterSpec
{
    bool ShowUntranslated = false;
    bool ShowAutoTranslated = false;
    QString FromValue;
    QString ToValue;
};

// The file-name prefix of a kind of glossary: "Forms", "Units" or "General".
QString ReposTypePrefix(TReposType reposType);

class TCDSTrxRepository : public TTrxClientDataSet
{
    Q_OBJECT

public:
    // The longest source text a glossary holds.
    static constexpr int OriginalValueSize = 250;

    Q_INVOKABLE explicit TCDSTrxRepository(TComponent *owner = nullptr);
    ~TCDSTrxRepository() override;

    QString RepositoryPath() const { return m_repositoryPath; }
    void SetRepositoryPath(const QString &path) { m_repositoryPath = path; }
    TAppLanguage Language() const { return m_language; }
    // A different language closes the glossary first.
    void SetLanguage(TAppLanguage language);
    // The glossary of that kind and language under the repository folder:
    // <path><code>/Repository/<prefix>TrxRepository.xml.
    void SetFileName(TReposType reposType, TAppLanguage language, const QString &path);
    using TTrxClientDataSet::SetFileName;

    // Opens or creates the file, logging changes whatever the update mode, with the key
    // index "PK" selected, at the first record.
    void OpenCDS() override;

    TField *OrigValueField() const { return m_origValueField; }
    TField *TrxField() const { return m_trxField; }
    TField *CountField() const { return m_countField; }
    TField *StatusField() const { return m_statusField; }

    // The translation of a source text (letter case ignored) when the glossary has a
    // translated or auto-translated one.
    bool GetTranslatedValue(const QString &value, QString &translatedValue, TReposTrxStatus &translatedStatus);
    // Sets the status, and the translation when one is given, of the current record.
    void SetTranslatedValue(const QString &value, TReposTrxStatus status);
    // The status of the current record; a letter outside the table answers 4.
    TReposTrxStatus RecordStatus() const;
    void SetRecordStatus(TReposTrxStatus status);

    // Puts each line of the source texts into the glossary with the translation line of the
    // same position (or none when there are no translations). Nothing is added when both have
    // lines and their numbers differ. With noCapitalsNames a single upper-case word (a name)
    // is left out.
    void AddValues(const QString &originals, const QString &translations, bool noCapitalsNames);

    TDictFilterSpec FilterSpec() const { return m_filterSpec; }
    void SetFilterSpec(const TDictFilterSpec &spec);
    void ResetFilterSpec();

    // Statistics: recounted when the file is written, read from a closed file.
    void CountStatistics();
    int TotMessages = 0;
    int MsgTranslated = 0;
    int MsgAutoTranslated = 0;
    int MsgUntranslated() const { return TotMessages - MsgTranslated; }
    double PercTranslated() const;

protected:
    void DoAfterOpen() override;
    void DoAfterClose() override;
    void DoBeforePost() override;
    void ReadStatisticsHook(const QString &text) override;
    void WriteStatisticsHook(QString &text) override;

private:
    void AddValue(const QString &value, const QString *translation, bool noCapitalsNames);

    QString m_repositoryPath;
    TAppLanguage m_language = mlItalian;
    TField *m_origValueField = nullptr;
    TField *m_trxField = nullptr;
    TField *m_countField = nullptr;
    TField *m_statusField = nullptr;
    TDictFilterSpec m_filterSpec;
};

// The engine's glossary of a kind and language, opened on first use from the repository
// folder given then; none (nullptr) for the base language.
TCDSTrxRepository *GetTrxRepository(TReposType reposType, TAppLanguage language, const QString &path);
// Frees every glossary of the engine without writing it.
void FreeTrxRepositories();
