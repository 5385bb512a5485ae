/*
 * Provides class records that create objects at run time, a registry and factory that find them by
 * text id, the translation hook, and helpers for XML and line breaks. The factory asks its
 * registry for an id's class record, and that record's creator makes the object, which is handed
 * over as a unique_ptr. Translation goes through one shared tool pointer: QFTypesInitialize sets
 * it to a tool that returns texts unchanged, another tool may replace it, and QFTypesFinalize
 * clears it. Text comparison and hashing fold ASCII letters alone and must keep doing so in the
 * same way.
 */
#include "QFTypes.h"

#include "QFUtils.h"

#include "Format.h"

#include <algorithm>
#include <iterator>

namespace {

QString SClassNotFound() { return QStringLiteral("Class %s not found."); }
QString SUnknownClass() { return QStringLiteral("%s: Unknown class \"%s\"."); }
QString SDuplicateId() { return QStringLiteral("Duplicates not allowed"); }
QString SEmptyId() { return QStringLiteral("The id must not be empty"); }
QString SNoRegistry() { return QStringLiteral("A factory needs a registry"); }
QString SNotCreatable() { return QStringLiteral("Class %1 cannot be created by name"); }

const QString XMLDeclarationStart = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"");

// Only a to z change, by the fixed distance of 32: "q" (0x71) becomes "Q" (0x51). Accented letters
// stay as they are, so the result does not depend on the locale.
char16_t AsciiUpper(char16_t ch)
{
    return (ch >= u'a' && ch <= u'z') ? char16_t(ch - (u'a' - u'A')) : ch;
}

// The null tool of the running framework, owned here between unit start and end.
std::unique_ptr<TQFNullLocalizationTool> &NullTool()
{
    static std::unique_ptr<TQFNullLocalizationTool> tool;
    return tool;
}

// Returns a reference so that the registry can assign through it. The slot does not own the tool:
// whoever registers one must keep it alive until it is replaced or unregistered.
IQFLocalizationTool *&CurrentToolSlot()
{
    static IQFLocalizationTool *tool = nullptr;
    return tool;
}

// Removes everything up to and including the first ">" when the marker occurs.
bool StripThroughFirstGreater(QString &text, const QString &marker)
{
    if (!text.contains(marker))
        return false;
    const qsizetype end = text.indexOf(QLatin1Char('>'));
    // A marker without any ">" leaves the text whole and reports false, as if nothing had been
    // found.
    if (end < 0)
        return false;
    text.remove(0, end + 1);
    return true;
}

} // namespace

// Builds the exception and returns it; throwing it is left to the caller.
EQFError EQFError::CreateWithAdditionalInfo(const QString &message, const QString &additionalInfo)
{
    EQFError error(message);
    error.SetAdditionalInfo(additionalInfo);
    return error;
}

// ---------------------------------------------------------------------------------------

TQFClassInfo::TQFClassInfo(const char *name, const TQFClassInfo *base, TCreator creator)
    : m_name(QString::fromLatin1(name)), m_base(base), m_creator(creator)
{
}

// Walks up the base chain, starting with the class itself, so a class inherits from itself.
// Records are compared by address, which requires a single record per class. A null argument gives
// false.
bool TQFClassInfo::InheritsFrom(const TQFClassInfo *other) const
{
    for (const TQFClassInfo *info = this; info; info = info->m_base) {
        if (info == other)
            return true;
    }
    return false;
}

std::unique_ptr<TQFObject> TQFClassInfo::NewInstance() const
{
    // The message is built only when the creator is missing. The check has to stop the method,
    // since the creator is called right after it.
    if (!m_creator)
        Assert(false, QString(SNotCreatable()).arg(m_name));
    return std::unique_ptr<TQFObject>(m_creator());
}

std::unique_ptr<TQFObject> TQFClassInfo::CreateInstance() const
{
    std::unique_ptr<TQFObject> object = NewInstance();
    // Runs once the constructor has finished; NewInstance alone leaves this step out. If it
    // throws, the unique_ptr frees the object.
    object->AfterConstruction();
    return object;
}

TQFObject::~TQFObject() = default;

TQFClass TQFObject::StaticClass()
{
    // Created at the first call and kept, so its address can serve as the identity of the class.
    // The null base ends the chain that InheritsFrom walks.
    static const TQFClassInfo info("TObject", nullptr, QFCreatorOf<TQFObject>());
    return &info;
}

// ---------------------------------------------------------------------------------------

bool TCaseInsEqualityComparer::Equals(const QString &left, const QString &right)
{
    return &left == &right || Equals(QStringView(left), QStringView(right));
}

bool TCaseInsEqualityComparer::Equals(QStringView left, QStringView right)
{
    // Folding turns one code unit into exactly one other, so texts of different length can never
    // be equal.
    if (left.size() != right.size())
        return false;
    for (qsizetype i = 0; i < left.size(); ++i) {
        if (AsciiUpper(left.at(i).unicode()) != AsciiUpper(right.at(i).unicode()))
            return false;
    }
    return true;
}

// Must fold exactly as Equals does: "Abc" and "aBC" are equal and both hash as "ABC". If the two
// differed, equal keys could land in different buckets.
size_t TCaseInsEqualityComparer::GetHashCode(const QString &value)
{
    // FNV-1a over the ASCII upper-cased code units.
    quint64 hash = 14695981039346656037ULL;
    for (const QChar ch : value) {
        hash ^= AsciiUpper(ch.unicode());
        hash *= 1099511628211ULL;
    }
    return size_t(hash);
}

// ---------------------------------------------------------------------------------------

TQFRegistry::TQFRegistry() = default;
TQFRegistry::~TQFRegistry() = default;

void TQFRegistry::RegisterClass(const QString &id, TQFClass aClass)
{
    // The hook runs before anything is stored, so an exception from it leaves the registry
    // unchanged. It also runs for an id that turns out to be a duplicate.
    BeforeRegisterClass(id, aClass);
    if (m_classes.find(id) != m_classes.end())
        throw EListError(SDuplicateId());
    m_classes.emplace(id, aClass);
    // Keeps the order of registration for GetClassIds and FindClassId. It must hold the same ids
    // as m_classes, because FindClassId looks each one up with at(), which throws for a missing
    // key.
    m_order.append(id);
    AfterRegisterClass(id, aClass);
}

void TQFRegistry::UnregisterClass(const QString &id)
{
    Assert(!id.isEmpty(), SEmptyId());
    // Removing an id that is not registered does nothing.
    if (m_classes.erase(id) == 0)
        return;
    // Compares without regard to ASCII case, so the entry goes even if the id was registered in
    // another spelling.
    m_order.removeIf([&](const QString &entry) { return TCaseInsEqualityComparer::Equals(entry, id); });
}

bool TQFRegistry::HasClass(const QString &id) const
{
    return m_classes.find(id) != m_classes.end();
}

TQFClass TQFRegistry::GetClass(const QString &id) const
{
    const auto found = m_classes.find(id);
    if (found == m_classes.end())
        throw EQFError(Format(SClassNotFound(), {id}));
    return found->second;
}

TQFClass TQFRegistry::FindClass(const QString &id) const
{
    const auto found = m_classes.find(id);
    return found == m_classes.end() ? nullptr : found->second;
}

QString TQFRegistry::FindClassId(TQFClass aClass) const
{
    // The earliest id wins: a class registered as "a" and then as "b" is reported as "a". A class
    // that is not registered gives a null string.
    for (const QString &id : m_order) {
        if (m_classes.at(id) == aClass)
            return id;
    }
    return QString();
}

QStringList TQFRegistry::GetClassIds() const
{
    return m_order;
}

void TQFRegistry::BeforeRegisterClass(const QString &, TQFClass) {}
void TQFRegistry::AfterRegisterClass(const QString &, TQFClass) {}

// ---------------------------------------------------------------------------------------

TQFFactory::TQFFactory(TQFRegistry *registry) : m_registry(registry)
{
    // Checked once here, because the other methods use the registry without a test.
    Assert(registry != nullptr, SNoRegistry());
}

TQFFactory::~TQFFactory() = default;

std::unique_ptr<TQFObject> TQFFactory::CreateObject(const QString &id)
{
    const TQFClass aClass = m_registry->GetClass(id);
    // An unknown id has already thrown in GetClass; this catches an id registered with a null
    // class, which RegisterClass accepts.
    if (!aClass)
        throw EQFError(Format(TranslateText(SUnknownClass()), {ClassName(), id}));
    BeforeCreateObject(id);
    std::unique_ptr<TQFObject> object = DoCreateObject(aClass);
    // The hook only borrows the pointer. If it throws, the new object is freed and the caller gets
    // none.
    AfterCreateObject(id, aClass, object.get());
    return object;
}

bool TQFFactory::HasClass(const QString &id) const
{
    return m_registry->HasClass(id);
}

std::unique_ptr<TQFObject> TQFFactory::DoCreateObject(TQFClass aClass)
{
    return aClass->CreateInstance();
}

void TQFFactory::BeforeCreateObject(const QString &) {}
void TQFFactory::AfterCreateObject(const QString &, TQFClass, TQFObject *) {}

// ---------------------------------------------------------------------------------------

QString TQFNullLocalizationTool::TranslateString(const QString &text, const QString &)
{
    return text;
}

void TQFNullLocalizationTool::TranslateComponent(TComponent *) {}
void TQFNullLocalizationTool::ForceLanguage(const QString &) {}

QString TQFNullLocalizationTool::GetCurrentLanguageId()
{
    return QString();
}

void TQFLocalizationToolRegistry::RegisterTool(IQFLocalizationTool *tool)
{
    // Replaces the current tool without deleting it.
    CurrentToolSlot() = tool;
}

void TQFLocalizationToolRegistry::UnregisterTool()
{
    RegisterTool(nullptr);
}

IQFLocalizationTool *TQFLocalizationToolRegistry::CurrentTool()
{
    return CurrentToolSlot();
}

IQFLocalizationTool *CurrentLocalizationTool()
{
    return CurrentToolSlot();
}

QString TranslateText(const QString &text, const QString &idString)
{
    if (text.isEmpty())
        return text;
    const QString prefix = QStringLiteral("_(");
    const QString suffix = QStringLiteral(")");
    // Both ends must match: "_(Save)" is unwrapped to "Save", while "_(Save" goes to the tool as
    // it is.
    const bool wrapped = text.startsWith(prefix) && text.endsWith(suffix);
    const QString inner = wrapped ? RemovePrefixAndSuffix(text, prefix, suffix) : text;
    IQFLocalizationTool *tool = CurrentToolSlot();
    // Without a tool the marker is still removed, so users do not see it.
    return tool ? tool->TranslateString(inner, idString) : inner;
}

void QFTypesInitialize()
{
    // Makes a repeated call possible: the slot is cleared before the tool it points to is
    // replaced.
    QFTypesFinalize();
    NullTool() = std::make_unique<TQFNullLocalizationTool>();
    TQFLocalizationToolRegistry::RegisterTool(NullTool().get());
}

void QFTypesFinalize()
{
    // Must come before the reset, or the slot would briefly point to a deleted tool. It clears the
    // slot whichever tool is registered.
    TQFLocalizationToolRegistry::UnregisterTool();
    NullTool().reset();
}

// ---------------------------------------------------------------------------------------

QString EscapeLineBreaks(const QString &text)
{
    const QString escaped = QStringLiteral("\\n");
    QString result = text;
    // The pair has to go first; otherwise a single Windows line break would turn into two escapes.
    result.replace(QStringLiteral("\r\n"), escaped);
    result.replace(QLatin1Char('\n'), escaped);
    result.replace(QLatin1Char('\r'), escaped);
    return result;
}

QString XMLEscape(const QString &text)
{
    struct TEntity
    {
        char16_t Character;
        const char *Name;
    };
    static constexpr TEntity entities[] = {
        {u'"', "quot"}, {u'&', "amp"}, {u'\'', "apos"}, {u'<', "lt"}, {u'>', "gt"},
    };
    QString result;
    result.reserve(text.size());
    for (const QChar ch : text) {
        // Each source character is looked at once and the output is never read again, so "<"
        // becomes "&lt;" and its ampersand is not escaped a second time.
        const auto entity = std::find_if(std::begin(entities), std::end(entities),
                                         [&](const TEntity &e) { return e.Character == ch.unicode(); });
        if (entity == std::end(entities))
            result += ch;
        else
            result += QLatin1Char('&') + QLatin1String(entity->Name) + QLatin1Char(';');
    }
    return result;
}

int FindXMLHeader(const QString &text)
{
    // Positions count from 1, and 0 means not found: a header at the very start gives 1, and a
    // missing one gives -1 + 1 = 0.
    return int(text.indexOf(XMLDeclarationStart)) + 1;
}

bool StripXMLHeader(QString &text)
{
    return StripThroughFirstGreater(text, XMLDeclarationStart);
}

bool StripXMLDoctype(QString &text)
{
    return StripThroughFirstGreater(text, QStringLiteral("<!DOCTYPE"));
}

bool StripXMLNamespaces(QString &text)
{
    // Matches default declarations in double quotes only; prefixed ones such as xmlns:x="u" stay.
    // The space before the attribute stays too, so <a xmlns="u"> becomes <a >.
    const QString attribute = QStringLiteral("xmlns=\"");
    bool removed = false;
    for (;;) {
        const qsizetype start = text.indexOf(attribute);
        if (start < 0)
            break;
        const qsizetype closing = text.indexOf(QLatin1Char('"'), start + attribute.size());
        // Without a closing quote there is nothing to cut, and going on would find the same place
        // forever.
        if (closing < 0)
            break;
        text.remove(start, closing - start + 1);
        removed = true;
    }
    return removed;
}
