/*
 * Loads the stored dictionary objects into a list, seeds the look-ups and keeps the registry of
 * framework base classes. An object entering the list gets a reference of the list's own, which
 * FreeDictionaryObjects gives back. Both public seeding functions run the same pass over the
 * look-ups and differ only in the mode they hand down. DictLoadingInitialize has to run before a
 * base class can be registered.
 */
#include "DictLoading.h"

#include "DictFieldTypes.h"
#include "TDictTable.h"

#include "PvxGlobal.h"
#include "PvxGlobalMessages.h"
#include "ZBDbLib.h"

#include "Exceptions.h"
#include "SysUtils.h"
#include "VorantConnector.h"
#include "VorantRef.h"

#include <array>
#include <memory>
#include <vector>

namespace {

using TFrameworkBaseClasses = std::vector<TFrameworkBaseClass>;

// A null pointer means that the model is not running, which differs from a registry that is merely
// empty: registering then raises, while asking answers false.
std::unique_ptr<TFrameworkBaseClasses> &FrameworkBaseClasses()
{
    static std::unique_ptr<TFrameworkBaseClasses> registry;
    return registry;
}

// The look-ups are held too: their captions shown in the interface language live only in
// memory, and a look-up let go would be read again from its file.
constexpr std::array<const char *, 9> LoadOrder = {
    "TDictModule", "TDictFieldType", "TDictFieldKind", "TDictTriggerType", "TDictScriptType",
    "TDictTable",  "TDictStoredProc", "TDictView",     "TDictScript",
};

// The caption is held as a function, not as a text, so each seeding asks for it anew and follows
// the interface language of that moment.
struct TLookupCaption
{
    const char16_t *Code;
    QString (*Caption)();
};

constexpr std::array<TLookupCaption, 4> TriggerTypeCaptions = {{
    {u"GEN", &PvxGlobal::STR_TRG_GENERICO},
    {u"ACF", &PvxGlobal::STR_TRG_BIU_AUTOCLASSFIELD},
    {u"SSA", &PvxGlobal::STR_TRG_BIU_SERVERSIDEAUDIT},
    {u"AMC", &PvxGlobal::STR_TRG_AID_AUTOCONTAINERS},
}};

constexpr std::array<TLookupCaption, 4> ScriptTypeCaptions = {{
    {u"BCD", &PvxGlobal::STR_SCRIPT_BEFORECREATEDB},
    {u"ACD", &PvxGlobal::STR_SCRIPT_AFTERCREATEDB},
    {u"BCT", &PvxGlobal::STR_SCRIPT_BEFORECREATETABLE},
    {u"ACT", &PvxGlobal::STR_SCRIPT_AFTERCREATETABLE},
}};

// Exclusive upper bounds of the scans in SeedEveryLookup. They must stay above the highest
// admitted codes, 1 for kinds and 39 for types, or those look-ups would not be seeded.
constexpr int FieldKindCodes = 5;
constexpr int FieldTypeCodes = 52;

void AppendObjectsOf(TVorantConnector *connector, const QString &className, TDictObjectList &list)
{
    // The list takes its own reference because the query that delivered the object is closed and
    // destroyed when the visit ends. Returning true keeps the visit going to the last object.
    DictVisitStored(connector, className, [&](TVorantObject *object) {
        object->AddRef();
        list.append(object);
        return true;
    });
}

// How a seeding treats a look-up that is already stored.
enum class TSeedMode
{
    // Its caption changes and is written.
    Store,
    // Its caption changes in memory only.
    Show,
};

// Made and written when missing; an existing one written only when its caption changed and
// the mode stores, so that seeding twice in one language leaves the files alone.
template <typename T>
void SeedLookup(TVorantConnector *connector, const QString &code, const QString &caption, TSeedMode mode)
{
    const auto lookup = VorantRetrieve<T>(code, true, false, connector);
    // Noted before the look-up is altered or stored, since this decides below whether it is new
    // and must be written in either mode.
    const bool stored = lookup->IsPersistent();
    lookup->SetId(code);
    if (lookup->GetDescription() != caption)
        lookup->SetDescription(caption);
    if (!stored || (mode == TSeedMode::Store && lookup->IsChanged()))
        lookup->Store();
}

template <typename T, std::size_t N>
void SeedCaptions(TVorantConnector *connector, const std::array<TLookupCaption, N> &captions, TSeedMode mode)
{
    for (const TLookupCaption &entry : captions)
        SeedLookup<T>(connector, QString::fromUtf16(entry.Code), entry.Caption(), mode);
}

// The id is the code in decimal, so type 25 is stored under "25", which FieldTypeToOrdinal later
// turns back into 25. Of the kind codes 0 to 4 only 0 and 1 pass the test.
void SeedEveryLookup(TVorantConnector *connector, TSeedMode mode)
{
    for (int code = 0; code < FieldKindCodes; ++code) {
        if (IsAdmittedFieldKind(code))
            SeedLookup<TDictFieldKind>(connector, QString::number(code), ReadOnlyStateText(code), mode);
    }
    for (int code = 0; code < FieldTypeCodes; ++code) {
        if (IsAdmittedFieldType(code))
            SeedLookup<TDictFieldType>(connector, QString::number(code),
                                       ZBDbLib::FieldTypeDescription(TFieldType(code)), mode);
    }
    SeedCaptions<TDictTriggerType>(connector, TriggerTypeCaptions, mode);
    SeedCaptions<TDictScriptType>(connector, ScriptTypeCaptions, mode);
}

} // namespace

void LoadDictionaryObjects(TVorantConnector *connector, TDictObjectList &list, bool includeTables)
{
    // This drops the pointers without releasing their references, so a list that still holds
    // objects must go through FreeDictionaryObjects first.
    list.clear();
    for (const char *className : LoadOrder) {
        const QString name = QString::fromLatin1(className);
        if (includeTables || name != QLatin1String("TDictTable"))
            AppendObjectsOf(connector, name, list);
    }
}

void FreeDictionaryObjects(TDictObjectList &list)
{
    for (qsizetype i = list.size() - 1; i >= 0; --i) {
        // The entry is emptied before its reference is released, so the list never shows a pointer
        // already given up. Null entries are skipped.
        if (TVorantObject *object = std::exchange(list[i], nullptr))
            object->Free();
    }
    list.clear();
}

void SeedDictionaryLookups(TVorantConnector *connector)
{
    SeedEveryLookup(connector, TSeedMode::Store);
}

void ShowDictionaryLookups(TVorantConnector *connector)
{
    SeedEveryLookup(connector, TSeedMode::Show);
}

TDictTable *FindCachedDictTable(TVorantConnector *connector, TDictObjectList &list, QString &className)
{
    const QString baseName = UnprefixedClassName(className);
    for (TVorantObject *object : list) {
        // The list mixes all dictionary classes; the cast yields null for everything but tables.
        auto *table = qobject_cast<TDictTable *>(object);
        if (table && (SameText(table->TabLgName(), className) || SameText(table->TabLgName(), baseName))) {
            className = table->TabLgName();
            table->AddRef();
            return table;
        }
    }
    auto table = VorantRetrieve<TDictTable>(baseName, false, false, connector);
    if (!table)
        return nullptr;
    // Two references are needed here: this one belongs to the list, and the one held by the smart
    // pointer passes to the caller through Detach.
    table->AddRef();
    list.append(table.Get());
    return table.Detach();
}

void RegisterFrameworkBaseClass(const QString &baseClassName, const QString &inheritedClassName,
                                const QString &storageName, int id)
{
    if (!FrameworkBaseClasses())
        throw EInvalidOperation(QStringLiteral("The framework base-class registry is not created."));
    FrameworkBaseClasses()->push_back({baseClassName, inheritedClassName, storageName, id});
}

bool IsFrameworkBaseClass(const QString &className)
{
    if (!FrameworkBaseClasses())
        return false;
    for (const TFrameworkBaseClass &entry : *FrameworkBaseClasses()) {
        if (SameText(entry.BaseClassName, className))
            return true;
    }
    return false;
}

void DictLoadingInitialize()
{
    // The registry must exist before the two registrations below, which would otherwise raise. A
    // repeated start replaces it, so entries do not pile up.
    FrameworkBaseClasses() = std::make_unique<TFrameworkBaseClasses>();
    RegisterFrameworkBaseClass(QStringLiteral("TZBVorantObject"), QStringLiteral("TVorantObject"),
                               QStringLiteral("ZBVO"), 0);
    RegisterFrameworkBaseClass(QStringLiteral("TZBSelectObject"), QStringLiteral("TZBVorantObject"),
                               QStringLiteral("ZBSELECT"), 200);
}

void DictLoadingFinalize()
{
    FrameworkBaseClasses().reset();
}
