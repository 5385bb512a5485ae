#pragma once

// The user guide of an application built on a dictionary: its menu, read from the
// application's configuration repository ("Config" beside the dictionary folder), as help
// topics. One page per menu function with its form fields, predefined values and details,
// one topic per field, and the model's table topic for every table no menu reaches.
// Entries that cannot be described are skipped and named in the run's log.

#include "Classes.h"
#include "DictLoading.h"
#include "StringList.h"
#include "VorantRef.h"
#include "ZBClasses.h"

#include <QString>

#include <memory>
#include <vector>

class TMenuItem;
class TVorantConnector;
class TVorantObject;
class TVorantSelector;
class TVorantXMLConnector;
class TXMLFilesAccessor;
struct THelpPrjOptions;

class TdmVorantHelpFunzioni : public TComponent
{
    Q_OBJECT

public:
    explicit TdmVorantHelpFunzioni(TComponent *owner = nullptr);
    ~TdmVorantHelpFunzioni() override;

    // The configuration repository's files, its connector and the menu items in ascending
    // RootIndex; all three owned by the module.
    TXMLFilesAccessor *XMLfa() const { return m_xmlfa; }
    TVorantXMLConnector *XMLConn() const { return m_xmlConn; }
    TVorantSelector *voslMenu() const { return m_voslMenu; }

    // One line per menu entry the last run passed over, with the reason.
    TStringList &LogResult() { return m_logResult; }

    // Adds the user guide's contents lines and topics to the project, the root topic under
    // the id. False when the progress answers False: then no root topic is written. Raises
    // when the configuration folder is missing (nothing is added) or a detail names a table
    // the dictionary lacks. The configuration repository is closed on every way out.
    bool CreaHelpMenu(TDictObjectList &dictCacheList, TVorantConnector *connector, const QString &dictionaryDir, int id,
                      const QString &helpName, THelpPrjOptions &project, const TZBProgressEvent &progress);

    // -1 when the first item's RootIndex is lower, 0 when equal, else 1.
    void voslMenuCompare(QObject *sender, QObject *object1, QObject *object2, int &compare);

    // Opens the menu items of the configuration repository beside the dictionary folder;
    // EInOutError naming the folder when it does not exist.
    void OpenMenuRepository(const QString &dictionaryDir);
    void CloseMenuRepository();

private:
    TXMLFilesAccessor *m_xmlfa;
    TVorantXMLConnector *m_xmlConn;
    TVorantSelector *m_voslMenu;
    TStringList m_logResult;
};
