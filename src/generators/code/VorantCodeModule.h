#pragma once

// One Delphi source file as a code object: a program, unit or library with its sections
// and the declaration paragraphs of each section (uses clause, types, constants, resource
// strings, variables, routines). What the model does not know is passed over a token at
// a time. A module belongs to a project, which keeps the types of all its modules.

#include "VorantCodeDeclarations.h"

#include <QHash>
#include <QList>
#include <QPointer>

#include <map>
#include <utility>

class TStream;
class TVorantCodeClass;
class TVorantCodeProc;
class TVorantCodeProcs;
class TVorantCodeSection;
class TVorantCodeTypes;
class TVorantCodeUsesClause;

// Classes by name (any case), the first of a name as the list runs; made again from the
// list on the first look after it was invalidated (a class entered, left or was renamed).
class TVorantCodeClassIndex
{
public:
    TVorantCodeClass *Find(const QList<TVorantCodeClass *> &classes, const QString &name) const;
    void Invalidate() { m_valid = false; }

private:
    mutable QHash<QString, TVorantCodeClass *> m_classes;
    mutable bool m_valid = false;
};

// The base of the declaration paragraphs of a section.
class TVorantCodeParagraph : public TVorantCodeObject
{
    Q_OBJECT

public:
    using TVorantCodeObject::TVorantCodeObject;

    // The section the paragraph stands in.
    TVorantCodeSection *Section() const;
    // Resets the children, then frees them.
    void Reset() override;
};

// "uses A, B in 'b.pas', C;".
class TVorantCodeUsesClause : public TVorantCodeParagraph
{
    Q_OBJECT

public:
    using TVorantCodeParagraph::TVorantCodeParagraph;

    bool IsEmpty() const override { return ObjectCount() == 0; }
    int Count() const { return ObjectCount(); }
    TVorantCodeUses *Items(int index) const;
    TVorantCodeUses *Add();
    // The entry of that unit name (any case).
    TVorantCodeUses *Find(const QString &name) const;

protected:
    void ReadContent(TVorantCodeReader &reader) override;
    // "uses", then the entries one level deeper separated by ", " and ended by ";".
    void WriteContent(TVorantCodeWriter &writer) override;
};

// "type" and the type declarations after it.
class TVorantCodeTypes : public TVorantCodeParagraph
{
    Q_OBJECT

public:
    using TVorantCodeParagraph::TVorantCodeParagraph;

    // Declarations write their own text one by one; the paragraph writes none.
    bool IsEmpty() const override { return true; }
    int Count() const { return ObjectCount(); }
    TVorantCodeType *Items(int index) const;
    // A new class in the paragraph without one; the class given becomes the last child.
    TVorantCodeClass *AddClass(TVorantCodeClass *aClass = nullptr);
    TVorantCodeEnum *AddEnum();

    // The type classes in the order they are tried.
    static TVorantCodeObjectClasses TypeClasses();

protected:
    void ReadContent(TVorantCodeReader &reader) override;
};

// The base of the constants, resource strings and variables paragraphs: declarations
// "Name: ..." or "Name = ..." of the paragraph's item class.
class TVorantCodeSymbols : public TVorantCodeParagraph
{
    Q_OBJECT

public:
    using TVorantCodeParagraph::TVorantCodeParagraph;

    bool IsEmpty() const override { return true; }
    TVorantCodeSymbol *Items(int index) const;
    // A new item of the paragraph's item class.
    virtual TVorantCodeSymbol *AddSymbol() = 0;

protected:
    void ReadContent(TVorantCodeReader &reader) override;
};

class TVorantCodeConsts : public TVorantCodeSymbols
{
    Q_OBJECT

public:
    using TVorantCodeSymbols::TVorantCodeSymbols;
    TVorantCodeSymbol *AddSymbol() override;
};

class TVorantCodeResStrings : public TVorantCodeSymbols
{
    Q_OBJECT

public:
    using TVorantCodeSymbols::TVorantCodeSymbols;
    TVorantCodeSymbol *AddSymbol() override;
};

class TVorantCodeVars : public TVorantCodeSymbols
{
    Q_OBJECT

public:
    using TVorantCodeSymbols::TVorantCodeSymbols;
    TVorantCodeSymbol *AddSymbol() override;
};

// A section of a unit: its keyword, then paragraphs; what no paragraph recognises is
// passed over a token at a time up to the next section's keyword or "end".
class TVorantCodeSection : public TVorantCodeObject
{
    Q_OBJECT

public:
    using TVorantCodeObject::TVorantCodeObject;
    ~TVorantCodeSection() override;

    // A section always writes its keyword.
    bool IsEmpty() const override { return false; }
    // The next section's keyword or "end" stands at the reader; nothing is consumed.
    virtual bool AtSectionEnd(TVorantCodeReader &reader) const;
    // The class of the section that may follow this one; nil for the last.
    virtual TVorantCodeObjectClass NextSectionClass() const { return nullptr; }

    int ProcCount() const { return int(m_procs.size()); }
    TVorantCodeProc *Procs(int index) const { return m_procs.at(index); }
    void InsertProc(TVorantCodeProc *proc);
    void RemoveProc(TVorantCodeProc *proc);
    // Files a listed routine again under the name its header has now.
    void ProcRenamed(TVorantCodeProc *proc);
    // The first listed routine of that name (any case).
    TVorantCodeProc *FindProc(const QString &name) const;
    // The routines just before and after proc in name order (any case; routines of one
    // name in the order they were listed, proc after them when it is not listed), among
    // those whose names start with prefix (any case); True when either exists.
    bool FindNearestProcs(TVorantCodeProc *proc, TVorantCodeProc *&prior, TVorantCodeProc *&next,
                          const QString &prefix = QString()) const;

    // Through the first types paragraph, made when missing.
    TVorantCodeClass *AddClass(TVorantCodeClass *aClass = nullptr);
    // A new routine in the first routine paragraph, made when missing.
    TVorantCodeProc *AddProc();
    TVorantCodeTypes *FindTypes() const;
    TVorantCodeProcs *FindProcs() const;
    TVorantCodeUsesClause *FindUsesClause() const;
    // Frees the paragraphs.
    void Reset() override;

    // The paragraph classes in the order they are tried.
    static TVorantCodeObjectClasses ParagraphClasses();

protected:
    void ReadContent(TVorantCodeReader &reader) override;
    // The keyword, an empty line, then the paragraphs.
    void WriteContent(TVorantCodeWriter &writer) override;

private:
    // A routine's place in name order: its name in upper case (ASCII, as names compare),
    // then when it was listed.
    using TProcKey = std::pair<QString, quint64>;

    QList<TVorantCodeProc *> m_procs;
    // The routines listed with their keys, and the routines by key: a unit holds thousands
    // of routines, and an edit looks routines up by name many times over.
    QHash<TVorantCodeProc *, TProcKey> m_listedProcs;
    std::map<TProcKey, TVorantCodeProc *> m_procsByName;
    quint64 m_procsListed = 0;
};

class TVorantCodeInterfaceSection : public TVorantCodeSection
{
    Q_OBJECT

public:
    using TVorantCodeSection::TVorantCodeSection;
    TVorantCodeObjectClass NextSectionClass() const override;
};

class TVorantCodeImplementationSection : public TVorantCodeSection
{
    Q_OBJECT

public:
    using TVorantCodeSection::TVorantCodeSection;
    TVorantCodeObjectClass NextSectionClass() const override;
};

class TVorantCodeInitializationSection : public TVorantCodeSection
{
    Q_OBJECT

public:
    using TVorantCodeSection::TVorantCodeSection;
    TVorantCodeObjectClass NextSectionClass() const override;
};

class TVorantCodeFinalizationSection : public TVorantCodeSection
{
    Q_OBJECT

public:
    using TVorantCodeSection::TVorantCodeSection;
};

// The single section of a program: it has no keyword.
class TVorantCodeProgramSection : public TVorantCodeSection
{
    Q_OBJECT

public:
    using TVorantCodeSection::TVorantCodeSection;
};

// One source file. Its Name is the name read from its header.
class TVorantCodeModule : public TVorantCodeObject
{
    Q_OBJECT
    Q_PROPERTY(QString PascalUnitName READ PascalUnitName)

public:
    // The owner is the project.
    explicit TVorantCodeModule(const TInstanceArg &owner = {});
    ~TVorantCodeModule() override;

    TVorantCodeModule *Module() const override { return const_cast<TVorantCodeModule *>(this); }
    // The Name without folder and extension.
    QString PascalUnitName() const;
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &fileName) { m_fileName = fileName; }
    TVorantCodeModuleType ModuleType() const { return m_moduleType; }
    void SetModuleType(TVorantCodeModuleType moduleType) { m_moduleType = moduleType; }
    // "program", "unit" or "library"; an unknown word raises "Unknown module type: ".
    QString ModuleTypeName() const;
    void SetModuleTypeName(const QString &name);

    // Each made on first use, as a child.
    TVorantCodeInterfaceSection *InterfaceSection();
    TVorantCodeImplementationSection *ImplementationSection();
    TVorantCodeInitializationSection *InitializationSection();
    TVorantCodeFinalizationSection *FinalizationSection();
    TVorantCodeProgramSection *ProgramSection();

    int ClassCount() const { return int(m_classes.size()); }
    TVorantCodeClass *Classes(int index) const { return m_classes.at(index); }
    int TypeCount() const { return int(m_types.size()); }
    TVorantCodeType *Types(int index) const { return m_types.at(index); }
    // The first class of the name (any case), through an index made again after a class
    // enters, leaves or is renamed.
    TVorantCodeClass *FindClass(const QString &name) const;
    void InvalidateClassIndex() { m_classIndex.Invalidate(); }
    TVorantCodeType *FindType(const QString &name) const;
    // The implementation's routine of that name (any case); nil without one.
    TVorantCodeProc *FindProc(const QString &name) const;
    // Linkable types enter and leave the module, and the project with it.
    void InsertType(TVorantCodeType *type);
    void RemoveType(TVorantCodeType *type);

    // The file as text: UTF-16LE without byte-order mark when its second byte is NUL,
    // otherwise UTF-8, UTF-16 with byte-order mark or Windows-1252.
    void LoadFromFile(const QString &fileName, TVorantCodeScope scope);
    // UTF-16LE without byte-order mark.
    void LoadFromStream(TStream &stream, TVorantCodeScope scope);
    void LoadFromString(const QString &text, TVorantCodeScope scope);
    // Any error of the reading reaches the caller as EVorantCodeError at the reader's place.
    void Read(TVorantCodeReader &reader, TVorantCodeScope scope);
    // Refuses to replace an existing file (EInOutError); a new one is written whole or not at all.
    void SaveToFile(const QString &fileName);
    // Organize, then the module's text in UTF-16LE without byte-order mark.
    void SaveToStream(TStream &stream);

protected:
    void ReadContent(TVorantCodeReader &reader) override;
    // The header, the four unit sections and "end.".
    void WriteContent(TVorantCodeWriter &writer) override;

private:
    template <typename Section>
    Section *EnsureSection(QPointer<Section> &section);
    void ReadUnitSections(TVorantCodeReader &reader);

    QList<TVorantCodeType *> m_types;
    QList<TVorantCodeClass *> m_classes;
    // A base outside the unit is looked for at every use.
    TVorantCodeClassIndex m_classIndex;
    QString m_fileName;
    QPointer<TVorantCodeFinalizationSection> m_finalizationSection;
    QPointer<TVorantCodeInitializationSection> m_initializationSection;
    QPointer<TVorantCodeInterfaceSection> m_interfaceSection;
    QPointer<TVorantCodeImplementationSection> m_implementationSection;
    TVorantCodeModuleType m_moduleType = mtUnit;
    QPointer<TVorantCodeProgramSection> m_programSection;
    TVorantCodeScope m_scope = scImplementation;
};

// Registers the module, section and paragraph classes and their class operations.
void VorantCodeRegisterModuleClasses();
