#pragma once

// The help topics read from the data dictionary: the root topic with the table of contents
// of the whole model, one topic per table and per stored procedure, and the one-table
// topic the table print shows. Every value read from the dictionary reaches a row only
// through the RTF escaper.

#include "ZBClasses.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class TDictStoredProc;
class TDictTable;
class TVorantConnector;
class TVorantQuery;
struct THelpPrjOptions;

// The dictionary objects a query answers, kept alive for as long as the caller needs them.
class THelpDictQuery
{
public:
    THelpDictQuery(TVorantConnector *connector, const QString &command);
    ~THelpDictQuery();
    THelpDictQuery(const THelpDictQuery &) = delete;
    THelpDictQuery &operator=(const THelpDictQuery &) = delete;
    int Count();
    // The object at the index as a T, nullptr when it is none.
    template <typename T>
    T *At(int index)
    {
        return qobject_cast<T *>(Object(index));
    }

private:
    QObject *Object(int index);

    std::unique_ptr<TVorantQuery> m_query;
};

// What the dictionary tells of a table looked up by its class name.
struct THelpTableInfo
{
    bool Found = false;
    int HelpId = 0;
    QString Description;
    QString TabLgName;
    bool Embedded = false;
};
THelpTableInfo HelpTableInfo(TVorantConnector *connector, const QString &className, bool translated);

// Gives every table's parts their help numbers and stores each table. False when the
// progress answers False.
bool AssignAllHelpIds(TVorantConnector *connector, const TZBProgressEvent &progress);

// The contents lines and topics of the whole data model added to the project. False when
// the progress answers False: then no root topic is written.
bool CreateModelHelp(TVorantConnector *connector, int rootNumber, const QString &helpName,
                     const TZBProgressEvent &progress, THelpPrjOptions &project);

// The topic of one table under the number. Kind 0, 1 or 2 picks the caption. With element
// topics the element names are links; for print no row holds a link.
void WriteTableHelpTopic(TDictTable &table, int number, THelpPrjOptions &project, int kind, bool withElementTopics,
                         bool forPrint);
void WriteStoredProcHelpTopic(TDictStoredProc &procedure, int number, THelpPrjOptions &project, bool keep);

// A row naming a table: its class id (a link when it has a help number), the shown text
// padded to 30, and its description when the dictionary holds it.
void AddTableReferenceRow(TVorantConnector *connector, const QString &shownText, const QString &classId,
                          QStringList &rows);
