/*
 * Translates between attribute types and Delphi type names, and reads what follows a type word in
 * a metadata block into the attribute's metadata. FindTypeProcessor picks a processor from the
 * process-wide registry, which RegisterTypeProcessors must have filled first. Read notes the
 * reader and metadata, then ReadSpecification splits the argument list and passes each piece to
 * the class's AcceptArgument. Parts and containers go on to their storage words and leave the
 * statement's end unread. Pointers to processors are good until FreeTypeProcessors.
 */
#include "VorantCodeTypeProcessors.h"

#include "SysUtils.h"

#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace {

QString STooManyArguments() { return QStringLiteral("Too many arguments"); }
QString SExpectedSize() { return QStringLiteral("Expected size as integer"); }
QString SExpectedClassName() { return QStringLiteral("Expected class name"); }
QString SExpectedParenthesis() { return QStringLiteral("Expected '('"); }

// Indexed by the numeric value of the attribute type, so the order must follow the enumeration
// exactly.
constexpr std::array<const char *, 17> PropTypeNames{{
    "",          // atUnknown
    "Integer",   // atInteger
    "Double",    // atFloat
    "Currency",  // atCurrency
    "Boolean",   // atBoolean
    "string",    // atString
    "TDateTime", // atDateTime
    "string",    // atBlob
    "string",    // atMemo
    "string",    // atGraphic
    "",          // atPart
    "",          // atReference
    "",          // atParts
    "",          // atReferences
    "TDate",     // atDate
    "TTime",     // atTime
    "",          // atEnum
}};
// Checks the count only and relies on atEnum being the last value; two swapped entries would still
// compile.
static_assert(PropTypeNames.size() == std::size_t(atEnum) + 1, "one entry per attribute type");

struct TTypeNameEntry
{
    const char *TypeName;
    TVorantAttributeType AttributeType;
};

// The way back needs its own table because several attribute types share "string": atMemo gives
// "string", but "string" gives atString.
constexpr TTypeNameEntry TypeNameTable[] = {
    {"Integer", atInteger}, {"Double", atFloat},        {"Currency", atCurrency}, {"Boolean", atBoolean},
    {"string", atString},   {"TDateTime", atDateTime}, {"TDate", atDate},        {"TTime", atTime},
};

// Gives each processor class a creation function of one common signature, so that the constexpr
// table can hold plain function pointers.
template <typename T>
std::unique_ptr<TTypeProcessor> MakeProcessor()
{
    return std::make_unique<T>();
}

struct TTypeWordEntry
{
    const char *TypeWord;
    std::unique_ptr<TTypeProcessor> (*Make)();
};

// Words that share a class still get an instance each, since RegisterTypeProcessors calls Make
// once per entry.
constexpr TTypeWordEntry TypeWordTable[] = {
    {"Boolean", MakeProcessor<TSimpleTypeProcessor>},
    {"Integer", MakeProcessor<TSimpleTypeProcessor>},
    {"Blob", MakeProcessor<TSimpleTypeProcessor>},
    {"Graphic", MakeProcessor<TSimpleTypeProcessor>},
    {"Float", MakeProcessor<TFloatTypeProcessor>},
    {"Currency", MakeProcessor<TCurrencyTypeProcessor>},
    {"String", MakeProcessor<TStringTypeProcessor>},
    {"Memo", MakeProcessor<TStringTypeProcessor>},
    {"DateTime", MakeProcessor<TDateTimeTypeProcessor>},
    {"Date", MakeProcessor<TDateTimeTypeProcessor>},
    {"Time", MakeProcessor<TDateTimeTypeProcessor>},
    {"Part", MakeProcessor<TPartTypeProcessor>},
    {"Reference", MakeProcessor<TObjectTypeProcessor>},
    {"Parts", MakeProcessor<TContainerTypeProcessor>},
    {"References", MakeProcessor<TContainerTypeProcessor>},
    {"Enum", MakeProcessor<TEnumTypeProcessor>},
};

using TTypeProcessorRegistry = std::vector<std::pair<QString, std::unique_ptr<TTypeProcessor>>>;

TTypeProcessorRegistry &TypeProcessorRegistry()
{
    static TTypeProcessorRegistry registry;
    return registry;
}

// The storage words behind a part or container type, up to the statement's ";" (or the
// block's "}"), which stays unread. Option words of the statement are applied as the
// statement would; every other word is passed over.
template <typename StorageWord>
void ReadStorageWords(TVorantCodeReader &reader, TVorantAttributeMetadata *metadata, StorageWord storageWord)
{
    while (!reader.Finished()) {
        reader.SkipSpace();
        // The end is looked at before a token is taken, so ";" or "}" is still there for the
        // caller.
        const QChar next = reader.NextChar();
        if (next == QLatin1Char(';') || next == QLatin1Char('}'))
            return;
        const QString token = reader.ReadToken();
        if (token.isEmpty())
            return;
        const QString word = token.toLower();
        // The type's own handler is asked first and may read a value behind its word; only words
        // it declines are tried as options.
        if (!storageWord(word))
            VorantCodeApplyOptionWord(reader, metadata, word);
    }
}

} // namespace

QString PropTypeNameOf(TVorantAttributeType attributeType)
{
    // A negative value becomes a huge unsigned one, so the single comparison below covers both
    // ends of the table.
    const auto index = std::size_t(attributeType);
    return index < PropTypeNames.size() ? QString::fromLatin1(PropTypeNames[index]) : QString();
}

TVorantAttributeType AttributeTypeOfTypeName(const QString &typeName)
{
    for (const TTypeNameEntry &entry : TypeNameTable) {
        if (SameText(typeName, QLatin1String(entry.TypeName)))
            return entry.AttributeType;
    }
    return atUnknown;
}

bool VorantCodeApplyOptionWord(TVorantCodeReader &reader, TVorantAttributeMetadata *metadata, const QString &word)
{
    // These comparisons respect case, so a word passed as "Required" would not be recognised.
    if (word == QLatin1String("usenull"))
        metadata->SetUseNull(true);
    else if (word == QLatin1String("index")) {
        metadata->SetIndexName(reader.ReadStringValue().trimmed());
        // Set whatever name was read, so an attribute counts as indexed even if the trimmed name
        // is empty.
        metadata->SetIsIndexed(true);
    } else if (word == QLatin1String("required"))
        metadata->SetIsRequired(true);
    else if (word == QLatin1String("localized"))
        metadata->SetIsLocalized(true);
    else if (word == QLatin1String("unique"))
        metadata->SetIsUnique(true);
    else if (word == QLatin1String("mask"))
        metadata->SetEditMask(reader.ReadStringValue());
    else if (word == QLatin1String("valid"))
        metadata->SetValidCharsString(reader.ReadStringValue());
    else if (word == QLatin1String("width"))
        metadata->SetDisplayWidth(reader.ReadInteger());
    else if (word == QLatin1String("label"))
        metadata->SetDisplayLabel(reader.ReadStringValue());
    else
        return false;
    return true;
}

// ---------------------------------------------------------------------------------------
// TTypeProcessor

TTypeProcessor::~TTypeProcessor() = default;

void TTypeProcessor::Read(TVorantCodeReader &reader, TVorantAttributeMetadata *metadata)
{
    // Both pointers must be set before ReadSpecification, because Reader(), Metadata() and
    // RaiseError go through them.
    m_reader = &reader;
    m_metadata = metadata;
    ReadSpecification();
}

void TTypeProcessor::RaiseError(const QString &text)
{
    // ErrorMessage has to throw: this method is declared [[noreturn]], and coming back from it
    // would be undefined behaviour.
    m_reader->ErrorMessage(text);
}

void TTypeProcessor::ReadSpecification()
{
    TVorantCodeReader &reader = Reader();
    if (reader.NextChar() != QLatin1Char('(')) {
        // Index 0 asks the type whether it can do without arguments. Simple types accept that;
        // TComplexTypeProcessor aborts, and the abort becomes the error about the missing
        // parenthesis.
        try {
            AcceptArgument(0, QString());
        } catch (const Exception &) {
            // The token found in place of "(" is consumed first, so the error is raised with the
            // reader behind it.
            reader.ReadToken();
            RaiseError(SExpectedParenthesis());
        }
        return;
    }
    reader.ReadChar();
    // Counts arguments, not commas: "(40)" calls AcceptArgument(1, "40") and then ends at ")" with
    // the counter at 1.
    int counter = 0;
    while (!reader.Finished()) {
        const QString token = reader.ReadToken();
        if (token.isEmpty())
            return;
        if (token == QLatin1String(")")) {
            // Empty parentheses reach the type as argument 1 with the text ")", so each override
            // decides what "()" means.
            if (counter == 0)
                AcceptArgument(1, token);
            return;
        }
        if (token == QLatin1String(",")) {
            // Blanks are skipped so that "(a, )" is seen like "(a,)": the comma then announces an
            // empty argument 2, which types with a single argument refuse.
            reader.SkipBlanks();
            if (reader.NextChar() == QLatin1Char(')'))
                AcceptArgument(counter + 1, QString());
            continue;
        }
        AcceptArgument(++counter, token);
    }
}

void TTypeProcessor::AcceptArgument(int index, const QString &)
{
    // "Integer" arrives with index 0 and passes, while "Integer()" already arrives with index 1
    // and raises.
    if (index > 0)
        RaiseError(STooManyArguments());
}

void TStringTypeProcessor::AcceptArgument(int index, const QString &argument)
{
    // Index 0 leaves the size untouched and index 2 raises, both through the base method.
    if (index != 1) {
        TSimpleTypeProcessor::AcceptArgument(index, argument);
        return;
    }
    bool isNumber = false;
    // Fails for words, for the ")" of empty parentheses and for numbers beyond the range of int.
    const int size = argument.toInt(&isNumber, 10);
    if (!isNumber)
        RaiseError(SExpectedSize());
    Metadata()->SetSize(size);
}

void TDateTimeTypeProcessor::AcceptArgument(int index, const QString &argument)
{
    if (index != 1) {
        TSimpleTypeProcessor::AcceptArgument(index, argument);
        return;
    }
    // Empty parentheses give no mask: the closing parenthesis is not one.
    if (argument != QLatin1String(")"))
        Metadata()->SetEditMask(argument);
}

void TEnumTypeProcessor::AcceptArgument(int index, const QString &argument)
{
    if (index != 1)
        return;
    // "Enum()" arrives here as ")", which is no identifier, so empty parentheses raise although
    // leaving them out is accepted.
    if (!IsValidIdent(argument))
        RaiseError(STooManyArguments());
    Metadata()->SetEnumName(argument);
}

void TComplexTypeProcessor::AcceptArgument(int index, const QString &argument)
{
    // Caught in TTypeProcessor::ReadSpecification, which reports the missing "(" instead.
    if (index == 0)
        Abort();
    if (index > 1)
        RaiseError(STooManyArguments());
    // Also catches "Parts()", whose argument is ")".
    if (!IsValidIdent(argument))
        RaiseError(SExpectedClassName());
    Metadata()->SetObjectClassName(argument);
}

void TPartTypeProcessor::ReadSpecification()
{
    // The class name comes first in the text, so the argument list has to be consumed before the
    // storage words can be read.
    TObjectTypeProcessor::ReadSpecification();
    TVorantCodeReader &reader = Reader();
    TVorantAttributeMetadata *metadata = Metadata();
    ReadStorageWords(reader, metadata, [&reader, metadata](const QString &word) {
        if (word == QLatin1String("external") || word == QLatin1String("virtual")) {
            metadata->SetStorageKind(word == QLatin1String("external") ? skExternal : skVirtual);
            // A part takes no name behind "external" or "virtual", unlike a container, so a name
            // set earlier is cleared.
            metadata->SetExternalStorageName(QString());
        } else if (word == QLatin1String("stored")) {
            metadata->SetStorageName(reader.ReadStringValue());
        } else {
            // "default" of a part has no storage meaning and is passed over.
            return word == QLatin1String("default");
        }
        return true;
    });
}

void TContainerTypeProcessor::ReadSpecification()
{
    TComplexTypeProcessor::ReadSpecification();
    TVorantCodeReader &reader = Reader();
    TVorantAttributeMetadata *metadata = Metadata();
    // Returning false passes the word on to the common options: in "Parts(TItem) default required"
    // the handler takes "default" and "required" goes on to VorantCodeApplyOptionWord.
    ReadStorageWords(reader, metadata, [&reader, metadata](const QString &word) {
        if (word == QLatin1String("stored"))
            metadata->SetStorageName(reader.ReadStringValue());
        else if (word == QLatin1String("default"))
            metadata->SetIsDefault(true);
        else if (word == QLatin1String("external") || word == QLatin1String("virtual")) {
            metadata->SetStorageKind(word == QLatin1String("external") ? skExternal : skVirtual);
            metadata->SetExternalStorageName(reader.ReadStringValue());
        } else
            return false;
        return true;
    });
}

// ---------------------------------------------------------------------------------------
// Registry

TTypeProcessor *FindTypeProcessor(const QString &typeWord)
{
    for (const auto &[word, processor] : TypeProcessorRegistry()) {
        // The registry keeps ownership; callers must not delete the result.
        if (SameText(word, typeWord))
            return processor.get();
    }
    return nullptr;
}

void RegisterTypeProcessors()
{
    TTypeProcessorRegistry &registry = TypeProcessorRegistry();
    // A second call changes nothing, so pointers handed out earlier stay valid.
    if (!registry.empty())
        return;
    for (const TTypeWordEntry &entry : TypeWordTable)
        registry.emplace_back(QString::fromLatin1(entry.TypeWord), entry.Make());
}

void FreeTypeProcessors()
{
    TTypeProcessorRegistry &registry = TypeProcessorRegistry();
    for (auto &entry : registry)
        entry.second.reset();
    // An empty registry is also what lets RegisterTypeProcessors fill it again.
    registry.clear();
}
