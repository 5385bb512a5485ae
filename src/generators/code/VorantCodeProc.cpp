/*
 * Reads, writes and copies a unit's routines and keeps them filed in their section. Reading takes
 * the header first and then runs over the body by counting blocks, so the body text is not stored;
 * writing puts out the header and, where a body belongs, the lines held in the body object. A
 * routine reaches its section through the paragraph that owns it, and reports its creation,
 * renaming and destruction there. Links by name find their routine through the owner's unit.
 */
#include "VorantCodeProc.h"

#include "SysUtils.h"

namespace {

bool IsBlockStart(const QString &token)
{
    static const char *const Words[] = {"begin", "try", "case", "asm"};
    return std::any_of(std::begin(Words), std::end(Words),
                       [&token](const char *word) { return SameText(token, QLatin1String(word)); });
}

bool TestProcInstance(TClass, TVorantCodeReader &reader, QString &name)
{
    return TVorantCodeObject::TestInstance(&TVorantCodePrototype::staticMetaObject, reader, name);
}

} // namespace

// Called behind the header of the routine. Local declarations pass by at depth 0 until the
// routine's own "begin" makes it 1. In "begin if A then begin B; end; end;" the depth runs 1, 2,
// 1, and the last "end" meets 1 and stops the loop.
void VorantCodeSkipRoutineBody(TVorantCodeReader &reader)
{
    int depth = 0;
    while (!reader.Finished()) {
        const QString token = reader.ReadToken();
        if (token.isEmpty())
            break;
        // A nested routine consumes its own "end" in the recursive call; otherwise that "end"
        // would be taken for the outer one.
        if (SameText(token, QStringLiteral("procedure")) || SameText(token, QStringLiteral("function"))) {
            VorantCodeSkipRoutineBody(reader);
        } else if (IsBlockStart(token)) {
            ++depth;
        } else if (SameText(token, QStringLiteral("end"))) {
            if (depth == 1)
                break;
            --depth;
        }
    }
    reader.ReadStatement();
}

// ---------------------------------------------------------------------------------------
// TVorantCodeProc

TVorantCodeProc::TVorantCodeProc(const TInstanceArg &owner) : TVorantCodeObject(owner)
{
    // The base constructor has already set the owner, so Section() works here, and the header
    // exists before the section sees the routine.
    m_header = new TVorantCodePrototype(this);
    if (TVorantCodeSection *section = Section())
        section->InsertProc(this);
}

TVorantCodeProc::~TVorantCodeProc()
{
    // Must happen here: the base destructor later frees the header and cuts the owner link, and
    // Name() and Section() need both.
    if (TVorantCodeSection *section = Section())
        section->RemoveProc(this);
}

void TVorantCodeProc::Assign(const TPersistent *source)
{
    TVorantCodeObject::Assign(source);
    const auto *other = qobject_cast<const TVorantCodeProc *>(source);
    if (!other)
        return;
    Header()->Assign(other->Header());
    // Looks at the source's m_body directly, so copying creates no body there; a source without
    // one empties the lines here.
    Body()->Lines() = other->m_body ? other->m_body->Lines() : QStringList();
}

QString TVorantCodeProc::Name() const
{
    return m_header ? m_header->Name() : QString();
}

void TVorantCodeProc::SetName(const QString &name)
{
    Header()->SetName(name);
}

TVorantCodePrototype *TVorantCodeProc::Header()
{
    // The pointer turns null when the header child is freed, so a new one is made on demand.
    if (!m_header)
        m_header = new TVorantCodePrototype(this);
    return m_header.data();
}

const TVorantCodePrototype *TVorantCodeProc::Header() const
{
    return const_cast<TVorantCodeProc *>(this)->Header();
}

TVorantCodeBody *TVorantCodeProc::Body()
{
    if (!m_body)
        m_body = new TVorantCodeBody(this);
    return m_body.data();
}

TVorantCodeSection *TVorantCodeProc::Section() const
{
    const TVorantCodeObject *paragraph = Owner();
    return paragraph ? qobject_cast<TVorantCodeSection *>(paragraph->Owner()) : nullptr;
}

bool TVorantCodeProc::HasBody() const
{
    return qobject_cast<TVorantCodeImplementationSection *>(Section())
        && !Header()->Flags().testFlag(pfForward);
}

void TVorantCodeProc::HeaderRenamed(const TVorantCodePrototype *header)
{
    // Also ignores a header still being constructed, as m_header is not set yet.
    if (header != m_header.data())
        return;
    if (TVorantCodeSection *section = Section())
        section->ProcRenamed(this);
}

void TVorantCodeProc::ReadContent(TVorantCodeReader &reader)
{
    // A comment above the header, such as "{ TClass }" heading a class's routines, is not
    // the routine's own text: edits that place or remove routines keep it where it stands.
    reader.SkipSpace();
    // Replaces the start that Read noted before the skipped space.
    SetStartPos(reader.Position());
    Header()->Read(reader);
    // HasBody() depends on the forward flag, so the header must be read first.
    if (HasBody())
        VorantCodeSkipRoutineBody(reader);
}

void TVorantCodeProc::WriteContent(TVorantCodeWriter &writer)
{
    Header()->Write(writer);
    if (!HasBody())
        return;
    writer.WriteLn();
    writer.WriteLn(QStringLiteral("begin"));
    {
        TVorantCodeIndent indent(writer);
        Body()->Write(writer);
    }
    writer.Write(QStringLiteral("end;"));
}

// ---------------------------------------------------------------------------------------
// TVorantCodeProcs

TVorantCodeProc *TVorantCodeProcs::Items(int index) const
{
    // The cast is unchecked: the paragraph's children must all be routines.
    return static_cast<TVorantCodeProc *>(Objects(index));
}

TVorantCodeProc *TVorantCodeProcs::Add()
{
    return new TVorantCodeProc(this);
}

TVorantCodeProc *TVorantCodeProcs::Find(const QString &name) const
{
    return static_cast<TVorantCodeProc *>(TVorantCodeObject::Find(name));
}

void TVorantCodeProcs::ReadContent(TVorantCodeReader &reader)
{
    ReadObjects(reader, {&TVorantCodeProc::staticMetaObject});
}

// ---------------------------------------------------------------------------------------
// TVorantCodeProcLink

TVorantCodeProc *TVorantCodeProcLink::ProcInstance()
{
    return qobject_cast<TVorantCodeProc *>(Instance());
}

TVorantCodeObject *TVorantCodeProcLink::FindLinkTarget(const QString &name) const
{
    const TVorantCodeModule *module = Module();
    return module ? module->FindProc(name) : nullptr;
}

void VorantCodeRegisterProcClasses()
{
    RegisterClass<TVorantCodeProc>();
    RegisterClass<TVorantCodeProcs>();
    VorantCodeTestInstance().Override(&TVorantCodeProc::staticMetaObject, TestProcInstance);
    // The paragraph shares the routine's test, so a routine header opens it.
    VorantCodeTestInstance().Override(&TVorantCodeProcs::staticMetaObject, TestProcInstance);
}
