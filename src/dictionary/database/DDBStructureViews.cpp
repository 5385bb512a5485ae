// DDBStructureFireDAC: dropping and creating the dictionary's views and stored procedures.

#include "DDBStructureFireDAC.h"

#include "Exceptions.h"
#include "TDictStoredProc.h"
#include "TDictView.h"
#include "VorantRef.h"
#include "ZBFireDAC.h"

#include <QList>

namespace Msg = DHVDbManagerFireDAC;

bool TdmDBStructureFireDAC::ComputeNamedObjects(const TNamedObjectPasses &Passes, bool Drop, bool Create,
                                                const QString &ASingleModule, const QString &ActiveCompany,
                                                const TZBProgressEvent &ProgressEvent)
{
    const TReadingScope reading(*this);
    RefreshMetadata();
    QList<TVorantRef<TVorantObject>> objects;
    WalkDictionary(Passes.ClassName, [&](TVorantObject *object) {
        objects.append(TVorantRef<TVorantObject>(object));
        return true;
    });
    // Other modules' objects stay: a filtered upgrade re-creates only its own.
    const auto treated = [&](TVorantObject *object) {
        return Passes.Selected(object) && FiltersPass(QString(), QString(), Passes.ModuleName(object), ASingleModule)
               && isModuleActive(Passes.ModuleName(object), ActiveCompany);
    };
    if (Drop) {
        for (auto it = objects.crbegin(); it != objects.crend(); ++it) {
            const QString name = Passes.Name(it->Get());
            if (!Ask(ProgressEvent, Passes.DropProgress(), name))
                return false;
            if (!treated(it->Get()))
                continue;
            try {
                // A fresh database holds none of them: a drop would only fail.
                if (DatabaseHolds(Passes.Kind, name))
                    SendTracked(Passes.Kind, name, QString(), false,
                                [&] { RunScripted([&](QString &sql) { Passes.DropStatement(name, sql); }); });
            } catch (const EDatabaseError &error) {
                LogObjectFailure(Passes.DropFailed(), name, error.Message());
            }
        }
    }
    if (Create) {
        for (const TVorantRef<TVorantObject> &object : objects) {
            const QString name = Passes.Name(object.Get());
            if (!Ask(ProgressEvent, Passes.CreateProgress(), name))
                return false;
            if (!treated(object.Get()))
                continue;
            try {
                SendTracked(Passes.Kind, name, QString(), true, [&] { Passes.Create(name); });
            } catch (const EDatabaseError &error) {
                LogObjectFailure(Passes.CreateFailed(), name, error.Message());
            }
        }
    }
    objects.clear();
    RefreshMetadata();
    return true;
}

bool TdmDBStructureFireDAC::ComputeViews(bool DropView, bool CreateView, bool ExecuteImmediate,
                                         const QString &ASingleModule, const QString &ActiveCompany,
                                         const TZBProgressEvent &ProgressEvent)
{
    const TNamedObjectPasses passes = {
        "TDictView",
        cokView,
        Msg::ELIMINA_VISTA,
        Msg::CREA_VISTA,
        Msg::ELIMINAZIONE_VISTA_FALLITA,
        Msg::CREAZIONE_VISTA_FALLITA,
        [](TVorantObject *object) { return qobject_cast<TDictView *>(object)->ViLgName(); },
        [](TVorantObject *object) { return qobject_cast<TDictView *>(object)->ModuleName(); },
        [](TVorantObject *object) { return qobject_cast<TDictView *>(object) != nullptr; },
        [&](const QString &name, QString &sql) { SQLMetaData->DropSQLView(name, ExecuteImmediate, sql); },
        [&](const QString &name) { CreateSingleView(name, ExecuteImmediate); },
    };
    return ComputeNamedObjects(passes, DropView, CreateView, ASingleModule, ActiveCompany, ProgressEvent);
}

bool TdmDBStructureFireDAC::ComputeStoredProc(bool DropSP, bool CreateSP, bool OnlySysSP, bool ExecuteImmediate,
                                              const QString &ASingleModule, const QString &ActiveCompany,
                                              const TZBProgressEvent &ProgressEvent)
{
    const TNamedObjectPasses passes = {
        "TDictStoredProc",
        cokProcedure,
        Msg::ELIMINA_SP,
        Msg::CREA_SP,
        Msg::ELIMINAZIONE_SP_FALLITA,
        Msg::CREAZIONE_SP_FALLITA,
        [](TVorantObject *object) { return qobject_cast<TDictStoredProc *>(object)->SpLgName(); },
        [](TVorantObject *object) { return qobject_cast<TDictStoredProc *>(object)->ModuleName(); },
        [OnlySysSP](TVorantObject *object) {
            auto *procedure = qobject_cast<TDictStoredProc *>(object);
            return procedure && IsSystemStoredProc(procedure->SpLgName()) == OnlySysSP;
        },
        [&](const QString &name, QString &sql) { SQLMetaData->DropSQLStoredProc(name, ExecuteImmediate, sql); },
        [&](const QString &name) { CreateSingleSP(name, ExecuteImmediate); },
    };
    return ComputeNamedObjects(passes, DropSP, CreateSP, ASingleModule, ActiveCompany, ProgressEvent);
}

void TdmDBStructureFireDAC::CreateSingleView(const QString &ViewName, bool ExecuteImmediate)
{
    if (!DictionaryConnector())
        return;
    const auto view = VorantRetrieve<TDictView>(ViewName, false, false, DictionaryConnector());
    if (!view)
        return;
    const QString text = DictViewText(view.Get(), GetDatabaseKind(SQLMetaData));
    RunScripted([&](QString &sql) { SQLMetaData->CreateSQLView(text, ExecuteImmediate, sql); });
}

void TdmDBStructureFireDAC::CreateSingleSP(const QString &SPName, bool ExecuteImmediate)
{
    if (!DictionaryConnector())
        return;
    const auto procedure = VorantRetrieve<TDictStoredProc>(SPName, false, false, DictionaryConnector());
    if (!procedure)
        return;
    const QString text = DictStoredProcText(procedure.Get(), GetDatabaseKind(SQLMetaData));
    RunScripted([&](QString &sql) { SQLMetaData->CreateSQLStoredProc(SPName, text, ExecuteImmediate, sql); });
}
