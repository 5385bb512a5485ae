#pragma once

// The root of the source-code model: a set of units read into one project, whose classes
// resolve their base classes across units and whose metadata blocks fill one persistence
// model. Installed as the design-time project, it answers the framework's look-ups of
// class metadata.

#include "VorantCodeModule.h"

#include "VorantMetadata.h"
#include "VorantPersistence.h"

#include <QList>

#include <memory>

class TStream;

class TVorantCodeProject : public TVorantCodeObject, public TVorantDesignProject
{
    Q_OBJECT

public:
    explicit TVorantCodeProject(const TInstanceArg &owner = {});
    // Frees the modules, which leave the lists, then the model.
    ~TVorantCodeProject() override;

    int ModuleCount() const { return ObjectCount(); }
    TVorantCodeModule *Modules(int index) const;
    int ClassCount() const { return int(m_classes.size()); }
    TVorantCodeClass *Classes(int index) const { return m_classes.at(index); }
    int TypeCount() const { return int(m_types.size()); }
    TVorantCodeType *Types(int index) const { return m_types.at(index); }
    TVorantModel *Model() const { return m_model.get(); }

    // A new module of the project read from the stream (UTF-16LE without byte-order mark),
    // then the project's Fixup. A read error gets the file name; the module is then freed.
    TVorantCodeModule *LoadModule(TStream &stream, const QString &fileName, TVorantCodeScope scope);
    TVorantCodeModule *LoadModule(const QString &text, const QString &fileName, TVorantCodeScope scope);

    // Look-ups by name ignore the case of ASCII letters; the first of that name wins.
    TVorantCodeClass *FindClass(const QString &name) const;
    TVorantCodeModule *FindModule(const QString &name) const;
    TVorantCodeType *FindType(const QString &name) const;
    // A new class metadata in the project's model.
    TVorantClassMetadata *CreateClassMetadata();
    // Classes whose own unit left their base class unresolved take the project's class of
    // that name. The modules' own fixup does not run.
    void Fixup() override;
    void SaveToResFile(const QString &fileName) const;

    // Kept by the modules as their linkable types come and go.
    void InsertType(TVorantCodeType *type);
    void RemoveType(TVorantCodeType *type);
    // A class was renamed or freed: the name index is rebuilt on the next look-up.
    void InvalidateClassIndex() { m_classIndex.Invalidate(); }

    // As the design-time project: the metadata block of the class of that name.
    TVorantClassMetadata *FindClassMetadata(const QString &className) override;
    void AddExposer(QObject *exposer) override;
    void RemoveExposer(QObject *exposer) override;
    int ExposerCount() const { return int(m_exposers.size()); }

protected:
    // Empties the type and class lists.
    void ClearHook() override;

private:
    QList<TVorantCodeClass *> m_classes;
    std::unique_ptr<TVorantModel> m_model;
    QList<TVorantCodeType *> m_types;
    QList<QObject *> m_exposers;
    TVorantCodeClassIndex m_classIndex;
};

// Registers the classes of the source-code model and fills the type word registry; the
// source-code model is usable from then on.
void VorantCodeInitialize();
// Frees the type word registry.
void VorantCodeFinalize();
