#include "VorantCodeMembers.h"

#include "VorantCodeTypeProcessors.h"

#include "SysUtils.h"

#include <algorithm>

namespace {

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
    const int kinds = MemberKind(a) - MemberKind(b);
    return kinds != 0 ? kinds : CompareText(a->Name(), b->Name());
}

// ---------------------------------------------------------------------------------------
// TVorantCodeMember

TVorantCodeMember::TVorantCodeMember(const TInstanceArg &owner) : TVorantCodeObject(owner) {}

TVorantCodeMembers *TVorantCodeMember::MemberList() const
{
    return qobject_cast<TVorantCodeMembers *>(Owner());
}

TVorantCodeClass *TVorantCodeMember::HostClass() const
{
    return nullptr;
}

// ---------------------------------------------------------------------------------------
// TVorantCodeMembers

TVorantCodeMember *TVorantCodeMembers::Items(int index) const
{
    return static_cast<TVorantCodeMember *>(Objects(index));
}

void TVorantCodeMembers::Sort()
{
    SortChildren(CompareMembers);
}

TVorantCodeObjectClasses TVorantCodeMembers::MemberClasses()
{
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
    for (TVorantCodeObject *member : TVorantCodeObjectList(ObjectList())) {
        // Attribute lines write nothing, and so no line of their own.
        if (!member->IsEmpty() && !first)
            writer.WriteLn();
        member->Write(writer);
        first = first && member->IsEmpty();
    }
}

// ---------------------------------------------------------------------------------------
// TVorantCodeField

TVorantCodeField::TVorantCodeField(const TInstanceArg &owner) : TVorantCodeMember(owner)
{
    m_variable = new TVorantCodeVar(this);
}

TVorantCodeVar *TVorantCodeField::Variable()
{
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
    writer.Write(QStringLiteral(";"));
}

// ---------------------------------------------------------------------------------------
// TVorantCodeMethod

TVorantCodeMethod::TVorantCodeMethod(const TInstanceArg &owner) : TVorantCodeMember(owner)
{
    m_prototype = new TVorantCodePrototype(this);
}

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
    Prototype()->SetName(name);
}

TVorantCodeObject *TVorantCodeMethod::Proc()
{
    return nullptr;
}

void TVorantCodeMethod::ReadContent(TVorantCodeReader &reader)
{
    Prototype()->Read(reader);
    const TVorantTextPos afterHeader = reader.Position();
    if (SameText(reader.ReadToken(), QStringLiteral("message")))
        reader.ReadStatement();
    else
        reader.SetPosition(afterHeader);
}

void TVorantCodeMethod::WriteContent(TVorantCodeWriter &writer)
{
    Prototype()->Write(writer);
}

// ---------------------------------------------------------------------------------------
// TVorantCodeProperty

TVorantCodeProperty::TVorantCodeProperty(const TInstanceArg &owner)
    : TVorantCodeMember(owner), m_typeLink(std::make_unique<TVorantCodeTypeLink>(this))
{
}

TVorantCodeProperty::~TVorantCodeProperty() = default;

QString TVorantCodeProperty::GetterName() const
{
    return m_getterName;
}

void TVorantCodeProperty::SetGetterName(const QString &name)
{
    m_getterName = name;
}

QString TVorantCodeProperty::SetterName() const
{
    return m_setterName;
}

void TVorantCodeProperty::SetSetterName(const QString &name)
{
    m_setterName = name;
}

TVorantCodeMethod *TVorantCodeProperty::Getter()
{
    return nullptr;
}

TVorantCodeMethod *TVorantCodeProperty::Setter()
{
    return nullptr;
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
    return nullptr;
}

TVorantAttributeType TVorantCodeProperty::AttributeType() const
{
    const TVorantAttributeType byTypeName = AttributeTypeOfTypeName(TypeName());
    return byTypeName == atUnknown ? atString : byTypeName;
}

void TVorantCodeProperty::ReadContent(TVorantCodeReader &reader)
{
    reader.ReadTokenMatching(QStringLiteral("property"));
    SetName(reader.ReadToken());
    reader.SkipBlanks();
    m_isArray = reader.NextChar() == QLatin1Char('[');
    if (m_isArray)
        reader.ReadNext(QStringLiteral("]"), false);
    if (reader.NextChar() == QLatin1Char(':')) {
        reader.ReadChar();
        SetTypeName(reader.ReadToken());
    }
    while (!reader.Finished()) {
        const QString token = reader.ReadToken().toLower();
        if (token.isEmpty() || token == QLatin1String(";"))
            break;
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
    const TVorantTextPos afterStatement = reader.Position();
    m_isDefault = SameText(reader.ReadToken(), QStringLiteral("default"));
    if (m_isDefault)
        reader.ReadEndOfStatement(true);
    else
        reader.SetPosition(afterStatement);
}

void TVorantCodeProperty::WriteContent(TVorantCodeWriter &writer)
{
    writer.Write(QStringLiteral("property %1%2: %3")
                     .arg(Name(), m_isArray ? QStringLiteral("[Index: Integer]") : QString(), TypeName()));
    if (!GetterName().isEmpty())
        writer.Write(QStringLiteral(" read ") + GetterName());
    if (!SetterName().isEmpty())
        writer.Write(QStringLiteral(" write ") + SetterName());
    writer.Write(QStringLiteral(";"));
}

void TVorantCodeMemberRttiAttribute::ReadContent(TVorantCodeReader &reader)
{
    reader.SkipSpace();
    VorantCodeSkipBrackets(reader);
}

// ---------------------------------------------------------------------------------------
// TVorantCodeClassChangeInfo

bool TVorantCodeClassChangeInfo::IsNewAttribute(const TVorantCodeAttribute *attribute) const
{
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
    VorantCodeTestInstance().Override(&TVorantCodeMembers::staticMetaObject,
                                      [](TClass, TVorantCodeReader &reader, QString &name) {
                                          name.clear();
                                          return TVorantCodeMembers::AtMember(reader);
                                      });
}
