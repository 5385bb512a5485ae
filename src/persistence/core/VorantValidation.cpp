/*
 * Combines several validators into one and builds such combinations from registered classes. The
 * factory holds classes only; CreateValidator turns them, in order of registration, into a list
 * that owns the validators made. IsValid of that list asks them in the same order and stops once
 * the outcome is settled. A class added or removed later does not change lists already built.
 */
#include "VorantValidation.h"

namespace {

std::unique_ptr<TVorantValidatorFactory> &FactoryInstance()
{
    static std::unique_ptr<TVorantValidatorFactory> factory;
    return factory;
}

} // namespace

// ---------------------------------------------------------------------------------------
// TVorantValidatorList

TVorantValidatorList::TVorantValidatorList(const TInstanceArg &arg) : TVorantValidator(arg) {}

TVorantValidatorList::~TVorantValidatorList() = default;

TVorantValidator *TVorantValidatorList::Items(int index) const
{
    if (index < 0 || index >= Count())
        ListIndexError(index);
    return m_validators[std::size_t(index)].get();
}

void TVorantValidatorList::Add(std::unique_ptr<TVorantValidator> validator)
{
    if (validator)
        m_validators.push_back(std::move(validator));
}

bool TVorantValidatorList::IsValid(TVorantAbstractAttribute *attribute, const QString &value,
                                   QString &validationErrorText)
{
    validationErrorText.clear();
    if (m_concatMode == vmAll) {
        for (const auto &validator : m_validators) {
            if (!validator->IsValid(attribute, value, validationErrorText))
                return false;
        }
        // A validator that accepts may still have written to the shared text, so acceptance clears
        // it.
        validationErrorText.clear();
        return true;
    }
    QStringList refusals;
    for (const auto &validator : m_validators) {
        // Fresh for each validator, so one that refuses without a text adds an empty entry: "A"
        // and then "" join to "A" plus CR LF.
        QString refusal;
        if (validator->IsValid(attribute, value, refusal))
            return true;
        refusals.append(refusal);
    }
    validationErrorText = refusals.join(QStringLiteral("\r\n"));
    return false;
}

// ---------------------------------------------------------------------------------------
// TVorantValidatorFactory

void TVorantValidatorFactory::AddValidatorClass(TClass validatorClass)
{
    m_classes.append(validatorClass);
}

void TVorantValidatorFactory::RemoveValidatorClass(TClass validatorClass)
{
    // Takes out the first entry only: a class added twice stays registered once.
    m_classes.removeOne(validatorClass);
}

std::unique_ptr<TVorantValidatorList> TVorantValidatorFactory::CreateValidator(TVorantAttributeMetadata *metadata) const
{
    auto list = std::make_unique<TVorantValidatorList>(TInstanceArg(metadata));
    for (const TClass validatorClass : m_classes)
        list->Add(std::unique_ptr<TVorantValidator>(VorantCreateValidator()(validatorClass, metadata)));
    return list;
}

TVorantValidatorFactory &VorantValidatorFactory()
{
    std::unique_ptr<TVorantValidatorFactory> &factory = FactoryInstance();
    if (!factory)
        factory = std::make_unique<TVorantValidatorFactory>();
    return *factory;
}

void VorantFreeValidatorFactory()
{
    // The registrations go too, and references handed out earlier become invalid; the next
    // VorantValidatorFactory call makes an empty factory.
    FactoryInstance().reset();
}
