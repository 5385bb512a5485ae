#pragma once

// Data views: views that show the records of a model through a main table and any depth of
// detail tables, each a projection of a model onto view fields with its own labels, sorting,
// filter, rules and rights. Whatever a table leaves out comes from its model. Also the two
// data types that data views add: file references and HTML memos.

#include "BrantleViews.h"

#include "QFDataTypes.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TBDataView;
class TBLayout;
class TBModel;
class TBModelDetailReference;
class TBModelField;
class TBRuleImpl;
class TBRules;
class TBViewField;
class TBViewFields;
class TBViewTableStore;
class TBViewTables;
struct TBFilterByViewField;

using TBViewFieldPredicate = std::function<bool(TBViewField *field)>;
using TBFilterByPredicate = std::function<bool(const TBFilterByViewField &entry)>;
using TBRuleImplProc = std::function<void(TBRuleImpl *ruleImpl)>;

class TBViewTable : public TBMetadataItem
{
    QF_CLASS(TBViewTable, TBMetadataItem)

public:
    using TBMetadataItem::TBMetadataItem;

    TQFClass GetChildClass(const QString &name) const override;
    // The own tree first, then the model's tree at the same path.
    TQFNode *FindNode(const QString &path, bool createMissingNodes = false) override;
    using TBMetadataItem::FindNode;
    // The view's URI, "/" and the name path.
    QString GetResourceURI() override;
    QString GetACURI() override { return GetResourceURI(); }
    bool IsAccessGranted(const QString &mode) override;

    // Model and position
    QString ModelName();
    bool HasModelName() { return !ModelName().isEmpty(); }
    TBModel *Model();
    QString ModelDetailReferenceName();
    TBModelDetailReference *ModelDetailReference();
    bool IsDetail() const;
    TBViewTable *MasterTable() const;
    TBDataView *View() const;

    // Keys, each falling back to the model
    QString DisplayLabel();
    QString GetDefaultDisplayLabel();
    QString PluralDisplayLabel();
    QString DefaultSorting();
    // In parentheses when set.
    QString DefaultFilter();
    QString ImageName();
    bool IsLarge();
    bool IsReadOnly();
    QString DatabaseName();
    TBRules *Rules();

    // Fields: a table without fields of its own shows its model's.
    TBViewFields *GetFields();
    int FieldCount();
    TBViewField *Fields(int index);
    TBViewField *FindField(const QString &name);
    TBViewField *FieldByName(const QString &name);
    TBViewField *FindFieldByAliasedName(const QString &aliasedName);
    TBViewField *FieldByAliasedName(const QString &aliasedName);
    TBViewField *FindFieldByDBColumnName(const QString &dbColumnName);
    TBViewField *FieldByDBColumnName(const QString &dbColumnName);
    TBViewField *FindFieldByModelField(TBModelField *modelField);
    TBViewField *FieldByModelField(TBModelField *modelField);
    std::vector<TBViewField *> FieldsByModelFields(const std::vector<TBModelField *> &modelFields);
    TBViewField *FindParentField(const QString &fieldName);
    std::vector<TBViewField *> GetFieldArray(const TBViewFieldPredicate &filter);
    QStringList GetFieldNames();
    QStringList GetKeyFieldAliasedNames();
    QString ApplyFieldAliasedName(const QString &fieldName);
    bool IsFieldVisible(TBViewField *field);
    std::vector<TBFilterByViewField> GetFilterByFields(const TBFilterByPredicate &predicate = {});

    // Detail tables
    TBViewTables *GetDetailTables();
    int DetailTableCount();
    TBViewTable *DetailTables(int index);
    int GetDetailTableIndex(TBViewTable *viewTable);
    TBViewTable *DetailTableByName(const QString &name);
    TBViewTable *AddDetailTable(std::unique_ptr<TBViewTable> viewTable);

    QStringList GetNamePath();
    TBLayout *FindLayout(const QString &kind);
    std::unique_ptr<TBViewTableStore> CreateStore();
    // The caller owns the node.
    std::unique_ptr<TQFNode> GetDefaultValues(bool keyOnly);
    // The table's rules, then the model's that the table does not repeat.
    void ApplyRules(const TBRuleImplProc &applyProc);

private:
    bool m_findingNode = false;
};

class TBViewTables : public TBMetadataItem
{
    QF_CLASS(TBViewTables, TBMetadataItem)

public:
    using TBMetadataItem::TBMetadataItem;

    TQFClass GetChildClass(const QString &name) const override;
    TBViewTable *Table() const;
    TBDataView *View() const;
};

class TBViewFields : public TBMetadataItem
{
    QF_CLASS(TBViewFields, TBMetadataItem)

public:
    using TBMetadataItem::TBMetadataItem;

    TQFClass GetChildClass(const QString &name) const override;
    TBViewTable *Table() const;
    int FieldCount() const { return ChildCount(); }
    TBViewField *Fields(int index) const;
};

// Registered as "Sys$Data".
class TBDataView : public TBView
{
    QF_CLASS(TBDataView, TBView)

public:
    TQFClass GetChildClass(const QString &name) const override;
    QString DisplayLabel() override;
    QString ImageName() override;
    QString DefaultImageName() override;

    TBViewTable *MainTable();
    QString DatabaseName();
};

// A text naming a file: a record deletes the file when such a field becomes null.
class TBFileReferenceDataType : public TQFStringDataType
{
    QF_CLASS(TBFileReferenceDataType, TQFStringDataType)

public:
    QString GetTypeName() const override { return QStringLiteral("FileReference"); }
};

class TBHTMLMemoDataType : public TQFMemoDataType
{
    QF_CLASS(TBHTMLMemoDataType, TQFMemoDataType)

public:
    QString GetTypeName() const override { return QStringLiteral("HTMLMemo"); }
};

// Registers "Sys$Data" with the views and the two data types; the end removes them.
void BrantleMetadataDataViewInitialize();
void BrantleMetadataDataViewFinalize();
