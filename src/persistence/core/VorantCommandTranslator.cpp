/*
 * Parses a VQL text into a command tree that lives only while it is being translated, and runs a
 * fixed series of steps over it. SetCommandText drives those steps, and the code in them reaches
 * the tree through Command(). Writing goes back and forth: the statement writer passes keywords,
 * nodes and subquery links to its translator, and falls back on the plain writer when a
 * replacement is declined. Dotted paths are resolved separately, by walking the class metadata one
 * part at a time.
 */
#include "VorantCommandTranslator.h"

#include "VorantMetadata.h"
#include "VorantPersistence.h"
#include "VorantStreams.h"

namespace {

QString SCommandNotAssigned() { return QStringLiteral("Comando dell'oggetto non assegnato"); }
QString STranslatorNotAssigned() { return QStringLiteral("Traduttore non assegnato"); }
QString SAttributeNotFound() { return QStringLiteral("Attributo '%1' non trovato per la classe %2 "); }

// The command lives for one translation, whatever happens.
class TTranslationCommand
{
public:
    // Takes ownership of the command and frees whatever the slot still held. The slot is kept by
    // reference, so its owner must outlive this guard.
    TTranslationCommand(std::unique_ptr<TVorantVQLCommand> &slot, TVorantVQLCommand *command) : m_slot(slot)
    {
        m_slot.reset(command);
    }
    ~TTranslationCommand() { m_slot.reset(); }
    TTranslationCommand(const TTranslationCommand &) = delete;
    TTranslationCommand &operator=(const TTranslationCommand &) = delete;

private:
    std::unique_ptr<TVorantVQLCommand> &m_slot;
};

} // namespace

// ---------------------------------------------------------------------------------------
// TVorantQueryCommand

TVorantClassMetadata *TVorantQueryCommand::ObjectClassMetadata() const
{
    return VorantGetClassMetadata(ObjectClassName());
}

QString TVorantQueryCommand::ResultClassName() const
{
    TVorantVQLSpecifier *specifier = Specifier();
    if (specifier && specifier->IsPath()) {
        const TVorantAttributeMetadata *attribute = PathAttributeMetadata(specifier->Operand()->Text());
        if (attribute && attribute->Category() == acElement)
            return attribute->ObjectClassName();
    }
    return ObjectClassName();
}

TVorantAttributeMetadata *TVorantQueryCommand::PathAttributeMetadata(const QString &path) const
{
    const TVorantClassMetadata *classMetadata = ObjectClassMetadata();
    return VorantPathAttributeMetadata(classMetadata, classMetadata->Name(), path);
}

TVorantAttributeMetadata *VorantPathAttributeMetadata(const TVorantClassMetadata *classMetadata,
                                                      const QString &className, const QString &path)
{
    const TVorantClassMetadata *current = classMetadata;
    QString currentName = className;
    TVorantAttributeMetadata *attribute = nullptr;
    // Splitting an empty path still gives one empty part, so the loop runs at least once and the
    // result is never null: a missing name throws. In "owner.city", with owner a single-object
    // attribute, city is looked up in the class of owner.
    for (const QString &part : path.split(QLatin1Char('.'))) {
        const QString name = part.trimmed();
        attribute = current ? current->MemberMap()->Find(name) : nullptr;
        if (!attribute)
            throw EVorantError(SAttributeNotFound().arg(name, currentName));
        if (attribute->Category() == acElement) {
            // The name is kept apart from the metadata, which may be null for a class missing from
            // the model; the next part then fails with an error that still names that class.
            currentName = attribute->ObjectClassName();
            current = attribute->ObjectClassMetadata();
        }
    }
    return attribute;
}

// ---------------------------------------------------------------------------------------
// TVorantVQLCommandTranslator

TVorantVQLCommandTranslator::TVorantVQLCommandTranslator(QObject *parent) : TPersistent(parent) {}

TVorantVQLCommandTranslator::~TVorantVQLCommandTranslator() = default;

void TVorantVQLCommandTranslator::SetCommandText(const QString &value)
{
    if (value == m_commandText)
        return;
    // The guard frees the tree on return and on an exception alike, so a step must copy out
    // whatever it wants to keep from Command().
    const TTranslationCommand command(m_command, NewCommand());
    m_command->SetText(value);
    // Clearing waits until the text has been parsed: if SetText throws, the results of the
    // previous translation have not been touched.
    ClearTranslation();
    TranslationStarts();
    WriteTranslation();
    TranslationEnds();
    m_commandText = value;
}

TVorantVQLCommand *TVorantVQLCommandTranslator::Command() const
{
    if (!m_command)
        throw EVorantError(SCommandNotAssigned());
    return m_command.get();
}

QString TVorantVQLCommandTranslator::GetResultClassName() const
{
    return QString();
}

// The caller puts the result into a unique_ptr, so an override must return a new heap object and
// keep no claim on it.
TVorantVQLCommand *TVorantVQLCommandTranslator::NewCommand()
{
    return new TVorantVQLCommand();
}

// ---------------------------------------------------------------------------------------
// TVorantVQLTranslator

bool TVorantVQLTranslator::ReplaceKeyword(const QString &, TVorantVQLWriter &)
{
    return false;
}

bool TVorantVQLTranslator::ReplaceObject(TVorantVQLObject *, TVorantVQLWriter &)
{
    return false;
}

void TVorantVQLTranslator::WriteSubqueryLink(TVorantVQLSubquery &subquery, TVorantVQLWriter &writer)
{
    // The qualified call skips the statement writer's override, which would call this method again
    // without end.
    writer.TVorantVQLWriter::WriteSubqueryLink(subquery);
}

void TVorantVQLTranslator::WriteDefault(TVorantVQLObject *object, TVorantVQLWriter *writer)
{
    if (object && writer)
        object->WriteContent(*writer);
}

void TVorantVQLTranslator::WriteTranslation()
{
    // The stream is a local, so the writer is told not to free it. The statement is assigned only
    // after the whole command is written, and a failed write leaves the old one in place.
    TVorantStringStream stream;
    TVorantVQLStatementWriter writer(this, &stream, false);
    Command()->Write(&writer);
    m_statementText = stream.DataString();
}

// ---------------------------------------------------------------------------------------
// TVorantVQLStatementWriter

namespace {

TVorantVQLTranslator *CheckTranslator(TVorantVQLTranslator *translator)
{
    if (!translator)
        throw EVorantVQLError(STranslatorNotAssigned());
    return translator;
}

} // namespace

// The comma expression checks the translator before the base constructor receives the stream, so a
// null translator throws before any base part exists.
TVorantVQLStatementWriter::TVorantVQLStatementWriter(TVorantVQLTranslator *translator, TStream *stream,
                                                     bool freeStream)
    : TVorantVQLWriter((CheckTranslator(translator), stream), freeStream), m_translator(translator)
{
}

void TVorantVQLStatementWriter::WriteSubqueryLink(TVorantVQLSubquery &subquery)
{
    m_translator->WriteSubqueryLink(subquery, *this);
}

void TVorantVQLStatementWriter::WriteKeywordText(const QString &keyword)
{
    if (!m_translator->ReplaceKeyword(keyword, *this))
        TVorantVQLWriter::WriteKeywordText(keyword);
}

void TVorantVQLStatementWriter::WriteObjectContent(TVorantVQLObject *object)
{
    if (!m_translator->ReplaceObject(object, *this))
        TVorantVQLWriter::WriteObjectContent(object);
}

// The hint brings its own leading space, so it can follow a table name directly.
QString VorantTableHint(TVorantSQLEngine sqlEngine)
{
    return sqlEngine == seMSSQL ? QStringLiteral(" WITH(NOLOCK)") : QString();
}
