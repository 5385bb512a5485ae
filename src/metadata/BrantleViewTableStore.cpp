/*
 * Turns a view table's definition into an in-memory store of typed records, fills it from the
 * database and keeps each record consistent while its fields change. The store's constructor lays
 * out the columns; Load then queries and fills the records, and each record can hold detail stores
 * that point back to it as their master. Every value change goes through FieldChanging, which may
 * refuse or replace the value, and then FieldChanged, which splits composite values and refreshes
 * what depends on a reference. Several columns can share one view field, so much of the code tells
 * them apart by name or by model field.
 */
#include "BrantleViewTableStore.h"

#include "BrantleConfig.h"
#include "BrantleModelFields.h"
#include "BrantleModels.h"
#include "BrantleRules.h"
#include "BrantleSQLBuilder.h"
#include "BrantleViewFields.h"

#include "QFDB.h"
#include "QFUtils.h"

#include "DataSet.h"
#include "Exceptions.h"
#include "Fields.h"
#include "Format.h"
#include "Variants.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString SDetailStoreNotFound() { return QStringLiteral("DetailStore %s not found."); }
QString SRecordNotFound() { return QStringLiteral("Record not found"); }
QString SPartCount() { return QStringLiteral("Value \"%s\" of %s needs %d parts separated by \"%s\"."); }
QString SFileNotDeleted() { return QStringLiteral("File %s could not be deleted."); }
QString SNoSortField() { return QStringLiteral("Cannot sort by %s: the view has no such field."); }
QString SOutsideUploadPath() { return QStringLiteral("File %s is not inside the upload folder."); }
QString SNotAViewTableField() { return QStringLiteral("The field is no view-table field"); }
QString SNotADetailStore() { return QStringLiteral("The store is no detail store"); }
QString SKeyMismatch() { return QStringLiteral("Master key and reference differ in size"); }
QString SMissingArgument() { return QStringLiteral("Missing argument"); }

// True when the posted text equals the mask or consists of asterisks alone: "***" has three
// asterisks in three characters and matches, "**a" has two in three and does not. An empty text
// matches only an empty mask.
bool IsPostedMask(const QString &posted, const QString &mask)
{
    return posted == mask || (!posted.isEmpty() && posted.count(QLatin1Char('*')) == posted.size());
}

// BuildColumns joins column names with this text, and the records later split names and values by
// it. It is read from the configuration at each call, so it must not change while a store is in
// use.
QString Separator()
{
    return ConfigInstance()->MultiFieldSeparator();
}

TQFDataType *StringType()
{
    return SharedDataTypeFactory()->GetDataType(QStringLiteral("String"));
}

// The change handlers receive the base field type. A field of another class gives null in the cast
// and trips the assertion, before its view field is asked for.
TBViewTableField *AsViewTableField(TBField *field)
{
    auto *viewTableField = dynamic_cast<TBViewTableField *>(field);
    Assert(viewTableField != nullptr, SNotAViewTableField());
    return viewTableField;
}

// A path made absolute against the folder, without "." and ".." steps.
QString CleanPathIn(const QString &folder, const QString &name)
{
    // The cleaning works on the text alone and resolves no links: with folder "/srv/up", the name
    // "../x" becomes "/srv/x", which IsInside then rejects.
    return QDir::cleanPath(QDir::isAbsolutePath(name) ? name : folder + QLatin1Char('/') + name);
}

// The added slash makes the match end at a folder border: "/srv/upload2/a" is not inside
// "/srv/upload", and neither is the folder itself. The folder must come without a trailing slash.
bool IsInside(const QString &path, const QString &folder)
{
    return path.startsWith(folder + QLatin1Char('/'));
}

} // namespace

// ---------------------------------------------------------------------------------------
// Header

TBViewTableHeaderField *TBViewTableHeaderField::SetViewField(TBViewField *value, TQFDataType *overrideDataType)
{
    m_viewField = value;
    // The cached dataset name was derived from the previous view field, so it is dropped here and
    // worked out again at the next DatasetFieldName call.
    m_hasDatasetFieldName = false;
    if (value) {
        // These settings are copied into the column, and the fields of the rows read the copies. A
        // later change to the view field is not seen until SetViewField runs again.
        m_viewFieldIsPassword = value->IsPassword();
        m_viewFieldDisplayTemplate = value->DisplayTemplate();
        m_viewFieldDecimalPrecision = value->DecimalPrecision();
        m_viewFieldEmptyAsNull = value->EmptyAsNull();
        // The override lets a column differ in type from its view field: the URL column of a
        // picture and the joined column of a reference are text, whatever the field itself holds.
        SetDataType(overrideDataType ? overrideDataType : value->DataType());
    } else {
        m_viewFieldIsPassword = false;
        m_viewFieldDisplayTemplate.clear();
        m_viewFieldDecimalPrecision = 2;
        m_viewFieldEmptyAsNull = false;
        SetDataType(nullptr);
    }
    return this;
}

TBViewTableHeaderField *TBViewTableHeaderField::SetModelField(TBModelField *value)
{
    m_modelField = value;
    return this;
}

QString TBViewTableHeaderField::DatasetFieldName()
{
    // Worked out at the first request and kept, because reading rows asks for the same column
    // again and again.
    if (!m_hasDatasetFieldName) {
        QString name = FieldName();
        if (m_viewField) {
            if (m_viewField->IsReference()) {
                TBModelField *reference = m_viewField->ModelField();
                // The columns of a reference share one view field, so the column's own name
                // decides: a part of the reference takes the database column of the matching
                // sub-field, while the caption and the joined column match none and keep their
                // names.
                for (TBModelField *subField : reference->GetReferenceFields()) {
                    if (subField->FieldName() == name)
                        name = subField->DBColumnName();
                }
            } else {
                name = m_viewField->AliasedDBName();
            }
        }
        m_datasetFieldName = name;
        m_hasDatasetFieldName = true;
    }
    return m_datasetFieldName;
}

TQFClass TBViewTableHeader::GetChildClass(const QString &) const
{
    // The typed accessors of the header below use static casts, which check nothing at run time.
    // They hold only as long as the header's children are of this class.
    return TBViewTableHeaderField::StaticClass();
}

TBViewTableHeaderField *TBViewTableHeader::AddField(const QString &fieldName)
{
    return static_cast<TBViewTableHeaderField *>(TBHeader::AddField(fieldName));
}

TBViewTableHeaderField *TBViewTableHeader::FindField(const QString &fieldName) const
{
    return static_cast<TBViewTableHeaderField *>(TBHeader::FindField(fieldName));
}

TBViewTableHeaderField *TBViewTableHeader::FieldByName(const QString &fieldName) const
{
    return static_cast<TBViewTableHeaderField *>(TBHeader::FieldByName(fieldName));
}

TBViewTableHeaderField *TBViewTableHeader::Fields(int index) const
{
    return static_cast<TBViewTableHeaderField *>(TBHeader::Fields(index));
}

// ---------------------------------------------------------------------------------------
// Fields

TBViewTableRecord *TBViewTableField::ParentRecord() const
{
    // Null when the field has no parent or a parent of another class, so callers test the result
    // before they use it.
    return dynamic_cast<TBViewTableRecord *>(Parent());
}

TBViewTableHeaderField *TBViewTableField::HeaderField() const
{
    return static_cast<TBViewTableHeaderField *>(TBField::HeaderField());
}

TBViewField *TBViewTableField::ViewField() const
{
    // A field without a header column has no view field. The methods below then fall back to the
    // base class or to a neutral value.
    return HeaderField() ? HeaderField()->ViewField() : nullptr;
}

TBModelField *TBViewTableField::ModelField() const
{
    return HeaderField() ? HeaderField()->ModelField() : nullptr;
}

bool TBViewTableField::IsPhysicalPartOfReference() const
{
    TBViewField *viewField = ViewField();
    // BuildColumns gives the caption and the joined column the model field of the reference
    // itself, but each part the model field of its sub-field. For a reference Customer with the
    // parts Country and No, this is true for Country and No and false for Customer.
    return viewField && viewField->IsReference() && ModelField() != viewField->FindModelField();
}

bool TBViewTableField::GetEmptyAsNull() const
{
    return ViewField() ? HeaderField()->ViewFieldEmptyAsNull() : TBField::GetEmptyAsNull();
}

int TBViewTableField::ValueDecimalPrecision() const
{
    return ViewField() ? HeaderField()->ViewFieldDecimalPrecision() : TBField::ValueDecimalPrecision();
}

bool TBViewTableField::IsPassword() const
{
    return HeaderField() && HeaderField()->ViewFieldIsPassword();
}

QString TBViewTableField::PasswordMask() const
{
    const int width = ViewField() ? ViewField()->DisplayWidth() : 0;
    // The length comes from the display width, limited to 0 to 8, and so tells nothing about the
    // password: width 5 gives five asterisks, width 20 gives eight, and width 0 or no view field
    // gives an empty mask.
    return QString(qBound(0, width, 8), QLatin1Char('*'));
}

QString TBViewTableField::GetAsJSON(bool forDisplay)
{
    // The clear value of a password never leaves the store.
    if (IsPassword() && !forDisplay)
        return QString();
    return TBField::GetAsJSON(forDisplay);
}

QString TBViewTableField::GetAsXML(bool forDisplay)
{
    if (IsPassword()) {
        // A name that cannot be an XML element name yields no output at all, since it would break
        // the document.
        if (!forDisplay || !IsXMLElementName(FieldName()))
            return QString();
        return Format(QStringLiteral("<%s>%s</%s>"), {FieldName(), PasswordMask(), FieldName()});
    }
    return TBField::GetAsXML(forDisplay);
}

QString TBViewTableField::GetAsJSONValue(bool forDisplay, bool quote, bool emptyNulls)
{
    const QString displayTemplate = HeaderField() ? HeaderField()->ViewFieldDisplayTemplate() : QString();
    // The base class does all the work unless the value is for display and the field is a password
    // or has a template.
    if (!forDisplay || !ViewField() || (!IsPassword() && displayTemplate.isEmpty()))
        return TBField::GetAsJSONValue(forDisplay, quote, emptyNulls);
    // Asked for without quotes, because the text may still be replaced or placed inside a
    // template. Quotes and escaping are added once, at the end.
    QString value = TBField::GetAsJSONValue(forDisplay, false, emptyNulls);
    const bool isNull = value.compare(QStringLiteral("null"), Qt::CaseInsensitive) == 0;
    if (IsPassword()) {
        // A null password gets the mask as well, so the output does not show whether a password is
        // set.
        value = PasswordMask();
    } else if (!isNull) {
        QString text = displayTemplate;
        ReplaceEvery(text, QStringLiteral("{value}"), value);
        if (TBViewTableRecord *record = ParentRecord())
            record->ExpandFieldJSONValues(text, ViewField());
        value = text;
    }
    // Null must stay without quotes to remain the JSON literal instead of becoming a text of four
    // letters.
    if (quote && value.compare(QStringLiteral("null"), Qt::CaseInsensitive) != 0)
        return QLatin1Char('"') + JSONStringContent(value) + QLatin1Char('"');
    return value;
}

// ---------------------------------------------------------------------------------------
// Records: place and detail stores

TQFClass TBViewTableRecord::GetChildClass(const QString &) const
{
    return TBViewTableField::StaticClass();
}

TBViewTableStore *TBViewTableRecord::Store() const
{
    // Null when the record is in no store of this class. ViewTable, ExpandExpression and
    // AfterReadFromNode allow for that.
    return dynamic_cast<TBViewTableStore *>(TBRecord::Store());
}

TBViewTable *TBViewTableRecord::ViewTable() const
{
    TBViewTableStore *store = Store();
    return store ? store->ViewTable() : nullptr;
}

TBViewTableField *TBViewTableRecord::Fields(int index) const
{
    return static_cast<TBViewTableField *>(TBRecord::Fields(index));
}

TBViewTableField *TBViewTableRecord::FindField(const QString &fieldName) const
{
    return static_cast<TBViewTableField *>(TBRecord::FindField(fieldName));
}

TBViewTableField *TBViewTableRecord::FieldByName(const QString &fieldName) const
{
    return static_cast<TBViewTableField *>(TBRecord::FieldByName(fieldName));
}

TBViewTableStore *TBViewTableRecord::DetailStores(int index) const
{
    return static_cast<TBViewTableStore *>(TBRecord::DetailStores(index));
}

void TBViewTableRecord::EnsureDetailStores()
{
    // Existing stores are kept, so repeated calls neither double them nor discard loaded rows, and
    // pointers to them stay good.
    if (DetailStoreCount() > 0)
        return;
    TBViewTable *viewTable = ViewTable();
    for (int i = 0; i < viewTable->DetailTableCount(); ++i) {
        std::unique_ptr<TBViewTableStore> store = viewTable->DetailTables(i)->CreateStore();
        // The detail store keeps a plain pointer to this record, while this record takes ownership
        // of the store in the next step. Load passes that pointer to the SQL builder, so it must
        // be set before the first load.
        store->SetMasterRecord(this);
        AddDetailStore(std::move(store));
    }
}

void TBViewTableRecord::LoadDetailStores()
{
    EnsureDetailStores();
    for (int i = 0; i < DetailStoreCount(); ++i) {
        TBViewTableStore *store = DetailStores(i);
        // No filter, no sort and 0 for both range values: the rows are loaded without paging.
        store->Load(QString(), QString(), 0, 0);
        // The recursion goes down one detail level at a time and ends at tables without detail
        // tables. It runs at least one query per detail store and record, so deep or wide trees
        // cost many queries.
        for (int j = 0; j < store->Records()->RecordCount(); ++j)
            store->Records()->Records(j)->LoadDetailStores();
    }
}

TBViewTableStore *TBViewTableRecord::AddDetailStore(std::unique_ptr<TBViewTableStore> store)
{
    return static_cast<TBViewTableStore *>(TBRecord::AddDetailStore(std::move(store)));
}

TBViewTableStore *TBViewTableRecord::FindDetailStoreByModelName(const QString &modelName, bool forceLoad)
{
    // Searches only the stores that exist and creates none, so EnsureDetailStores must have run
    // before. If two detail tables share a model, the first one is returned.
    for (int i = 0; i < DetailStoreCount(); ++i) {
        TBViewTableStore *store = DetailStores(i);
        if (store->ViewTable()->ModelName().compare(modelName, Qt::CaseInsensitive) != 0)
            continue;
        // A store without rows counts as not yet loaded, so a detail that is truly empty is
        // queried again at each call.
        if (forceLoad || store->RecordCount() == 0)
            store->Load(QString(), QString(), 0, 0);
        return store;
    }
    return nullptr;
}

TBViewTableStore *TBViewTableRecord::GetDetailStoreByModelName(const QString &modelName, bool forceLoad)
{
    TBViewTableStore *store = FindDetailStoreByModelName(modelName, forceLoad);
    if (!store)
        throw EBError(Format(TranslateText(SDetailStoreNotFound()), {modelName}));
    return store;
}

// ---------------------------------------------------------------------------------------
// Records: database, master values, files

void TBViewTableRecord::Refresh(bool strict)
{
    TBViewTable *viewTable = ViewTable();
    Assert(viewTable != nullptr, SMissingArgument());
    std::unique_ptr<TQFDBQuery> query = ConfigInstance()->GetDBConnection(viewTable->DatabaseName())->CreateDBQuery();
    // The record's current key values choose the row, so a key changed in memory but not saved
    // leads to another row or to none.
    const QVariant keyValues = GetFieldValues(viewTable->GetKeyFieldAliasedNames());
    TBSQLBuilder::CreateAndExecute(
        [&](TBSQLBuilder *builder) { builder->BuildSingletonSelectQuery(viewTable, query.get(), keyValues); });
    query->Open();
    TDataSet *dataSet = query->DataSet();
    if (dataSet->Eof()) {
        if (strict)
            throw Exception(SRecordNotFound());
        // No row: nothing was read, so the values and their state stay as they are.
        return;
    }
    ReadFromFields(&dataSet->Fields(), false);
    // The values now equal the row in the database. In the clean state ApplyStateRules does
    // nothing for this record until it changes again.
    MarkAsClean();
}

void TBViewTableRecord::SetDetailFieldValues(TBViewTableRecord *masterRecord)
{
    Assert(masterRecord != nullptr, SMissingArgument());
    TBViewTable *viewTable = ViewTable();
    Assert(viewTable->IsDetail(), SNotADetailStore());
    TBViewTable *master = viewTable->MasterTable();
    // Master keys and reference fields are paired by position, so both lists must come in the same
    // order. The size check below catches a missing part but not a swapped one.
    const QStringList masterKeys = master->Model()->GetKeyFieldNames();
    const QStringList references = viewTable->ModelDetailReference()->ReferenceField()->GetFieldNames();
    Assert(!masterKeys.isEmpty() && masterKeys.size() == references.size(), SKeyMismatch());
    QStringList names;
    QStringList values;
    for (int i = 0; i < masterKeys.size(); ++i) {
        TQFNode *masterNode = masterRecord->GetNode(master->ApplyFieldAliasedName(masterKeys.at(i)));
        const QString detailName = viewTable->ApplyFieldAliasedName(references.at(i));
        // Both names go through their own view table's aliases first, since the records know their
        // fields by aliased name and not by model name.
        GetNode(detailName)->AssignValue(masterNode);
        names.append(detailName);
        values.append(masterNode->AsString());
    }
    // A key of several parts also has a joined column, which must agree with them: the parts "DE"
    // and "42" go into it as one text. With a single key the joined name would be the name just
    // set, so nothing is left to do.
    if (names.size() > 1)
        GetNode(names.join(Separator()))->SetAsString(JoinCompositeParts(values, Separator()));
}

void TBViewTableRecord::HandleDeleteFileInstructions()
{
    // Every name is checked before any file goes: a refused name leaves all files in place.
    const QStringList files = FilesToDelete();
    for (const QString &file : files) {
        // Two fields may name the same file; the second pass then finds it gone and goes on. A
        // file that cannot be removed stops the loop, and the files removed before it stay
        // removed.
        if (QFileInfo::exists(file) && !QFile::remove(file))
            throw EBError(Format(SFileNotDeleted(), {file}));
    }
}

QStringList TBViewTableRecord::FilesToDelete()
{
    QStringList files;
    const QString uploadPath = ConfigInstance()->UploadPath();
    for (int i = 0; i < FieldCount(); ++i) {
        TBViewTableField *field = Fields(i);
        // Only an emptied file field gives up its file. A field that holds a value, even a new
        // one, is passed over.
        if (!field->DataType()->InheritsFrom(TBFileReferenceDataType::StaticClass()) || !field->IsNull())
            continue;
        const QString name = field->GetString(QStringLiteral("Sys/DeleteFile"));
        if (name.isEmpty() || uploadPath.isEmpty())
            continue;
        // Only a file inside the upload folder, links resolved: the name comes from outside.
        const QString folder = QFileInfo(uploadPath).canonicalFilePath();
        const QString path = CleanPathIn(folder, name);
        // The upload folder's path is empty when the folder does not exist. The prefix would then
        // be a bare "/", which every absolute Unix path starts with, so that case is refused by
        // itself.
        if (folder.isEmpty() || !IsInside(path, folder))
            throw EBError(Format(SOutsideUploadPath(), {name}));
        // A file that is already gone is no error. The test also has to come before the next step,
        // because Qt returns an empty canonical path for a missing file.
        if (!QFileInfo::exists(path))
            continue;
        const QString canonical = QFileInfo(path).canonicalFilePath();
        // The second check catches what the text cannot show: a link inside the folder that leads
        // out of it passes the first check, but its resolved path does not.
        if (!IsInside(canonical, folder))
            throw EBError(Format(SOutsideUploadPath(), {name}));
        // The resolved path is returned, so the path that was checked is the one removed. For a
        // link this is its target, and the link itself stays.
        files.append(canonical);
    }
    return files;
}

// ---------------------------------------------------------------------------------------
// Records: rules

void TBViewTableRecord::ApplyNewRecordRules()
{
    ViewTable()->ApplyRules([this](TBRuleImpl *rule) { rule->NewRecord(this); });
    // Comes last because the rules may set fields: whatever they did to the state, the record ends
    // up as new.
    MarkAsNew();
}

void TBViewTableRecord::ApplyEditRecordRules()
{
    ViewTable()->ApplyRules([this](TBRuleImpl *rule) { rule->EditRecord(this); });
}

void TBViewTableRecord::ApplyAfterShowEditWindowRules()
{
    ViewTable()->ApplyRules([this](TBRuleImpl *rule) { rule->AfterShowEditWindow(this); });
}

void TBViewTableRecord::ApplyDuplicateRecordRules()
{
    ViewTable()->ApplyRules([this](TBRuleImpl *rule) { rule->DuplicateRecord(this); });
}

void TBViewTableRecord::ApplyStateRules(bool before)
{
    if (State() == rsClean)
        return;
    // Taken before the first rule, so that a failure in any rule can undo the changes of the rules
    // that ran before it.
    Backup();
    try {
        // The state is read once, so all rules see the same operation even if one of them changes
        // the record and with it its state.
        const TBRecordState state = State();
        ViewTable()->ApplyRules([&](TBRuleImpl *rule) {
            if (state == rsNew)
                before ? rule->BeforeAdd(this) : rule->AfterAdd(this);
            else if (state == rsDirty)
                before ? rule->BeforeUpdate(this) : rule->AfterUpdate(this);
            else if (state == rsDeleted)
                before ? rule->BeforeDelete(this) : rule->AfterDelete(this);
        });
    } catch (...) {
        // The first exception ends the run: the remaining rules are skipped, the record returns to
        // the backup, and the caller receives the same exception.
        Restore();
        throw;
    }
}

void TBViewTableRecord::ApplyBeforeRules()
{
    ApplyStateRules(true);
}

void TBViewTableRecord::ApplyAfterRules()
{
    ApplyStateRules(false);
}

// ---------------------------------------------------------------------------------------
// Records: texts and reading

void TBViewTableRecord::ExpandFieldJSONValues(QString &text, TBViewField *sender)
{
    for (int i = 0; i < FieldCount(); ++i) {
        TBViewTableField *field = Fields(i);
        if (field->ViewField() == sender)
            continue;
        ReplaceEvery(text, QLatin1Char('{') + field->FieldName() + QLatin1Char('}'), field->GetAsJSONValue(true, false, true));
    }
}

void TBViewTableRecord::ExpandExpression(QString &expression)
{
    TBRecord::ExpandExpression(expression);
    TBViewTableStore *store = Store();
    // Only the direct master is used, not the master's own master. Without one, the
    // "{MasterRecord...}" placeholders stay in the text.
    TBViewTableRecord *master = store ? store->MasterRecord() : nullptr;
    if (!master)
        return;
    for (int i = 0; i < master->FieldCount(); ++i) {
        TBViewTableField *field = master->Fields(i);
        // With a master whose Id is 42, "{MasterRecord.Id}" becomes 42.
        ReplaceEvery(expression, Format(QStringLiteral("{MasterRecord.%s}"), {field->FieldName()}), field->AsString());
    }
}

void TBViewTableRecord::AfterReadFromNode()
{
    TBRecord::AfterReadFromNode();
    // A client that posts a record back sends no password, or only the mask it was shown
    // (empty when the field has no display width) or other asterisks: the stored one stays.
    if (TQFNode *backup = BackupNode()) {
        for (int i = 0; i < FieldCount() && i < backup->ChildCount(); ++i) {
            TBViewTableField *field = Fields(i);
            // Current and backed-up fields are paired by position. The stored value is written
            // through the base node's SetValue, named explicitly so that an override in the field
            // classes is not called.
            if (field->IsPassword() && !field->IsNull() && IsPostedMask(field->AsString(), field->PasswordMask()))
                field->TQFNode::SetValue(backup->GetChild(i)->Value());
        }
    }
    // Runs after the posted values are in, so the master's key replaces whatever the reference to
    // the master was given: a detail record stays with the master of its store.
    if (TBViewTableStore *store = Store()) {
        if (TBViewTableRecord *master = store->MasterRecord())
            SetDetailFieldValues(master);
    }
}

QString TBViewTableRecord::TranslateFieldName(const QString &fieldName)
{
    TBViewTableField *field = FieldByName(fieldName);
    return field->HeaderField()->DatasetFieldName();
}

QString TBViewTableRecord::GetXMLTagName()
{
    TBViewTable *viewTable = ViewTable();
    // A record outside a view table store has no model to name it and keeps the base class's tag.
    return viewTable ? viewTable->ModelName() : TBRecord::GetXMLTagName();
}

// ---------------------------------------------------------------------------------------
// Records: field changes

void TBViewTableRecord::FieldChanging(TBField *field, const QVariant &oldValue, QVariant &newValue, bool &doIt)
{
    // The base class goes first and may change the value or the decision, so the view field's
    // rules below work on its outcome.
    TBRecord::FieldChanging(field, oldValue, newValue, doIt);
    TBViewTableField *viewTableField = AsViewTableField(field);
    // A composite value must have one part per name before it is stored.
    if (viewTableField->IsCompositeField() && !VarIsNull(newValue) && !VariantToText(newValue).isEmpty()) {
        const QStringList names = viewTableField->FieldName().split(Separator());
        const QStringList parts = VariantToText(newValue).split(Separator());
        // SplitCompositeValue later takes one part per name by index and does not count again.
        // With the separator ";" and the name "Country;No", "DE;42" has two parts and passes,
        // while "DE" has one and throws. Null and empty values skip the check because they clear
        // all parts.
        if (parts.size() != names.size())
            throw EBError(Format(SPartCount(), {VariantToText(newValue), viewTableField->FieldName(),
                                                int(names.size()), Separator()}));
    }
    if (TBViewField *viewField = viewTableField->ViewField()) {
        // The rules work on copies, so a refused change leaves the caller's value untouched. They
        // also run when the change was already refused, and a rule may accept it again.
        QVariant value = newValue;
        bool accept = doIt;
        viewField->ApplyRules([&](TBRuleImpl *rule) { rule->BeforeFieldChange(field, oldValue, value, accept); });
        doIt = accept;
        if (doIt)
            newValue = value;
    }
}

void TBViewTableRecord::SplitCompositeValue(TBViewTableField *field, const QVariant &newValue)
{
    const QStringList names = field->FieldName().split(Separator());
    // An empty joined value means no reference at all, so every part becomes null instead of an
    // empty text.
    if (VarIsNull(newValue) || VariantToText(newValue).isEmpty()) {
        for (const QString &name : names)
            FieldByName(name)->SetToNull(false);
        return;
    }
    const QStringList parts = VariantToText(newValue).split(Separator());
    for (int i = 0; i < names.size(); ++i) {
        TBViewTableField *part = FieldByName(names.at(i));
        // An empty part becomes null: "DE;" sets Country to DE and No to null. Other parts are
        // converted from text by their own column's data type, so "42" can end up as a number.
        if (parts.at(i).isEmpty())
            part->SetToNull(false);
        else
            part->SetValue(part->DataType()->StringToValue(parts.at(i)));
    }
}

void TBViewTableRecord::RefreshDerivedFields(TBViewTableField *field, TBViewField *reference, const QVariant &newValue)
{
    // Marks the reference as being refreshed. The assignments below change fields that may belong
    // to the same reference, and without the mark PropagateReferenceChange would start a new
    // refresh for them.
    m_referenceViewFieldBeingChanged = reference;
    try {
        std::unique_ptr<TBStore> derived = reference->CreateDerivedFieldsStore(VariantToText(newValue));
        // No row means that the key is empty or unknown. The targets are then set to null, so no
        // caption of the previous reference stays behind.
        TBRecord *source = derived->RecordCount() > 0 ? derived->Records()->Records(0) : nullptr;
        TBHeader *header = derived->Header();
        for (int i = 0; i < header->FieldCount(); ++i) {
            TBViewTableField *target = FindField(header->Fields(i)->FieldName());
            // The view may lack a column for a derived field, for example one left out for want of
            // read access. It is skipped.
            if (!target)
                continue;
            if (source)
                target->AssignValue(source->Fields(i));
            else
                target->SetToNull(false);
        }
        // The rules find the derived fields already filled, and the mark is still set, so a rule
        // that changes a column of this reference does not cause another refresh.
        reference->ApplyRules([&](TBRuleImpl *rule) { rule->AfterRefreshReferenceField(field); });
    } catch (...) {
        // A mark left behind by a failure would block every later refresh of this reference.
        m_referenceViewFieldBeingChanged = nullptr;
        throw;
    }
    m_referenceViewFieldBeingChanged = nullptr;
}

void TBViewTableRecord::ClearDependentFields(TBViewField *source)
{
    for (const TBFilterByViewField &entry : ViewTable()->GetFilterByFields()) {
        if (entry.SourceField != source)
            continue;
        for (int i = 0; i < FieldCount(); ++i) {
            // The comparison is by view field, so all columns of the dependent reference are
            // cleared together: caption, parts and joined value. If Country filters the choices of
            // City, a new Country empties City.
            if (Fields(i)->ViewField() == entry.DestinationField)
                Fields(i)->SetToNull(true);
        }
    }
}

bool TBViewTableRecord::PropagateReferenceChange(TBViewTableField *field, const QVariant &newValue)
{
    TBViewField *reference = field->ViewField();
    // Parts of a composite are left out because the joined column stands for them: one change of
    // the whole causes one refresh instead of one per part. A reference with a single part has no
    // such column, and the part itself causes the refresh.
    if (!reference || !reference->IsReference() || field->IsPartOfCompositeField())
        return true;
    // A new caption clears the dependent fields but looks nothing up. The test stands before the
    // one for a running refresh, so a caption written by the refresh clears them too.
    if (field->FieldName() == reference->AliasedName()) {
        ClearDependentFields(reference);
        return true;
    }
    // False tells FieldChanged to stop: the change came from the refresh of this same reference
    // and is not passed on to the base class.
    if (m_referenceViewFieldBeingChanged == reference)
        return false;
    RefreshDerivedFields(field, reference, newValue);
    return true;
}

void TBViewTableRecord::FieldChanged(TBField *field, const QVariant &oldValue, const QVariant &newValue)
{
    TBViewTableField *viewTableField = AsViewTableField(field);
    // The parts are set before the refresh, so the rules that run with it find parts and joined
    // value in agreement.
    if (viewTableField->IsCompositeField())
        SplitCompositeValue(viewTableField, newValue);
    if (!PropagateReferenceChange(viewTableField, newValue))
        return;
    // Called last, so the base class meets a record whose parts and derived fields already match
    // the new value.
    TBRecord::FieldChanged(field, oldValue, newValue);
}

// ---------------------------------------------------------------------------------------
// Records node

TQFClass TBViewTableRecords::GetChildClass(const QString &) const
{
    // As in the header, the static casts of the methods below depend on this class.
    return TBViewTableRecord::StaticClass();
}

QString TBViewTableRecords::GetXMLTagName()
{
    TBViewTableStore *store = Store();
    return store && store->ViewTable() ? store->ViewTable()->Model()->PluralModelName() : TBRecords::GetXMLTagName();
}

TBViewTableStore *TBViewTableRecords::Store() const
{
    return dynamic_cast<TBViewTableStore *>(TBRecords::Store());
}

TBViewTableRecord *TBViewTableRecords::Records(int index) const
{
    return static_cast<TBViewTableRecord *>(TBRecords::Records(index));
}

TBViewTableRecord *TBViewTableRecords::Append()
{
    return static_cast<TBViewTableRecord *>(TBRecords::Append());
}

TBViewTableRecord *TBViewTableRecords::AppendAndInitialize()
{
    return static_cast<TBViewTableRecord *>(TBRecords::AppendAndInitialize());
}

TBViewTableRecord *TBViewTableRecords::FindRecord(TQFNode *values)
{
    return static_cast<TBViewTableRecord *>(TBRecords::FindRecord(values));
}

TBViewTableRecord *TBViewTableRecords::GetRecord(TQFNode *values)
{
    return static_cast<TBViewTableRecord *>(TBRecords::GetRecord(values));
}

// ---------------------------------------------------------------------------------------
// Store

TBViewTableStore::TBViewTableStore(TBViewTable *viewTable) : m_viewTable(viewTable)
{
    Assert(viewTable != nullptr, SMissingArgument());
    // Columns and read access are fixed here, for the life of the store. A field or right changed
    // later shows only in a new store.
    BuildColumns();
}

TQFClass TBViewTableStore::GetChildClass(const QString &name) const
{
    if (TCaseInsEqualityComparer::Equals(name, QLatin1String("Header")))
        return TBViewTableHeader::StaticClass();
    if (TCaseInsEqualityComparer::Equals(name, QLatin1String("Records")))
        return TBViewTableRecords::StaticClass();
    return TBStore::GetChildClass(name);
}

TBViewTableHeader *TBViewTableStore::Header()
{
    return static_cast<TBViewTableHeader *>(TBStore::Header());
}

TBViewTableRecords *TBViewTableStore::Records()
{
    return static_cast<TBViewTableRecords *>(TBStore::Records());
}

void TBViewTableStore::AddColumn(const QString &name, TQFDataType *dataType, TBModelField *modelField,
                                 TBViewField *viewField, bool readable, bool isKey)
{
    // A key column is kept without read access, since the store's key is built from it. The first
    // column of a name wins: a later one with the same name is dropped, together with its claim to
    // be a key.
    if ((!readable && !isKey) || Header()->FindField(name))
        return;
    Header()->AddField(name)->SetViewField(viewField, dataType)->SetModelField(modelField);
    if (isKey && !Key()->FindChild(name))
        Key()->AddChild(name)->SetDataType(dataType);
}

void TBViewTableStore::BuildColumns()
{
    const QString read = QStringLiteral("READ");
    for (int i = 0; i < m_viewTable->FieldCount(); ++i) {
        TBViewField *field = m_viewTable->Fields(i);
        const bool readable = field->IsAccessGranted(read);
        const bool isReference = field->IsReference();
        // A reference is never a key under its alias, where it shows its caption. Its parts are
        // marked as keys below instead.
        AddColumn(field->AliasedName(), field->DataType(), field->FindModelField(), field, readable,
                  field->IsKey() && !isReference);
        if (field->IsPicture())
            AddColumn(field->GetURLFieldName(), StringType(), field->FindModelField(), field, readable, false);
        if (!isReference)
            continue;
        const std::vector<TBModelField *> subFields = field->ModelField()->GetReferenceFields();
        // The read access of the joined column is taken from the first part, so an empty list must
        // stop here.
        Assert(!subFields.empty(), SKeyMismatch());
        QStringList names;
        for (TBModelField *subField : subFields) {
            names.append(subField->FieldName());
            // Each part follows its own access right and not that of the view field, so a
            // reference can show its caption while a part is missing.
            AddColumn(subField->FieldName(), subField->DataType(), subField, field,
                      subField->IsAccessGranted(read), subField->IsKey() && !subField->IsReference());
        }
        // With the separator ";" the parts Country and No give the column "Country;No". With one
        // part the joined name equals the part's name, and AddColumn drops the second column
        // unless the first was left out.
        AddColumn(JoinTexts(names, Separator()), StringType(), field->ModelField(), field,
                  subFields.front()->IsAccessGranted(read), false);
    }
}

int TBViewTableStore::Load(const QString &filter, const QString &sort, int from, int forCount,
                           const TBViewTableRecordProc &forEachRecord)
{
    Assert(m_viewTable != nullptr, SMissingArgument());
    std::unique_ptr<TQFDBQuery> query =
        ConfigInstance()->GetDBConnection(m_viewTable->DatabaseName())->CreateDBQuery();
    int result = 0;
    // A range loads only some of the rows, so the total has to be counted separately: with
    // forCount 20 and 57 matching rows, at most 20 are loaded and 57 is returned. Without a range
    // this query is saved.
    if (from != 0 || forCount != 0) {
        TBSQLBuilder::CreateAndExecute([&](TBSQLBuilder *builder) {
            builder->BuildCountQuery(m_viewTable, filter, query.get(), m_masterRecord);
        });
        query->Open();
        try {
            result = query->DataSet()->Fields()[0]->AsInteger();
        } catch (...) {
            query->Close();
            throw;
        }
        // The same query object is used again for the select below, so the count has to be closed
        // first.
        query->Close();
    }
    TBSQLBuilder::CreateAndExecute([&](TBSQLBuilder *builder) {
        // Filter and master record are the same as in the count, so total and rows speak of the
        // same set.
        builder->BuildSelectQuery(m_viewTable, filter, sort, query.get(), m_masterRecord, from, forCount);
    });
    TBStore::Load(query.get(), false, false, [&](TBRecord *record) {
        if (forEachRecord)
            forEachRecord(static_cast<TBViewTableRecord *>(record));
    });
    query->Close();
    return from != 0 || forCount != 0 ? result : RecordCount();
}

int TBViewTableStore::LoadSortedBy(const QString &filter, const QStringList &fieldNames, bool isDescending, int from,
                                   int forCount, const TBViewTableRecordProc &forEachRecord)
{
    Assert(m_viewTable != nullptr, SMissingArgument());
    QStringList terms;
    for (const QString &name : fieldNames) {
        // Names are looked up by alias, and an unknown one throws before any query runs. The sort
        // text is built from the field found, not from the name passed in.
        TBViewField *field = m_viewTable->FindFieldByAliasedName(name);
        if (!field)
            throw EBError(Format(SNoSortField(), {name}));
        terms.append(field->BuildSortClause(isDescending));
    }
    // The terms keep the order of the names, so the first name sorts first, and one direction
    // holds for all. An empty list gives an empty sort.
    return Load(filter, terms.join(QStringLiteral(", ")), from, forCount, forEachRecord);
}

TBViewTableRecord *TBViewTableStore::AppendRecord(TQFNode *values)
{
    auto *record = static_cast<TBViewTableRecord *>(TBStore::AppendRecord(values));
    // A blank detail record gets its master's key at once. With values given, nothing is set here;
    // AfterReadFromNode does it for records read from a node.
    if (m_masterRecord && !values)
        record->SetDetailFieldValues(m_masterRecord);
    return record;
}

TNameTranslator TBViewTableStore::KeyTranslator() const
{
    // The function captures the view table and not the store, so it may outlive the store but not
    // the view table. It turns the names in a JSON key into the aliased names of the columns.
    TBViewTable *viewTable = m_viewTable;
    return [viewTable](const QString &name) { return viewTable->ApplyFieldAliasedName(name); };
}

TBViewTableRecord *TBViewTableStore::GetRecord(const QJsonObject &key, const TFormatSettings &formatSettings,
                                               int valueIndex)
{
    return static_cast<TBViewTableRecord *>(TBStore::GetRecord(key, formatSettings, KeyTranslator(), valueIndex));
}

TBViewTableRecord *TBViewTableStore::FindRecord(const QJsonObject &key, const TFormatSettings &formatSettings,
                                                int valueIndex)
{
    return static_cast<TBViewTableRecord *>(TBStore::FindRecord(key, formatSettings, KeyTranslator(), valueIndex));
}
