/*
 * Reads, holds, copies and writes routine headers. ReadContent takes the words in source order:
 * routine word, name, parameters, result type, directives; WriteContent puts them out in the same
 * order. Parameters live in a child list made on demand, and the result type in a link that is set
 * by name or by object. A renamed header informs the routine that owns it, including when Write
 * lends it another name for a moment.
 */
#include "VorantCodePrototype.h"

#include "VorantCodeProc.h"

#include "SysUtils.h"

#include <QScopeGuard>

namespace {

QString SProcedure() { return QStringLiteral("procedure"); }

bool IsRoutineWord(const QString &token)
{
    static const char *const Words[] = {"procedure", "function", "constructor", "destructor"};
    return std::any_of(std::begin(Words), std::end(Words),
                       [&token](const char *word) { return SameText(token, QLatin1String(word)); });
}

// Answers whether a routine header starts here and gives its name: "class function Bar" yields
// True and "Bar", "class var" yields False and an empty name. The tokens read stay consumed, as
// the function does not put the reader back.
bool TestPrototypeInstance(TClass, TVorantCodeReader &reader, QString &name)
{
    name.clear();
    QString token = reader.ReadToken();
    if (SameText(token, QStringLiteral("class")))
        token = reader.ReadToken();
    if (!IsRoutineWord(token))
        return false;
    name = reader.ReadToken();
    return true;
}

// Past the next ";" (another parameter follows: True) or ")" (the list ends: False).
bool SkipToParameterEnd(TVorantCodeReader &reader)
{
    // Passes over whatever the parameter's own Read left before the separator. The end of the text
    // counts as the end of the list.
    while (!reader.Eof()) {
        const QChar ch = reader.ReadChar();
        if (ch == QLatin1Char(';'))
            return true;
        if (ch == QLatin1Char(')'))
            return false;
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------------------------------
// TVorantCodeParameters

TVorantCodeParameter *TVorantCodeParameters::Items(int index) const
{
    return static_cast<TVorantCodeParameter *>(Objects(index));
}

TVorantCodeParameter *TVorantCodeParameters::Add()
{
    return new TVorantCodeParameter(this);
}

TVorantCodeParameter *TVorantCodeParameters::AddParameter(const QString &name, const QString &typeName,
                                                          TVorantCodeParameterOptions options)
{
    TVorantCodeParameter *parameter = Add();
    parameter->SetName(name);
    parameter->SetTypeName(typeName);
    parameter->SetOptions(options);
    return parameter;
}

void TVorantCodeParameters::Assign(const TPersistent *source)
{
    TVorantCodeObject::Assign(source);
    // A source of another class has handed over only what the base Assign copies, and the
    // parameters here stay.
    const auto *other = qobject_cast<const TVorantCodeParameters *>(source);
    if (!other)
        return;
    FreeChildren();
    for (int i = 0; i < other->Count(); ++i)
        Add()->Assign(other->Items(i));
}

void TVorantCodeParameters::ReadContent(TVorantCodeReader &reader)
{
    if (reader.NextChar() != QLatin1Char('('))
        return;
    reader.ReadChar();
    // For "(A: Integer; B: string)" the first round consumes the ";" and goes on, the second
    // consumes the ")" and returns. "()" returns at once without a parameter. When the continue
    // check stops the reading, the parameters read so far remain.
    while (!reader.Finished()) {
        reader.SkipSpace();
        if (reader.NextChar() == QLatin1Char(')')) {
            reader.ReadChar();
            return;
        }
        // The parameter is a child of the list before it is read, so it still has an owner if Read
        // raises an error.
        Add()->Read(reader);
        reader.SkipSpace();
        if (!SkipToParameterEnd(reader))
            return;
    }
}

// ---------------------------------------------------------------------------------------
// TVorantCodePrototype

TVorantCodePrototype::TVorantCodePrototype(const TInstanceArg &owner)
    : TVorantCodeObject(owner), m_resultTypeLink(std::make_unique<TVorantCodeTypeLink>(this))
{
}

TVorantCodePrototype::~TVorantCodePrototype() = default;

void TVorantCodePrototype::Assign(const TPersistent *source)
{
    TVorantCodeObject::Assign(source);
    const auto *other = qobject_cast<const TVorantCodePrototype *>(source);
    if (!other)
        return;
    m_options = other->m_options;
    // Tests the pointer instead of calling Parameters(), which would create a list in a source
    // that has none. In that case the list of this header is deleted too.
    if (other->m_parameters)
        Parameters()->Assign(other->m_parameters.data());
    else if (m_parameters)
        DeleteChild(m_parameters.data());
    // Copies the type by name, not the object the source's link points to.
    SetResultTypeName(other->ResultTypeName());
}

TVorantCodeParameters *TVorantCodePrototype::Parameters()
{
    // The QPointer becomes null when the list is deleted, so the next call after a DeleteChild
    // makes a new, empty list.
    if (!m_parameters)
        m_parameters = new TVorantCodeParameters(this);
    return m_parameters.data();
}

TVorantCodeParameter *TVorantCodePrototype::AddParameter()
{
    return Parameters()->Add();
}

QString TVorantCodePrototype::ResultTypeName() const
{
    return m_resultTypeLink->Name();
}

void TVorantCodePrototype::SetResultTypeName(const QString &name)
{
    m_resultTypeLink->SetName(name);
}

TVorantCodeObject *TVorantCodePrototype::ResultType()
{
    return m_resultTypeLink->Instance();
}

void TVorantCodePrototype::SetResultType(TVorantCodeObject *type)
{
    m_resultTypeLink->SetInstance(type);
}

void TVorantCodePrototype::SetName(const QString &name)
{
    // The comparison respects letter case, so "foo" to "Foo" still counts as a rename. An
    // unchanged name returns early and the routine is not told.
    if (name == Name())
        return;
    TVorantCodeObject::SetName(name);
    // The new name is already set here, so the routine sees it when it looks at the header.
    if (auto *proc = qobject_cast<TVorantCodeProc *>(Owner()))
        proc->HeaderRenamed(this);
}

void TVorantCodePrototype::Write(TVorantCodeWriter &writer, const TVorantCodeObject *method)
{
    if (!method) {
        Write(writer);
        return;
    }
    const QString ownName = Name();
    // Set up before the rename so that the own name returns even if writing raises an error. Both
    // renames go through SetName, so an owning routine hears of each one that changes the name.
    const auto restoreName = qScopeGuard([this, &ownName] { SetName(ownName); });
    SetName(method->Name());
    Write(writer);
}

void TVorantCodePrototype::ReadContent(TVorantCodeReader &reader)
{
    // Flags, options and parameters of an earlier read are dropped first, because the code below
    // only adds to them.
    m_flags = {};
    m_options = {};
    if (m_parameters)
        DeleteChild(m_parameters.data());
    QString token = reader.ReadToken();
    if (SameText(token, QStringLiteral("class"))) {
        m_options |= poClass;
        token = reader.ReadToken();
    }
    // "procedure" and "function" set no option: WriteContent tells them apart by the result type
    // name. Any other word raises the error, so the name is read only after a valid routine word.
    // "class constructor Create;" gives poClass together with poConstructor.
    if (SameText(token, QStringLiteral("constructor")))
        m_options |= poConstructor;
    else if (SameText(token, QStringLiteral("destructor")))
        m_options |= poDestructor;
    else if (!SameText(token, QStringLiteral("procedure")) && !SameText(token, QStringLiteral("function")))
        reader.ErrorExpected(SProcedure(), true);

    QString name = reader.ReadToken();
    // "TFoo.Bar" arrives as "TFoo", a dot and "Bar", and is joined again into one name.
    if (reader.NextChar() == QLatin1Char('.')) {
        reader.ReadChar();
        name += QLatin1Char('.') + reader.ReadToken();
    }
    SetName(name);
    reader.SkipSpace();
    if (reader.NextChar() == QLatin1Char('('))
        Parameters()->Read(reader);
    reader.SkipSpace();
    if (reader.NextChar() == QLatin1Char(':')) {
        reader.ReadChar();
        SetResultTypeName(reader.ReadToken());
    }
    // Moves behind the ";" of the header, dropping anything left before it, since ReadFlags
    // expects to start at a directive. There "virtual" is looked up as "pfvirtual" in any letter
    // case.
    reader.ReadStatement();
    reader.ReadFlags(m_flags, QStringLiteral("pf"));
}

void TVorantCodePrototype::WriteContent(TVorantCodeWriter &writer)
{
    if (m_options.testFlag(poClass))
        writer.Write(QStringLiteral("class "));
    if (m_options.testFlag(poConstructor))
        writer.Write(QStringLiteral("constructor "));
    else if (m_options.testFlag(poDestructor))
        writer.Write(QStringLiteral("destructor "));
    else if (IsFunction())
        writer.Write(QStringLiteral("function "));
    else
        writer.Write(QStringLiteral("procedure "));
    writer.Write(Name());
    // An empty list is written without parentheses, so "procedure Foo();" comes back as "procedure
    // Foo;".
    if (m_parameters && m_parameters->Count() > 0) {
        writer.Write(QStringLiteral("("));
        for (int i = 0; i < m_parameters->Count(); ++i) {
            if (i > 0)
                writer.Write(QStringLiteral("; "));
            m_parameters->Items(i)->Write(writer);
        }
        writer.Write(QStringLiteral(")"));
    }
    if (IsFunction())
        writer.Write(QStringLiteral(": ") + ResultTypeName());
    writer.Write(QStringLiteral(";"));
    // Directives come out in the order of the enumeration and in the spelling of its keys, not as
    // they stood in the source.
    writer.WriteFlags(m_flags, QStringLiteral("pf"));
}

void VorantCodeRegisterPrototypeClasses()
{
    RegisterClass<TVorantCodeParameters>();
    RegisterClass<TVorantCodePrototype>();
    // Makes TestPrototypeInstance the test by which a prototype is recognised in the text.
    VorantCodeTestInstance().Override(&TVorantCodePrototype::staticMetaObject, TestPrototypeInstance);
}
