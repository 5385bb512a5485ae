#pragma once

// The base of the framework's configurable objects: a configuration tree read lazily from
// its YAML file, and an identifier derived from the class name.

#include "QFObservers.h"
#include "QFTree.h"

#include <QString>

#include <functional>
#include <memory>

// A log line of a component: the sender, the text and its level.
using TQFLogEvent = std::function<void(TQFObject *sender, const QString &text, int logLevel)>;

// The configuration tree of a component, tied to its file.
class TQFComponentConfig : public TQFPersistentTree
{
    QF_CLASS(TQFComponentConfig, TQFPersistentTree)
};

class TQFComponent : public TQFSubjectAndObserver
{
    QF_CLASS(TQFComponent, TQFSubjectAndObserver)

public:
    TQFComponent();
    ~TQFComponent() override;

    void AfterConstruction() override;

    // The class name without its leading "T", then without a leading "QF": "Logger" for
    // TQFLogger. Components of a class answer their own rule.
    static QString GetClassId(TQFClass aClass);
    QString GetClassId() const { return InternalGetClassId(); }
    QString GetId() const { return InternalGetId(); }

    // Loaded from GetConfigFileName at the first read; an empty tree that keeps the name when
    // the file is missing. A file that does not read raises, and the next read tries again.
    TQFComponentConfig *Config();
    void InvalidateConfig();

    TQFLogEvent OnLog;
    int LogLevel() const { return m_logLevel; }
    void SetLogLevel(int level) { m_logLevel = level; }

protected:
    virtual QString GetConfigFileName() const;
    virtual QString InternalGetClassId() const;
    virtual QString InternalGetId() const;

private:
    std::unique_ptr<TQFComponentConfig> m_config;
    int m_logLevel = 1;
};
