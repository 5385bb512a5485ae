/*
 * Holds a Pascal module as a tree: the module owns sections, a section owns paragraphs such as
 * uses, type and const, and a paragraph owns its declarations. Loading decodes the text, resets
 * the tree and reads it downwards, each level reading its own keyword and handing the rest to its
 * children; saving writes the tree in the same order. Beside the tree, the module lists its types
 * and classes and a section lists its routines by name, and these lists must follow each
 * insertion, removal and rename. The keywords come from VorantCodeRegisterModuleClasses, which has
 * to run before the first read or write.
 */
#include "VorantCodeModule.h"

#include "VorantCodeClass.h"
#include "VorantCodeProc.h"
#include "VorantCodeProject.h"

#include "VorantStreams.h"

#include "SysUtils.h"
#include "TextFiles.h"

#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <array>

namespace {

QString SUnknownModuleType() { return QStringLiteral("Unknown module type: %1"); }
QString SUnitName() { return QStringLiteral("unit name"); }
QString SCommaOrSemicolon() { return QStringLiteral(", or ; %1"); }
QString SUnitFileExists() { return QStringLiteral("Unit file \"%1\" already exists"); }

// Indexed by TVorantCodeModuleType, and a found index is cast back to it, so the order must match
// the enumeration: index 1, "unit", has to be mtUnit.
constexpr std::array<const char *, 3> ModuleTypeNames{{"program", "unit", "library"}};

// The lambda owns its copy of the word, so the override does not depend on the caller's character
// array.
template <typename T>
void SetIdentifier(const char *identifier)
{
    VorantCodeIdentifier().Override(&T::staticMetaObject,
                                    [word = QString::fromLatin1(identifier)](TClass) { return word; });
}

// The name, after blanks, is followed by ":" or "=": a declaration of a symbols paragraph.
bool AtSymbolDeclaration(TVorantCodeReader &reader)
{
    // Only looks ahead: the position is put back whatever the answer. "Max = 10" and "Max:
    // Integer" pass, while "procedure Run" fails because its second token is "Run", which is how a
    // symbols paragraph finds its end.
    const TVorantTextPos start = reader.Position();
    const QString name = reader.ReadToken();
    reader.SkipBlanks();
    const QString next = reader.ReadToken();
    reader.SetPosition(start);
    return !name.isEmpty() && (next == QLatin1String(":") || next == QLatin1String("="));
}

template <typename T>
T *FirstChildOf(const TVorantCodeObject *owner)
{
    for (TVorantCodeObject *child : owner->ObjectList()) {
        if (auto *found = qobject_cast<T *>(child))
            return found;
    }
    return nullptr;
}

// Tells little-endian UTF-16 without a byte order mark by its second byte: a unit starting with
// "u" then begins 75 00. With the mark FF FE the second byte is not zero, so such text goes to
// DecodeText like the rest, as do texts shorter than two bytes.
QString DecodeUnitText(const QByteArray &bytes)
{
    if (bytes.size() < 2 || bytes.at(1) != '\0')
        return DecodeText(bytes).Text;
    // An odd last byte is dropped: 5 bytes give 2 characters. The loop below fills every one of
    // them, so leaving the string uninitialized costs nothing.
    QString text(bytes.size() / 2, Qt::Uninitialized);
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(qFromLittleEndian<quint16>(data + 2 * i));
    return text;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Paragraphs

TVorantCodeSection *TVorantCodeParagraph::Section() const
{
    // Null when the owner is not a section.
    return qobject_cast<TVorantCodeSection *>(Owner());
}

void TVorantCodeParagraph::Reset()
{
    TVorantCodeObject::Reset();
    FreeChildren();
}

TVorantCodeUses *TVorantCodeUsesClause::Items(int index) const
{
    // The cast is unchecked: it relies on a uses clause holding nothing but TVorantCodeUses
    // children, which is what Add creates.
    return static_cast<TVorantCodeUses *>(Objects(index));
}

TVorantCodeUses *TVorantCodeUsesClause::Add()
{
    return new TVorantCodeUses(this);
}

TVorantCodeUses *TVorantCodeUsesClause::Find(const QString &name) const
{
    return static_cast<TVorantCodeUses *>(TVorantCodeObject::Find(name));
}

// Reads names up to ";". For "uses A, B in 'b.pas';" the loop runs twice and adds two entries, the
// second ending at the ";" that follows the string.
void TVorantCodeUsesClause::ReadContent(TVorantCodeReader &reader)
{
    reader.ReadTokenMatching(QStringLiteral("uses"));
    reader.SkipSpace();
    while (!reader.Finished()) {
        reader.SkipSpace();
        // Reached before a name is read, so a ";" directly after "uses" or after a comma also ends
        // the clause.
        if (reader.NextChar() == QLatin1Char(';')) {
            reader.ReadChar();
            return;
        }
        const QString name = reader.ReadIdent(true);
        if (name.isEmpty())
            reader.ErrorExpected(SUnitName(), false);
        TVorantCodeUses *entry = Add();
        entry->SetName(name);
        // Taken before the next token is read, so that the entry's range covers the name alone,
        // without an "in" part or the comma.
        entry->SetStartPos(reader.TokenPos());
        entry->SetEndPos(reader.Position());
        QString token = reader.ReadToken();
        if (SameText(token, QStringLiteral("in"))) {
            // The file name is read only to get past it; the entry does not keep it.
            reader.ReadString();
            token = reader.ReadToken();
        }
        if (token == QLatin1String(";"))
            return;
        // At the end of the text the token is empty, so a clause cut off after a name is reported
        // here.
        if (token != QLatin1String(","))
            reader.ErrorExpected(SCommaOrSemicolon().arg(token), true);
    }
}

void TVorantCodeUsesClause::WriteContent(TVorantCodeWriter &writer)
{
    writer.WriteLn(QStringLiteral("uses"));
    // Lasts to the end of the method, so the names and the closing ";" are all written under the
    // indent.
    TVorantCodeIndent indent(writer);
    for (int i = 0; i < Count(); ++i) {
        if (i > 0)
            writer.Write(QStringLiteral(", "));
        Items(i)->Write(writer);
    }
    writer.WriteLn(QStringLiteral(";"));
}

TVorantCodeType *TVorantCodeTypes::Items(int index) const
{
    return static_cast<TVorantCodeType *>(Objects(index));
}

TVorantCodeClass *TVorantCodeTypes::AddClass(TVorantCodeClass *aClass)
{
    // Without a class a new one is made with this paragraph as owner; a given class becomes a
    // child here and the same pointer is returned.
    if (!aClass)
        return new TVorantCodeClass(this);
    AddChild(aClass);
    return aClass;
}

TVorantCodeEnum *TVorantCodeTypes::AddEnum()
{
    return new TVorantCodeEnum(this);
}

TVorantCodeObjectClasses TVorantCodeTypes::TypeClasses()
{
    return {&TVorantCodeRecord::staticMetaObject,        &TVorantCodeClassRef::staticMetaObject,
            &TVorantCodeClassForward::staticMetaObject,  &TVorantCodeClass::staticMetaObject,
            &TVorantCodeInterface::staticMetaObject,     &TVorantCodeDispInterface::staticMetaObject,
            &TVorantCodeEnum::staticMetaObject,          &TVorantCodeSet::staticMetaObject,
            &TVorantCodeTypeDef::staticMetaObject,       &TVorantCodeProcType::staticMetaObject,
            &TVorantCodeClassRttiAttribute::staticMetaObject, &TVorantCodeUnknownType::staticMetaObject};
}

void TVorantCodeTypes::ReadContent(TVorantCodeReader &reader)
{
    reader.ReadTokenMatching(QStringLiteral("type"));
    ReadObjects(reader, TypeClasses());
}

TVorantCodeSymbol *TVorantCodeSymbols::Items(int index) const
{
    return static_cast<TVorantCodeSymbol *>(Objects(index));
}

// Shared by the const, resourcestring and var paragraphs, so the keyword is taken without a check
// and AddSymbol picks the kind of entry. From "const A = 1; B = 2; procedure Run;" it reads two
// symbols and stops before "procedure".
void TVorantCodeSymbols::ReadContent(TVorantCodeReader &reader)
{
    reader.ReadToken();
    while (!reader.Finished() && AtSymbolDeclaration(reader)) {
        reader.SkipSpace();
        AddSymbol()->Read(reader);
    }
}

TVorantCodeSymbol *TVorantCodeConsts::AddSymbol()
{
    return new TVorantCodeConst(this);
}

TVorantCodeSymbol *TVorantCodeResStrings::AddSymbol()
{
    return new TVorantCodeResString(this);
}

TVorantCodeSymbol *TVorantCodeVars::AddSymbol()
{
    return new TVorantCodeVar(this);
}

// ---------------------------------------------------------------------------------------
// Sections

TVorantCodeSection::~TVorantCodeSection()
{
    // The routines leave the routine list while it is still there.
    FreeChildren();
}

// True before the next section's keyword or before "end". The "end" test restores the position, so
// the word is still there for whoever reads on.
bool TVorantCodeSection::AtSectionEnd(TVorantCodeReader &reader) const
{
    if (const TVorantCodeObjectClass next = NextSectionClass(); next && AtIdentifier(next, reader))
        return true;
    const TVorantTextPos start = reader.Position();
    const bool atEnd = SameText(reader.ReadToken(), QStringLiteral("end"));
    reader.SetPosition(start);
    return atEnd;
}

// Keeps a routine in three places: m_procs in order of insertion, m_procsByName sorted by key, and
// m_listedProcs with the key it was filed under. The running number makes keys unique, so two
// routines named "Load" stand side by side as ("LOAD", 4) and ("LOAD", 5), the earlier one first.
// Null and already listed routines are ignored.
void TVorantCodeSection::InsertProc(TVorantCodeProc *proc)
{
    if (!proc || m_listedProcs.contains(proc))
        return;
    m_procs.append(proc);
    const TProcKey key{UpperCase(proc->Name()), m_procsListed++};
    m_listedProcs.insert(proc, key);
    m_procsByName.emplace(key, proc);
}

void TVorantCodeSection::RemoveProc(TVorantCodeProc *proc)
{
    const auto listed = m_listedProcs.constFind(proc);
    if (listed == m_listedProcs.cend())
        return;
    // Uses the stored key rather than the routine's present name, and must come before the next
    // line, which destroys that key.
    m_procsByName.erase(*listed);
    m_listedProcs.erase(listed);
    // Routines are freed last first: from the back the search is short.
    m_procs.removeAt(m_procs.lastIndexOf(proc));
}

// To be called after the name has changed: the old entry is found through the stored key, the new
// one is built from Name(). A change of case alone leaves the key as it is.
void TVorantCodeSection::ProcRenamed(TVorantCodeProc *proc)
{
    const auto listed = m_listedProcs.find(proc);
    if (listed == m_listedProcs.end())
        return;
    QString name = UpperCase(proc->Name());
    if (name == listed->first)
        return;
    // The old entry goes before its key is overwritten. The running number stays, so the routine
    // keeps its age among others of the new name.
    m_procsByName.erase(*listed);
    listed->first = std::move(name);
    m_procsByName.emplace(*listed, proc);
}

// Ignores case and returns the routine listed first among those of the same name. Number 0 sorts
// before or at any entry of that name; when the name is absent, lower_bound lands on a later name,
// which the comparison of the key turns into null.
TVorantCodeProc *TVorantCodeSection::FindProc(const QString &name) const
{
    const QString key = UpperCase(name);
    const auto found = m_procsByName.lower_bound(TProcKey{key, 0});
    return found != m_procsByName.cend() && found->first.first == key ? found->second : nullptr;
}

// Gives the neighbours in name order among routines whose names start with the prefix; an empty
// prefix sets no limit. With TA.Create, TA.Load and TB.Create listed, an unlisted TA.Name with
// prefix "TA." gets TA.Load as prior and null as next, since TB.Create is outside the prefix. The
// result is false only when both are null.
bool TVorantCodeSection::FindNearestProcs(TVorantCodeProc *proc, TVorantCodeProc *&prior, TVorantCodeProc *&next,
                                          const QString &prefix) const
{
    const auto listed = m_listedProcs.constFind(proc);
    // An unlisted routine gets the highest number, which places it after all listed routines of
    // its own name.
    const TProcKey key = listed != m_listedProcs.cend() ? *listed : TProcKey{UpperCase(proc->Name()), UINT64_MAX};
    const auto place = m_procsByName.lower_bound(key);
    // A listed routine is found at its own entry and has to be stepped over, or it would be its
    // own next neighbour.
    const auto after = place != m_procsByName.cend() && place->second == proc ? std::next(place) : place;
    const QString start = UpperCase(prefix);
    const auto inRange = [&start](const auto &entry) { return entry.first.first.startsWith(start); };
    prior = place != m_procsByName.cbegin() && inRange(*std::prev(place)) ? std::prev(place)->second : nullptr;
    next = after != m_procsByName.cend() && inRange(*after) ? after->second : nullptr;
    return prior || next;
}

// Puts the class into the section's first types paragraph and creates that paragraph if there is
// none. AddProc does the same with the routines paragraph.
TVorantCodeClass *TVorantCodeSection::AddClass(TVorantCodeClass *aClass)
{
    TVorantCodeTypes *types = FindTypes();
    if (!types)
        types = new TVorantCodeTypes(this);
    return types->AddClass(aClass);
}

TVorantCodeProc *TVorantCodeSection::AddProc()
{
    TVorantCodeProcs *procs = FindProcs();
    if (!procs)
        procs = new TVorantCodeProcs(this);
    return procs->Add();
}

TVorantCodeTypes *TVorantCodeSection::FindTypes() const
{
    return static_cast<TVorantCodeTypes *>(FindFirst(&TVorantCodeTypes::staticMetaObject));
}

TVorantCodeProcs *TVorantCodeSection::FindProcs() const
{
    return static_cast<TVorantCodeProcs *>(FindFirst(&TVorantCodeProcs::staticMetaObject));
}

TVorantCodeUsesClause *TVorantCodeSection::FindUsesClause() const
{
    return static_cast<TVorantCodeUsesClause *>(FindFirst(&TVorantCodeUsesClause::staticMetaObject));
}

void TVorantCodeSection::Reset()
{
    FreeChildren();
    TVorantCodeObject::Reset();
}

TVorantCodeObjectClasses TVorantCodeSection::ParagraphClasses()
{
    return {&TVorantCodeUsesClause::staticMetaObject, &TVorantCodeTypes::staticMetaObject,
            &TVorantCodeConsts::staticMetaObject,     &TVorantCodeResStrings::staticMetaObject,
            &TVorantCodeVars::staticMetaObject,       &TVorantCodeProcs::staticMetaObject};
}

void TVorantCodeSection::ReadContent(TVorantCodeReader &reader)
{
    const QString keyword = Identifier(metaObject());
    // A section whose identifier is empty has no keyword of its own and starts directly with its
    // paragraphs.
    if (!keyword.isEmpty() && !reader.Finished())
        reader.ReadTokenMatching(keyword);
    while (!reader.Finished()) {
        // When no known paragraph follows and the section has not ended, one token is dropped and
        // the paragraphs are tried again, so unknown declarations are passed over word by word. An
        // empty token ends the loop, which otherwise might not advance.
        ReadObjects(reader, ParagraphClasses());
        reader.SkipSpace();
        if (reader.Finished() || AtSectionEnd(reader))
            return;
        // A declaration the model does not know.
        if (reader.ReadToken().isEmpty())
            return;
    }
}

void TVorantCodeSection::WriteContent(TVorantCodeWriter &writer)
{
    writer.WriteLn(Identifier(metaObject()));
    writer.WriteLn();
    WriteObjects(writer);
}

// These overrides form the chain that AtSectionEnd follows: interface, implementation,
// initialization, finalization.
TVorantCodeObjectClass TVorantCodeInterfaceSection::NextSectionClass() const
{
    return &TVorantCodeImplementationSection::staticMetaObject;
}

TVorantCodeObjectClass TVorantCodeImplementationSection::NextSectionClass() const
{
    return &TVorantCodeInitializationSection::staticMetaObject;
}

TVorantCodeObjectClass TVorantCodeInitializationSection::NextSectionClass() const
{
    return &TVorantCodeFinalizationSection::staticMetaObject;
}

// ---------------------------------------------------------------------------------------
// TVorantCodeModule

TVorantCodeModule::TVorantCodeModule(const TInstanceArg &owner) : TVorantCodeObject(owner) {}

TVorantCodeModule::~TVorantCodeModule()
{
    // The types leave the module's and the project's lists while both are there.
    FreeChildren();
}

// Strips the folder, with either slash, and the last extension: "src/Orders.pas" gives "Orders".
// Without a slash both searches give -1 and the cut starts at 0; a name whose only dot comes first
// is left whole.
QString TVorantCodeModule::PascalUnitName() const
{
    QString name = Name();
    name = name.mid(std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\'))) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

QString TVorantCodeModule::ModuleTypeName() const
{
    return QString::fromLatin1(ModuleTypeNames[std::size_t(m_moduleType)]);
}

// Ignores case. An unknown name throws and leaves the type as it was; the position is zero because
// no text is being read.
void TVorantCodeModule::SetModuleTypeName(const QString &name)
{
    for (std::size_t i = 0; i < ModuleTypeNames.size(); ++i) {
        if (SameText(name, QLatin1String(ModuleTypeNames[i]))) {
            m_moduleType = TVorantCodeModuleType(i);
            return;
        }
    }
    throw EVorantCodeError(SUnknownModuleType().arg(name), TVorantTextPos{0, 0, 0}, esWarning);
}

// Creates the section on first use. The QPointer turns null when its section is deleted, so after
// the children are freed the next call makes a new one instead of returning a dangling pointer.
template <typename Section>
Section *TVorantCodeModule::EnsureSection(QPointer<Section> &section)
{
    if (!section)
        section = new Section(this);
    return section.data();
}

TVorantCodeInterfaceSection *TVorantCodeModule::InterfaceSection()
{
    return EnsureSection(m_interfaceSection);
}

TVorantCodeImplementationSection *TVorantCodeModule::ImplementationSection()
{
    return EnsureSection(m_implementationSection);
}

TVorantCodeInitializationSection *TVorantCodeModule::InitializationSection()
{
    return EnsureSection(m_initializationSection);
}

TVorantCodeFinalizationSection *TVorantCodeModule::FinalizationSection()
{
    return EnsureSection(m_finalizationSection);
}

TVorantCodeProgramSection *TVorantCodeModule::ProgramSection()
{
    return EnsureSection(m_programSection);
}

// Rebuilds the name index only when it is invalid, so many lookups between changes cost one pass
// over the list. Names are taken at the rebuild: any change to the list or to a class's name
// counts only after Invalidate. Gives null for an unknown name.
TVorantCodeClass *TVorantCodeClassIndex::Find(const QList<TVorantCodeClass *> &classes, const QString &name) const
{
    if (!m_valid) {
        m_classes.clear();
        // Each insert replaces: the list runs backwards, so that the first of a name stays.
        for (auto it = classes.crbegin(); it != classes.crend(); ++it)
            m_classes.insert(UpperCase((*it)->Name()), *it);
        m_valid = true;
    }
    return m_classes.value(UpperCase(name));
}

TVorantCodeClass *TVorantCodeModule::FindClass(const QString &name) const
{
    return m_classIndex.Find(m_classes, name);
}

TVorantCodeType *TVorantCodeModule::FindType(const QString &name) const
{
    const auto found = std::find_if(m_types.cbegin(), m_types.cend(),
                                    [&name](const TVorantCodeType *type) { return SameText(type->Name(), name); });
    return found == m_types.cend() ? nullptr : *found;
}

TVorantCodeProc *TVorantCodeModule::FindProc(const QString &name) const
{
    // Tests the pointer instead of calling ImplementationSection(), which would create the section
    // just by asking.
    return m_implementationSection ? m_implementationSection->FindProc(name) : nullptr;
}

// Keeps the module's type list, its class list and the owning project's list in step; RemoveType
// undoes all three. A module without a project keeps only its own.
void TVorantCodeModule::InsertType(TVorantCodeType *type)
{
    if (!type || m_types.contains(type))
        return;
    m_types.append(type);
    if (auto *aClass = qobject_cast<TVorantCodeClass *>(type)) {
        m_classes.append(aClass);
        m_classIndex.Invalidate();
    }
    if (auto *project = qobject_cast<TVorantCodeProject *>(Owner()))
        project->InsertType(type);
}

void TVorantCodeModule::RemoveType(TVorantCodeType *type)
{
    m_types.removeAll(type);
    // Compared by address, not by cast: a type that is being destroyed may no longer be recognized
    // as a class by qobject_cast.
    if (m_classes.removeIf([type](const TVorantCodeClass *aClass) { return aClass == type; }) > 0)
        m_classIndex.Invalidate();
    if (auto *project = qobject_cast<TVorantCodeProject *>(Owner()))
        project->RemoveType(type);
}

void TVorantCodeModule::LoadFromFile(const QString &fileName, TVorantCodeScope scope)
{
    // Set before the file is read, so the name stays even when loading fails.
    m_fileName = fileName;
    LoadFromString(DecodeUnitText(ReadFileBytes(fileName)), scope);
}

void TVorantCodeModule::LoadFromStream(TStream &stream, TVorantCodeScope scope)
{
    TVorantCodeReader reader(&stream, false);
    // Drops the earlier content first, so loading twice does not add up; after a syntax error the
    // old tree is already gone.
    Reset();
    Read(reader, scope);
}

void TVorantCodeModule::LoadFromString(const QString &text, TVorantCodeScope scope)
{
    TVorantStringStream stream(text);
    LoadFromStream(stream, scope);
}

// The scope is stored for ReadUnitSections, which decides by it how far to read.
void TVorantCodeModule::Read(TVorantCodeReader &reader, TVorantCodeScope scope)
{
    m_scope = scope;
    try {
        TVorantCodeObject::Read(reader);
    } catch (const EVorantCodeError &) {
        // Passed on unchanged, as it carries its own place in the text; other exceptions go
        // through the reader, which reports their message.
        throw;
    } catch (const Exception &error) {
        reader.ErrorMessage(error.Message());
    }
}

void TVorantCodeModule::ReadContent(TVorantCodeReader &reader)
{
    const QString word = reader.ReadToken();
    // An empty text is no error: the module simply stays without name and sections.
    if (word.isEmpty())
        return;
    const auto known = std::find_if(ModuleTypeNames.cbegin(), ModuleTypeNames.cend(),
                                    [&word](const char *name) { return SameText(word, QLatin1String(name)); });
    if (known == ModuleTypeNames.cend())
        reader.ErrorMessage(SUnknownModuleType().arg(word));
    m_moduleType = TVorantCodeModuleType(known - ModuleTypeNames.cbegin());
    const QString name = reader.ReadToken();
    if (!IsValidIdent(name)) {
        // Steps back over the bad name so that the error is reported at it rather than after it.
        reader.UnreadToken();
        reader.ErrorExpected(SUnitName(), false);
    }
    SetName(name);
    reader.ReadStatement();
    reader.SkipSpace();
    switch (m_moduleType) {
    case mtProgram:
        ProgramSection()->Read(reader);
        break;
    case mtUnit:
        ReadUnitSections(reader);
        break;
    case mtLibrary:
        // Only the heading of a library is read.
        break;
    }
}

void TVorantCodeModule::ReadUnitSections(TVorantCodeReader &reader)
{
    InterfaceSection()->Read(reader);
    reader.SkipSpace();
    // With any other scope the reading stops after the interface; the implementation section is
    // then not created here, and FindProc finds nothing.
    if (m_scope != scImplementation)
        return;
    ImplementationSection()->Read(reader);
    // NextToken only looks ahead, as the section reads its own keyword. Both closing sections are
    // optional, and are created only when their word is there.
    if (SameText(reader.NextToken(), QStringLiteral("initialization")))
        InitializationSection()->Read(reader);
    if (SameText(reader.NextToken(), QStringLiteral("finalization")))
        FinalizationSection()->Read(reader);
}

void TVorantCodeModule::SaveToFile(const QString &fileName)
{
    // Only the skeleton of a module is written: saving over a unit would destroy it.
    if (QFileInfo::exists(fileName))
        throw EInOutError(SUnitFileExists().arg(fileName));
    // The whole text is built in memory before the file writer is opened, so an error while
    // writing the model happens before the file is touched.
    TMemoryStream stream;
    SaveToStream(stream);
    TSafeFileWriter file(fileName);
    file.Write(stream.Bytes());
    file.Commit();
}

void TVorantCodeModule::SaveToStream(TStream &stream)
{
    Organize();
    TVorantCodeWriter writer(&stream, false);
    Write(writer);
}

void TVorantCodeModule::WriteContent(TVorantCodeWriter &writer)
{
    writer.WriteLn(QStringLiteral("%1 %2;").arg(ModuleTypeName(), PascalUnitName()));
    writer.WriteLn();
    // These calls create the sections that are missing, so saving adds them to the model and all
    // four are written even when empty, in the order in which ReadUnitSections expects them.
    InterfaceSection()->Write(writer);
    ImplementationSection()->Write(writer);
    InitializationSection()->Write(writer);
    FinalizationSection()->Write(writer);
    writer.WriteLn(QStringLiteral("end."));
}

// ---------------------------------------------------------------------------------------
// Registration

void VorantCodeRegisterModuleClasses()
{
    RegisterClass<TVorantCodeParagraph>();
    RegisterClass<TVorantCodeUsesClause>();
    RegisterClass<TVorantCodeTypes>();
    RegisterClass<TVorantCodeConsts>();
    RegisterClass<TVorantCodeResStrings>();
    RegisterClass<TVorantCodeVars>();
    RegisterClass<TVorantCodeSection>();
    RegisterClass<TVorantCodeInterfaceSection>();
    RegisterClass<TVorantCodeImplementationSection>();
    RegisterClass<TVorantCodeInitializationSection>();
    RegisterClass<TVorantCodeFinalizationSection>();
    RegisterClass<TVorantCodeProgramSection>();
    RegisterClass<TVorantCodeModule>();

    // A section uses its word to check its start, to write its heading and to notice where the
    // section before it ends, so a changed word affects reading and writing alike.
    SetIdentifier<TVorantCodeUsesClause>("uses");
    SetIdentifier<TVorantCodeTypes>("type");
    SetIdentifier<TVorantCodeConsts>("const");
    SetIdentifier<TVorantCodeResStrings>("resourcestring");
    SetIdentifier<TVorantCodeVars>("var");
    SetIdentifier<TVorantCodeInterfaceSection>("interface");
    SetIdentifier<TVorantCodeImplementationSection>("implementation");
    SetIdentifier<TVorantCodeInitializationSection>("initialization");
    SetIdentifier<TVorantCodeFinalizationSection>("finalization");
}
