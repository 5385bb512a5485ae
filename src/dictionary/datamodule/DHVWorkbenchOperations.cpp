// The dictionary commands of the main window that change many objects at once. They work
// straight on the repository files with no transaction, so each one leaves every object
// whole and findable when it stops part-way; above all, an object moved between modules
// is never missing from disk.

#include "DHVWorkbench.h"

#include "DictModules.h"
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
#include "Format.h"
#include "SysUtils.h"

#include <QDir>
#include <QFile>

#include <memory>

namespace {

// Re-enables the dataset's controls however the step ends.
class TControlsDisabled
{
public:
    explicit TControlsDisabled(TDataSet *DataSet) : FDataSet(DataSet) { FDataSet->DisableControls(); }
    ~TControlsDisabled() { FDataSet->EnableControls(); }
    TControlsDisabled(const TControlsDisabled &) = delete;
    TControlsDisabled &operator=(const TControlsDisabled &) = delete;

private:
    TDataSet *FDataSet;
};

// A record the list's filter hides is not found, whether the list answers False or raises.
bool LocateText(TDataSet *DataSet, const QString &FieldName, const QString &Value)
{
    try {
        return DataSet->Locate(FieldName, Value, loCaseInsensitive);
    } catch (const EDatabaseError &) {
        return false;
    }
}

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
            const TControlsDisabled Disabled(tbTables);
            TVorantRef<TDictTable> First(CurrentTable());
            if (!First)
                return;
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
        tbFields->Close();
        tbFields->Open();
        return;
    }
    if (DataSet != tbFields)
        return;
    TDictTable *Table = CurrentTable();
    if (!Table)
        return;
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
    QString ModuleName;
    QString TabLgName;
    {
        const auto Table = VorantRetrieve<TDictTable>(ClassName, false, false, vcDictXML);
        if (!Table)
            throw EDatabaseError(Format(PvxGlobal::ERR_CLASSE_NON_TROVATA(), {ClassName}));
        ModuleName = Table->ModuleName();
        TabLgName = Table->TabLgName();
    }
    if (!LocateText(tbModels, QStringLiteral("ModName"), ModuleName))
        throw EDatabaseError(Format(PvxGlobal::ERR_MODULO_NON_TROVATO(), {ModuleName}));
    if (!LocateText(tbTables, QStringLiteral("TabLgName"), TabLgName))
        throw EDatabaseError(Format(PvxGlobal::ERR_CLASSE_NON_TROVATA(), {ClassName}));
    return true;
}

QString TdmHVWorkbench::GetClassName(const QString &TableName) const
{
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
    TField *Name = tbFields->FieldByName(QStringLiteral("FldLgName"));
    for (tbFields->First(); !tbFields->Eof(); tbFields->Next()) {
        if (Name->AsString() != QLatin1String("ID"))
            continue;
        tbFields->Edit();
        Name->SetAsString(QStringLiteral("Id"));
        tbFields->Post();
    }
}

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
        bool Continue = true;
        CheckContinue(ProgressEvent, Format(PvxGlobal::MSG_ELABORA_TABELLA(), {Table->TabPhName()}), Continue);
        if (!Continue)
            return false;
        for (int FieldIndex = 0; FieldIndex < Table->DictFieldCount(); ++FieldIndex) {
            TDictField *Field = Table->GetDictFields(FieldIndex);
            if (Field->IsContainer() && Field->FldKind() && Field->FieldKindOrdinal() == 0) {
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
    return QDir::cleanPath(
        Accessor->GetObjectFileName(Object->Metadata()->TableName(), Object->ClassName(), Object->Id()));
}

// Moves the object in the listings and on disk; the list is reopened on the object.
template <typename T>
void MoveToModule(TdmHVWorkbench &Module, T *Object, TZBVorantSelector *List, const QString &NewModuleName)
{
    if (!Object)
        return;
    TVorantConnector *Connector = Module.vcDictXML;
    const QString TargetName = AnsiUpperCase(NewModuleName);
    if (!VorantRetrieve<TDictModule>(TargetName, false, false, Connector))
        RaiseDictionaryErrorFmt(PvxGlobal::ERR_MODULO_NON_TROVATO(), {NewModuleName});
    const TVorantRef<T> Held(Object);
    const QString OldModuleName = Object->ModuleName();
    if (SameText(OldModuleName, TargetName))
        return;
    const QString ClassName = Object->ClassName();
    const QString Id = Object->Id();
    const QString OldFile = ObjectFileName(Module.faDictXML, Object);
    QString NewFile;
    try {
        // The store takes the folder from the first module that lists the object.
        AddObjectToModule(Connector, ClassName, Id, TargetName);
        RemoveObjectFromModule(Connector, ClassName, Id, OldModuleName);
        Object->SetModuleName(TargetName);
        Object->Store(caFail);
        // A write refused by the store does not raise: the new file must be there before
        // the old one goes.
        NewFile = ObjectFileName(Module.faDictXML, Object);
        if (!QFile::exists(NewFile))
            throw EInOutError(Format(ZBCommonMessages::ERR_COPY_FILE(), {OldFile, NewFile}));
    } catch (...) {
        Object->SetModuleName(OldModuleName);
        AddObjectToModule(Connector, ClassName, Id, OldModuleName);
        RemoveObjectFromModule(Connector, ClassName, Id, TargetName);
        throw;
    }
    if (NewFile != OldFile && QFile::exists(OldFile) && !QFile::remove(OldFile))
        throw EInOutError(Format(ZBCommonMessages::ERR_DELETE_FILE(), {OldFile}));
    List->Close();
    List->Open();
    List->Locate(QStringLiteral("Id"), Id, loCaseInsensitive);
}

} // namespace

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
