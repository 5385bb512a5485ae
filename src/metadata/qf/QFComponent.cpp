/*
 * Gives a component its identifiers and its configuration tree. Config() builds the tree on first
 * use and keeps it until InvalidateConfig() drops it; derived classes steer it through
 * GetConfigFileName, where an empty name means a tree without a file.
 */
#include "QFComponent.h"

#include "QFUtils.h"
#include "QFYAML.h"

#include "FilePaths.h"

namespace {

QString DefaultClassId(const QString &className)
{
    return RemovePrefix(RemovePrefix(className, QStringLiteral("T")), QStringLiteral("QF"));
}

} // namespace

TQFComponent::TQFComponent() = default;

TQFComponent::~TQFComponent() = default;

void TQFComponent::AfterConstruction()
{
    TQFSubjectAndObserver::AfterConstruction();
    m_logLevel = 1;
}

QString TQFComponent::GetClassId(TQFClass aClass)
{
    if (aClass->InheritsFrom(TQFComponent::StaticClass()) && aClass->CanCreate()) {
        // The rule for the id is virtual, so a short-lived instance is made just to ask it; a
        // class that cannot be created falls back to the name rule.
        std::unique_ptr<TQFObject> instance = aClass->CreateInstance();
        return static_cast<TQFComponent *>(instance.get())->InternalGetClassId();
    }
    return DefaultClassId(aClass->ClassName());
}

TQFComponentConfig *TQFComponent::Config()
{
    if (m_config)
        return m_config.get();
    const QString fileName = GetConfigFileName();
    auto config = std::make_unique<TQFComponentConfig>();
    if (!fileName.isEmpty()) {
        if (FileExists(fileName))
            TQFTreeFactory::LoadFromFile(config.get(), fileName);
        config->SetPersistentName(fileName);
    }
    m_config = std::move(config);
    return m_config.get();
}

void TQFComponent::InvalidateConfig()
{
    // Pointers that Config() gave out earlier are dead after this.
    m_config.reset();
}

QString TQFComponent::GetConfigFileName() const
{
    return QString();
}

QString TQFComponent::InternalGetClassId() const
{
    return DefaultClassId(ClassName());
}

QString TQFComponent::InternalGetId() const
{
    return GetClassId();
}
