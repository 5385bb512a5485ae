#pragma once

// Rule implementations: objects with hooks that the record store and data views call around
// the life of a record, made by the factory from the name of a rule node (whose children
// are the rule's parameters), handed the node, called and freed.

#include "BrantleTypes.h"

#include "QFTypes.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <map>
#include <memory>

class TBField;
class TBRecord;
class TBRule;
class TBStore;

HV_DECLARE_EXCEPTION(EBRuleError, EBError)
HV_DECLARE_EXCEPTION(EBValidationError, EBRuleError)

class TBRuleImpl : public TQFObject
{
    QF_CLASS(TBRuleImpl, TQFObject)

public:
    TBRuleImpl();
    ~TBRuleImpl() override;

    // The class name without its leading "TB" (any case), else without its leading "T":
    // "EnforceRange" for TBEnforceRange.
    static QString RuleImplIdOf(TQFClass ruleClass);
    QString GetRuleImplId() const { return RuleImplIdOf(ClassType()); }

    TBRule *Rule() const { return m_rule; }
    // The rule node served, not owned.
    virtual void SetRule(TBRule *rule);
    // "Rule %s failed." with the id.
    virtual QString GetDefaultErrorMessage() const;

    virtual void BeforeAddOrUpdate(TBRecord *record);
    virtual void AfterAddOrUpdate(TBRecord *record);
    virtual bool IsClientSide() const;
    virtual void NewRecord(TBRecord *record);
    virtual void EditRecord(TBRecord *record);
    virtual void AfterShowEditWindow(TBRecord *record);
    virtual void DuplicateRecord(TBRecord *record);
    virtual void BeforeAdd(TBRecord *record);
    virtual void BeforeUpdate(TBRecord *record);
    virtual void BeforeDelete(TBRecord *record);
    virtual void AfterAdd(TBRecord *record);
    virtual void AfterUpdate(TBRecord *record);
    virtual void AfterDelete(TBRecord *record);
    virtual void BeforeFieldChange(TBField *field, const QVariant &oldValue, QVariant &newValue, bool &doIt);
    virtual void AfterFieldChange(TBField *field, const QVariant &oldValue, const QVariant &newValue);
    virtual void AfterRefreshReferenceField(TBField *field);

    // Raises EBRuleError "Missing parameter %s in rule %s" unless the rule has a node of that
    // path with a non-empty value.
    void CheckRuleParam(const QString &name) const;
    // The rule's "ErrorMessage" with its macros expanded, else the default message.
    QString GetErrorMessage() const;
    // Raises EBValidationError with the message (or GetErrorMessage when it is empty)
    // formatted with the arguments.
    [[noreturn]] void RaiseError(const QVariantList &args, const QString &message = QString()) const;
    // The referenced model's record of the record's reference field, read once per rule
    // implementation and kept under the reference's name.
    TBStore *GetReferencedModelInstance(const QString &referenceName, TBRecord *record);
    // A field of that record; Null when there is none.
    QVariant GetReferencedModelInstanceValue(const QString &referenceName, const QString &fieldName, TBRecord *record);

private:
    TBRule *m_rule = nullptr;
    std::map<QString, std::unique_ptr<TBStore>> m_referencedInstances;
};

// Accepts a record unless its field named by "From" holds more than the one named by "To".
class TBEnforceRange : public TBRuleImpl
{
    QF_CLASS(TBEnforceRange, TBRuleImpl)

public:
    // Checks "From" and "To" at once.
    void SetRule(TBRule *rule) override;
    // "%s must be greater than or equal to %s."
    QString GetDefaultErrorMessage() const override;
    // Raises with the "To" and "From" fields' form labels when "From" holds more than "To".
    void BeforeAddOrUpdate(TBRecord *record) override;
};

class TBRuleImplRegistry : public TQFRegistry
{
    QF_CLASS(TBRuleImplRegistry, TQFRegistry)
};

class TBRuleImplFactory : public TQFFactory
{
    QF_CLASS(TBRuleImplFactory, TQFFactory)

public:
    using TQFFactory::TQFFactory;
    // Raises the registry's "Class %s not found." for an unknown id, and EBRuleError for a
    // class that is no rule implementation.
    std::unique_ptr<TBRuleImpl> CreateObject(const QString &classId);
};

// The process-wide registry and factory, made at first use.
TBRuleImplRegistry *SharedRuleImplRegistry();
TBRuleImplFactory *SharedRuleImplFactory();

// Registers "EnforceRange"; the end frees the registry and factory.
void BrantleRulesInitialize();
void BrantleRulesFinalize();
