/*
 * Gives the default behaviour of the rule hooks, the range check built on them, and the shared
 * registry and factory that turn an id into a rule object. The add and update hooks funnel into
 * one shared pair, so a rule for both cases overrides a single method. SetRule has to come before
 * the hooks that read parameters or build messages, since both go through the stored node. A
 * failed check leaves as an EBValidationError, whose text comes from the rule node or from the
 * class's default.
 */
#include "BrantleRules.h"

#include "BrantleModelFields.h"
#include "BrantleViewFields.h"
#include "BrantleViewTableStore.h"

#include "QFUtils.h"

#include "Format.h"
#include "Variants.h"

namespace {

// The templates are filled by Format. SRuleFailed and SRangeFailed go through TranslateText first,
// so a translation must keep their placeholders in the same order.
QString SRuleFailed() { return QStringLiteral("Rule %s failed."); }
QString SMissingParameter() { return QStringLiteral("Missing parameter %s in rule %s"); }
QString SRangeFailed() { return QStringLiteral("%s must be greater than or equal to %s."); }
QString SNoRule() { return QStringLiteral("The rule implementation has no rule"); }
QString SNotARuleImpl() { return QStringLiteral("Class %s is not a rule implementation."); }
QString SNotAViewRecord() { return QStringLiteral("The record is no view-table record"); }
QString SNotAReference() { return QStringLiteral("The field is no reference field"); }

const QString EnforceRangeId = QStringLiteral("EnforceRange");

struct TRuleSlots
{
    // The factory is built on the registry, so it is declared after it: members are destroyed in
    // reverse order, which frees the factory first.
    std::unique_ptr<TBRuleImplRegistry> Registry;
    std::unique_ptr<TBRuleImplFactory> Factory;
};

TRuleSlots &Slots()
{
    static TRuleSlots held;
    return held;
}

bool StartsWithText(const QString &text, const QString &prefix)
{
    return text.size() >= prefix.size() && TCaseInsEqualityComparer::Equals(text.left(prefix.size()), prefix);
}

} // namespace

// ---------------------------------------------------------------------------------------
// TBRuleImpl

TBRuleImpl::TBRuleImpl() = default;

// Defined here because the map owns TBStore objects, and the header only forward-declares that
// class.
TBRuleImpl::~TBRuleImpl() = default;

QString TBRuleImpl::RuleImplIdOf(TQFClass ruleClass)
{
    const QString name = ruleClass->ClassName();
    // "TB" is tested first; stripping only "T" would turn TBEnforceRange into "BEnforceRange".
    if (StartsWithText(name, QStringLiteral("TB")))
        return name.mid(2);
    return RemovePrefix(name, QStringLiteral("T"));
}

void TBRuleImpl::SetRule(TBRule *rule)
{
    m_rule = rule;
}

QString TBRuleImpl::GetDefaultErrorMessage() const
{
    return Format(TranslateText(SRuleFailed()), {GetRuleImplId()});
}

void TBRuleImpl::BeforeAddOrUpdate(TBRecord *) {}
void TBRuleImpl::AfterAddOrUpdate(TBRecord *) {}

bool TBRuleImpl::IsClientSide() const
{
    return false;
}

void TBRuleImpl::NewRecord(TBRecord *) {}
void TBRuleImpl::EditRecord(TBRecord *) {}
void TBRuleImpl::AfterShowEditWindow(TBRecord *) {}
void TBRuleImpl::DuplicateRecord(TBRecord *) {}

// An override that doesn't call this base method also cuts off BeforeAddOrUpdate for added
// records. The three methods like it below work the same way.
void TBRuleImpl::BeforeAdd(TBRecord *record)
{
    BeforeAddOrUpdate(record);
}

void TBRuleImpl::BeforeUpdate(TBRecord *record)
{
    BeforeAddOrUpdate(record);
}

void TBRuleImpl::BeforeDelete(TBRecord *) {}

void TBRuleImpl::AfterAdd(TBRecord *record)
{
    AfterAddOrUpdate(record);
}

void TBRuleImpl::AfterUpdate(TBRecord *record)
{
    AfterAddOrUpdate(record);
}

void TBRuleImpl::AfterDelete(TBRecord *) {}
void TBRuleImpl::BeforeFieldChange(TBField *, const QVariant &, QVariant &, bool &) {}
void TBRuleImpl::AfterFieldChange(TBField *, const QVariant &, const QVariant &) {}
void TBRuleImpl::AfterRefreshReferenceField(TBField *) {}

void TBRuleImpl::CheckRuleParam(const QString &name) const
{
    Assert(m_rule != nullptr, SNoRule());
    TQFNode *node = m_rule->FindNode(name);
    if (node && !VarIsNull(node->Value()) && !node->AsString().isEmpty())
        return;
    throw EBRuleError(Format(SMissingParameter(), {name, GetRuleImplId()}));
}

QString TBRuleImpl::GetErrorMessage() const
{
    Assert(m_rule != nullptr, SNoRule());
    const QString message = m_rule->GetExpandedString(QStringLiteral("ErrorMessage"));
    return message.isEmpty() ? GetDefaultErrorMessage() : message;
}

void TBRuleImpl::RaiseError(const QVariantList &args, const QString &message) const
{
    // A message from the rule node is a format template too: its placeholders take the arguments
    // in the order the calling rule passes them.
    throw EBValidationError(Format(message.isEmpty() ? GetErrorMessage() : message, args));
}

// The name is looked up before the record is examined, so later calls with the same name return
// the first store whatever record they pass. The map keeps ownership, and the pointer lasts as
// long as this rule object.
TBStore *TBRuleImpl::GetReferencedModelInstance(const QString &referenceName, TBRecord *record)
{
    const auto cached = m_referencedInstances.find(referenceName);
    if (cached != m_referencedInstances.end())
        return cached->second.get();
    auto *viewRecord = dynamic_cast<TBViewTableRecord *>(record);
    Assert(viewRecord != nullptr, SNotAViewRecord());
    TBViewField *viewField = viewRecord->FieldByName(referenceName)->ViewField();
    Assert(viewField != nullptr && viewField->IsReference(), SNotAReference());
    const QVariant keyValues = record->GetFieldValues(viewField->ModelField()->GetFieldNames());
    std::unique_ptr<TBStore> store = viewField->CreateReferencedModelStore(keyValues);
    // Taken before the move, which leaves the local pointer null.
    TBStore *kept = store.get();
    m_referencedInstances.emplace(referenceName, std::move(store));
    return kept;
}

QVariant TBRuleImpl::GetReferencedModelInstanceValue(const QString &referenceName, const QString &fieldName,
                                                     TBRecord *record)
{
    TBStore *store = GetReferencedModelInstance(referenceName, record);
    if (store->IsEmpty())
        return Null();
    return store->Records()->Records(0)->FieldByName(fieldName)->Value();
}

// ---------------------------------------------------------------------------------------
// TBEnforceRange

void TBEnforceRange::SetRule(TBRule *rule)
{
    // The base call stores the node that CheckRuleParam reads, so it must come first.
    TBRuleImpl::SetRule(rule);
    CheckRuleParam(QStringLiteral("From"));
    CheckRuleParam(QStringLiteral("To"));
}

QString TBEnforceRange::GetDefaultErrorMessage() const
{
    return TranslateText(SRangeFailed());
}

void TBEnforceRange::BeforeAddOrUpdate(TBRecord *record)
{
    auto *viewRecord = dynamic_cast<TBViewTableRecord *>(record);
    Assert(viewRecord != nullptr, SNotAViewRecord());
    TBViewTableField *from = viewRecord->FieldByName(Rule()->GetString(QStringLiteral("From")));
    TBViewTableField *to = viewRecord->FieldByName(Rule()->GetString(QStringLiteral("To")));
    // A range with an open end passes; requiring a value is not part of this rule.
    if (from->IsNull() || to->IsNull())
        return;
    // With From 5 and To 3 the relation is neither less nor equal, so the record is rejected; 3
    // and 3 pass. Values that can't be ordered are rejected as well.
    const TVariantRelationship relation = VarCompareValue(from->Value(), to->Value());
    if (relation == vrLessThan || relation == vrEqual)
        return;
    const auto label = [](TBViewTableField *field) {
        return field->ViewField() ? field->ViewField()->DisplayLabel_Form() : field->FieldName();
    };
    // "To" goes first to suit the default message: "End must be greater than or equal to Start."
    RaiseError({label(to), label(from)});
}

// ---------------------------------------------------------------------------------------
// Registry and factory

std::unique_ptr<TBRuleImpl> TBRuleImplFactory::CreateObject(const QString &classId)
{
    std::unique_ptr<TQFObject> object = TQFFactory::CreateObject(classId);
    if (!object->InheritsFrom(TBRuleImpl::StaticClass()))
        throw EBRuleError(Format(SNotARuleImpl(), {object->ClassName()}));
    // The inheritance check above makes this cast valid. Until release, the local pointer still
    // owns the object, so the throw frees it.
    return std::unique_ptr<TBRuleImpl>(static_cast<TBRuleImpl *>(object.release()));
}

TBRuleImplRegistry *SharedRuleImplRegistry()
{
    return MadeAtFirstUse(Slots().Registry);
}

TBRuleImplFactory *SharedRuleImplFactory()
{
    return MadeAtFirstUse(Slots().Factory, SharedRuleImplRegistry());
}

void BrantleRulesInitialize()
{
    // Starting from empty slots lets this run repeatedly without registering the id twice. It also
    // drops classes registered earlier and invalidates registry and factory pointers already
    // handed out.
    BrantleRulesFinalize();
    SharedRuleImplRegistry()->RegisterClass(EnforceRangeId, TBEnforceRange::StaticClass());
}

void BrantleRulesFinalize()
{
    TRuleSlots &held = Slots();
    // The factory goes before the registry it was given. A later call to the shared accessors
    // makes new ones, without "EnforceRange" until the initialization runs again.
    held.Factory.reset();
    held.Registry.reset();
}
