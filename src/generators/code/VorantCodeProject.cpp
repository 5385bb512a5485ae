/*
 * Loads units into one project and keeps its flat lists of types and classes ready for look-ups by
 * name. LoadModule reads a module as a child of the project and then runs Fixup, so base classes
 * can be found in units loaded earlier or later. Types enter and leave through InsertType and
 * RemoveType, and the class index is invalidated whenever the class list changes.
 * VorantCodeInitialize has to run before modules are read.
 */
#include "VorantCodeProject.h"

#include "VorantCodeClass.h"
#include "VorantCodeProc.h"
#include "VorantCodeTypeProcessors.h"

#include "VorantStreams.h"

#include "SysUtils.h"

#include <memory>

TVorantCodeProject::TVorantCodeProject(const TInstanceArg &owner)
    : TVorantCodeObject(owner), m_model(std::make_unique<TVorantModel>())
{
}

TVorantCodeProject::~TVorantCodeProject()
{
    // Done in the destructor body, while the lists and the index still exist: a module freed later
    // would call RemoveType on destroyed members.
    FreeChildren();
    // Another project installed as the design-time project stays installed.
    if (VorantDesignProject() == this)
        VorantDesignProject() = nullptr;
}

TVorantCodeModule *TVorantCodeProject::Modules(int index) const
{
    return static_cast<TVorantCodeModule *>(Objects(index));
}

TVorantCodeModule *TVorantCodeProject::LoadModule(TStream &stream, const QString &fileName, TVorantCodeScope scope)
{
    // The project is already the module's owner; the unique_ptr only covers a failed read, and
    // release() then leaves the module to the project.
    std::unique_ptr<TVorantCodeModule> module = std::make_unique<TVorantCodeModule>(this);
    module->SetFileName(fileName);
    try {
        module->LoadFromStream(stream, scope);
        // Runs after each load because the new module may hold the base class that an earlier
        // module is still waiting for.
        Fixup();
    } catch (EVorantCodeError &error) {
        error.SetFileName(fileName);
        // A plain throw passes on the same exception object, which now carries the file name.
        throw;
    }
    return module.release();
}

TVorantCodeModule *TVorantCodeProject::LoadModule(const QString &text, const QString &fileName, TVorantCodeScope scope)
{
    TVorantStringStream stream(text);
    return LoadModule(stream, fileName, scope);
}

TVorantCodeClass *TVorantCodeProject::FindClass(const QString &name) const
{
    return m_classIndex.Find(m_classes, name);
}

TVorantCodeModule *TVorantCodeProject::FindModule(const QString &name) const
{
    for (TVorantCodeObject *module : ObjectList()) {
        if (SameText(module->Name(), name))
            return static_cast<TVorantCodeModule *>(module);
    }
    return nullptr;
}

TVorantCodeType *TVorantCodeProject::FindType(const QString &name) const
{
    for (TVorantCodeType *type : m_types) {
        if (SameText(type->Name(), name))
            return type;
    }
    return nullptr;
}

TVorantClassMetadata *TVorantCodeProject::CreateClassMetadata()
{
    return m_model->ClassMetadatas()->Add();
}

void TVorantCodeProject::Fixup()
{
    // Walks a copy of the list, so a change to m_classes while a base class is set cannot disturb
    // the loop.
    for (TVorantCodeClass *aClass : QList<TVorantCodeClass *>(m_classes)) {
        if (aClass->BaseClassName().isEmpty() || aClass->ResolvedBaseClass())
            continue;
        TVorantCodeClass *baseClass = FindClass(aClass->BaseClassName());
        // A class that names itself as base, or whose base name finds only the class itself, stays
        // unresolved.
        if (baseClass && baseClass != aClass)
            aClass->SetBaseClass(baseClass);
    }
}

void TVorantCodeProject::SaveToResFile(const QString &fileName) const
{
    m_model->SaveToResFile(fileName);
}

void TVorantCodeProject::InsertType(TVorantCodeType *type)
{
    if (!type || m_types.contains(type))
        return;
    m_types.append(type);
    if (auto *aClass = qobject_cast<TVorantCodeClass *>(type)) {
        m_classes.append(aClass);
        m_classIndex.Invalidate();
    }
}

void TVorantCodeProject::RemoveType(TVorantCodeType *type)
{
    m_types.removeAll(type);
    // Compares addresses instead of casting type, which also works during a base destructor, when
    // qobject_cast no longer recognises the class.
    if (m_classes.removeIf([type](const TVorantCodeClass *aClass) { return aClass == type; }) > 0)
        m_classIndex.Invalidate();
}

TVorantClassMetadata *TVorantCodeProject::FindClassMetadata(const QString &className)
{
    const TVorantCodeClass *aClass = FindClass(className);
    return aClass ? aClass->Metadata() : nullptr;
}

void TVorantCodeProject::AddExposer(QObject *exposer)
{
    // Exposers are held as plain pointers and are not owned.
    if (exposer && !m_exposers.contains(exposer))
        m_exposers.append(exposer);
}

void TVorantCodeProject::RemoveExposer(QObject *exposer)
{
    m_exposers.removeAll(exposer);
}

void TVorantCodeProject::ClearHook()
{
    m_types.clear();
    m_classes.clear();
    // Without this the next FindClass could answer from entries of the emptied list.
    m_classIndex.Invalidate();
}

// ---------------------------------------------------------------------------------------
// Start-up and shut-down

void VorantCodeInitialize()
{
    VorantCodeRegisterObjectClasses();
    VorantCodeRegisterDeclarationClasses();
    VorantCodeRegisterPrototypeClasses();
    VorantCodeRegisterMemberClasses();
    VorantCodeRegisterMetadataClasses();
    VorantCodeRegisterProcClasses();
    VorantCodeRegisterClassClasses();
    VorantCodeRegisterModuleClasses();
    RegisterClass<TVorantCodeProject>();
    RegisterTypeProcessors();
}

void VorantCodeFinalize()
{
    FreeTypeProcessors();
}
