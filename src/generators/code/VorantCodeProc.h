#pragma once

// Routines of a unit: a header with a body, the routine paragraphs of a section, and the
// link from a method declaration to the routine that implements it. Bodies read from a
// unit are skipped, not kept: a routine's body text is what the model writes.

#include "VorantCodeModule.h"
#include "VorantCodePrototype.h"

#include <QPointer>

// A routine: its header and, in an implementation section, its body.
class TVorantCodeProc : public TVorantCodeObject
{
    Q_OBJECT
    Q_PROPERTY(QString ResultTypeName READ ResultTypeName WRITE SetResultTypeName)

public:
    // Inside a routine paragraph of a section it joins the section's routines.
    explicit TVorantCodeProc(const TInstanceArg &owner = {});
    ~TVorantCodeProc() override;

    // Name, positions, header and body.
    void Assign(const TPersistent *source) override;

    // The header's name.
    QString Name() const override;
    void SetName(const QString &name) override;
    TVorantCodePrototype *Header();
    const TVorantCodePrototype *Header() const;
    TVorantCodeBody *Body();
    TVorantCodeParameters *Parameters() { return Header()->Parameters(); }
    QString ResultTypeName() const { return Header()->ResultTypeName(); }
    void SetResultTypeName(const QString &name) { Header()->SetResultTypeName(name); }
    // The section of the routine's paragraph; nil outside one.
    TVorantCodeSection *Section() const;
    // In an implementation section, unless declared forward.
    bool HasBody() const;
    // The section files its routines by name: a new name of the header is passed on.
    void HeaderRenamed(const TVorantCodePrototype *header);

protected:
    // The header, then the body skipped through its own "end;".
    void ReadContent(TVorantCodeReader &reader) override;
    // The header; with a body "begin", the body one level deeper, and "end;".
    void WriteContent(TVorantCodeWriter &writer) override;

private:
    QPointer<TVorantCodePrototype> m_header;
    QPointer<TVorantCodeBody> m_body;
};

// The routines of one routine paragraph. It has no keyword: its first routine opens it.
class TVorantCodeProcs : public TVorantCodeParagraph
{
    Q_OBJECT

public:
    using TVorantCodeParagraph::TVorantCodeParagraph;

    // Routines write their own text one by one; the paragraph writes none.
    bool IsEmpty() const override { return true; }
    int Count() const { return ObjectCount(); }
    TVorantCodeProc *Items(int index) const;
    TVorantCodeProc *Add();
    // The first routine of that name (any case).
    TVorantCodeProc *Find(const QString &name) const;

protected:
    void ReadContent(TVorantCodeReader &reader) override;
};

// A link to a routine of the owner's unit, found among the implementation's routines.
class TVorantCodeProcLink : public TVorantCodeObjectLink
{
public:
    using TVorantCodeObjectLink::TVorantCodeObjectLink;

    TVorantCodeProc *ProcInstance();

protected:
    TVorantCodeObject *FindLinkTarget(const QString &name) const override;
};

// Skips a routine body from behind its header through the "end;" of its own "begin",
// nested routines and blocks included.
void VorantCodeSkipRoutineBody(TVorantCodeReader &reader);

// Registers the routine classes and class operations.
void VorantCodeRegisterProcClasses();
