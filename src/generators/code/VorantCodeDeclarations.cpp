/*
 * Reads, writes and registers the simpler declarations of a Pascal unit: text blocks, uses
 * entries, non-class types, symbols and parameters. The test functions at the top look at the
 * coming tokens to tell whether a declaration is of a given class; ReadContent then reads it from
 * its name onwards. The type readers run TVorantCodeType::ReadContent for "Name =" and then go
 * past the rest, mostly without keeping it. Linkable types enter their module on construction and
 * leave it on destruction, while symbols refer to their type through a link held by name.
 * VorantCodeRegisterDeclarationClasses ties the tests and identifier words to the classes.
 */
#include "VorantCodeDeclarations.h"

#include "VorantCodeModule.h"

#include "SysUtils.h"

#include <QRegularExpression>

namespace {

QString LineEnd() { return QStringLiteral("\r\n"); }

// Past the ")" that closes a "(" already read, parentheses nested.
void SkipParentheses(TVorantCodeReader &reader)
{
    // Starts at 1 for the "(" the caller has read. For "A: (B)) x" the depth goes 1, 2, 1, 0, and
    // reading stops before "x".
    int depth = 1;
    while (!reader.Finished()) {
        const QString token = reader.ReadToken();
        // An empty token means there is nothing left to read, so unclosed parentheses end the loop
        // here.
        if (token.isEmpty())
            return;
        if (token == QLatin1String("("))
            ++depth;
        else if (token == QLatin1String(")") && --depth == 0)
            return;
    }
}

// Moves the reader past the name and "=" and doesn't put it back. ReadContent reads the same
// tokens again, so the position has to be restored between test and read. The name is set even
// when the result is false.
bool TestTypeInstance(TClass aClass, TVorantCodeReader &reader, QString &name)
{
    name = reader.ReadToken();
    if (name.isEmpty() || reader.ReadToken() != QLatin1String("="))
        return false;
    // The word after "=" decides, by the identifier test that applies to aClass, so this one
    // function can serve different types.
    return TVorantCodeObject::TestIdentifier(aClass, reader);
}

bool TestSymbolInstance(TClass, TVorantCodeReader &reader, QString &name)
{
    name = reader.ReadToken();
    if (name.isEmpty())
        return false;
    reader.SkipBlanks();
    const QString next = reader.ReadToken();
    // The comma admits the first name of a list, as in "A, B: Integer".
    return next == QLatin1String(",") || next == QLatin1String(":");
}

// Makes the identifier look-up answer with a fixed word for T. The lambda holds its own QString,
// so nothing depends on the lifetime of the argument.
template <typename T>
void SetIdentifier(const char *identifier)
{
    VorantCodeIdentifier().Override(&T::staticMetaObject,
                                    [word = QString::fromLatin1(identifier)](TClass) { return word; });
}

} // namespace

bool VorantCodeTestBracketLine(TClass, TVorantCodeReader &reader, QString &name)
{
    // A bracket line declares no name, so a name left from an earlier test must not survive.
    name.clear();
    reader.SkipSpace();
    return reader.NextChar() == QLatin1Char('[');
}

// Consumes up to the "]" that matches the first "[", nested pairs included: "[A[1]]" gives depths
// 1, 1, 2, 2, 1, 0. The reader must stand on the "[", since with any other character the depth is
// 0 at once and just that character is consumed.
void VorantCodeSkipBrackets(TVorantCodeReader &reader)
{
    int depth = 0;
    while (!reader.Eof()) {
        const QChar ch = reader.ReadChar();
        if (ch == QLatin1Char('['))
            ++depth;
        else if (ch == QLatin1Char(']'))
            --depth;
        if (depth <= 0)
            return;
    }
}

// ---------------------------------------------------------------------------------------
// Texts and uses entries

TVorantCodeText::TVorantCodeText(const TInstanceArg &owner) : TVorantCodeObject(owner) {}

// Each line gets a line end, the last one too, so text set as "a\nb" comes back as "a\r\nb\r\n".
QString TVorantCodeText::Text() const
{
    QString text;
    for (const QString &line : m_lines)
        text += line + LineEnd();
    return text;
}

void TVorantCodeText::SetText(const QString &text)
{
    // "\r\n" has to come first in the pattern; otherwise a Windows line end would count as two
    // breaks and add an empty line.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    m_lines = text.split(lineEnd);
    // A final line end leaves an empty last piece, which isn't a line of its own: "a\r\n" is one
    // line. Only one piece is dropped, so "a\n\n" keeps its blank line, and an empty text gives no
    // lines.
    if (!m_lines.isEmpty() && m_lines.last().isEmpty())
        m_lines.removeLast();
}

void TVorantCodeText::WriteContent(TVorantCodeWriter &writer)
{
    for (const QString &line : m_lines)
        writer.WriteLn(line);
}

void TVorantCodeUses::WriteContent(TVorantCodeWriter &writer)
{
    writer.Write(Name());
}

// ---------------------------------------------------------------------------------------
// Types

TVorantCodeType::~TVorantCodeType()
{
    // Runs without asking IsLinkable: in a base destructor the virtual call would no longer reach
    // the derived class's answer.
    if (TVorantCodeModule *module = Module())
        module->RemoveType(this);
}

// Called from the constructors of the concrete types and not from that of TVorantCodeType, because
// a virtual call to IsLinkable during base construction would miss an override. The type enters
// before ReadContent has given it the name from the source.
void TVorantCodeType::EnterModule()
{
    if (!IsLinkable())
        return;
    if (TVorantCodeModule *module = Module())
        module->InsertType(this);
}

TVorantCodeRecord::TVorantCodeRecord(const TInstanceArg &owner) : TVorantCodeType(owner)
{
    EnterModule();
}

TVorantCodeTypeDef::TVorantCodeTypeDef(const TInstanceArg &owner) : TVorantCodeType(owner)
{
    EnterModule();
}

TVorantCodeEnum::TVorantCodeEnum(const TInstanceArg &owner) : TVorantCodeType(owner)
{
    EnterModule();
}

TVorantCodeSet::TVorantCodeSet(const TInstanceArg &owner) : TVorantCodeType(owner)
{
    EnterModule();
}

TVorantCodeProcType::TVorantCodeProcType(const TInstanceArg &owner) : TVorantCodeType(owner)
{
    EnterModule();
}

TVorantCodeUnknownType::TVorantCodeUnknownType(const TInstanceArg &owner) : TVorantCodeType(owner)
{
    EnterModule();
}

TVorantCodeClassRttiAttribute::TVorantCodeClassRttiAttribute(const TInstanceArg &owner) : TVorantCodeType(owner)
{
    EnterModule();
}

// The common start of a type declaration. Derived readers call it first and continue just after
// the "=".
void TVorantCodeType::ReadContent(TVorantCodeReader &reader)
{
    SetName(reader.ReadToken());
    reader.ReadTokenMatching(QStringLiteral("="));
}

void TVorantCodeType::WriteContent(TVorantCodeWriter &writer)
{
    writer.Write(Name() + QStringLiteral(" = "));
}

void TVorantCodeRecord::ReadContent(TVorantCodeReader &reader)
{
    TVorantCodeType::ReadContent(reader);
    // The fields are passed over, not kept; the loop also ends on an empty token, so a record cut
    // short doesn't hang it.
    while (!reader.Finished()) {
        const QString token = reader.ReadToken();
        if (token.isEmpty() || SameText(token, QStringLiteral("end")))
            break;
    }
    reader.ReadEndOfStatement(false);
}

void TVorantCodeTypeDef::ReadContent(TVorantCodeReader &reader)
{
    TVorantCodeType::ReadContent(reader);
    // Unlike the neighbouring types, the text after "=" is kept here as the definition.
    m_definition = reader.ReadStatement();
}

void TVorantCodeEnum::ReadContent(TVorantCodeReader &reader)
{
    TVorantCodeType::ReadContent(reader);
    reader.ReadStatement();
}

void TVorantCodeEnum::WriteContent(TVorantCodeWriter &writer)
{
    TVorantCodeType::WriteContent(writer);
    // With the items "a" and "b" the whole declaration becomes "Name = (a, b);".
    writer.Write(QStringLiteral("(%1);").arg(m_items.join(QStringLiteral(", "))));
}

void TVorantCodeSet::ReadContent(TVorantCodeReader &reader)
{
    TVorantCodeType::ReadContent(reader);
    reader.ReadStatement();
}

void TVorantCodeProcType::ReadContent(TVorantCodeReader &reader)
{
    TVorantCodeType::ReadContent(reader);
    // Goes past the word "procedure" or "function"; which of the two it was isn't kept.
    reader.ReadToken();
    reader.SkipBlanks();
    const TVorantTextPos beforeParameters = reader.Position();
    // Parameters are separated by ";", as in "function(A: Integer; B: string): Boolean;", so they
    // have to be skipped as a whole before the statement is read to its end.
    if (reader.ReadChar() == QLatin1Char('('))
        SkipParentheses(reader);
    else
        // Whatever follows the word belongs to the rest of the statement: a ";" read here
        // would end the statement and take the next declaration with it.
        reader.SetPosition(beforeParameters);
    reader.ReadStatement();
}

void TVorantCodeUnknownType::ReadContent(TVorantCodeReader &reader)
{
    TVorantCodeType::ReadContent(reader);
    reader.ReadStatement();
}

void TVorantCodeClassRttiAttribute::ReadContent(TVorantCodeReader &reader)
{
    // VorantCodeSkipBrackets needs the "[" as its first character, so the space before it must go
    // first. The base reader isn't called, as there is no "Name =" here.
    reader.SkipSpace();
    VorantCodeSkipBrackets(reader);
}

// ---------------------------------------------------------------------------------------
// Symbols

TVorantCodeSymbol::TVorantCodeSymbol(const TInstanceArg &owner)
    : TVorantCodeObject(owner), m_typeLink(std::make_unique<TVorantCodeTypeLink>(this))
{
}

// Defined where TVorantCodeTypeLink is a complete type, which the unique_ptr needs to delete it.
TVorantCodeSymbol::~TVorantCodeSymbol() = default;

// Copies the type by name through this symbol's own link, so the link object isn't shared with the
// source. A source that isn't a symbol leaves the type name as it was.
void TVorantCodeSymbol::Assign(const TPersistent *source)
{
    TVorantCodeObject::Assign(source);
    if (const auto *other = qobject_cast<const TVorantCodeSymbol *>(source))
        SetTypeName(other->TypeName());
}

QString TVorantCodeSymbol::TypeName() const
{
    return m_typeLink->Name();
}

void TVorantCodeSymbol::SetTypeName(const QString &typeName)
{
    m_typeLink->SetName(typeName);
}

TVorantCodeObject *TVorantCodeSymbol::TypeValue()
{
    return m_typeLink->Instance();
}

void TVorantCodeSymbol::SetTypeValue(TVorantCodeObject *type)
{
    m_typeLink->SetInstance(type);
}

void TVorantCodeSymbol::ReadContent(TVorantCodeReader &reader)
{
    SetName(reader.ReadToken());
    const TVorantTextPos afterName = reader.Position();
    reader.SkipBlanks();
    if (reader.ReadToken() == QLatin1String(":"))
        SetTypeName(reader.ReadToken());
    else
        reader.SetPosition(afterName);
}

void TVorantCodeSymbol::WriteContent(TVorantCodeWriter &writer)
{
    writer.Write(Name() + QStringLiteral(": ") + TypeName());
}

void TVorantCodeVar::ReadContent(TVorantCodeReader &reader)
{
    TVorantCodeSymbol::ReadContent(reader);
    // Consumes what follows the type, such as an initial value, so that the next declaration
    // starts cleanly.
    reader.ReadStatement();
}

void TVorantCodeConst::ReadContent(TVorantCodeReader &reader)
{
    SetName(reader.ReadToken());
    reader.SkipSpace();
    // A typed constant, "X: Integer = 5;", has its type between ":" and "=", so the reader goes
    // forward to the "="; an untyped one must have the "=" next. Neither the type nor the value is
    // kept.
    if (reader.NextChar() == QLatin1Char(':')) {
        reader.ReadChar();
        reader.ReadNext(QStringLiteral("="), false);
    } else {
        reader.ReadTokenMatching(QStringLiteral("="));
    }
    reader.ReadStatement();
}

void TVorantCodeParameter::Assign(const TPersistent *source)
{
    TVorantCodeSymbol::Assign(source);
    if (const auto *other = qobject_cast<const TVorantCodeParameter *>(source))
        m_options = other->m_options;
}

// Collects the leading modifier words in any letter case. In "const A: string" the first pass sets
// poConst; the second reads "A", finds no modifier and puts it back for the symbol reader. Options
// set before the call remain, since words are only added.
void TVorantCodeParameter::ReadContent(TVorantCodeReader &reader)
{
    static constexpr std::pair<const char *, TVorantCodeParameterOption> Words[] = {
        {"const", poConst}, {"var", poVar}, {"out", poOut}};
    for (;;) {
        const TVorantTextPos before = reader.Position();
        const QString token = reader.ReadToken();
        const auto word = std::find_if(std::begin(Words), std::end(Words), [&token](const auto &entry) {
            return SameText(token, QLatin1String(entry.first));
        });
        if (word == std::end(Words)) {
            reader.SetPosition(before);
            break;
        }
        m_options |= word->second;
    }
    TVorantCodeSymbol::ReadContent(reader);
}

void TVorantCodeParameter::WriteContent(TVorantCodeWriter &writer)
{
    // At most one word is written; when several options are set, const goes before var and var
    // before out.
    if (m_options.testFlag(poConst))
        writer.Write(QStringLiteral("const "));
    else if (m_options.testFlag(poVar))
        writer.Write(QStringLiteral("var "));
    else if (m_options.testFlag(poOut))
        writer.Write(QStringLiteral("out "));
    TVorantCodeSymbol::WriteContent(writer);
}

// ---------------------------------------------------------------------------------------
// Registration

void VorantCodeRegisterDeclarationClasses()
{
    RegisterClass<TVorantCodeText>();
    RegisterClass<TVorantCodeBody>();
    RegisterClass<TVorantCodeUses>();
    RegisterClass<TVorantCodeType>();
    RegisterClass<TVorantCodeRecord>();
    RegisterClass<TVorantCodeTypeDef>();
    RegisterClass<TVorantCodeEnum>();
    RegisterClass<TVorantCodeSet>();
    RegisterClass<TVorantCodeProcType>();
    RegisterClass<TVorantCodeUnknownType>();
    RegisterClass<TVorantCodeClassRttiAttribute>();
    RegisterClass<TVorantCodeSymbol>();
    RegisterClass<TVorantCodeVar>();
    RegisterClass<TVorantCodeConst>();
    RegisterClass<TVorantCodeResString>();
    RegisterClass<TVorantCodeParameter>();

    SetIdentifier<TVorantCodeRecord>("record");
    SetIdentifier<TVorantCodeTypeDef>("type");
    // An enumeration has no keyword, so the opening parenthesis of its item list identifies it.
    SetIdentifier<TVorantCodeEnum>("(");
    SetIdentifier<TVorantCodeSet>("set");
    SetIdentifier<TVorantCodeProcType>("procedure");

    VorantCodeTestInstance().Override(&TVorantCodeType::staticMetaObject, TestTypeInstance);
    // Attributes in brackets have no "Name =" to test, so they need a test other than the one for
    // TVorantCodeType.
    VorantCodeTestInstance().Override(&TVorantCodeClassRttiAttribute::staticMetaObject, VorantCodeTestBracketLine);
    VorantCodeTestInstance().Override(&TVorantCodeSymbol::staticMetaObject, TestSymbolInstance);
    // The single identifier word isn't enough for records, which may also begin with "packed
    // record".
    VorantCodeTestIdentifier().Override(&TVorantCodeRecord::staticMetaObject, [](TClass, TVorantCodeReader &reader) {
        QString token = reader.ReadToken();
        if (SameText(token, QStringLiteral("packed")))
            token = reader.ReadToken();
        return SameText(token, QStringLiteral("record"));
    });
    // Accepts both words, where the identifier set above holds just "procedure".
    VorantCodeIsIdentifier().Override(&TVorantCodeProcType::staticMetaObject, [](TClass, const QString &text) {
        return SameText(text, QStringLiteral("procedure")) || SameText(text, QStringLiteral("function"));
    });
    // Accepts any token after the "=", so it also matches declarations that a more specific type
    // would recognise; it is only useful when asked after those.
    VorantCodeTestIdentifier().Override(&TVorantCodeUnknownType::staticMetaObject,
                                        [](TClass, TVorantCodeReader &reader) { return !reader.ReadToken().isEmpty(); });
}
