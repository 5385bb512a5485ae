// DDBStructureFireDAC: dropping and creating the dictionary's views and stored procedures.

#include "DDBStructureFireDAC.h"

#include "Exceptions.h"
#include "TDictStoredProc.h"
#include "TDictView.h"
#include "VorantRef.h"
#include "ZBFireDAC.h"

#include <QList>

namespace Msg = DHVDbManagerFireDAC;

namespace {

// The text for the database kind of the repository's object of that name; empty for an
// object the repository lacks.
template <typename T>
QString RepositoryText(TVorantConnector *connector, const QString &name, QString (*text)(const T *, TSQLType),
                       TSQLType kind)
{
    // Without a connector the reference stays empty, so the caller gets the same empty text as for
    // a missing object, and CreatableText turns both into its warning.
    const auto object = connector ? VorantRetrieve<T>(name, false, false, connector) : TVorantRef<T>();
    return object ? text(object.Get(), kind) : QString();
}

} // namespace

// Views and stored procedures both run through here; Passes supplies the names, filters, texts and
// statements that differ. With Drop and Create both set, the drops of the whole list finish before
// the first create. A false answer from Ask ends the run with false, and nothing here undoes the
// statements sent before it.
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
        // For stored procedures Selected also compares the system flag, so one run treats either
        // the system procedures or the others.
        return Passes.Selected(object) && FiltersPass(QString(), QString(), Passes.ModuleName(object), ASingleModule)
               && isModuleActive(Passes.ModuleName(object), ActiveCompany);
    };
    if (Drop) {
        // Backwards, so that an object built on an earlier one goes first: listed as A, B, C, they
        // are dropped C, B, A and created A, B, C.
        for (auto it = objects.crbegin(); it != objects.crend(); ++it) {
            const QString name = Passes.Name(it->Get());
            // Asked before the filter, so progress counts the objects left out too and the caller
            // can stop between two of them.
            if (!Ask(ProgressEvent, Passes.DropProgress(), name))
                return false;
            // The lambda captures by reference, so it has to run within this call: name lasts only
            // for this turn of the loop.
            if (treated(it->Get()))
                SendObjectStatement({Passes.Kind, name, QString(), false, Passes.DropFailed, name,
                                     [&](QString &sql) { Passes.DropStatement(name, sql); }});
        }
    }
    if (Create) {
        for (const TVorantRef<TVorantObject> &object : objects) {
            const QString name = Passes.Name(object.Get());
            if (!Ask(ProgressEvent, Passes.CreateProgress(), name))
                return false;
            // Tested before the text is fetched, or an object of another module could raise a
            // warning about its missing text.
            if (!treated(object.Get()))
                continue;
            const QString text = CreatableText(Passes, name);
            if (!text.isEmpty())
                SendObjectStatement({Passes.Kind, name, QString(), true, Passes.CreateFailed, name,
                                     [&](QString &sql) { Passes.CreateStatement(name, text, sql); }});
        }
    }
    objects.clear();
    RefreshMetadata();
    return true;
}

QString TdmDBStructureFireDAC::CreatableText(const TNamedObjectPasses &Passes, const QString &Name)
{
    // An empty statement would fail, and differently in a dry run's script than live.
    const QString text = Passes.Text(Name);
    // Blanks and line breaks alone count as no text. The empty result tells both callers to skip
    // the creation; the warning names the object.
    if (text.trimmed().isEmpty()) {
        AppendWarningFmt(Passes.NoText(), {Name});
        return QString();
    }
    return text;
}

TdmDBStructureFireDAC::TNamedObjectPasses TdmDBStructureFireDAC::ViewPasses(bool ExecuteImmediate)
{
    // Filled by position, so the order must follow the fields of TNamedObjectPasses. The lambdas
    // hold this and a copy of ExecuteImmediate, so the passes must not outlive the module.
    return {
        "TDictView",
        cokView,
        Msg::ELIMINA_VISTA,
        Msg::CREA_VISTA,
        Msg::ELIMINAZIONE_VISTA_FALLITA,
        Msg::CREAZIONE_VISTA_FALLITA,
        Msg::VISTA_SENZA_TESTO,
        [](TVorantObject *object) { return qobject_cast<TDictView *>(object)->ViLgName(); },
        [](TVorantObject *object) { return qobject_cast<TDictView *>(object)->ModuleName(); },
        [](TVorantObject *object) { return qobject_cast<TDictView *>(object) != nullptr; },
        [this](const QString &name) {
            return RepositoryText<TDictView>(FDictionaryConnector, name, DictViewText, GetDatabaseKind(SQLMetaData));
        },
        [this, ExecuteImmediate](const QString &name, QString &sql) {
            SQLMetaData->DropSQLView(name, ExecuteImmediate, sql);
        },
        [this, ExecuteImmediate](const QString &, const QString &text, QString &sql) {
            // The name goes unused: CreateSQLView is given the text alone, while
            // CreateSQLStoredProc takes both.
            SQLMetaData->CreateSQLView(text, ExecuteImmediate, sql);
        },
    };
}

TdmDBStructureFireDAC::TNamedObjectPasses TdmDBStructureFireDAC::StoredProcPasses(bool OnlySysSP,
                                                                                 bool ExecuteImmediate)
{
    return {
        "TDictStoredProc",
        cokProcedure,
        Msg::ELIMINA_SP,
        Msg::CREA_SP,
        Msg::ELIMINAZIONE_SP_FALLITA,
        Msg::CREAZIONE_SP_FALLITA,
        Msg::SP_SENZA_TESTO,
        [](TVorantObject *object) { return qobject_cast<TDictStoredProc *>(object)->SpLgName(); },
        [](TVorantObject *object) { return qobject_cast<TDictStoredProc *>(object)->ModuleName(); },
        [OnlySysSP](TVorantObject *object) {
            auto *procedure = qobject_cast<TDictStoredProc *>(object);
            // OnlySysSP false means only the others, not all: a system procedure passes with true
            // and is left out with false. Treating both kinds takes two runs.
            return procedure && IsSystemStoredProc(procedure->SpLgName()) == OnlySysSP;
        },
        [this](const QString &name) {
            return RepositoryText<TDictStoredProc>(FDictionaryConnector, name, DictStoredProcText,
                                                   GetDatabaseKind(SQLMetaData));
        },
        [this, ExecuteImmediate](const QString &name, QString &sql) {
            SQLMetaData->DropSQLStoredProc(name, ExecuteImmediate, sql);
        },
        [this, ExecuteImmediate](const QString &name, const QString &text, QString &sql) {
            SQLMetaData->CreateSQLStoredProc(name, text, ExecuteImmediate, sql);
        },
    };
}

bool TdmDBStructureFireDAC::ComputeViews(bool DropView, bool CreateView, bool ExecuteImmediate,
                                         const QString &ASingleModule, const QString &ActiveCompany,
                                         const TZBProgressEvent &ProgressEvent)
{
    return UnlessUnusable([&] {
        return ComputeNamedObjects(ViewPasses(ExecuteImmediate), DropView, CreateView, ASingleModule, ActiveCompany,
                                   ProgressEvent);
    });
}

bool TdmDBStructureFireDAC::ComputeStoredProc(bool DropSP, bool CreateSP, bool OnlySysSP, bool ExecuteImmediate,
                                              const QString &ASingleModule, const QString &ActiveCompany,
                                              const TZBProgressEvent &ProgressEvent)
{
    return UnlessUnusable([&] {
        return ComputeNamedObjects(StoredProcPasses(OnlySysSP, ExecuteImmediate), DropSP, CreateSP, ASingleModule,
                                   ActiveCompany, ProgressEvent);
    });
}

void TdmDBStructureFireDAC::CreateSingleView(const QString &ViewName, bool ExecuteImmediate)
{
    CreateSingleObject(ViewPasses(ExecuteImmediate), ViewName);
}

void TdmDBStructureFireDAC::CreateSingleSP(const QString &SPName, bool ExecuteImmediate)
{
    // The flag feeds only Selected, which CreateSingleObject does not ask; deriving it from the
    // name keeps the passes true to this procedure.
    CreateSingleObject(StoredProcPasses(IsSystemStoredProc(SPName), ExecuteImmediate), SPName);
}

// Creates without dropping first, and without the module filters and progress calls of
// ComputeNamedObjects.
void TdmDBStructureFireDAC::CreateSingleObject(const TNamedObjectPasses &Passes, const QString &Name)
{
    // Without this test a missing dictionary would be reported as an object without text, since
    // RepositoryText answers both with an empty string.
    if (!DictionaryConnector())
        return;
    const QString text = CreatableText(Passes, Name);
    if (!text.isEmpty())
        RunScripted([&](QString &sql) { Passes.CreateStatement(Name, text, sql); });
}
