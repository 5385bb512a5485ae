// The dictionary commands of the main window that change many objects at once. They work
// straight on the repository files with no transaction, so each one leaves every object
// whole and findable when it stops part-way; above all, an object moved between modules
// is never missing from disk.

#include "DHVWorkbench.h"

#include "DictModules.h"
#include "PvxGlobal.h"
#include "PvxGlobalMessages.h"
#include "TDictField.h"
#include "TDictModule.h"
#include "TDictScript.h"
#include "TDictStoredProc.h"
#include "TDictTable.h"
#include "TDictView.h"

#include "VorantMetadata.h"
#include "ZBCommonMessages.h"
#include "VorantRef.h"
#include "VorantXML.h"
#include "ZBVorantPresentation.h"
#include "ZBVorantXML.h"

#include "Exceptions.h"
#include "FieldDefs.h"
#include "Format.h"
#include "IndexDefs.h"
#include "SysUtils.h"
#include "ZBMSAzureTranslator.h"

#include <QDir>
#include <QFile>

#include <memory>

namespace {

// Re-enables the dataset's controls however the step ends.
class TControlsDisabled
{
public:
    // The constructor and destructor form one pair around a scope, so an early return or an
    // exception still reaches EnableControls.
    explicit TControlsDisabled(TDataSet *DataSet) : FDataSet(DataSet) { FDataSet->DisableControls(); }
    ~TControlsDisabled() { FDataSet->EnableControls(); }
    // A copy would call EnableControls a second time for a single DisableControls, so copying is
    // ruled out.
    TControlsDisabled(const TControlsDisabled &) = delete;
    TControlsDisabled &operator=(const TControlsDisabled &) = delete;

private:
    TDataSet *FDataSet;
};

// A record the list's filter hides is not found, whether the list answers False or raises.
bool LocateText(TDataSet *DataSet, const QString &FieldName, const QString &Value)
{
    // Only EDatabaseError counts as "not found"; any other exception passes through to the caller.
    try {
        return DataSet->Locate(FieldName, Value, loCaseInsensitive);
    } catch (const EDatabaseError &) {
        return false;
    }
}

// Reports one step of progress. Without a callback the answer is to go on, so callers may pass an
// empty event.
void CheckContinue(const TZBProgressEvent &ProgressEvent, const QString &Text, bool &Continue)
{
    Continue = !ProgressEvent || ProgressEvent(Text, 1);
}

} // namespace

// ---------------------------------------------------------------------------------------
// Moving tables and fields

void TdmHVWorkbench::RecordMove(bool Up, TDataSet *DataSet)
{
    if (DataSet == tbTables) {
        {
            // The inner block ends before the field list is reopened, so the controls are enabled
            // again by then; the early return below enables them too.
            const TControlsDisabled Disabled(tbTables);
            // The reference keeps the first table alive while the cursor moves to its neighbour.
            TVorantRef<TDictTable> First(CurrentTable());
            if (!First)
                return;
            // Saved because the next setter overwrites it. With help ids 5 and 8, the first table
            // takes 8 and the second takes the saved 5.
            const int FirstHelpId = First->Id_help();
            if (Up)
                tbTables->Prior();
            else
                tbTables->Next();
            TVorantRef<TDictTable> Second(CurrentTable());
            // At either end of the list the table meets itself: nothing changes.
            First->SetId_help(Second->Id_help());
            Second->SetId_help(FirstHelpId);
            First->Store(caFail);
            Second->Store(caFail);
        }
        // The cursor now stands on the neighbour, so the field list is read again.
        tbFields->Close();
        tbFields->Open();
        return;
    }
    if (DataSet != tbFields)
        return;
    TDictTable *Table = CurrentTable();
    if (!Table)
        return;
    // FldNumFld counts from 1 and the list from 0. Field 3 moved up goes from index 2 to index 1
    // and is then located as number 2; moved down it goes to index 3 and is located as number 4.
    const int Number = tbFields->FieldByName(QStringLiteral("FldNumFld"))->AsInteger();
    const int CurIndex = Number - 1;
    const int NewIndex = Up ? Number - 2 : Number;
    Table->_DictFields->Move(CurIndex, NewIndex);
    Table->Store(caFail);
    // The cursor follows the field to its new place.
    tbFields->Close();
    tbFields->Open();
    tbFields->Locate(QStringLiteral("FldNumFld"), NewIndex + 1, {});
}

// ---------------------------------------------------------------------------------------
// Help ids

void TdmHVWorkbench::AssignIdHelp()
{
    TDictTable *Table = CurrentTable();
    if (!Table)
        return;
    Table->AssignHelpIds();
    Table->Store(caFail);
}

// ---------------------------------------------------------------------------------------
// Jumping to a class and finding a class

bool TdmHVWorkbench::JumpToClass(const QString &ClassName)
{
    // The names are copied out so that the table reference is released at the end of the block,
    // before any cursor moves.
    QString ModuleName;
    QString TabLgName;
    {
        const auto Table = VorantRetrieve<TDictTable>(ClassName, false, false, vcDictXML);
        if (!Table)
            throw EDatabaseError(Format(PvxGlobal::ERR_CLASSE_NON_TROVATA(), {ClassName}));
        ModuleName = Table->ModuleName();
        TabLgName = Table->TabLgName();
    }
    // Existing in the repository is not enough: both lists must also show the record. When the
    // module is found but the table is not, the module list stays on the new module although the
    // call raises. The result is never False, since every failure is an exception.
    if (!LocateText(tbModels, QStringLiteral("ModName"), ModuleName))
        throw EDatabaseError(Format(PvxGlobal::ERR_MODULO_NON_TROVATO(), {ModuleName}));
    if (!LocateText(tbTables, QStringLiteral("TabLgName"), TabLgName))
        throw EDatabaseError(Format(PvxGlobal::ERR_CLASSE_NON_TROVATA(), {ClassName}));
    return true;
}

QString TdmHVWorkbench::GetClassName(const QString &TableName) const
{
    // The visitor returns true to go on and false to stop, so the first table whose physical name
    // matches, ignoring case, wins. No match gives an empty string.
    QString Result;
    DictVisitStored(vcDictXML, QStringLiteral("TDictTable"), [&](TVorantObject *Object) {
        const auto *Table = qobject_cast<TDictTable *>(Object);
        if (!Table || !SameText(Table->TabPhName(), TableName))
            return true;
        Result = Table->TabLgName();
        return false;
    });
    return Result;
}

// ---------------------------------------------------------------------------------------
// Renames and kinds over many objects

void TdmHVWorkbench::AggiornaIdproperty()
{
    // The field object is fetched once and reads whichever record the cursor is on, so it serves
    // the whole loop.
    TField *Name = tbFields->FieldByName(QStringLiteral("FldLgName"));
    for (tbFields->First(); !tbFields->Eof(); tbFields->Next()) {
        // The comparison is exact: "Id" and "id" are left alone, and a second run finds nothing to
        // change.
        if (Name->AsString() != QLatin1String("ID"))
            continue;
        tbFields->Edit();
        Name->SetAsString(QStringLiteral("Id"));
        tbFields->Post();
    }
}

// Gives container fields of kind 0 the kind stored under "1". Tables are stored one by one, so a
// cancelled run returns false and keeps the tables already done.
bool TdmHVWorkbench::UpdateContainersToVirtual(const TZBProgressEvent &ProgressEvent)
{
    std::unique_ptr<TVorantQuery> Query(vcDictXML->CreateQuery());
    Query->SetCommand(QStringLiteral("SELECT * FROM TDictTable ORDER BY Description"));
    Query->Open();
    TVorantRef<TDictFieldKind> ReadOnlyKind;
    for (int Index = 0; Index < Query->ObjectCount(); ++Index) {
        auto *Table = qobject_cast<TDictTable *>(Query->Objects(Index));
        if (!Table)
            continue;
        // Asked before the table is touched, so a cancel falls between two tables and never inside
        // one.
        bool Continue = true;
        CheckContinue(ProgressEvent, Format(PvxGlobal::MSG_ELABORA_TABELLA(), {Table->TabPhName()}), Continue);
        if (!Continue)
            return false;
        for (int FieldIndex = 0; FieldIndex < Table->DictFieldCount(); ++FieldIndex) {
            TDictField *Field = Table->GetDictFields(FieldIndex);
            // A field without a kind is tested first and keeps having none; it must not be taken
            // for a field of kind 0.
            if (Field->IsContainer() && Field->FldKind() && Field->FieldKindOrdinal() == 0) {
                // Fetched at the first field that needs it and reused for the rest of the run.
                if (!ReadOnlyKind)
                    ReadOnlyKind = VorantRetrieve<TDictFieldKind>(QStringLiteral("1"), false, false, vcDictXML);
                Field->SetFldKind(ReadOnlyKind.Get());
            }
            Field->Store(caFail);
        }
        Table->Store(caFail);
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Moving an object into another module

namespace {

// The object's file under the store as the modules list it now.
QString ObjectFileName(TZBXMLFilesAccessor *Accessor, TVorantObject *Object)
{
    // The cleaned path gives one spelling per file, which the comparison of the old and new names
    // in MoveToModule relies on.
    return QDir::cleanPath(
        Accessor->GetObjectFileName(Object->Metadata()->TableName(), Object->ClassName(), Object->Id()));
}

// Moves the object in the listings and on disk; the list is reopened on the object.
template <typename T>
void MoveToModule(TdmHVWorkbench &Module, T *Object, TZBVorantSelector *List, const QString &NewModuleName)
{
    // The callers pass the current record of their list, which may be none.
    if (!Object)
        return;
    TVorantConnector *Connector = Module.vcDictXML;
    const QString TargetName = AnsiUpperCase(NewModuleName);
    // Checked before anything is changed, so an unknown module leaves the listings and the files
    // untouched.
    if (!VorantRetrieve<TDictModule>(TargetName, false, false, Connector))
        RaiseDictionaryErrorFmt(PvxGlobal::ERR_MODULO_NON_TROVATO(), {NewModuleName});
    // Keeps the object alive until the end, even while its list is closed and reopened.
    const TVorantRef<T> Held(Object);
    const QString OldModuleName = Object->ModuleName();
    // A move to the module it is already in, in any letter case, ends here without rewriting the
    // file.
    if (SameText(OldModuleName, TargetName))
        return;
    const QString ClassName = Object->ClassName();
    const QString Id = Object->Id();
    // Must be read before the listings change, because the path follows from them; afterwards the
    // old location could no longer be asked for.
    const QString OldFile = ObjectFileName(Module.faDictXML, Object);
    QString NewFile;
    try {
        // The store takes the folder from the first module that lists the object.
        AddObjectToModule(Connector, ClassName, Id, TargetName);
        // Added first and removed second, so the object is listed somewhere at every moment. The
        // removal must still come before Store: while both modules list the object, the store
        // could choose the old folder again.
        RemoveObjectFromModule(Connector, ClassName, Id, OldModuleName);
        Object->SetModuleName(TargetName);
        Object->Store(caFail);
        // A write refused by the store does not raise: the new file must be there before
        // the old one goes.
        NewFile = ObjectFileName(Module.faDictXML, Object);
        if (!QFile::exists(NewFile))
            throw EInOutError(Format(ZBCommonMessages::ERR_COPY_FILE(), {OldFile, NewFile}));
    } catch (...) {
        // Undoes the listings in the same safe order, the old module first, and then passes on the
        // original error. The old file has not been touched at this point.
        Object->SetModuleName(OldModuleName);
        AddObjectToModule(Connector, ClassName, Id, OldModuleName);
        RemoveObjectFromModule(Connector, ClassName, Id, TargetName);
        throw;
    }
    // When both names are equal the file just written is the only copy, so it must not be removed.
    // A failed delete raises after the move has taken effect: the object is complete in its new
    // module and the old file remains beside it.
    if (NewFile != OldFile && QFile::exists(OldFile) && !QFile::remove(OldFile))
        throw EInOutError(Format(ZBCommonMessages::ERR_DELETE_FILE(), {OldFile}));
    // The Id is the key for finding the object again, since its module name has changed.
    List->Close();
    List->Open();
    List->Locate(QStringLiteral("Id"), Id, loCaseInsensitive);
}

} // namespace

// This command and the three after it differ only in the pair they pass: the current object and
// the list it comes from. The two must belong together, because the list is reopened and searched
// for that object's Id.
void TdmHVWorkbench::ChangeModuleOfCurrentTable(const QString &NewModuleName)
{
    MoveToModule(*this, CurrentTable(), tbTables, NewModuleName);
}

void TdmHVWorkbench::ChangeModuleOfCurrentProcedure(const QString &NewModuleName)
{
    MoveToModule(*this, CurrentProc(), tbStoredProc, NewModuleName);
}

void TdmHVWorkbench::ChangeModuleOfCurrentViste(const QString &NewModuleName)
{
    MoveToModule(*this, CurrentView(), tbViews, NewModuleName);
}

void TdmHVWorkbench::ChangeModuleOfCurrentScripts(const QString &NewModuleName)
{
    MoveToModule(*this, CurrentScripts(), tbScripts, NewModuleName);
}

// ---------------------------------------------------------------------------------------
// Machine translation of second-language texts

namespace {

// The captions hold at most this many characters.
constexpr int CaptionLength = 30;

// The first characters of the text, never ending on the first half of a pair.
QString LeftWhole(const QString &Text, int Length)
{
    // Length counts UTF-16 units and must be at least 1, since the unit at Length - 1 is read
    // below.
    if (Text.size() <= Length)
        return Text;
    // With Length 30 and a text of 31 units whose unit 29 is the first half of a surrogate pair,
    // 29 units are kept; cutting at 30 would leave half a character.
    return Text.left(Text.at(Length - 1).isHighSurrogate() ? Length - 1 : Length);
}

// Fixes the direction once for a whole run: from the language of the user interface to the other
// one, Italian to English or English to Italian.
class TTranslation
{
public:
    TTranslation()
        : FFrom(IsItalianGui() ? QStringLiteral("it") : QStringLiteral("en")),
          FTo(IsItalianGui() ? QStringLiteral("en") : QStringLiteral("it"))
    {
    }

    // A blank text needs no request.
    QString Of(const QString &Text) const
    {
        // Blanks alone count as blank, but a text that is sent goes out untrimmed.
        if (Trim(Text).isEmpty())
            return QString();
        return AzureTranslateText(Text, FFrom, FTo);
    }
    // The translation of a text of the field, whose placeholders must stay usable by Format.
    QString OfFieldText(const QString &Text) const { return Of(Text).replace(QStringLiteral("% s"), QStringLiteral("%s")); }

private:
    QString FFrom;
    QString FTo;
};

// Fills the second-language texts of one field and stores it. Equal source texts share one
// request, so a field whose description, column title and edit caption are the same costs one
// request instead of three.
void TranslateField(const TTranslation &Translation, TDictField *Field)
{
    const QString Description = Field->GetDescription();
    const QString ColumnTitle = Field->FldColTit();
    const QString EditCaption = Field->FldEditCap();
    const QString D = Translation.OfFieldText(Description);
    const QString C = ColumnTitle == Description ? D : Translation.OfFieldText(ColumnTitle);
    QString E;
    if (EditCaption == Description)
        E = D;
    else if (EditCaption == ColumnTitle)
        E = C;
    else
        E = Translation.OfFieldText(EditCaption);
    // Every request is answered before the field changes, so a failure leaves it as it was.
    Field->SetDescription2(D);
    // Only the title and the caption are cut to 30 characters; the description keeps its full
    // translation.
    Field->SetFldColTit2(LeftWhole(C, CaptionLength));
    Field->SetFldEditCap2(LeftWhole(E, CaptionLength));
    Field->Store(caFail);
}

} // namespace

// Works in two modes. With a class name only that class is handled and progress is reported for
// each field; with an empty name all tables are handled and progress is reported for each table. A
// class name that matches nothing still returns true.
bool TdmHVWorkbench::UpdateTranslations(const QString &AClassName, const TZBProgressEvent &ProgressEvent)
{
    const TTranslation Translation;
    std::unique_ptr<TVorantQuery> Query(vcDictXML->CreateQuery());
    Query->SetCommand(QStringLiteral("SELECT * FROM TDictTable"));
    Query->Open();
    const bool OneClass = !AClassName.isEmpty();
    bool Continue = true;
    for (int Index = 0; Index < Query->ObjectCount(); ++Index) {
        auto *Table = qobject_cast<TDictTable *>(Query->Objects(Index));
        if (!Table)
            continue;
        if (OneClass) {
            if (!SameText(Table->TabLgName(), AClassName))
                continue;
        } else {
            CheckContinue(ProgressEvent, Format(PvxGlobal::MSG_ELABORA_TABELLA(), {Table->TabPhName()}), Continue);
            if (!Continue)
                return false;
        }
        // An existing second description is kept, so a run can be repeated and asks only for what
        // is still empty.
        if (Table->Description2().isEmpty())
            Table->SetDescription2(Translation.Of(Table->GetDescription()));
        for (int FieldIndex = 0; FieldIndex < Table->DictFieldCount(); ++FieldIndex) {
            TDictField *Field = Table->GetDictFields(FieldIndex);
            if (OneClass) {
                CheckContinue(ProgressEvent, Format(PvxGlobal::MSG_ELABORA_CAMPO(), {Field->GetDescription()}),
                              Continue);
                // Fields translated before the cancel are kept, because TranslateField stores each
                // one itself.
                if (!Continue)
                    return false;
            }
            // The second description alone decides. A field that has one is skipped as a whole,
            // even when its second title or caption is empty.
            if (Field->Description2().isEmpty())
                TranslateField(Translation, Field);
        }
        Table->Store(caFail);
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Copying the current table

void TdmHVWorkbench::CloneEditCurrentTable()
{
    TDictTable *Source = CurrentTable();
    if (!Source)
        return;
    TVorantRef<TDictTable> Copy = VorantCreate<TDictTable>(vcDictXML);
    Copy->Assign(Source);
    // The physical name and the help id identify the source table, so the copy starts without
    // them.
    Copy->SetTabPhName(QString());
    Copy->SetId_help(0);
    tbTables->AddObject(Copy.Get());
    // The list counts no reference: the cache holds the copy until the repository closes,
    // after the lists. It reaches the files only through a post.
    FDictCacheList.append(Copy.Detach());
    tbTables->Edit();
}

// ---------------------------------------------------------------------------------------
// Entries from field and index definitions

namespace {

// The name of the platform's field kind of stored values.
const QString DataFieldKindName = QStringLiteral("fkData");

// The dictionary's type code of a definition's data type: time stamps are date-times and
// formatted BCDs floats.
int DictTypeCode(TFieldType DataType)
{
    switch (DataType) {
    case ftTimeStamp:
        return ftDateTime;
    case ftFMTBcd:
        return ftFloat;
    default:
        return int(DataType);
    }
}

// AddFieldDefinition ignores definitions with these names, in any letter case.
bool IsSkippedDefinition(const QString &Name)
{
    return SameText(Name, QStringLiteral("Class")) || SameText(Name, QStringLiteral("UpdateCount"));
}

// Returns the first field whose logical name matches exactly, including case, or null. The field
// still belongs to the table.
TDictField *FieldOfAttribute(TDictTable *Table, const QString &AttributeName)
{
    for (int Index = 0; Index < Table->DictFieldCount(); ++Index)
        if (Table->GetDictFields(Index)->FldLgName() == AttributeName)
            return Table->GetDictFields(Index);
    return nullptr;
}

// Overwrites the field with what the definition says. It can raise half-way, so AddFieldDefinition
// undoes a partial fill.
void FillFromDefinition(TDictField *Field, const TFieldDef &FieldDef, TVorantConnector *Connector)
{
    const QString Name = FieldDef.Name().left(CaptionLength);
    Field->SetFldPhName(Name);
    Field->SetFldLgName(Name);
    const int TypeCode = DictTypeCode(FieldDef.DataType());
    // Set ahead of precision, length and decimals, because the writer of the type clears sizes
    // that the type has no room for.
    Field->SetFldType(VorantRetrieve<TDictFieldType>(QString::number(TypeCode), false, false, Connector).Get());
    // A repository without this kind leaves the field's kind as it was.
    if (const auto Kind = VorantRetrieve<TDictFieldKind>(DataFieldKindName, false, false, Connector))
        Field->SetFldKind(Kind.Get());
    Field->SetFldPrcsn(FieldDef.Precision());
    // The mapped code is used, not the definition's own type. An ftFMTBcd definition with
    // precision 18 and size 4 becomes a float with FldPrcsn 18 and FldDec 4, while a string of
    // size 40 reaches the default case and gets FldLen 40.
    switch (TypeCode) {
    case ftFloat:
    case ftCurrency:
    case ftBCD:
        Field->SetFldDec(FieldDef.Size());
        break;
    case ftInteger:
        // Integers take a fixed length here and small integers another below, whatever size the
        // definition gives.
        Field->SetFldLen(10);
        break;
    case ftSmallint:
        Field->SetFldLen(3);
        break;
    default:
        Field->SetFldLen(FieldDef.Size());
        break;
    }
    const QString Caption = Name.toLower();
    Field->SetDescription(Caption);
    Field->SetFldEditCap(Caption);
    Field->SetFldColTit(Caption);
    Field->SetFldRdOnly(FieldDef.ReadOnly());
    Field->SetFldRqd(FieldDef.Required());
    Field->SetFldRqdVal(FieldDef.Required());
    if (TypeCode == ftMemo)
        Field->SetFldDispWidth(1000);
}

// Type pairs (built, source) where the built type stays.
bool KeepsBuiltType(int Built, int Source)
{
    // The pairs work in one direction only: a built string stays when the source has a wide
    // string, but a built wide string gives way to a source string.
    return Built == Source || (Built == ftFloat && Source == ftBCD) || (Built == ftMemo && Source == ftString)
           || (Built == ftString && Source == ftWideString);
}

// Descriptions, sizes and types of the same table held by another repository.
void TakeOverFromConnector(TDictTable *Table, const QString &TableName, TVorantConnector *Connector,
                           TVorantConnector *Repository)
{
    // The other repository is optional. No connector, a closed one or a missing table leaves the
    // built table unchanged.
    if (!Connector || !Connector->Connected())
        return;
    const auto Source = VorantRetrieve<TDictTable>(TableName, false, false, Connector);
    if (!Source)
        return;
    Table->SetDescription(Source->GetDescription());
    Table->SetDescription2(Source->Description2());
    // Source objects belong to the other repository, so a type is looked up again by its Id in
    // this one; when it is not found here, the built type stays.
    for (int Index = 0; Index < Table->DictFieldCount(); ++Index) {
        TDictField *Field = Table->GetDictFields(Index);
        TDictField *From = FieldOfAttribute(Source.Get(), Field->FldPhName());
        if (!From)
            continue;
        // An empty source description would erase the caption made from the field name, so it is
        // passed over. The second description is taken over even when empty.
        if (!From->GetDescription().isEmpty())
            Field->SetDescription(From->GetDescription());
        Field->SetDescription2(From->Description2());
        // The type first: its writer clears a length or decimals the type has no room for.
        if (From->FldType() && !KeepsBuiltType(Field->FieldTypeOrdinal(), From->FieldTypeOrdinal()))
            if (const auto Type = VorantRetrieve<TDictFieldType>(From->FldType()->Id(), false, false, Repository))
                Field->SetFldType(Type.Get());
        // Length and decimals come from the source even where the built type was kept.
        Field->SetFldLen(From->FldLen());
        Field->SetFldDec(From->FldDec());
    }
}

} // namespace

// Creates the field, or refills the one whose logical name equals the definition's name. Either
// way a failure leaves the table's fields as they were before the call.
void TdmHVWorkbench::AddFieldDefinition(TDictTable *DictTable, const TFieldDef &FieldDef)
{
    if (IsSkippedDefinition(FieldDef.Name()))
        return;
    TDictField *Field = FieldOfAttribute(DictTable, FieldDef.Name());
    if (!Field) {
        TVorantRef<TDictField> Made = VorantCreate<TDictField>(vcDictXML);
        DictTable->AddDictField(Made.Get());
        // Detach gives up the local reference while the field stays in the table's list, so
        // undoing a failed fill means removing it from that list.
        Field = Made.Detach();
        try {
            FillFromDefinition(Field, FieldDef, vcDictXML);
        } catch (...) {
            DictTable->_DictFields->Remove(Field);
            throw;
        }
        return;
    }
    // Put back as it was when a writer refuses a value.
    TVorantRef<TDictField> Saved = VorantCreate<TDictField>(vcDictXML);
    Saved->Assign(Field);
    try {
        FillFromDefinition(Field, FieldDef, vcDictXML);
    } catch (...) {
        Field->Assign(Saved.Get());
        throw;
    }
}

// Adds the field definitions to an existing table or builds a new one, then stores it and reloads
// the list. ALastTableNumber is the last number used and moves on only when a new table was
// stored.
void TdmHVWorkbench::AddNewTableDefinition(const QString &ClassName, const QString &TableName,
                                           const QString &ModuleName, const TFieldDefs &FieldDefs,
                                           const TIndexDefs &, int &ALastTableNumber,
                                           const QString &ParentClassName, TVorantConnector *AConnector)
{
    TVorantRef<TDictTable> Table;
    const QString PhysicalName = TableName.left(CaptionLength);
    if (LocateText(tbTables, QStringLiteral("TABPHNAME"), PhysicalName))
        Table = FindDictTableByPhName(vcDictXML, PhysicalName);
    const bool Existing = bool(Table);
    // Counted in a local copy, so a failed call does not use up a number.
    int TableNumber = ALastTableNumber;
    try {
        if (!Existing) {
            ++TableNumber;
            Table = VorantCreate<TDictTable>(vcDictXML);
            Table->SetParentClassName(ParentClassName);
            Table->SetTabLgName(ClassName);
            Table->SetTabPhName(TableName);
            Table->SetModuleName(ModuleName);
            Table->SetId_help(TableNumber);
        }
        for (int Index = 0; Index < FieldDefs.Count(); ++Index)
            AddFieldDefinition(Table.Get(), *FieldDefs.Items(Index));
        // Numbers every field by position, including those that existed before. Table 13 gives its
        // fields 130001, 130002 and so on, which leaves room for 9999 fields before the ids reach
        // the next table's range.
        for (int Index = 0; Index < Table->DictFieldCount(); ++Index)
            Table->GetDictFields(Index)->SetId_help(Table->Id_help() * 10000 + Index + 1);
        // Runs after the fields are built, because it only adjusts fields the table already has.
        TakeOverFromConnector(Table.Get(), TableName, AConnector, vcDictXML);
        Table->Store(caFail);
    } catch (...) {
        // The held table goes back to what its file says; a new one was never stored.
        if (Existing)
            Table->Refresh();
        throw;
    }
    ALastTableNumber = TableNumber;
    Table = TVorantRef<TDictTable>();
    tbTables->Close();
    tbTables->Open();
}

// Inserts into the index list as it stands now. TableName serves only the primary key test and the
// messages, so the caller must already be on the right table.
void TdmHVWorkbench::AddIndexDefinition(const QString &TableName, const TIndexDef &IndexDef)
{
    constexpr int NameLength = 30;
    constexpr int FieldListLength = 200;
    const QString Name = IndexDef.Name();
    // All checks come before Insert, so a refusal leaves the list out of insert mode. A name of
    // exactly 30 characters passes and one of 31 is refused.
    if (Name.size() > NameLength)
        RaiseDictionaryErrorFmt(PvxGlobal::ERR_INDICE_NOME_TROPPO_LUNGO(), {Name, TableName, NameLength});
    if (IndexDef.Fields().size() > FieldListLength)
        RaiseDictionaryErrorFmt(PvxGlobal::ERR_INDICE_DEFINIZIONE_TROPPO_LUNGA(), {Name, TableName, FieldListLength});
    // The name alone makes an index primary: for table ORDERS, "PK_ORDERS" or "pk_orders" does.
    const bool Primary = SameText(Name, QStringLiteral("PK_") + TableName);
    const bool Unique = IndexDef.Options().testFlag(ixUnique);
    // Refused before the primary flag leaves another index.
    if (Primary && !Unique)
        RaiseDictionaryErrorFmt(PvxGlobal::ERR_INDEX_NON_UNIVOCO(), {Name, TableName});
    // An index without a field list is described by its expression.
    const QString Fields = IndexDef.Fields().isEmpty() ? IndexDef.Expression() : IndexDef.Fields();
    tbIndex->Insert();
    try {
        tbIndex->FieldByName(QStringLiteral("KeyLgName"))->SetAsString(Name);
        tbIndex->FieldByName(QStringLiteral("Description"))->SetAsString(Name);
        tbIndex->FieldByName(QStringLiteral("KeyFlds"))->SetAsString(Fields.toUpper());
        tbIndex->FieldByName(QStringLiteral("KeyUnique"))->SetAsBoolean(Unique);
        tbIndex->FieldByName(QStringLiteral("KeyPrimary"))->SetAsBoolean(Primary);
        tbIndex->FieldByName(QStringLiteral("KeyDscndg"))->SetAsBoolean(IndexDef.Options().testFlag(ixDescending));
        // The dictionary records case sensitivity and the definition records the opposite, hence
        // the negation.
        tbIndex->FieldByName(QStringLiteral("KeyCaseSen"))
            ->SetAsBoolean(!IndexDef.Options().testFlag(ixCaseInsensitive));
        tbIndex->Post();
    } catch (...) {
        // Takes the list out of insert mode and drops the unfinished record before the error goes
        // on.
        tbIndex->Cancel();
        throw;
    }
}

bool TdmHVWorkbench::GetTableDXLength(const QString &TableName, int &DxLength)
{
    // Set first, so the caller gets 0 on every path that finds no width. False means that the
    // table is missing; a table without a field "FldPhName" returns true with 0.
    DxLength = 0;
    const auto Table = VorantRetrieve<TDictTable>(TableName, false, false, vcDictXML);
    if (!Table)
        return false;
    if (TDictField *Field = FieldOfAttribute(Table.Get(), QStringLiteral("FldPhName")))
        DxLength = Field->FldDispWidth();
    return true;
}
