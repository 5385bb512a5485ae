/*
 * Writes one Pascal unit for each accepted dictionary module, built from the module's tables and
 * fields. Execute clears the log, builds its lookups and groups the tables, then passes the
 * modules one by one to GenerateModuleUnit. That fills a unit maker through FillMaker and AddClass
 * and has it write the file. AddFieldAttributes turns a localized field into a master attribute
 * and a copy per chosen language. A rejected module or field is logged and the run goes on, while
 * a False from the progress event ends it. The lookups must be complete before the first unit, as
 * its uses clause depends on them.
 */
#include "VOUnitsDriver.h"

#include "DictLoading.h"
#include "DictModel.h"
#include "FolderNames.h"
#include "PvxGlobal.h"
#include "PvxGlobalMessages.h"
#include "TDictField.h"
#include "TDictModule.h"
#include "TDictTable.h"
#include "VorantMetadataQuoting.h"
#include "VorantRef.h"
#include "ZBUnitMaker.h"
#include "ZBVOClass.h"
#include "ZBVorantPersistence.h"

#include "DataTypes.h"
#include "Format.h"
#include "StringList.h"
#include "ZBDbLib.h"

#include <QDir>
#include <QFileInfo>

#include <array>
#include <memory>

// The persistence framework names its attribute types alike.
using VT = ZBUnitMakerTypes::TVOAttributeType;

namespace {

// The attribute type of each field type code, when no referenced class decides otherwise.
constexpr std::array<TVOAttributeType, 52> AttributeTypeByCode = {
    VT::atUnknown,  VT::atString,  VT::atInteger,  VT::atInteger, VT::atInteger, VT::atBoolean,  VT::atFloat,    VT::atCurrency, // 0-7
    VT::atFloat,    VT::atDateTime, VT::atDateTime, VT::atDateTime, VT::atUnknown, VT::atString,  VT::atInteger,  VT::atBlob,    // 8-15
    VT::atMemo,     VT::atString,  VT::atMemo,     VT::atString,  VT::atUnknown, VT::atUnknown,  VT::atUnknown,  VT::atString,   // 16-23
    VT::atString,   VT::atInteger, VT::atUnknown,  VT::atString,  VT::atUnknown, VT::atUnknown,  VT::atString,   VT::atString,   // 24-31
    VT::atUnknown,  VT::atUnknown, VT::atUnknown,  VT::atString,  VT::atDateTime, VT::atFloat,   VT::atString,   VT::atMemo,     // 32-39
    VT::atDateTime, VT::atDateTime, VT::atInteger, VT::atInteger, VT::atInteger, VT::atFloat,    VT::atUnknown,  VT::atUnknown,  // 40-47
    VT::atUnknown,  VT::atUnknown, VT::atUnknown,  VT::atUnknown,                                                // 48-51
};

// These codes get treatment beyond the table. 28 and 29 are atUnknown there, so they need a
// referenced class to gain a type in FillVOAttribute.
constexpr int CodeDate = 9;
constexpr int CodeTime = 10;
constexpr int CodeDateTime = 11;
constexpr int CodeMultiValue = 13;
constexpr int CodePicture = 17;
constexpr int CodeReference = 28;
constexpr int CodeContainer = 29;
constexpr int CodeTimeStamp = 36;

// The order in which the copies of a localized field are added to its class.
constexpr TAppLanguage CopyLanguages[] = {mlItalian, mlEnglish, mlGerman, mlSpanish, mlFrench, mlPortuguese};

TVOAttributeType TypeOfCode(int code)
{
    // Codes outside 0 to 51 give atUnknown instead of reading past the table: 9 gives atDateTime,
    // 52 and -1 give atUnknown.
    return code >= 0 && code < int(AttributeTypeByCode.size()) ? AttributeTypeByCode[size_t(code)] : VT::atUnknown;
}

bool IsMultiLanguageDatabase()
{
    // The setting is a list divided by ";", so "A;B" counts as multi-language and "A" does not.
    return PvxGlobals().LANGUAGES.contains(QLatin1Char(';'));
}

// The maker takes a unit name of identifiers joined by dots; the prefix joins a class name.
bool IsValidModule(const QString &modName, const QString &childUnitPrefix)
{
    for (const QChar c : childUnitPrefix)
        if (c.unicode() > 127 || !(c.isLetterOrNumber() || c == QLatin1Char('_')))
            return false;
    return TZBUnitMaker::IsValidUnitName(modName);
}

// The storage name of a container, which only stands when it differs from the attribute's.
QString ContainerStorageName(const QString &storageName, const QString &attributeName)
{
    if (!PvxGlobals().USEBLOBSTORAGENAMES)
        return QString();
    // In upper-case mode "ord_rows" for the attribute "Rows" gives "ORD_ROWS". A name that differs
    // in case alone, "rows" for "Rows", comes back unchanged, and an equal one gives an empty
    // string.
    if (PvxGlobals().STORAGEUPPERCASE) {
        if (QString::compare(storageName, attributeName, Qt::CaseInsensitive) != 0)
            return storageName.toUpper();
        return storageName != attributeName ? storageName : QString();
    }
    return storageName != attributeName ? storageName : QString();
}

QString FixedEditMask(int code, const QString &fieldMask)
{
    // Dates and times take a fixed mask whatever the field says. CodeTimeStamp is not among these
    // cases and keeps the field's own mask.
    switch (code) {
    case CodeDate:
        return QStringLiteral("!99/99/9999;1; ");
    case CodeTime:
        return QStringLiteral("!99:99;1; ");
    case CodeDateTime:
        return QStringLiteral("!99/99/9999 99:99;1; ");
    default:
        return fieldMask;
    }
}

void CheckMetadataValue(const QString &value)
{
    if (!IsWritableMetadataValue(value))
        RaiseDictionaryErrorFmt(PvxGlobal::ERR_VALORE_METADATA_NON_VALIDO(), {value});
}

// Every text that goes between quotes in the class's metadata block must be writable there.
void CheckMetadataValues(const TZBVOAttribute &attribute)
{
    CheckMetadataValue(attribute.StorageName());
    CheckMetadataValue(attribute.AttributeEditMask());
    CheckMetadataValue(attribute.AttributeValidChars());
    CheckMetadataValue(attribute.AttributeDefValue());
    // A get-only list of references is checked as one joined text: container "Lines" with master
    // field "Order" gives "Lines;OrderCLASS;OrderID".
    if (attribute.AttributeType() == VT::atReferences && attribute.AttributeGetOnly())
        CheckMetadataValue(attribute.AttributeContainer() + QLatin1Char(';') + attribute.AttributeMasterField() +
                           QStringLiteral("CLASS;") + attribute.AttributeMasterField() + QStringLiteral("ID"));
}

} // namespace

TVOUnitsDriver::TVOUnitsDriver(TVorantConnector *connector, const TGeneratorLogResult &log)
    : m_connector(connector), m_log(log)
{
}

QString TVOUnitsDriver::ModuleUnitFileName(const QString &DictionaryDir, const QString &SourcePath,
                                           const QString &ModName)
{
    // "C:\Data" with source "..\src" and module "Sales" gives "C:/Data/../src/Sales.pas"; the ".."
    // is not resolved here. An empty source path puts the unit in the dictionary's folder.
    QString dictionary = DictionaryDir;
    dictionary.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!dictionary.isEmpty() && !dictionary.endsWith(QLatin1Char('/')))
        dictionary += QLatin1Char('/');
    QString folder = SourcePath;
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A desktop program has no working folder of its own: relative folders start from the
    // dictionary, as those beginning with "." always did.
    if (!QDir::isAbsolutePath(folder))
        folder = dictionary + folder;
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + ModName + QStringLiteral(".pas");
}

void TVOUnitsDriver::LogError(const QString &text)
{
    m_log.Lines.Add(text);
    ++m_log.Errors;
}

bool TVOUnitsDriver::Execute(const QList<TDictModule *> &modules, const QList<TDictTable *> &tables,
                             const TZBProgressEvent &ProgressEvent, const QString &VOChildClassPrefix,
                             const QString &DictionaryDir, const QString &DBLanguages)
{
    m_log.Lines.Clear();
    m_log.Errors = 0;
    m_log.Warnings = 0;
    m_log.FilesWritten = 0;
    // Every module's units may go to one folder: it is listed once for the whole run.
    m_folderNames = std::make_shared<TFolderNames>();
    // The keys are in upper case so that lookups ignore case, while the value keeps the module's
    // own spelling for the uses clause.
    m_moduleUnits.clear();
    for (const TDictModule *module : modules)
        m_moduleUnits.insert(module->ModName().toUpper(), module->ModName());
    // Each module takes its tables from one pass over the list, not a walk of its own.
    m_tablesByClass.clear();
    QHash<QString, QList<TDictTable *>> tablesByModule;
    for (TDictTable *table : tables) {
        tablesByModule[table->ModuleName().toUpper()].append(table);
        // The first table with a class name wins over later duplicates. Empty names stay out, so a
        // table without a parent finds no base when its empty parent name is looked up.
        if (!table->TabLgName().isEmpty() && !m_tablesByClass.contains(table->TabLgName().toUpper()))
            m_tablesByClass.insert(table->TabLgName().toUpper(), table);
    }
    for (TDictModule *module : modules) {
        const QString modName = module->ModName();
        // Checked before a file name is built from the module name; a refused module gets no unit,
        // and the next one is still tried.
        if (!IsValidModule(modName, module->ChildUnitPrefix())) {
            LogError(Format(PvxGlobal::ERR_NOME_MODULO_NON_VALIDO(), {modName, module->ChildUnitPrefix()}));
            continue;
        }
        const QString fileName = ModuleUnitFileName(DictionaryDir, module->SourcePath(), modName);
        // A module without tables gets an empty list and still has its unit created. After a stop,
        // the units of earlier modules remain written.
        if (!GenerateModuleUnit(*module, tablesByModule.value(modName.toUpper()), fileName, DBLanguages,
                                VOChildClassPrefix, module->ChildUnitPrefix(), ProgressEvent))
            return false;
    }
    return true;
}

void TVOUnitsDriver::FillMaker(TZBUnitMaker &maker, TDictModule &module, const QString &FileName,
                               const QString &VOChildClassPrefix)
{
    const QFileInfo file(FileName);
    // Clearing comes first, as the settings below must not be lost to it.
    maker.ClearAll();
    maker.SetChildPrefix(VOChildClassPrefix);
    maker.SetOutUnitName(file.fileName());
    // Cutting the file name off keeps the closing "/": "C:/Data/src/Sales.pas" less its last 9
    // characters is "C:/Data/src/".
    maker.SetPathName(FileName.left(FileName.size() - file.fileName().size()));
    maker.SetNeonSupport(PvxGlobals().NeonSupport);
    // Several languages in either the database or the user interface are enough to bring in the
    // multi-language unit.
    if (IsMultiLanguageDatabase() || PvxGlobals().GUI_LANGUAGES.contains(QLatin1Char(';'))) {
        maker.SetAppMultiLanguageUnit(QStringLiteral("ZBMultiLanguage"));
        maker.SetAppDefaultLanguage(IsItalianGui() ? mlItalian : mlEnglish);
    }
    // SetText replaces the whole list, so the units of foreign base classes are added later, in
    // GenerateModuleUnit.
    maker.InterfaceUses().SetText(module.InterfUses());
    maker.InterfaceConsts().SetText(module.InterfConsts());
    maker.ImplementationUses().SetText(module.ImplemUses());
    maker.ResourceStrings().SetText(module.ResStrings());
}

bool TVOUnitsDriver::GenerateModuleUnit(TDictModule &module, const QList<TDictTable *> &tables,
                                        const QString &FileName, const QString &DBLanguages,
                                        const QString &VOChildClassPrefix, const QString &ChildUnitPrefix,
                                        const TZBProgressEvent &ProgressEvent)
{
    const auto maker = std::make_unique<TZBUnitMaker>();
    FillMaker(*maker, module, FileName, VOChildClassPrefix);
    maker->SetFolderNames(m_folderNames);
    const QString modName = module.ModName();
    for (TDictTable *table : tables) {
        // Asked before the table is handled, and also for tables skipped below. A stop returns
        // ahead of CreateUnit, so this module's unit is not written.
        if (ProgressEvent && !ProgressEvent(table->TabLgName(), 1))
            return false;
        if (IsFrameworkBaseClass(table->TabLgName()))
            continue;
        AddClass(*maker, *table, ChildUnitPrefix, DBLanguages);
        // A base of another module is declared by that module's unit.
        const TDictTable *base = m_tablesByClass.value(table->ParentClassName().toUpper());
        // A parent that is not among the run's tables gives no base and adds no unit. If the
        // base's module is not in the run, its name is used as the table spells it.
        if (base && QString::compare(base->ModuleName(), modName, Qt::CaseInsensitive) != 0)
            maker->InterfaceUses().Add(m_moduleUnits.value(base->ModuleName().toUpper(), base->ModuleName()));
    }
    // A fresh copy of a dictionary has no source folder yet (the demo's "..\src\"): the
    // unit is what the user asked for, so its folder is made.
    QDir().mkpath(QFileInfo(FileName).absolutePath());
    m_log.FilesWritten += maker->CreateUnit(true, PvxGlobals().StorageNameForBaseClasses);
    return true;
}

void TVOUnitsDriver::AddClass(TZBUnitMaker &maker, TDictTable &table, const QString &ChildUnitPrefix,
                              const QString &DBLanguages)
{
    TZBVOClass *voClass = maker.Classes()->Add();
    voClass->SetVOClassName(table.TabLgName());
    voClass->SetVOClassDesc(table.GetDescription());
    voClass->SetVOClassDesc2(table.Description2());
    voClass->SetChildUnitPrefix(ChildUnitPrefix);
    const QString parent = table.ParentClassName();
    // No parent leaves the framework's object class to the maker. A dictionary class is the
    // base the main unit declares, not its child class: the main unit compiles alone.
    if (!parent.isEmpty())
        voClass->SetBaseClass(parent);
    voClass->SetHelpContext(table.Id_help() * 10000);
    // A cached table has no storage name, and FillVOAttribute leaves the names of its plain
    // attributes empty to match.
    voClass->SetStorageName(table.TabCache() ? QString() : table.TabPhName());
    if (table.TabReadonly())
        voClass->SetConstValues(table.TimRecords());
    for (int i = 0; i < table.DictFieldCount(); ++i) {
        TDictField *field = table.GetDictFields(i);
        // The try covers one field, so a failure does not cost the class its other fields. When a
        // language copy fails, the attributes added before it stay and the remaining copies are
        // skipped. Exceptions of other kinds pass through and end the run.
        try {
            AddFieldAttributes(*voClass, table, *field, DBLanguages);
        } catch (const EDictionaryError &error) {
            LogError(Format(PvxGlobal::ERR_GENERAZIONE_ATTRIBUTO_FALLITA(),
                            {field->FldLgName(), voClass->VOClassName(), error.Message()}));
        }
    }
}

void TVOUnitsDriver::AddFieldAttributes(TZBVOClass &voClass, TDictTable &table, TDictField &field,
                                        const QString &DBLanguages)
{
    // A field marked as localized is treated as plain when the database has one language.
    const bool localized = IsMultiLanguageDatabase() && field.FldLocalized();
    const bool defaultTrx = localized && !field.IsPicture();
    if (localized) {
        voClass.SetHasMultiLangAttr(true);
        if (field.FldPhName() == QLatin1String("DX"))
            voClass.SetHasDescriptionLocalized(true);
    }
    // The master attribute keeps the field's own names and flags. It is added first, so the copies
    // follow it in the class.
    TAttributeArgs master;
    master.StorageName = field.FldPhName();
    master.Name = field.FldLgName();
    master.Inherited = field.FldInherited();
    master.Hidden = field.FldHidden();
    master.Required = field.FldRqd();
    master.GetOnly = field.FieldKindOrdinal() == 1;
    master.ReferenceReadOnly = field.FldRdOnly();
    master.HelpContext = field.Id_help();
    master.Translate = localized ? atMasterField : atNone;
    master.DefaultTrx = defaultTrx;
    AddVOAttribute(voClass, table, field, master);
    if (!localized)
        return;
    for (const TAppLanguage language : CopyLanguages) {
        const QString code = LanguageCode(language);
        // A language gets a copy when its code occurs in DBLanguages.
        if (!DBLanguages.contains(code))
            continue;
        TAttributeArgs copy;
        // With a code XX, the column DESCR gives XX_DESCR, and the attribute name gets the same
        // prefix. The field's required, inherited and get-only flags are not carried over to the
        // copy.
        copy.StorageName = code + QLatin1Char('_') + field.FldPhName();
        copy.Name = code + QLatin1Char('_') + field.FldLgName();
        copy.Hidden = true;
        copy.HelpContext = field.Id_help();
        copy.Translate = atTranslateField;
        copy.DefaultTrx = defaultTrx;
        copy.TrxLang = language;
        AddVOAttribute(voClass, table, field, copy);
    }
}

void TVOUnitsDriver::AddVOAttribute(TZBVOClass &voClass, TDictTable &table, TDictField &field,
                                    const TAttributeArgs &args)
{
    // Tested before Add, so a refused name never enters the attribute list.
    if (!voClass.AttributeList()->IsAcceptableName(args.Name))
        RaiseDictionaryError(PvxGlobal::ERR_NOME_ATTRIBUTO_NON_VALIDO());
    // A half-filled attribute would be written as it stands: it goes with its failure.
    std::unique_ptr<TZBVOAttribute> attribute(voClass.AttributeList()->Add());
    FillVOAttribute(*attribute, table, field, args);
    // Runs after the filling because it reads the final values, including the fixed masks and the
    // master field found there.
    CheckMetadataValues(*attribute);
    // Filling and checks succeeded, so the attribute is left to the class's list. Any exception
    // before this point destroys it.
    attribute.release();
}

void TVOUnitsDriver::FillVOAttribute(TZBVOAttribute &attribute, TDictTable &table, TDictField &field,
                                     const TAttributeArgs &args)
{
    const int code = field.FieldTypeOrdinal();
    const QString &S = args.StorageName;
    const QString &N = args.Name;
    attribute.SetAttributeInherited(args.Inherited);
    attribute.SetAttributeNoSerialize(field.FldNoSerialize());

    QString referenced;
    bool embedded = false;
    // A multi-value field ignores its linked class: the referenced name stays empty and the
    // table's atString holds.
    if (!field.FldLkClass().isEmpty() && code != CodeMultiValue) {
        int helpId = 0;
        QString description;
        // Of the values filled in here, only the referenced class and the embedded flag are used
        // further on.
        GetTableInfo(m_connector, field.FldLkClass(), helpId, description, referenced, embedded, false);
    }

    TVOAttributeType type = TypeOfCode(code);
    // An embedded class gives atPart for code 28 and atParts for 29; otherwise they give
    // atReference and atReferences. If no class was found, both stay atUnknown and end in the
    // exception below. Other codes keep the table's type even with a linked class.
    if (!referenced.isEmpty() && (code == CodeReference || code == CodeContainer)) {
        if (embedded)
            type = code == CodeReference ? VT::atPart : VT::atParts;
        else
            type = code == CodeReference ? VT::atReference : VT::atReferences;
    }
    if (type == VT::atReference && !field.FldContainer().isEmpty()) {
        const auto target = VorantRetrieve<TDictTable>(referenced, false, false, m_connector);
        TDictField *container = target ? target->FindFieldByLgName(field.FldContainer()) : nullptr;
        // The link must hold in both directions: if a field of Line refers to Order through the
        // container "Lines", Order needs a field "Lines" whose linked class is Line.
        if (!container || QString::compare(container->FldLkClass(), field.FldLgTab(), Qt::CaseInsensitive) != 0)
            RaiseDictionaryErrorFmt(PvxGlobal::ERR_RIFERIMENTO_CONTENITORE(),
                                    {field.FldLgTab(), S, field.FldContainer(), field.FldLkClass()});
        attribute.SetReferenceContainer(container->FldLgName());
    }
    // The exception ends this attribute alone; AddClass logs it with the names of the field and
    // the class.
    if (type == VT::atUnknown)
        RaiseDictionaryError(QStringLiteral("Unknown attribute type."));
    attribute.SetAttributeType(type);
    // Set ahead of the later test for 0, which then leaves it alone. A referenced class would
    // replace it with the field's length.
    if (code == CodePicture)
        attribute.SetAttributeDisplaySize(100);

    const bool isContainer = type == VT::atParts || type == VT::atReferences;
    if (!isContainer) {
        attribute.SetStorageName(table.TabCache() ? QString() : S);
    } else {
        attribute.SetStorageName(ContainerStorageName(S, N));
        QString columnName;
        QString attributeName;
        // The lookup answers through its last two arguments. Only containers get a master
        // attribute and field, and CheckMetadataValues relies on the column name stored here.
        table.FindMasterAttribute(field.FldLgTab(), field.FldLkClass(), S, columnName, attributeName);
        attribute.SetAttributeMasterAttr(attributeName);
        attribute.SetAttributeMasterField(columnName);
        attribute.SetAttributeContainer(field.FldLkTable());
    }
    attribute.SetAttributeName(N);

    attribute.SetAttributeDesc(field.GetDescription());
    attribute.SetAttributeDesc2(field.Description2());
    // The second description stands in for a missing first one, but not the reverse. Captions and
    // column titles below follow the same rule.
    if (field.GetDescription().isEmpty() && !field.Description2().isEmpty())
        attribute.SetAttributeDesc(field.Description2());
    attribute.SetAttributeGetOnly(args.GetOnly);
    attribute.SetReferenceReadOnly(args.ReferenceReadOnly);
    // For a field with a referenced class the length is a display width: 40 sets the display size
    // to 40 and leaves size and precision unset. Otherwise it is the attribute's size.
    if (!referenced.isEmpty()) {
        attribute.SetAttributeDisplaySize(field.FldLen());
    } else {
        attribute.SetAttributeSize(field.FldLen());
        attribute.SetAttributePrecision(field.FldPrcsn());
    }
    // A width already set wins, then the field's own display width, and last a default worked out
    // from type and length.
    if (attribute.AttributeDisplaySize() == 0)
        attribute.SetAttributeDisplaySize(field.HasDisplayWidth()
                                              ? field.FldDispWidth()
                                              : DefaultDisplayWidth(TFieldType(code), field.FldLen()));

    attribute.SetAttributeRequired(args.Required);
    // Null is used for optional fields of codes 9, 10, 11 and 36. A required one, or a field of
    // another code, gets false.
    attribute.SetAttributeUseNull(!args.Required && (code == CodeDate || code == CodeTime || code == CodeDateTime ||
                                                     code == CodeTimeStamp));
    attribute.SetAttributeHidden(args.Hidden);
    attribute.SetAttributeTranslate(args.Translate);
    attribute.SetAttributeDefaultTrx(args.DefaultTrx);
    attribute.SetAttributeTrxLang(args.TrxLang);
    attribute.SetAttributeHelpContext(args.HelpContext);
    attribute.SetAttributeEditMask(FixedEditMask(code, field.FldEdtMask()));
    attribute.SetAttributeValidChars(field.FldDspFmt());

    attribute.SetAttributeEditCaption(field.FldEditCap());
    attribute.SetAttributeEditCaption2(field.FldEditCap2());
    if (attribute.AttributeEditCaption().isEmpty() && !field.FldEditCap2().isEmpty())
        attribute.SetAttributeEditCaption(field.FldEditCap2());
    attribute.SetAttributeColumnTitle(field.FldColTit());
    attribute.SetAttributeColumnTitle2(field.FldColTit2());
    if (attribute.AttributeColumnTitle().isEmpty() && !field.FldColTit2().isEmpty())
        attribute.SetAttributeColumnTitle(field.FldColTit2());

    const QString defaultValue = field.FldDflVal();
    // A default of "0" is kept, while one starting with "=" is dropped, as is any default of a
    // reference field.
    const bool keepDefault =
        !defaultValue.isEmpty() && !defaultValue.startsWith(QLatin1Char('=')) && code != CodeReference;
    attribute.SetAttributeDefValue(keepDefault ? defaultValue : QString());
    attribute.SetAttributeMinValue(field.FldMinVal());
    attribute.SetAttributeMaxValue(field.FldMaxVal());
    const int charCase = field.FldCharCase();
    // The range is tested before the cast, so a stored number outside the enumeration, such as -1,
    // becomes ccNormal.
    attribute.SetAttributeCharCase(charCase >= ccNormal && charCase <= ccLowerCase ? TZBCharCase(charCase) : ccNormal);
    // Stored whenever a class was found, even if the attribute's type is not a reference;
    // otherwise it is empty.
    attribute.SetReferenceClass(referenced);
}
