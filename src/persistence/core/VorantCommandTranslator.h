#pragma once

// Query translation: a translator parses a query's VQL text into a command tree and
// produces from it what its store needs, in a fixed order of steps. The VQL translator
// writes the command out again through a statement writer that offers every keyword and
// every node to the translator first, so that a descendant may replace any of them; the
// query command knows the class metadata of its class and of its paths.

#include "VorantCommand.h"
#include "VorantTypes.h"

#include "Classes.h"

#include <QString>

#include <memory>

class TStream;
class TVorantAttributeMetadata;
class TVorantClassMetadata;
class TVorantVQLTranslator;

// The command a query's translator parses into.
class TVorantQueryCommand : public TVorantVQLCommand
{
public:
    using TVorantVQLCommand::TVorantVQLCommand;

    // The model's metadata of the class after FROM; EVorantError "Classe %s non registrata".
    TVorantClassMetadata *ObjectClassMetadata() const;
    // The object class of a single-object attribute the specifier's path names; else the
    // class after FROM.
    QString ResultClassName() const override;
    // The metadata at the end of a dotted path, stepping into the object class of each
    // single-object attribute; EVorantError "Attributo '%s' non trovato per la classe %s "
    // for a name the current class lacks.
    TVorantAttributeMetadata *PathAttributeMetadata(const QString &path) const;
};

// Parses a command text and runs the translation steps over it.
class TVorantVQLCommandTranslator : public TPersistent
{
    Q_OBJECT

public:
    explicit TVorantVQLCommandTranslator(QObject *parent = nullptr);
    ~TVorantVQLCommandTranslator() override;

    QString CommandText() const { return m_commandText; }
    // A different text is parsed and translated; after a failure the old text stays, so
    // that the same text is translated again on the next try.
    void SetCommandText(const QString &value);
    TVorantLoadMode RequestedLoadMode() const { return m_requestedLoadMode; }
    void SetRequestedLoadMode(TVorantLoadMode value) { m_requestedLoadMode = value; }
    TVorantLoadMode ActualLoadMode() const { return m_actualLoadMode; }
    QString ResultClassName() const { return GetResultClassName(); }

protected:
    // The command being translated; EVorantError "Comando dell'oggetto non assegnato"
    // outside a translation.
    TVorantVQLCommand *Command() const;
    bool HasCommand() const { return m_command != nullptr; }
    void SetActualLoadMode(TVorantLoadMode value) { m_actualLoadMode = value; }

    virtual void TranslationEnds() {}
    virtual void TranslationStarts() {}
    virtual void ClearTranslation() {}
    // Empty here.
    virtual QString GetResultClassName() const;
    // The command to parse into; a plain command here.
    virtual TVorantVQLCommand *NewCommand();
    virtual void WriteTranslation() {}

private:
    QString m_commandText;
    std::unique_ptr<TVorantVQLCommand> m_command;
    TVorantLoadMode m_requestedLoadMode = lmKeysFirst;
    TVorantLoadMode m_actualLoadMode = lmKeysFirst;
};

// Writes the command through a statement writer: the statement is the command's VQL
// text, except where ReplaceKeyword or ReplaceObject write something else.
class TVorantVQLTranslator : public TVorantVQLCommandTranslator
{
    Q_OBJECT

public:
    using TVorantVQLCommandTranslator::TVorantVQLCommandTranslator;

    QString StatementText() const { return m_statementText; }

    // Whether the translator wrote the keyword or the node itself; False here.
    virtual bool ReplaceKeyword(const QString &keyword, TVorantVQLWriter &writer);
    virtual bool ReplaceObject(TVorantVQLObject *object, TVorantVQLWriter &writer);
    // The link of a subquery to its outer row; the plain writer's refusal here.
    virtual void WriteSubqueryLink(TVorantVQLSubquery &subquery, TVorantVQLWriter &writer);
    // Lets the node write itself without asking about it again; its children are still
    // offered (for use inside a replacement).
    static void WriteDefault(TVorantVQLObject *object, TVorantVQLWriter *writer);

protected:
    void WriteTranslation() override;

private:
    QString m_statementText;
};

// The writer of a translator's statement.
class TVorantVQLStatementWriter : public TVorantVQLWriter
{
public:
    // EVorantVQLError "Traduttore non assegnato" without a translator.
    TVorantVQLStatementWriter(TVorantVQLTranslator *translator, TStream *stream, bool freeStream);

    TVorantVQLTranslator *Translator() const { return m_translator; }
    void WriteSubqueryLink(TVorantVQLSubquery &subquery) override;

protected:
    void WriteKeywordText(const QString &keyword) override;
    void WriteObjectContent(TVorantVQLObject *object) override;

private:
    TVorantVQLTranslator *m_translator;
};

// The metadata at the end of a dotted path from the class (named className, which may be
// missing from the model), stepping into the object class of each single-object
// attribute; EVorantError "Attributo '%s' non trovato per la classe %s " for a name the
// current class lacks.
TVorantAttributeMetadata *VorantPathAttributeMetadata(const TVorantClassMetadata *classMetadata,
                                                      const QString &className, const QString &path);

// The table hint for reading without locks: " WITH(NOLOCK)" for seMSSQL, else empty.
QString VorantTableHint(TVorantSQLEngine sqlEngine);
