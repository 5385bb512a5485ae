#pragma once

// The unit generation run over a dictionary: one model unit per module, written by a unit
// maker filled with one class per table of the module and one attribute per field (plus a
// hidden translation per data language for a localised field). A field that cannot become
// an attribute is logged and left out; the rest of the unit is still written.

#include "DHVWorkbenchGenerators.h"
#include "ZBClasses.h"
#include "ZBVOAttribute.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

class TDictField;
class TDictModule;
class TDictTable;
class TVorantConnector;
class TZBUnitMaker;
class TZBVOClass;

class TFolderNames;

class TVOUnitsDriver
{
public:
    // The connector the referenced classes are looked up in; the log is lent for the run.
    TVOUnitsDriver(TVorantConnector *connector, const TGeneratorLogResult &log);

    // Empties the log and its counters, then writes the unit of each module, in the list's
    // order, with the module's tables in the order of the table list. The progress is asked
    // once per table with its class name; False when it answered False (that module's unit
    // is not written, the earlier ones stay). A module whose name or child-unit prefix could
    // not name a unit is logged and skipped.
    bool Execute(const QList<TDictModule *> &modules, const QList<TDictTable *> &tables,
                 const TZBProgressEvent &ProgressEvent, const QString &VOChildClassPrefix,
                 const QString &DictionaryDir, const QString &DBLanguages);

    // The unit file of a module: its source folder ("\" read as "/") below the dictionary
    // folder unless absolute, the dictionary folder itself when empty.
    static QString ModuleUnitFileName(const QString &DictionaryDir, const QString &SourcePath,
                                      const QString &ModName);

private:
    // What one attribute is made of beside its field.
    struct TAttributeArgs
    {
        QString StorageName;
        QString Name;
        bool Inherited = false;
        bool Hidden = false;
        bool Required = false;
        bool GetOnly = false;
        bool ReferenceReadOnly = false;
        int HelpContext = 0;
        TAttributeTranslate Translate = atNone;
        bool DefaultTrx = false;
        TAppLanguage TrxLang = mlItalian;
    };

    // The tables of the module, in the list's order.
    bool GenerateModuleUnit(TDictModule &module, const QList<TDictTable *> &tables, const QString &FileName,
                            const QString &DBLanguages, const QString &VOChildClassPrefix,
                            const QString &ChildUnitPrefix, const TZBProgressEvent &ProgressEvent);
    static void FillMaker(TZBUnitMaker &maker, TDictModule &module, const QString &FileName,
                          const QString &VOChildClassPrefix);
    void AddClass(TZBUnitMaker &maker, TDictTable &table, const QString &ChildUnitPrefix,
                  const QString &DBLanguages);
    void AddFieldAttributes(TZBVOClass &voClass, TDictTable &table, TDictField &field, const QString &DBLanguages);
    void AddVOAttribute(TZBVOClass &voClass, TDictTable &table, TDictField &field, const TAttributeArgs &args);
    void FillVOAttribute(TZBVOAttribute &attribute, TDictTable &table, TDictField &field,
                         const TAttributeArgs &args);
    void LogError(const QString &text);

    TVorantConnector *m_connector;
    TGeneratorLogResult m_log;
    std::shared_ptr<TFolderNames> m_folderNames;
    // The unit name of each module of the run, by its name in capitals (as tables hold it).
    QHash<QString, QString> m_moduleUnits;
    // The run's tables by class name in capitals (the first of a name), so that finding a
    // base costs no walk of every table.
    QHash<QString, const TDictTable *> m_tablesByClass;
};
