/*
 * Declares the steps a plan is built from, as a hierarchy under TModelUpdateAction with branches
 * for whole models, fields and detail references. A step is used through the base's AsString,
 * ImageIndex and Execute, which call the protected overrides declared here. Execute runs
 * InternalExecute first and the sub-actions after it, so a model step comes before the steps
 * nested in it. The model, field, detail and connector pointers are plain and not owned, so what
 * they point at has to live until the plan has run.
 */
#pragma once

// The actions of a model update plan. Each plans its values when it is made (model actions
// with their sub-actions too) and applies them to the catalog's models when executed.

#include "BrantleMetadataHelpers.h"
#include "BrantleModelCreator.h"
#include "TDictTable.h"
#include "VorantRef.h"

class TBModelDetailReference;
class TBModelField;

// ---- Models

class TDictTableModelUpdateAction : public TModelUpdateAction
{
public:
    // Takes no model: Model() stays null until SetModel is called, and TAddModel has no model to
    // hand over.
    TDictTableModelUpdateAction(TBModels *models, TDictTable *table, TVorantConnector *connector,
                                const TModelUpdateOptions &options);
    TDictTable *Table() const { return m_table.Get(); }
    const TModelUpdateOptions &Options() const { return m_options; }

protected:
    QString GetAsString() override;
    void PlanMetadata() override;
    void PlanFields();
    void PlanFieldDeletions();
    void PlanReferenceFields();
    void PlanReferenceDeletions();
    void PlanDetailReferences();
    void PlanDetailDeletions();
    // The planned model labels that are present, written into the model.
    void WriteModelLabels(TBModel *model, bool withRouter);
    // "class" and "id" are the model's keys; every other field loses the flag.
    static void SetKeyFields(TBModel *model);

private:
    // CreateModelUpdateList holds its own reference to the table for one loop turn only, so the
    // action keeps another for the later run.
    TVorantRef<TDictTable> m_table;
    TVorantConnector *m_connector;
    // A copy, so a later CreateModelUpdateList call, which overwrites the creator's FOptions,
    // leaves a plan already made unchanged.
    TModelUpdateOptions m_options;
};

class TAddModel : public TDictTableModelUpdateAction
{
public:
    TAddModel(TBModels *models, TDictTable *table, TVorantConnector *connector, const TModelUpdateOptions &options);

protected:
    void InternalExecute() override;
    int GetImageIndex() override { return 5; }
};

class TModifyModel : public TDictTableModelUpdateAction
{
public:
    // PlanTable asks IsEffective right after construction, so the planning that can set
    // m_isEffective has to be finished when the constructor returns.
    TModifyModel(TBModels *models, TDictTable *table, TBModel *model, TVorantConnector *connector,
                 const TModelUpdateOptions &options);
    // Whether a field, reference or detail step was planned; the model's own labels alone
    // do not count.
    bool IsEffective() const { return m_isEffective; }

protected:
    void InternalExecute() override;
    int GetImageIndex() override { return 7; }

private:
    bool m_isEffective = false;
};

// ---- Fields

class TModelFieldUpdateAction : public TModelUpdateAction
{
public:
    TModelFieldUpdateAction(TBModels *models, TBModel *model, TBModelField *field);
    TBModelField *Field() const { return m_field; }

protected:
    // While a constructor runs, a virtual call reaches no override of a class further down. Setup
    // therefore has to be called from the constructor of the class whose PlanMetadata is wanted,
    // or of one derived from it, once the members it reads are set. Called from this class's own
    // constructor, it would end in the empty PlanMetadata of TModelUpdateAction and plan nothing.
    virtual void Setup() { PlanMetadata(); }
    // m_field is private, so a derived class can change what Field() returns only through this.
    // TAddField and TAddReferenceField are constructed without a field.
    void SetField(TBModelField *field) { m_field = field; }

private:
    TBModelField *m_field;
};

// Adds or rewrites a field from its planned values.
class TFieldValuesAction : public TModelFieldUpdateAction
{
public:
    TFieldValuesAction(TBModels *models, TBModel *model, TBModelField *field, const TDictFieldValues &values,
                       const TModelUpdateOptions &options);

protected:
    QString GetAsString() override;
    void PlanMetadata() override;
    // "PhysicalName", the definition, the captions, the display width and the default.
    void WriteField(TBModelField *field);

private:
    // Members are initialised after the base constructor returns, so planning that reads them can
    // start no earlier than this class's constructor body.
    TDictFieldValues m_values;
    TModelUpdateOptions m_options;
};

class TAddField : public TFieldValuesAction
{
public:
    TAddField(TBModels *models, TBModel *model, const TDictFieldValues &values, const TModelUpdateOptions &options);

protected:
    void InternalExecute() override;
    // Within fields, references and details the numbers run add, delete, modify: 8, 9, 10, then
    // 11, 12, 13, then 14, 15, 16.
    int GetImageIndex() override { return 8; }
};

class TModifyField : public TFieldValuesAction
{
public:
    TModifyField(TBModels *models, TBModel *model, TBModelField *field, const TDictFieldValues &values,
                 const TModelUpdateOptions &options);

protected:
    void InternalExecute() override;
    int GetImageIndex() override { return 10; }
};

// There is no PlanMetadata override here, so Setup runs the base's empty one. The step works on an
// existing field, which no earlier step of the plan may have removed.
class TDeleteField : public TModelFieldUpdateAction
{
public:
    TDeleteField(TBModels *models, TBModel *model, TBModelField *field);

protected:
    void InternalExecute() override;
    QString GetAsString() override;
    int GetImageIndex() override { return 9; }
};

// Adds no behaviour: it gives the add, modify and delete steps of references a common type, apart
// from the plain field steps.
class TReferenceFieldUpdateAction : public TModelFieldUpdateAction
{
public:
    using TModelFieldUpdateAction::TModelFieldUpdateAction;
};

// Adds or rewrites a reference field from its planned values.
class TReferenceValuesAction : public TReferenceFieldUpdateAction
{
public:
    TReferenceValuesAction(TBModels *models, TBModel *model, TBModelField *field, const TDictFieldValues &values,
                           const TModelUpdateOptions &options);

protected:
    void PlanMetadata() override;
    // The definition, the captions and "AutoAddFields"/"Id".
    void WriteReference(TBModelField *field);
    // The CLASS part (with the automatic class field) and the ID part of the key.
    void AddKeyFields(TBModelField *field);
    const TModelUpdateOptions &Options() const { return m_options; }

private:
    void AddKeyField(TBModelField *field, const QString &part);

    // TFieldValuesAction is on another branch and holds its own pair of these members, so a change
    // to how values are kept has to be made in both.
    TDictFieldValues m_values;
    TModelUpdateOptions m_options;
};

class TAddReferenceField : public TReferenceValuesAction
{
public:
    TAddReferenceField(TBModels *models, TBModel *model, const TDictFieldValues &values,
                       const TModelUpdateOptions &options);

protected:
    void InternalExecute() override;
    QString GetAsString() override;
    int GetImageIndex() override { return 11; }
};

class TModifyReferenceField : public TReferenceValuesAction
{
public:
    TModifyReferenceField(TBModels *models, TBModel *model, TBModelField *field, const TDictFieldValues &values,
                          const TModelUpdateOptions &options);

protected:
    void InternalExecute() override;
    QString GetAsString() override;
    int GetImageIndex() override { return 13; }
};

class TDeleteReferenceField : public TReferenceFieldUpdateAction
{
public:
    TDeleteReferenceField(TBModels *models, TBModel *model, TBModelField *field);

protected:
    void InternalExecute() override;
    QString GetAsString() override;
    int GetImageIndex() override { return 12; }
};

// ---- Detail references

class TDetailReferenceUpdateAction : public TModelUpdateAction
{
public:
    TDetailReferenceUpdateAction(TBModels *models, TBModel *model, TBModelDetailReference *detailReference,
                                 TVorantConnector *connector);
    TBModelDetailReference *DetailReference() const { return m_detailReference; }
    TVorantConnector *Connector() const { return m_connector; }

protected:
    // PlanMetadata is not overridden at this level, so calling Setup from this class's constructor
    // would plan nothing. The add, modify and delete classes below each override it.
    virtual void Setup() { PlanMetadata(); }
    // The reference's current name, detail model name and foreign-key name.
    void PlanCurrentValues();

private:
    TBModelDetailReference *m_detailReference;
    TVorantConnector *m_connector;
};

class TAddDetailReference : public TDetailReferenceUpdateAction
{
public:
    TAddDetailReference(TBModels *models, TBModel *model, TDictField *container, TVorantConnector *connector);

protected:
    void InternalExecute() override;
    QString GetAsString() override;
    int GetImageIndex() override { return 14; }
    void PlanMetadata() override;

private:
    // A plain pointer, unlike the table reference in TDictTableModelUpdateAction, so something
    // else has to keep the field alive while the action uses it.
    TDictField *m_container;
};

class TModifyDetailReference : public TDetailReferenceUpdateAction
{
public:
    // The container is not kept in a member, so whatever is needed from it has to be taken during
    // construction.
    TModifyDetailReference(TBModels *models, TBModel *model, TBModelDetailReference *detailReference,
                           TDictField *container, TVorantConnector *connector);

protected:
    void InternalExecute() override;
    QString GetAsString() override;
    int GetImageIndex() override { return 16; }
    void PlanMetadata() override { PlanCurrentValues(); }
};

class TDeleteDetailReference : public TDetailReferenceUpdateAction
{
public:
    // No connector is asked for, so code in this class should not count on Connector() being set.
    TDeleteDetailReference(TBModels *models, TBModel *model, TBModelDetailReference *detailReference);

protected:
    void InternalExecute() override;
    QString GetAsString() override;
    int GetImageIndex() override { return 15; }
    void PlanMetadata() override { PlanCurrentValues(); }
};
