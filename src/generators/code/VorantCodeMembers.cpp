/*
 * Reads, writes, orders and links the members of a class declaration, and tells which attributes a
 * class change added, renamed or removed. A member stands in a member list whose owner is the
 * class; concrete constructors enter it in that class and the base destructor takes it out. Fields
 * and methods leave their name and text to a child object, a variable or a routine header, which
 * is made again if it has gone. Methods find their routine, and properties their accessor methods,
 * by name when first asked, so the text can be read before those targets exist. The registration
 * at the end supplies the tests that recognize members in the text.
 */
#include "VorantCodeMembers.h"

#include "VorantCodeClass.h"
#include "VorantCodeMetadata.h"
#include "VorantCodeProc.h"
#include "VorantCodeProject.h"
#include "VorantCodeTypeProcessors.h"

#include "SysUtils.h"

#include <algorithm>

namespace {

// The rank of a member's kind for sorting. Attribute lines fall through to 0 and so mix with the
// fields.
int MemberKind(TVorantCodeObject *member)
{
    if (qobject_cast<TVorantCodeMethod *>(member))
        return 1;
    if (qobject_cast<TVorantCodeProperty *>(member))
        return 2;
    return 0;
}

} // namespace

int CompareMembers(TVorantCodeObject *a, TVorantCodeObject *b)
{
    // A negative result puts a first. A field against a property gives 0 - 2 = -2, so the field
    // leads whatever the names are; names decide when the ranks are equal.
    const int kinds = MemberKind(a) - MemberKind(b);
    return kinds != 0 ? kinds : CompareText(a->Name(), b->Name());
}

// ---------------------------------------------------------------------------------------
// TVorantCodeMember

TVorantCodeMember::TVorantCodeMember(const TInstanceArg &owner) : TVorantCodeObject(owner) {}

TVorantCodeMember::~TVorantCodeMember()
{
    // The derived part is already destroyed here, so virtual calls such as Name() answer as for a
    // plain member, and a qobject_cast to a field or method no longer succeeds.
    if (TVorantCodeClass *host = HostClass())
        host->RemoveMember(this);
}

TVorantCodeMembers *TVorantCodeMember::MemberList() const
{
    return qobject_cast<TVorantCodeMembers *>(Owner());
}

TVorantCodeClass *TVorantCodeMember::HostClass() const
{
    // Two steps up: the owner is the member list, and the list's owner is the class. A member
    // without an owner, or in a list outside a class, gets nil.
    const TVorantCodeObject *list = Owner();
    return list ? qobject_cast<TVorantCodeClass *>(list->Owner()) : nullptr;
}

void TVorantCodeMember::EnterHostClass()
{
    // Called from the concrete constructors because during the base constructor the object is
    // still a plain TVorantCodeMember. Without a host class nothing is entered.
    if (TVorantCodeClass *host = HostClass())
        host->InsertMember(this);
}

// ---------------------------------------------------------------------------------------
// TVorantCodeMembers

TVorantCodeMember *TVorantCodeMembers::Items(int index) const
{
    // The cast is unchecked, so the children of a member list must be members.
    return static_cast<TVorantCodeMember *>(Objects(index));
}

void TVorantCodeMembers::Sort()
{
    SortChildren(CompareMembers);
}

TVorantCodeObjectClasses TVorantCodeMembers::MemberClasses()
{
    // Reading and AtMember both take this list, so a class added here is both recognized and read.
    return {&TVorantCodeField::staticMetaObject, &TVorantCodeMethod::staticMetaObject,
            &TVorantCodeProperty::staticMetaObject, &TVorantCodeMemberRttiAttribute::staticMetaObject};
}

bool TVorantCodeMembers::AtMember(TVorantCodeReader &reader)
{
    const TVorantCodeObjectClasses classes = MemberClasses();
    return std::any_of(classes.cbegin(), classes.cend(),
                       [&reader](TVorantCodeObjectClass aClass) { return AtInstance(aClass, reader); });
}

void TVorantCodeMembers::ReadContent(TVorantCodeReader &reader)
{
    ReadObjects(reader, MemberClasses());
}

void TVorantCodeMembers::WriteContent(TVorantCodeWriter &writer)
{
    bool first = true;
    // The loop runs over a copy of the child list, so a change to the children while writing does
    // not disturb it.
    for (TVorantCodeObject *member : TVorantCodeObjectList(ObjectList())) {
        // Attribute lines write nothing, and so no line of their own.
        if (!member->IsEmpty() && !first)
            writer.WriteLn();
        member->Write(writer);
        // Stays true until a member with text has been written. For attribute, field, attribute,
        // method the output is the field, a line end and the method, with no line end after the
        // last member.
        first = first && member->IsEmpty();
    }
}

// ---------------------------------------------------------------------------------------
// TVorantCodeField

TVorantCodeField::TVorantCodeField(const TInstanceArg &owner) : TVorantCodeMember(owner)
{
    // Made before the field enters its class, so the class receives a field that can already
    // answer for its name and type.
    m_variable = new TVorantCodeVar(this);
    EnterHostClass();
}

TVorantCodeVar *TVorantCodeField::Variable()
{
    // The guarded pointer turns null when the child is deleted elsewhere; a new, blank variable
    // then takes its place. The const overload returns nil instead, which is why Name() and
    // TypeName() test for it.
    if (!m_variable)
        m_variable = new TVorantCodeVar(this);
    return m_variable.data();
}

const TVorantCodeVar *TVorantCodeField::Variable() const
{
    return m_variable.data();
}

QString TVorantCodeField::Name() const
{
    return m_variable ? m_variable->Name() : QString();
}

void TVorantCodeField::SetName(const QString &name)
{
    Variable()->SetName(name);
}

QString TVorantCodeField::TypeName() const
{
    return m_variable ? m_variable->TypeName() : QString();
}

void TVorantCodeField::SetTypeName(const QString &typeName)
{
    Variable()->SetTypeName(typeName);
}

void TVorantCodeField::ReadContent(TVorantCodeReader &reader)
{
    Variable()->Read(reader);
}

void TVorantCodeField::WriteContent(TVorantCodeWriter &writer)
{
    Variable()->Write(writer);
    // The variable writes the name and type, the field adds the end of the declaration.
    writer.Write(QStringLiteral(";"));
}

// ---------------------------------------------------------------------------------------
// TVorantCodeMethod

TVorantCodeMethod::TVorantCodeMethod(const TInstanceArg &owner)
    : TVorantCodeMember(owner), m_procLink(std::make_unique<TVorantCodeProcLink>(this))
{
    m_prototype = new TVorantCodePrototype(this);
    EnterHostClass();
}

TVorantCodeMethod::~TVorantCodeMethod() = default;

TVorantCodePrototype *TVorantCodeMethod::Prototype()
{
    if (!m_prototype)
        m_prototype = new TVorantCodePrototype(this);
    return m_prototype.data();
}

const TVorantCodePrototype *TVorantCodeMethod::Prototype() const
{
    return m_prototype.data();
}

QString TVorantCodeMethod::Name() const
{
    return m_prototype ? m_prototype->Name() : QString();
}

void TVorantCodeMethod::SetName(const QString &name)
{
    // The header must take the name first, since QualifiedName() reads it back from there. In
    // class TOrder the name Save gives the link TOrder.Save.
    Prototype()->SetName(name);
    m_procLink->SetName(QualifiedName());
}

QString TVorantCodeMethod::QualifiedName() const
{
    const TVorantCodeClass *host = HostClass();
    return host ? host->Name() + QLatin1Char('.') + Name() : Name();
}

TVorantCodeProc *TVorantCodeMethod::Proc()
{
    // Reading fills the header without going through SetName(), and the class may have been
    // renamed since, so an unresolved link gets the current qualified name before the search. A
    // resolved link is left alone.
    if (!m_procLink->LinkedInstance())
        m_procLink->SetName(QualifiedName());
    return m_procLink->ProcInstance();
}

void TVorantCodeMethod::SetProc(TVorantCodeProc *proc)
{
    m_procLink->SetInstance(proc);
}

void TVorantCodeMethod::UpdateProcName()
{
    // Asks the link directly and not through Proc(), which would give an unresolved link the new
    // qualified name before the routine itself has taken it.
    if (TVorantCodeProc *proc = m_procLink->ProcInstance())
        proc->SetName(QualifiedName());
}

void TVorantCodeMethod::UpdatePrototype()
{
    TVorantCodeProc *proc = Proc();
    if (!proc)
        return;
    // Saved before the copy: the routine's header carries the routine's name, such as TOrder.Save,
    // while the declaration needs plain Save. Without a routine the header stays as it is.
    const QString ownName = Name();
    Prototype()->Assign(proc->Header());
    Prototype()->SetName(ownName);
}

void TVorantCodeMethod::Delete()
{
    TVorantCodeProc *proc = Proc();
    // The routine is fetched first, because it cannot be reached through the link once that is
    // cleared; the link is cleared before the routine is freed. The method's own declaration
    // remains.
    m_procLink->SetInstance(nullptr);
    if (!proc)
        return;
    // A routine with an owner is removed through that owner, one without is freed directly.
    if (TVorantCodeObject *paragraph = proc->Owner())
        paragraph->DeleteChild(proc);
    else
        delete proc;
}

void TVorantCodeMethod::ReadContent(TVorantCodeReader &reader)
{
    Prototype()->Read(reader);
    // A message clause follows the header's semicolon, so one token is read ahead. Any other token
    // belongs to what comes next, and the reader goes back to leave it unread. The clause is not
    // kept.
    const TVorantTextPos afterHeader = reader.Position();
    if (SameText(reader.ReadToken(), QStringLiteral("message")))
        reader.ReadStatement();
    else
        reader.SetPosition(afterHeader);
}

void TVorantCodeMethod::WriteContent(TVorantCodeWriter &writer)
{
    // Proc() may resolve the link here, so writing can trigger the search for the routine.
    if (TVorantCodeProc *proc = Proc())
        proc->Header()->Write(writer, this);
    else
        Prototype()->Write(writer);
}

// ---------------------------------------------------------------------------------------
// TVorantCodeProperty

TVorantCodeProperty::TVorantCodeProperty(const TInstanceArg &owner)
    : TVorantCodeMember(owner), m_typeLink(std::make_unique<TVorantCodeTypeLink>(this))
{
    EnterHostClass();
}

TVorantCodeProperty::~TVorantCodeProperty() = default;

QString TVorantCodeProperty::GetterName() const
{
    // A linked method's current name wins over the stored one, so renaming the method also changes
    // the property's read clause.
    return m_getter ? m_getter->Name() : m_getterName;
}

void TVorantCodeProperty::SetGetterName(const QString &name)
{
    m_getterName = name;
    // With a getter linked this renames that method; it does not switch to another one. Use
    // SetGetter() for that.
    if (m_getter)
        m_getter->SetName(name);
}

QString TVorantCodeProperty::SetterName() const
{
    return m_setter ? m_setter->Name() : m_setterName;
}

void TVorantCodeProperty::SetSetterName(const QString &name)
{
    m_setterName = name;
    if (m_setter)
        m_setter->SetName(name);
}

TVorantCodeMethod *TVorantCodeProperty::Getter()
{
    // If no method has this name, the stored name is kept and still written, and the next call
    // searches again.
    if (!m_getter && !m_getterName.isEmpty())
        if (const TVorantCodeClass *host = HostClass())
            m_getter = host->FindMethod(m_getterName);
    return m_getter.data();
}

void TVorantCodeProperty::SetGetter(TVorantCodeMethod *getter)
{
    m_getter = getter;
    // From here on the name comes from the method alone. Passing nil therefore removes the read
    // clause.
    m_getterName.clear();
}

TVorantCodeMethod *TVorantCodeProperty::Setter()
{
    // With no setter linked, ReadOnly() tests the stored name, so a property without a write
    // clause starts no search.
    if (!m_setter && !ReadOnly())
        if (const TVorantCodeClass *host = HostClass())
            m_setter = host->FindMethod(m_setterName);
    return m_setter.data();
}

void TVorantCodeProperty::SetSetter(TVorantCodeMethod *setter)
{
    m_setter = setter;
    m_setterName.clear();
}

QString TVorantCodeProperty::TypeName() const
{
    return m_typeLink->Name();
}

void TVorantCodeProperty::SetTypeName(const QString &typeName)
{
    m_typeLink->SetName(typeName);
}

TVorantCodeObject *TVorantCodeProperty::TypeValue()
{
    return m_typeLink->Instance();
}

TVorantCodeAttribute *TVorantCodeProperty::FindAttribute() const
{
    const TVorantCodeClass *host = HostClass();
    return host ? host->FindAttribute(Name()) : nullptr;
}

TVorantAttributeType TVorantCodeProperty::AttributeType() const
{
    // The metadata attribute outranks the declared type. Without a project, a type name that
    // stands for no attribute type counts as a string.
    if (const TVorantCodeAttribute *attribute = FindAttribute())
        return attribute->AttributeType();
    const TVorantAttributeType byTypeName = AttributeTypeOfTypeName(TypeName());
    if (byTypeName != atUnknown)
        return byTypeName;
    const TVorantCodeProject *project = Project();
    return project && project->FindClass(TypeName()) ? atReference : atString;
}

void TVorantCodeProperty::Delete()
{
    // Both accessors are looked up before the loop starts, so neither search runs after a
    // deletion.
    for (TVorantCodeMethod *accessor : {Getter(), Setter()}) {
        if (!accessor)
            continue;
        // The routine goes first, because finding it needs the method's link and name. Freeing the
        // method then takes it out of the class's indexes.
        accessor->Delete();
        delete accessor;
    }
}

void TVorantCodeProperty::ReadContent(TVorantCodeReader &reader)
{
    reader.ReadTokenMatching(QStringLiteral("property"));
    SetName(reader.ReadToken());
    reader.SkipBlanks();
    m_isArray = reader.NextChar() == QLatin1Char('[');
    // The index text is passed over; just the fact that there was one is kept.
    if (m_isArray)
        reader.ReadNext(QStringLiteral("]"), false);
    // A redeclared property may have no type, as in "property Visible;", and the type name is then
    // left as it was.
    if (reader.NextChar() == QLatin1Char(':')) {
        reader.ReadChar();
        SetTypeName(reader.ReadToken());
    }
    while (!reader.Finished()) {
        // Lower case is for comparing the clause words; accessor names are read separately and
        // keep their case.
        const QString token = reader.ReadToken().toLower();
        if (token.isEmpty() || token == QLatin1String(";"))
            break;
        // Clauses may come in any order, and unknown words are passed over. The index value is
        // read so that it is not taken for a clause word. Accessor names are stored directly,
        // since SetGetterName() would rename a method already linked.
        if (token == QLatin1String("index"))
            reader.ReadToken();
        else if (token == QLatin1String("read"))
            m_getterName = reader.ReadToken();
        else if (token == QLatin1String("write"))
            m_setterName = reader.ReadToken();
        else if (token == QLatin1String("default"))
            m_defaultValue = reader.ReadRestOfStatement().trimmed();
        else if (token == QLatin1String("stored"))
            m_stored = reader.ReadToken();
    }
    // "default" before the semicolon gives a default value; after it, as in "read GetItem;
    // default;", it marks the default property. Another token there starts the next declaration,
    // so the reader goes back.
    const TVorantTextPos afterStatement = reader.Position();
    m_isDefault = SameText(reader.ReadToken(), QStringLiteral("default"));
    if (m_isDefault)
        reader.ReadEndOfStatement(true);
    else
        reader.SetPosition(afterStatement);
}

void TVorantCodeProperty::WriteContent(TVorantCodeWriter &writer)
{
    // One arg() call fills the three places at once, so a percent sign inside a name is not taken
    // for a place marker.
    writer.Write(QStringLiteral("property %1%2: %3")
                     .arg(Name(), m_isArray ? QStringLiteral("[Index: Integer]") : QString(), TypeName()));
    if (!GetterName().isEmpty())
        writer.Write(QStringLiteral(" read ") + GetterName());
    if (!SetterName().isEmpty())
        writer.Write(QStringLiteral(" write ") + SetterName());
    writer.Write(QStringLiteral(";"));
}

TVorantCodeMemberRttiAttribute::TVorantCodeMemberRttiAttribute(const TInstanceArg &owner) : TVorantCodeMember(owner)
{
    EnterHostClass();
}

void TVorantCodeMemberRttiAttribute::ReadContent(TVorantCodeReader &reader)
{
    // The bracket reader has to start at the "[", so the space in front is passed over first.
    reader.SkipSpace();
    VorantCodeSkipBrackets(reader);
}

// ---------------------------------------------------------------------------------------
// TVorantCodeClassChangeInfo

bool TVorantCodeClassChangeInfo::IsNewAttribute(const TVorantCodeAttribute *attribute) const
{
    // Compares objects, not names: a new attribute that reuses an old name is still told apart
    // from the old one.
    return std::find(NewAttributes.cbegin(), NewAttributes.cend(), attribute) != NewAttributes.cend();
}

bool TVorantCodeClassChangeInfo::IsChangedAttribute(const TVorantCodeAttribute *attribute, QString &oldName) const
{
    for (const auto &[formerName, changed] : ChangedAttributes) {
        if (changed == attribute) {
            oldName = formerName;
            return true;
        }
    }
    oldName.clear();
    return false;
}

bool TVorantCodeClassChangeInfo::IsDeletedAttribute(const TVorantCodeAttribute *attribute) const
{
    // If Total was deleted and a new Total added, the class has that name but the attribute is
    // new, so the former one counts as deleted.
    if (const TVorantCodeAttribute *current = ChangedClass ? ChangedClass->FindAttribute(attribute->Name()) : nullptr)
        return IsNewAttribute(current);
    // If Total became Sum, Total is found here as a former name and does not count as deleted.
    // Without a changed class this test alone decides. Names match in any case.
    return std::none_of(ChangedAttributes.cbegin(), ChangedAttributes.cend(), [attribute](const auto &changed) {
        return SameText(changed.first, attribute->Name());
    });
}

// ---------------------------------------------------------------------------------------
// Registration

void VorantCodeRegisterMemberClasses()
{
    RegisterClass<TVorantCodeMember>();
    RegisterClass<TVorantCodeMembers>();
    RegisterClass<TVorantCodeField>();
    RegisterClass<TVorantCodeMethod>();
    RegisterClass<TVorantCodeProperty>();
    RegisterClass<TVorantCodeMemberRttiAttribute>();

    VorantCodeIdentifier().Override(&TVorantCodeProperty::staticMetaObject,
                                    [](TClass) { return QStringLiteral("property"); });
    // A field is recognized wherever a variable would be, and a method below wherever a routine
    // header would be, because those children do the reading.
    VorantCodeTestInstance().Override(&TVorantCodeField::staticMetaObject,
                                      [](TClass, TVorantCodeReader &reader, QString &name) {
                                          return TVorantCodeObject::TestInstance(&TVorantCodeVar::staticMetaObject,
                                                                                 reader, name);
                                      });
    VorantCodeTestInstance().Override(&TVorantCodeMethod::staticMetaObject,
                                      [](TClass, TVorantCodeReader &reader, QString &name) {
                                          return TVorantCodeObject::TestInstance(
                                              &TVorantCodePrototype::staticMetaObject, reader, name);
                                      });
    VorantCodeTestInstance().Override(&TVorantCodeMemberRttiAttribute::staticMetaObject, VorantCodeTestBracketLine);
    // A member list has no name of its own and is recognized by the start of a first member.
    VorantCodeTestInstance().Override(&TVorantCodeMembers::staticMetaObject,
                                      [](TClass, TVorantCodeReader &reader, QString &name) {
                                          name.clear();
                                          return TVorantCodeMembers::AtMember(reader);
                                      });
}
