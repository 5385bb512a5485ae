#pragma once

// Base of every file of the translation repository: a client dataset kept as a UTF-8 data
// packet that opens or creates itself, is written only on request (one element per line,
// with a statistics comment after the XML declaration, through a temporary file), and can
// guard its file with a lock file while it is edited.

#include "ClientDataSet.h"

#include <QHash>
#include <QString>

#include <functional>

// The status letters of the repository files in status order: "!" to translate, "?" to
// verify, "*" translated, "@" auto-translated and, in translation files only, "0" to ignore.
inline constexpr char16_t TrxStatusLetters[] = u"!?*@0";

// The letter of a status position.
QString TrxStatusLetterAt(int status);
// The position of a status letter among the first count letters; count when it is none of them.
int TrxStatusIndex(const QString &letter, int count);

// Switches a dataset's filter off for a walk over all its records and back on afterwards.
class TFilterSuspension
{
public:
    explicit TFilterSuspension(TDataSet *dataSet);
    ~TFilterSuspension();
    TFilterSuspension(const TFilterSuspension &) = delete;
    TFilterSuspension &operator=(const TFilterSuspension &) = delete;

private:
    TDataSet *m_dataSet;
    bool m_filtered;
};

class TTrxClientDataSet : public TClientDataSet
{
    Q_OBJECT

public:
    explicit TTrxClientDataSet(TComponent *owner = nullptr);
    ~TTrxClientDataSet() override;

    // Lock files are taken only when a session user name is set.
    QString SessionUserName() const { return m_sessionUserName; }
    void SetSessionUserName(const QString &name) { m_sessionUserName = name; }
    bool LockedFile() const { return m_lockedFile; }

    // Opens the file when it exists, else creates an empty dataset from the field
    // definitions; without update mode the change log is then off.
    virtual void OpenCDS();
    // Writes the file when forced or when changes were logged; an unforced save writes only
    // when the text differs from the file. Always releases the lock.
    virtual void SaveReformatXMLUTF8(bool force);
    // Closes, reads the statistics of the file and opens it again.
    virtual void ReloadData();
    // The platform's cancel, then the lock is released.
    void CancelUpdates() override;

    // Reads the statistics comment of the file (its first lines) without opening it.
    void LoadStatistics();
    // LoadStatistics while the dataset is closed, so that the counters describe the file.
    void ReadStatistics();

    // Puts the statistics text into the packet text: a new comment after the XML
    // declaration, or in place of the comment the text holds.
    static void PutStatisticsComment(QString &text, const QString &statistics);
    // The text between the comment's markers; empty when there is no comment.
    static QString StatisticsCommentText(const QString &text);
    // The name=value lines of the statistics comment of the text, by name.
    static QHash<QString, QString> StatisticsValues(const QString &text);
    // The integer value of a name of those lines; 0 when the name is missing.
    static int StatisticsCount(const QHash<QString, QString> &values, const QString &name);

protected:
    virtual void ReadStatisticsHook(const QString &text);
    virtual void WriteStatisticsHook(QString &text);

    void InternalEdit() override;
    void InternalInsert() override;
    void InternalDelete() override;
    void CloseCursor() override;

    void LockFile();
    void UnlockFile();

    // Visits every record, the filtered-out ones included, out of the controls' sight, and
    // ends at the first record; answers the number of records.
    int WalkAllRecords(const std::function<void()> &visit);

private:
    bool m_lockedFile = false;
    QString m_sessionUserName;
};
