#pragma once

// The validator factory and the validator list: an attribute metadata gets one list, built
// from every registered validator class, the first time it validates a value.

#include "VorantMetadata.h"

#include <QList>

#include <memory>
#include <vector>

// A validator made of validators, which it owns: every one must accept a value (vmAll) or
// any one (vmAny).
class TVorantValidatorList : public TVorantValidator
{
    Q_OBJECT

public:
    explicit TVorantValidatorList(const TInstanceArg &arg = {});
    ~TVorantValidatorList() override;

    TVorantValidatorListValidationMode ConcatMode() const { return m_concatMode; }
    void SetConcatMode(TVorantValidatorListValidationMode mode) { m_concatMode = mode; }
    int Count() const { return int(m_validators.size()); }
    // EListError outside 0..Count - 1.
    TVorantValidator *Items(int index) const;
    // Appends the validator when there is one.
    void Add(std::unique_ptr<TVorantValidator> validator);

    // vmAll: the first validator that refuses decides, with its text; an empty list accepts.
    // vmAny: the first that accepts decides; when none does, the refusals' texts joined by
    // CR LF; an empty list refuses with an empty text.
    bool IsValid(TVorantAbstractAttribute *attribute, const QString &value, QString &validationErrorText) override;

private:
    TVorantValidatorListValidationMode m_concatMode = vmAll;
    std::vector<std::unique_ptr<TVorantValidator>> m_validators;
};

// The validator classes (not instances) that every attribute metadata's list is built from.
class TVorantValidatorFactory
{
public:
    void AddValidatorClass(TClass validatorClass);
    void RemoveValidatorClass(TClass validatorClass);
    int Count() const { return int(m_classes.size()); }
    TClass Items(int index) const { return m_classes.at(index); }

    // A new vmAll list holding what each registered class's CreateValidator answers for
    // the metadata, in order, nil answers left out; empty when no class answers.
    std::unique_ptr<TVorantValidatorList> CreateValidator(TVorantAttributeMetadata *metadata) const;

private:
    QList<TClass> m_classes;
};

// The process-wide factory, made on first use.
TVorantValidatorFactory &VorantValidatorFactory();
// Frees the process-wide factory (at shut-down).
void VorantFreeValidatorFactory();
