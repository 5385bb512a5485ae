/*
 * Models a Pascal class declaration: the class owns divisions, one per visibility section, and
 * each division owns its members. Beside that tree the class keeps flat lists of its members,
 * which serve the searches by name. Text comes in through ReadContent and goes out through
 * WriteContent, and the test functions registered near the end tell the declarations opened by the
 * same keyword apart. The link to the base class keeps both sides in step, as attaching and
 * detaching update the base's list of sub-classes. ApplyToSource sorts the class and puts it into
 * a unit's text through a modifier, then adjusts the uses clauses.
 */
#include "VorantCodeClass.h"

#include "VorantCodeModifier.h"
#include "VorantCodeModule.h"
#include "VorantCodeProc.h"
#include "VorantCodeProject.h"

#include "SysUtils.h"

#include <algorithm>
#include <optional>

namespace {

QString SClass() { return QStringLiteral("class"); }

// Read in both directions, word to value and value to word. viDefault has no row, as a section
// without a keyword has no word to write.
constexpr std::pair<const char *, TVorantCodeVisibility> VisibilityWords[] = {
    {"private", viPrivate}, {"protected", viProtected}, {"public", viPublic}, {"published", viPublished}};

// Leaves the visibility untouched when the word is not in the table, so the caller has to provide
// the fallback.
bool VisibilityOf(const QString &word, TVorantCodeVisibility &visibility)
{
    for (const auto &[keyword, value] : VisibilityWords) {
        if (SameText(word, QLatin1String(keyword))) {
            visibility = value;
            return true;
        }
    }
    return false;
}

// Empty for viDefault.
QString VisibilityWord(TVorantCodeVisibility visibility)
{
    for (const auto &[keyword, value] : VisibilityWords) {
        if (value == visibility)
            return QString::fromLatin1(keyword);
    }
    return QString();
}

// A type header "Name = class" at the reader: the token after "class"; nothing when the
// header is not one of a class.
std::optional<QString> TokenAfterClassHeader(TVorantCodeReader &reader, QString &name)
{
    // The name is handed out even when the rest turns out not to be a class header.
    name = reader.ReadToken();
    // The conditions read the text as they go, "=" first and then "class", so their order must not
    // change.
    if (name.isEmpty() || reader.ReadToken() != QLatin1String("=") || !SameText(reader.ReadToken(), SClass()))
        return std::nullopt;
    reader.SkipSpace();
    return reader.ReadToken();
}

// The token after "class" separates three declarations: ";" is a forward one, "of" a class
// reference, and whatever else, such as "(" or a member's name, opens a full class. The three
// tests therefore never accept the same header.
bool TestClassInstance(TClass, TVorantCodeReader &reader, QString &name)
{
    const std::optional<QString> next = TokenAfterClassHeader(reader, name);
    return next && *next != QLatin1String(";") && !SameText(*next, QStringLiteral("of"));
}

bool TestForwardInstance(TClass, TVorantCodeReader &reader, QString &name)
{
    // An empty optional is unequal to every string, so a header that is not one of a class fails
    // here without a test of its own.
    return TokenAfterClassHeader(reader, name) == QStringLiteral(";");
}

bool TestClassRefInstance(TClass, TVorantCodeReader &reader, QString &name)
{
    const std::optional<QString> next = TokenAfterClassHeader(reader, name);
    return next && SameText(*next, QStringLiteral("of"));
}

// A division starts with a visibility word or, in the unnamed section at the top of a class,
// straight with a member. The name is cleared because a division has none to report.
bool TestDivisionInstance(TClass, TVorantCodeReader &reader, QString &name)
{
    name.clear();
    const TVorantTextPos start = reader.Position();
    TVorantCodeVisibility visibility = viDefault;
    if (VisibilityOf(reader.ReadToken(), visibility))
        return true;
    // The word just read may be the start of a member, so it goes back before the member test
    // looks at it.
    reader.SetPosition(start);
    return TVorantCodeMembers::AtMember(reader);
}

// Orders divisions by the numeric value of their visibility; a child of another kind ranks as -1.
int CompareDivisions(TVorantCodeObject *a, TVorantCodeObject *b)
{
    const auto rank = [](TVorantCodeObject *object) {
        const auto *division = qobject_cast<TVorantCodeDivision *>(object);
        return division ? int(division->Visibility()) : -1;
    };
    return rank(a) - rank(b);
}

// Ignores letter case and returns the first match in list order, so of several overloads it finds
// the one that stands first. Null when there is none.
template <typename T>
T *FindByName(const QList<T *> &list, const QString &name)
{
    const auto found = std::find_if(list.cbegin(), list.cend(), [&name](T *item) { return SameText(item->Name(), name); });
    return found == list.cend() ? nullptr : *found;
}

// The stable sort keeps members of equal name, such as overloads, in the order they had.
template <typename T>
void SortByName(QList<T *> &list)
{
    std::stable_sort(list.begin(), list.end(), [](T *a, T *b) { return CompareText(a->Name(), b->Name()) < 0; });
}

template <typename T>
TVorantCodeObjectList ObjectsOf(const QList<T *> &list)
{
    return TVorantCodeObjectList(list.cbegin(), list.cend());
}

// Looks for neighbours among members of the same visibility only, so a private field is not placed
// next to a public one.
bool FindNearestOfVisibility(const TVorantCodeObjectList &list, TVorantCodeMember *instance,
                             TVorantCodeObject *&prior, TVorantCodeObject *&next)
{
    const TVorantCodeVisibility visibility = instance->Visibility();
    return TVorantCodeObject::FindNearestObjects(
        list, instance, CompareMembers,
        [visibility](TVorantCodeObject *object) {
            // The unchecked cast holds because the callers pass the class's field, method and
            // property lists, which contain nothing but members.
            return static_cast<TVorantCodeMember *>(object)->Visibility() == visibility;
        },
        prior, next);
}

} // namespace

// ---------------------------------------------------------------------------------------
// TVorantCodeDivision

TVorantCodeDivision::TVorantCodeDivision(const TInstanceArg &owner) : TVorantCodeMembers(owner) {}

QString TVorantCodeDivision::Name() const
{
    return VisibilityWord(m_visibility);
}

// Null when the division's owner is not a class.
TVorantCodeClass *TVorantCodeDivision::HostClass() const
{
    return qobject_cast<TVorantCodeClass *>(Owner());
}

// The division becomes the owner, and the field takes over its visibility.
TVorantCodeField *TVorantCodeDivision::AddField()
{
    auto *field = new TVorantCodeField(this);
    field->SetVisibility(m_visibility);
    return field;
}

TVorantCodeMethod *TVorantCodeDivision::AddMethod()
{
    auto *method = new TVorantCodeMethod(this);
    method->SetVisibility(m_visibility);
    return method;
}

TVorantCodeProperty *TVorantCodeDivision::AddProperty()
{
    auto *property = new TVorantCodeProperty(this);
    property->SetVisibility(m_visibility);
    return property;
}

void TVorantCodeDivision::ReadContent(TVorantCodeReader &reader)
{
    const TVorantTextPos start = reader.Position();
    // On a match the visibility goes straight into the field. Otherwise the token was already part
    // of the first member and has to be put back, and the section counts as the unnamed one.
    if (!VisibilityOf(reader.ReadToken(), m_visibility)) {
        m_visibility = viDefault;
        reader.SetPosition(start);
    }
    TVorantCodeMembers::ReadContent(reader);
    // Set once the members are read, as it is the section's keyword and not the member's own text
    // that tells their visibility.
    for (int i = 0; i < Count(); ++i)
        Items(i)->SetVisibility(m_visibility);
}

void TVorantCodeDivision::WriteContent(TVorantCodeWriter &writer)
{
    // The keyword is written before the indent begins, so it stands one step left of the members.
    // The unnamed section has no such line.
    if (m_visibility != viDefault)
        writer.WriteLn(Name());
    TVorantCodeIndent indent(writer);
    TVorantCodeMembers::WriteContent(writer);
}

// ---------------------------------------------------------------------------------------
// Links

TVorantCodeObject *TVorantCodeClassLink::FindLinkTarget(const QString &name) const
{
    // A link outside any module has nowhere to search and finds nothing.
    const TVorantCodeModule *module = Module();
    return module ? module->FindClass(name) : nullptr;
}

TVorantCodeClass *TVorantCodeBaseClassLink::OwnerClass() const
{
    return qobject_cast<TVorantCodeClass *>(Owner());
}

// A refused instance leaves the link as it was, while null passes and clears it. With B derived
// from A, making B the base of A is refused because B.DerivesFrom(A) holds; a class as its own
// base is refused too, since DerivesFrom counts the class itself.
void TVorantCodeBaseClassLink::SetLinkInstance(TVorantCodeObject *instance)
{
    if (instance) {
        // No class may become its own ancestor.
        const auto *candidate = qobject_cast<TVorantCodeClass *>(instance);
        if (!candidate || candidate->DerivesFrom(OwnerClass()))
            return;
    }
    TVorantCodeClassLink::SetLinkInstance(instance);
}

// Enters the owner in the new base's list of sub-classes as soon as the link holds that base.
void TVorantCodeBaseClassLink::LinkAttached()
{
    if (TVorantCodeClass *owner = OwnerClass())
        owner->AttachToBase(qobject_cast<TVorantCodeClass *>(LinkedInstance()));
}

// Reads the linked instance, so it has to run while the link still holds the old base; with null
// the old base would keep the owner in its list.
void TVorantCodeBaseClassLink::LinkDetached()
{
    if (TVorantCodeClass *owner = OwnerClass())
        owner->DetachFromBase(qobject_cast<TVorantCodeClass *>(LinkedInstance()));
}

// ---------------------------------------------------------------------------------------
// TVorantCodeClass

TVorantCodeClass::TVorantCodeClass(const TInstanceArg &owner)
    : TVorantCodeType(owner), m_baseClassLink(std::make_unique<TVorantCodeBaseClassLink>(this))
{
    // The block has to exist before the class gets a name or a base, because SetName,
    // SetBaseClassName and AttachToBase use it without a null test.
    m_metadataInfo = new TVorantCodeMetadataInfo(this);
    EnterModule();
}

// Closes the gap in the hierarchy: with C derived from B and B from A, deleting B leaves C derived
// from A.
TVorantCodeClass::~TVorantCodeClass()
{
    TVorantCodeClass *baseClass = ResolvedBaseClass();
    const QString baseClassName = BaseClassName();
    // Walks a copy, since giving a sub-class another base takes it out of m_subClasses during the
    // loop.
    for (TVorantCodeClass *subClass : QList<TVorantCodeClass *>(m_subClasses)) {
        if (baseClass)
            subClass->SetBaseClass(baseClass);
        else
            // An unresolved base is passed on by its name, which the sub-class's text names.
            subClass->SetBaseClassName(baseClassName);
    }
    if (baseClass)
        baseClass->RemoveSubClass(this);
    // A sub-class still listed after the hand-over is cut loose, so none is left linked to a class
    // that is gone.
    for (TVorantCodeClass *subClass : QList<TVorantCodeClass *>(m_subClasses))
        subClass->SetBaseClass(nullptr);
    // The members leave the indexes, the block its metadata, while the class is whole.
    FreeChildren();
    InvalidateClassIndexes();
}

// Renames the class, its metadata block and the qualified names of its routines: TOld.Load becomes
// TNew.Load. The loop before the renaming has to stay there, though it drops the results of its
// calls.
void TVorantCodeClass::SetName(const QString &name)
{
    // The routines are found under the old qualified names before those change.
    for (TVorantCodeMethod *method : m_methods)
        method->Proc();
    TVorantCodeType::SetName(name);
    m_metadataInfo->SetName(name);
    for (TVorantCodeMethod *method : m_methods)
        method->UpdateProcName();
    // Both indexes find classes by name and would go on answering to the old one.
    InvalidateClassIndexes();
}

// Module and project are handled apart, as the class may lack either.
void TVorantCodeClass::InvalidateClassIndexes()
{
    if (TVorantCodeModule *module = Module())
        module->InvalidateClassIndex();
    if (TVorantCodeProject *project = Project())
        project->InvalidateClassIndex();
}

QString TVorantCodeClass::BaseClassName() const
{
    return m_baseClassLink->Name();
}

void TVorantCodeClass::SetBaseClassName(const QString &name)
{
    m_baseClassLink->SetName(name);
    // The parent name is read back from the link rather than taken from the argument, so both hold
    // the same text.
    m_metadataInfo->Metadata()->SetParentName(BaseClassName());
}

TVorantCodeClass *TVorantCodeClass::BaseClass()
{
    return qobject_cast<TVorantCodeClass *>(m_baseClassLink->Instance());
}

// Const, and asks the link only for the instance it already holds. The destructor and the ancestor
// tests rely on this form.
TVorantCodeClass *TVorantCodeClass::ResolvedBaseClass() const
{
    return qobject_cast<TVorantCodeClass *>(m_baseClassLink->LinkedInstance());
}

void TVorantCodeClass::SetBaseClass(TVorantCodeClass *baseClass)
{
    m_baseClassLink->SetInstance(baseClass);
    // With a base given, AttachToBase ties the metadata blocks together. With null that step does
    // nothing, so the parent name has to be cleared by hand.
    if (!baseClass)
        m_metadataInfo->Metadata()->SetParentName(QString());
}

QString TVorantCodeClass::PascalUnitName() const
{
    const TVorantCodeModule *module = Module();
    return module ? module->PascalUnitName() : QString();
}

// Moves the class to another module of the project and renames no unit. It does nothing when the
// class has no project, the name is unknown or the class is already there.
void TVorantCodeClass::SetPascalUnitName(const QString &name)
{
    TVorantCodeProject *project = Project();
    TVorantCodeModule *target = project ? project->FindModule(name) : nullptr;
    TVorantCodeModule *module = Module();
    if (!target || target == module)
        return;
    if (module)
        module->RemoveType(this);
    // The class lands in the interface section of the target, whichever section it came from. It
    // leaves the old module first, so it is never listed in two.
    target->InterfaceSection()->AddClass(this);
    EnterModule();
}

// For a class TItem this is "{ TItem }".
QString TVorantCodeClass::ImplementationComment() const
{
    return QStringLiteral("{ %1 }").arg(Name());
}

// Puts the routines out in the order of m_methods, which Sort makes alphabetical, each after a
// blank line. A method without a routine is passed over.
QString TVorantCodeClass::ImplementationString()
{
    TVorantCodeWriter writer;
    for (TVorantCodeMethod *method : QList<TVorantCodeMethod *>(m_methods)) {
        TVorantCodeProc *proc = method->Proc();
        if (!proc)
            continue;
        writer.WriteLn();
        proc->Write(writer);
        writer.WriteLn();
    }
    return writer.Text();
}

int TVorantCodeClass::DivisionCount() const
{
    return int(DivisionList().size());
}

// The index is not checked, and each call builds the whole list again; a loop does better to take
// DivisionList once.
TVorantCodeDivision *TVorantCodeClass::Divisions(int index) const
{
    return DivisionList().at(index);
}

// Built from the child objects on each call, so it follows every change to them and the caller may
// alter the children while walking it.
QList<TVorantCodeDivision *> TVorantCodeClass::DivisionList() const
{
    QList<TVorantCodeDivision *> divisions;
    for (TVorantCodeObject *child : ObjectList()) {
        if (auto *division = qobject_cast<TVorantCodeDivision *>(child))
            divisions.append(division);
    }
    return divisions;
}

// Replaces an existing entry and nothing else: the base link of neither class changes, and the
// index has to be in range.
void TVorantCodeClass::SetSubClass(int index, TVorantCodeClass *subClass)
{
    m_subClasses[index] = subClass;
}

void TVorantCodeClass::RemoveSubClass(TVorantCodeClass *subClass)
{
    m_subClasses.removeAll(subClass);
}

// Finds the division of that visibility or makes it, so the first public member also brings its
// "public" section. Returns null when the given class is not one of members.
TVorantCodeMember *TVorantCodeClass::AddMember(TVorantCodeMemberClass memberClass, TVorantCodeVisibility visibility)
{
    TVorantCodeDivision *division = FindDivision(visibility);
    if (!division) {
        division = new TVorantCodeDivision(this);
        division->SetVisibility(visibility);
    }
    auto *member = qobject_cast<TVorantCodeMember *>(CreateObject(memberClass, division));
    if (member)
        member->SetVisibility(visibility);
    return member;
}

TVorantCodeField *TVorantCodeClass::AddField(TVorantCodeVisibility visibility)
{
    // The static cast is sound because the meta-object passed here fixes the type made; a null
    // passes through unchanged. The same holds for methods and properties below.
    return static_cast<TVorantCodeField *>(AddMember(&TVorantCodeField::staticMetaObject, visibility));
}

TVorantCodeMethod *TVorantCodeClass::AddMethod(TVorantCodeVisibility visibility)
{
    return static_cast<TVorantCodeMethod *>(AddMember(&TVorantCodeMethod::staticMetaObject, visibility));
}

TVorantCodeProperty *TVorantCodeClass::AddProperty(TVorantCodeVisibility visibility)
{
    return static_cast<TVorantCodeProperty *>(AddMember(&TVorantCodeProperty::staticMetaObject, visibility));
}

// If the text repeats a section, the first one of that visibility is the answer, and new members
// go there.
TVorantCodeDivision *TVorantCodeClass::FindDivision(TVorantCodeVisibility visibility) const
{
    for (TVorantCodeDivision *division : DivisionList()) {
        if (division->Visibility() == visibility)
            return division;
    }
    return nullptr;
}

TVorantCodeField *TVorantCodeClass::FindField(const QString &name) const
{
    return FindByName(m_fields, name);
}

TVorantCodeMethod *TVorantCodeClass::FindMethod(const QString &name) const
{
    return FindByName(m_methods, name);
}

TVorantCodeProperty *TVorantCodeClass::FindProperty(const QString &name) const
{
    return FindByName(m_properties, name);
}

TVorantCodeMember *TVorantCodeClass::FindMember(TVorantCodeMemberClass memberClass, const QString &name) const
{
    const auto found = std::find_if(m_members.cbegin(), m_members.cend(), [memberClass, &name](TVorantCodeMember *member) {
        // The meta-objects are compared for identity, so a type derived from the one asked for is
        // not found. A method and a field of the same name are kept apart this way.
        return member->metaObject() == memberClass && SameText(member->Name(), name);
    });
    return found == m_members.cend() ? nullptr : *found;
}

bool TVorantCodeClass::FindNearestDivisions(TVorantCodeDivision *division, TVorantCodeObject *&prior,
                                            TVorantCodeObject *&next) const
{
    // No filter is needed, as divisions are ordered by visibility itself.
    return FindNearestObjects(ObjectsOf(DivisionList()), division, CompareDivisions, nullptr, prior, next);
}

bool TVorantCodeClass::FindNearestFields(TVorantCodeField *field, TVorantCodeObject *&prior,
                                         TVorantCodeObject *&next) const
{
    return FindNearestOfVisibility(ObjectsOf(m_fields), field, prior, next);
}

bool TVorantCodeClass::FindNearestMethods(TVorantCodeMethod *method, TVorantCodeObject *&prior,
                                          TVorantCodeObject *&next) const
{
    return FindNearestOfVisibility(ObjectsOf(m_methods), method, prior, next);
}

bool TVorantCodeClass::FindNearestProperties(TVorantCodeProperty *property, TVorantCodeObject *&prior,
                                             TVorantCodeObject *&next) const
{
    return FindNearestOfVisibility(ObjectsOf(m_properties), property, prior, next);
}

// Null for the list means all members of the class. Unlike the searches above, it accepts
// neighbours of several visibilities.
bool TVorantCodeClass::FindNearestMembers(const QList<TVorantCodeMember *> *list, TVorantCodeMember *instance,
                                          const QList<TVorantCodeVisibility> &visibilities, TVorantCodeObject *&prior,
                                          TVorantCodeObject *&next) const
{
    return FindNearestObjects(
        ObjectsOf(list ? *list : m_members), instance, CompareMembers,
        [&visibilities](TVorantCodeObject *object) {
            return visibilities.contains(static_cast<TVorantCodeMember *>(object)->Visibility());
        },
        prior, next);
}

// Counts the class itself and also a base known only by name. If TLeaf is linked to TMid and TMid
// merely names TRoot, asking TLeaf for "TRoot" goes to TMid and succeeds there on the name.
bool TVorantCodeClass::DerivesFrom(const QString &className) const
{
    if (SameText(Name(), className) || SameText(BaseClassName(), className))
        return true;
    const TVorantCodeClass *baseClass = ResolvedBaseClass();
    return baseClass && baseClass->DerivesFrom(className);
}

// Follows resolved links only, unlike the search by name. The walk ends because the base class
// link refuses a class that would close a circle.
bool TVorantCodeClass::DerivesFrom(const TVorantCodeClass *aClass) const
{
    // Without this test null would equal the missing base of a class that has none, and the answer
    // would be true.
    if (!aClass)
        return false;
    const TVorantCodeClass *baseClass = ResolvedBaseClass();
    return aClass == this || aClass == baseClass || (baseClass && baseClass->DerivesFrom(aClass));
}

// Puts the member in the common list and in the list of its kind. Null and a member already
// present are ignored, so a repeated call does no harm.
void TVorantCodeClass::InsertMember(TVorantCodeMember *member)
{
    if (!member || m_members.contains(member))
        return;
    m_members.append(member);
    if (auto *field = qobject_cast<TVorantCodeField *>(member))
        m_fields.append(field);
    else if (auto *method = qobject_cast<TVorantCodeMethod *>(member))
        m_methods.append(method);
    else if (auto *property = qobject_cast<TVorantCodeProperty *>(member))
        m_properties.append(property);
}

void TVorantCodeClass::RemoveMember(TVorantCodeMember *member)
{
    m_members.removeAll(member);
    // Addresses are compared instead of casting the member to its kind, which also works for a
    // member in the middle of its destruction, when a cast could no longer tell its type.
    m_fields.removeIf([member](const TVorantCodeField *field) { return field == member; });
    m_methods.removeIf([member](const TVorantCodeMethod *method) { return method == member; });
    m_properties.removeIf([member](const TVorantCodeProperty *property) { return property == member; });
}

void TVorantCodeClass::AttachToBase(TVorantCodeClass *baseClass)
{
    if (!baseClass)
        return;
    // Attaching twice must not list the class twice.
    if (!baseClass->m_subClasses.contains(this))
        baseClass->m_subClasses.append(this);
    m_metadataInfo->AttachTo(baseClass->MetadataInfo());
}

// Only takes the class off the base's list; the metadata block keeps its parent until another base
// or none is set.
void TVorantCodeClass::DetachFromBase(TVorantCodeClass *baseClass)
{
    if (baseClass)
        baseClass->RemoveSubClass(this);
}

void TVorantCodeClass::Fixup()
{
    TVorantCodeType::Fixup();
    // The result is dropped on purpose: the call is made for what the link does when asked for its
    // instance.
    BaseClass();
}

void TVorantCodeClass::Organize()
{
    TVorantCodeType::Organize();
    Sort();
}

// Sorts the tree and the flat lists separately, as neither follows the other. The tree decides the
// order in the declaration, the method list that of the routines in the implementation.
void TVorantCodeClass::Sort()
{
    SortChildren(CompareDivisions);
    for (TVorantCodeDivision *division : DivisionList())
        division->Sort();
    SortByName(m_members);
    SortByName(m_fields);
    SortByName(m_methods);
    SortByName(m_properties);
}

// Takes the parts in their fixed order: the word "class", an optional base in parentheses, an
// optional metadata block, then divisions up to "end". Reading stops early at text that fits none
// of them.
void TVorantCodeClass::ReadContent(TVorantCodeReader &reader)
{
    TVorantCodeType::ReadContent(reader);
    reader.ReadTokenMatching(SClass());
    reader.SkipBlanks();
    if (reader.NextChar() == QLatin1Char('(')) {
        reader.ReadChar();
        reader.SkipBlanks();
        // "class( )" names no base: reading a token there would take the ")" and run on.
        if (reader.NextChar() != QLatin1Char(')'))
            SetBaseClassName(reader.ReadToken());
        // Further ancestors and interfaces are not kept.
        reader.ReadNext(QStringLiteral(")"), false);
        reader.SkipBlanks();
    }
    // The block is looked for before the divisions, as it stands between the class header and the
    // first member.
    if (AtInstance(&TVorantCodeMetadataInfo::staticMetaObject, reader)) {
        m_metadataInfo->Read(reader);
        reader.SkipSpace();
    }
    // A declaration such as "TError = class(TBase);" has no body and no "end". Going on would take
    // the unit's next declaration for members.
    if (reader.NextChar() == QLatin1Char(';')) {
        reader.ReadChar();
        return;
    }
    while (!reader.Finished()) {
        reader.SkipSpace();
        // The token is read only to look for "end" or the end of the text; otherwise it goes back,
        // since the division reads its own visibility word.
        const TVorantTextPos start = reader.Position();
        const QString token = reader.ReadToken();
        if (token.isEmpty())
            return;
        if (SameText(token, QStringLiteral("end"))) {
            // Takes the rest of the closing statement along, so the reader stands behind the whole
            // declaration.
            reader.ReadStatement();
            return;
        }
        reader.SetPosition(start);
        // Text that opens no division ends the loop; trying again at the same position would never
        // get further.
        if (!AtInstance(&TVorantCodeDivision::staticMetaObject, reader))
            return;
        (new TVorantCodeDivision(this))->Read(reader);
    }
}

// Mirrors ReadContent: the header with the base if there is one, the metadata block, the divisions
// and the closing "end;". Only a block or division with content is followed by a line break, so
// empty ones leave no gap.
void TVorantCodeClass::WriteContent(TVorantCodeWriter &writer)
{
    TVorantCodeType::WriteContent(writer);
    writer.Write(SClass());
    if (!BaseClassName().isEmpty())
        writer.Write(QStringLiteral("(%1)").arg(BaseClassName()));
    writer.WriteLn();
    m_metadataInfo->Write(writer);
    if (!m_metadataInfo->IsEmpty())
        writer.WriteLn();
    for (TVorantCodeDivision *division : DivisionList()) {
        division->Write(writer);
        if (!division->IsEmpty())
            writer.WriteLn();
    }
    writer.Write(QStringLiteral("end;"));
}

// ---------------------------------------------------------------------------------------
// The other declarations opened by "class", "interface" or "dispinterface"

void TVorantCodeClassForward::ReadContent(TVorantCodeReader &reader)
{
    TVorantCodeType::ReadContent(reader);
    reader.ReadStatement();
}

void TVorantCodeClassForward::WriteContent(TVorantCodeWriter &writer)
{
    TVorantCodeType::WriteContent(writer);
    // A forward declaration has nothing variable after its name, so the word is written as a
    // constant.
    writer.Write(QStringLiteral("class;"));
}

TVorantCodeClassRef::TVorantCodeClassRef(const TInstanceArg &owner) : TVorantCodeType(owner)
{
    EnterModule();
}

void TVorantCodeClassRef::ReadContent(TVorantCodeReader &reader)
{
    TVorantCodeType::ReadContent(reader);
    reader.ReadStatement();
}

TVorantCodeInterface::TVorantCodeInterface(const TInstanceArg &owner) : TVorantCodeType(owner)
{
    EnterModule();
}

// Steps over the ancestors in parentheses and the bracketed part if they are there, reading one
// token ahead each time. The members are passed over statement by statement.
void TVorantCodeInterface::ReadContent(TVorantCodeReader &reader)
{
    TVorantCodeType::ReadContent(reader);
    reader.ReadToken();
    QString token = reader.ReadToken();
    if (token == QLatin1String("(")) {
        reader.ReadNext(QStringLiteral(")"), false);
        token = reader.ReadToken();
    }
    if (token == QLatin1String("[")) {
        reader.ReadNext(QStringLiteral("]"), false);
        token = reader.ReadToken();
    }
    // A forward declaration ends here; reading on would take the next declaration along.
    if (token == QLatin1String(";"))
        return;
    // On each turn the token is the first word of a statement and ReadStatement takes the rest.
    // The test for "end" comes after that, so the semicolon of "end;" is taken too before the
    // return.
    while (!reader.Finished()) {
        reader.ReadStatement();
        if (token.isEmpty() || SameText(token, QStringLiteral("end")))
            return;
        token = reader.ReadToken();
    }
}

// Makes the types known by class and gives each its keyword and, where needed, its own test. The
// class, its forward declaration and the class reference all share the word "class", so the
// keyword alone could not tell them apart.
void VorantCodeRegisterClassClasses()
{
    RegisterClass<TVorantCodeDivision>();
    RegisterClass<TVorantCodeClass>();
    RegisterClass<TVorantCodeClassForward>();
    RegisterClass<TVorantCodeClassRef>();
    RegisterClass<TVorantCodeInterface>();
    RegisterClass<TVorantCodeDispInterface>();

    for (TClass aClass : {&TVorantCodeClass::staticMetaObject, &TVorantCodeClassForward::staticMetaObject,
                          &TVorantCodeClassRef::staticMetaObject})
        VorantCodeIdentifier().Override(aClass, [](TClass) { return SClass(); });
    VorantCodeIdentifier().Override(&TVorantCodeInterface::staticMetaObject,
                                    [](TClass) { return QStringLiteral("interface"); });
    VorantCodeIdentifier().Override(&TVorantCodeDispInterface::staticMetaObject,
                                    [](TClass) { return QStringLiteral("dispinterface"); });
    VorantCodeTestInstance().Override(&TVorantCodeClass::staticMetaObject, TestClassInstance);
    VorantCodeTestInstance().Override(&TVorantCodeClassForward::staticMetaObject, TestForwardInstance);
    VorantCodeTestInstance().Override(&TVorantCodeClassRef::staticMetaObject, TestClassRefInstance);
    // A division has no keyword of its own to go by, only this test.
    VorantCodeTestInstance().Override(&TVorantCodeDivision::staticMetaObject, TestDivisionInstance);
}

// ---------------------------------------------------------------------------------------
// Applying a class to a unit's text

namespace {

// The modifier of the change when it has one, else one of its own over the text.
class TModifierUse
{
public:
    // A modifier from the change is borrowed and outlives this object. One made here works on the
    // given text, which therefore has to outlive it, and goes at the end of the scope.
    TModifierUse(const TVorantCodeClassChangeInfo &changeInfo, QString &code, TVorantCodeProject *baseProject)
    {
        if (changeInfo.Modifier) {
            m_modifier = changeInfo.Modifier;
        } else {
            m_owned = std::make_unique<TVorantCodeModifier>(code, baseProject);
            m_modifier = m_owned.get();
        }
    }
    TVorantCodeModifier *operator->() const { return m_modifier; }

private:
    std::unique_ptr<TVorantCodeModifier> m_owned;
    TVorantCodeModifier *m_modifier = nullptr;
};

// Runs in two steps: the persistence units go into the interface clause, then the metadata unit
// into the implementation clause.
void AdjustUses(QString &code, const TVorantCodeClassChangeInfo &changeInfo, TVorantCodeProject *baseProject)
{
    const QStringList interfaceNames{QStringLiteral("VorantPersistence"), QStringLiteral("VorantTypes")};
    {
        // The inner block ends this modifier before the next one is made, so no two of their own
        // work on the same text at once.
        TModifierUse modifier(changeInfo, code, baseProject);
        modifier->AddUses(interfaceNames, scInterface);
        // A unit named in both clauses does not compile.
        modifier->RemoveUses(interfaceNames, scImplementation);
    }
    QStringList implementationNames{QStringLiteral("VorantMetadata")};
    TModifierUse modifier(changeInfo, code, baseProject);
    // Has to come before AddUses, which works with the list as this call leaves it.
    modifier->AdjustForUnitNamesInInterface(implementationNames);
    modifier->AddUses(implementationNames, scImplementation);
}

} // namespace

// Sorts the class first, so the written declaration comes out in a settled order. The uses clauses
// are adjusted after each kind of change, a deletion included.
void TVorantCodeClass::ApplyToSource(QString &source, const TVorantCodeClassChangeInfo &changeInfo)
{
    Organize();
    QString copy = source;
    // Without a modifier of the caller's the work is done on a copy, so an exception halfway
    // leaves the source as it was.
    QString &code = changeInfo.Modifier ? source : copy;
    {
        TModifierUse modifier(changeInfo, code, Project());
        switch (changeInfo.ChangeType) {
        case ctNew:
            modifier->AddClass(this);
            break;
        case ctEdit:
            modifier->ChangeClass(changeInfo, this);
            break;
        case ctDelete:
            modifier->DeleteClass(this);
            break;
        }
    }
    AdjustUses(code, changeInfo, Project());
    // Reached only when all steps went through. With a modifier given, the code is the source
    // itself and there is nothing to copy back.
    if (!changeInfo.Modifier)
        source = copy;
}
