/*
 * Turns a parsed VQL statement into SQL. TranslationStarts builds a translation context for the
 * command, which collects the statement's paths, registers the tables they touch and prepares
 * joins and criteria. ReplaceObject then writes the syntax nodes, asking their context for aliased
 * columns. A subquery gets a child context just before its text is written, and ContextOf finds
 * the right one by climbing a node's owners. Aliases come from a table's position in its context's
 * list, so tables are only appended and their order must hold once a clause has been built.
 */
#include "VorantRelationalTranslator.h"

#include "VorantBrokers.h"
#include "VorantMetadata.h"
#include "VorantPersistence.h"
#include "VorantUtils.h"

#include "SysUtils.h"

namespace {

QString SQueryNotAssigned() { return QStringLiteral("Query non assegnata"); }
QString SAttributeNotFound() { return QStringLiteral("Attributo '%1' non trovato per la classe %2 "); }
QString SClassNotSearchable() { return QStringLiteral("Classe %1 non ricercabile"); }
QString SAttributeNotSearchable() { return QStringLiteral("L'attributo %1('%2') nella classe %3 non è ricercabile"); }
QString SCannotSearchAttribute() { return QStringLiteral("Impossibile effettuare una ricerca sull'attributo %1.%2"); }
QString STablePathNotFound() { return QStringLiteral("Table path %1 non trovato"); }
QString SUsingMetadata() { return QStringLiteral("Impossibile ottenere i metadati per l'attributo USING ('%1')"); }
QString SUsingNotReference()
{
    return QStringLiteral("L'attributo ('%1') non è un reference: l'attributo USING deve essere un reference.");
}
QString SSubContextMissing() { return QStringLiteral("Oggetto SubContext non trovato per la subquery ('%1')"); }
QString SParentContextMissing()
{
    return QStringLiteral("Oggetto del contesto padre non trovato per la subquery ('%1')");
}

// Class and Id serve both as names in VQL paths and as column names, and they are also the
// suffixes of the two columns that store a reference: a field Cliente is kept as ClienteClass and
// ClienteId.
QString ClassField() { return QStringLiteral("Class"); }
QString IdField() { return QStringLiteral("Id"); }

bool IsClassOrId(const QString &name)
{
    return SameText(name, ClassField()) || SameText(name, IdField());
}

// The names of a dotted path, trimmed.
QStringList PathNames(const QString &pathText)
{
    QStringList names = pathText.split(QLatin1Char('.'));
    for (QString &name : names)
        name = name.trimmed();
    return names;
}

// The first stored class from the class upwards; nil when none.
TVorantClassMetadata *StoredClassFrom(TVorantClassMetadata *classMetadata)
{
    for (TVorantClassMetadata *current = classMetadata; current; current = current->Parent()) {
        if (current->IsStored())
            return current;
    }
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Table paths

void TVorantTablePath::AddJoinClause(const QString &joinClause)
{
    for (const QString &clause : std::as_const(m_joinClauses)) {
        // Two paths through the same tables produce the same clause, which is kept once. Letter
        // case is ignored here, while table path names are matched exactly.
        if (SameText(clause, joinClause))
            return;
    }
    m_joinClauses.append(joinClause);
}

// Returns the existing index for a known name, so callers may register a path as often as they
// like without shifting the aliases already given out.
int TVorantTablePathList::Add(const QString &tablePathName)
{
    const int index = IndexOfName(tablePathName);
    if (index >= 0)
        return index;
    m_paths.push_back(std::make_unique<TVorantTablePath>(tablePathName));
    return Count() - 1;
}

void TVorantTablePathList::AddJoinClause(const QString &tablePathName, const QString &joinClause, bool isOuterJoin)
{
    TVorantTablePath *path = GetPath(Add(tablePathName));
    path->AddJoinClause(joinClause);
    // The last call decides the kind of join for the whole table path, whatever earlier clauses
    // asked for.
    path->SetIsOuterJoin(isOuterJoin);
}

int TVorantTablePathList::IndexOfName(const QString &tablePathName) const
{
    for (int i = 0; i < Count(); ++i) {
        if (m_paths.at(i)->Name() == tablePathName)
            return i;
    }
    return -1;
}

// ---------------------------------------------------------------------------------------
// TVorantTranslationContext

TVorantTranslationContext::TVorantTranslationContext(TVorantVQLObject *statement, const QString &quote,
                                                     const QString &delimiters, TVorantDataType idDataType,
                                                     TVorantLoadMode requestedLoadMode,
                                                     TVorantTranslationContext *parentContext)
    : m_delimiters(delimiters), m_quote(quote), m_statement(statement), m_parentContext(parentContext),
      m_idDataType(idDataType), m_requestedLoadMode(requestedLoadMode)
{
    // The parent owns the child from here on. Registration has to precede Initialize, because the
    // joins and criteria made there contain aliases, and a child's alias includes its index among
    // the parent's children; before registration that index would be -1.
    if (parentContext)
        parentContext->m_childContexts.emplace_back(this);
    Initialize();
}

TVorantTranslationContext::~TVorantTranslationContext() = default;

// The pointer returned is already owned by this context and must not be deleted by the caller.
// Children load keys first whatever the parent's mode.
TVorantTranslationContext *TVorantTranslationContext::CreateChildContext(TVorantVQLObject *statement)
{
    return new TVorantTranslationContext(statement, m_quote, m_delimiters, m_idDataType, lmKeysFirst, this);
}

int TVorantTranslationContext::ChildContextIndex() const
{
    if (!m_parentContext)
        return -1;
    for (int i = 0; i < m_parentContext->ChildContextCount(); ++i) {
        if (m_parentContext->ChildContext(i) == this)
            return i;
    }
    return -1;
}

// The top context is at level -1, its subqueries at 0 and theirs at 1, so that the alias number,
// one higher, starts from 1 for the first nesting.
int TVorantTranslationContext::ChildContextLevel() const
{
    return m_parentContext ? m_parentContext->ChildContextLevel() + 1 : -1;
}

// Depth-first search by node identity, below this context only: the context's own statement is not
// tested. Null means that no child context has been created for that subquery yet.
TVorantTranslationContext *TVorantTranslationContext::GetSubqueryContext(const TVorantVQLObject *subquery) const
{
    for (const auto &child : m_childContexts) {
        if (child->m_statement == subquery)
            return child.get();
        if (TVorantTranslationContext *found = child->GetSubqueryContext(subquery))
            return found;
    }
    return nullptr;
}

TVorantVQLClause *TVorantTranslationContext::StatementClause() const
{
    if (const auto *command = dynamic_cast<const TVorantVQLCommand *>(m_statement))
        return command->Clause();
    if (const auto *subquery = dynamic_cast<const TVorantVQLSubquery *>(m_statement))
        return subquery->Clause();
    return nullptr;
}

// Top tables are named t1, t2 and so on. In a subquery the level and the child index come first:
// the second table of the first subquery is l1s1t2, which keeps it apart from the t2 of the
// enclosing statement.
QString TVorantTranslationContext::TablePathAliases(int index) const
{
    if (index < 0 || index >= TablePathCount())
        return QString();
    if (!m_parentContext)
        return QStringLiteral("t%1").arg(index + 1);
    return QStringLiteral("l%1s%2t%3").arg(ChildContextLevel() + 1).arg(ChildContextIndex() + 1).arg(index + 1);
}

// Raises for a path that was never registered, so a table must be added before any column of it is
// qualified.
QString TVorantTranslationContext::GetTablePathAlias(const QString &tablePath) const
{
    const int index = m_tablePaths.IndexOfName(tablePath);
    if (index < 0)
        throw EVorantError(STablePathNotFound().arg(tablePath));
    return TablePathAliases(index);
}

QString TVorantTranslationContext::TableName() const
{
    return m_objectClassMetadata ? m_objectClassMetadata->TableName() : QString();
}

// The first registered path, the table on which the Class and Id of the queried object are read.
// AddTablePaths decides which one that is, and it need not be the class's own table.
QString TVorantTranslationContext::ClassTablePath() const
{
    return TablePathCount() > 0 ? TablePaths(0)->Name() : QString();
}

QString TVorantTranslationContext::Qualify(const QString &tablePath, const QString &fieldName) const
{
    return GetTablePathAlias(tablePath) + QLatin1Char('.') + VorantEmbrace(fieldName, m_delimiters);
}

QString TVorantTranslationContext::QualifyPath(const QString &pathText) const
{
    const TResolvedPath resolved = ResolvePath(pathText);
    return Qualify(resolved.TablePath, resolved.FieldName);
}

QString TVorantTranslationContext::QuoteString(const QString &text) const
{
    // With no quote configured the text goes out unchanged; of a longer quote string only the
    // first character is used.
    return m_quote.isEmpty() ? text : VorantQuote(text, m_quote.at(0));
}

TVorantAttributeMetadata *TVorantTranslationContext::FindAttributeMetadata(const QString &pathText) const
{
    return VorantPathAttributeMetadata(m_objectClassMetadata, m_objectClassName, pathText);
}

// Walks the path name by name, collecting the chain of tables and the last column. If class Ordine
// has a reference Cliente to a class stored in Persona, "Cliente.Nome" gives the table path
// "Ordine.Persona" and the field Nome, while "Cliente.Id" stays on "Ordine" with the field
// ClienteId. The start class applies to attribute paths; a bare Class or Id is answered from this
// context's first table.
TVorantTranslationContext::TResolvedPath TVorantTranslationContext::ResolvePath(const QString &pathText,
                                                                                TVorantClassMetadata *startClass) const
{
    TResolvedPath resolved;
    if (IsClassOrId(pathText.trimmed())) {
        resolved.TablePath = ClassTablePath();
        resolved.FieldName = SameText(pathText.trimmed(), ClassField()) ? ClassField() : IdField();
        return resolved;
    }
    TVorantClassMetadata *current = startClass ? startClass : m_objectClassMetadata;
    QString currentName = current ? current->Name() : m_objectClassName;
    QString previousField;
    for (const QString &name : PathNames(pathText)) {
        // Class or Id after a reference is read from the reference's own columns, so neither the
        // table path nor the attribute moves on and no join is needed. After any other attribute
        // type there are no such columns, and the search is refused.
        if (IsClassOrId(name) && resolved.Attribute) {
            const TVorantAttributeMetadata *previous = resolved.Attribute;
            if (previous->AttributeType() != atReference)
                throw EVorantError(SCannotSearchAttribute().arg(previous->ClassMetadataName(), previous->Name()));
            resolved.FieldName = previousField + (SameText(name, ClassField()) ? ClassField() : IdField());
            continue;
        }
        TVorantAttributeMetadata *attribute = current ? current->MemberMap()->Find(name) : nullptr;
        if (!attribute)
            throw EVorantError(SAttributeNotFound().arg(name, currentName));
        // The member is found through the current class, but its table comes from the nearest
        // stored class. A member without a storage map there has no column to search on.
        TVorantClassMetadata *stored = StoredClassFrom(current);
        if (!stored)
            throw EVorantError(SClassNotSearchable().arg(attribute->ClassMetadataName()));
        TVorantAttributeMap *map = stored->StorageMaps()->FindMap(attribute->Name());
        if (!map)
            throw EVorantError(SAttributeNotSearchable().arg(QString::fromLatin1(attribute->metaObject()->className()),
                                                             attribute->Name(), attribute->ClassMetadataName()));
        resolved.TablePath += (resolved.TablePath.isEmpty() ? QString() : QStringLiteral(".")) + map->Name();
        resolved.FieldName = attribute->FieldName();
        resolved.Attribute = attribute;
        // Kept for the next round, where a trailing Class or Id is appended to this field name.
        previousField = resolved.FieldName;
        currentName = attribute->ObjectClassName();
        current = attribute->ObjectClassMetadata();
    }
    return resolved;
}

// The steps depend on each other: the metadata is needed to resolve paths, the table paths must
// exist before joins can be qualified, and the criteria read the first table path. An ANY class
// reference replaces the requested load mode with keys first.
void TVorantTranslationContext::Initialize()
{
    if (const auto *command = dynamic_cast<const TVorantVQLCommand *>(m_statement)) {
        m_classRef = command->ClassRef();
        m_specifier = command->Specifier();
    } else if (const auto *subquery = dynamic_cast<const TVorantVQLSubquery *>(m_statement)) {
        m_classRef = subquery->ClassRef();
        m_specifier = subquery->Specifier();
    }
    if (m_classRef) {
        m_objectClassName = m_classRef->ObjectClassName();
        m_objectClassMetadata = VorantGetClassMetadata(m_objectClassName);
    }
    m_actualLoadMode = m_classRef && m_classRef->Any() ? lmKeysFirst : m_requestedLoadMode;
    QList<TVorantVQLPath *> paths;
    if (m_statement)
        CollectPaths(m_statement, paths);
    AddTablePaths(paths);
    AddJoins(paths);
    AddCriterias();
}

void TVorantTranslationContext::CollectPaths(TVorantVQLObject *node, QList<TVorantVQLPath *> &paths) const
{
    if (auto *path = dynamic_cast<TVorantVQLPath *>(node))
        paths.append(path);
    for (int i = 0; i < node->ObjectCount(); ++i) {
        TVorantVQLObject *child = node->Objects(i);
        // Paths inside a subquery belong to its own context, so the walk stops there. The starting
        // node is not tested, which lets a child context collect the paths of its own subquery.
        if (!dynamic_cast<TVorantVQLSubquery *>(child))
            CollectPaths(child, paths);
    }
}

// The order of the additions fixes the aliases, and above all which table comes first. Adding a
// path twice is harmless, since the list returns the existing entry.
void TVorantTranslationContext::AddTablePaths(const QList<TVorantVQLPath *> &paths)
{
    // A burst reads the object's own columns, so the class's own table takes the first place
    // whatever the paths say.
    if (IsBurst())
        m_tablePaths.Add(TableName());
    const auto isAttributePath = [](TVorantVQLPath *path) { return !IsClassOrId(path->Text()); };
    const auto firstPath = std::find_if(paths.begin(), paths.end(), isAttributePath);
    if ((m_classRef && m_classRef->Any()) || firstPath == paths.end())
        m_tablePaths.Add(TableName());
    else
        m_tablePaths.Add(ResolvePath((*firstPath)->GetSubPath(0)).TablePath);
    if (IsBurst()) {
        for (TVorantClassMetadata *parent = m_objectClassMetadata ? m_objectClassMetadata->Parent() : nullptr; parent;
             parent = parent->Parent()) {
            if (parent->IsStored())
                m_tablePaths.Add(parent->TableName());
        }
    }
    for (TVorantVQLPath *path : paths) {
        if (!isAttributePath(path))
            continue;
        // Each prefix of the path is registered, so the tables in between are there to join
        // through: "Cliente.Nome" adds "Ordine" and then "Ordine.Persona".
        for (int step = 0; step < path->AttributeCount(); ++step)
            m_tablePaths.Add(ResolvePath(path->GetSubPath(step)).TablePath);
    }
}

void TVorantTranslationContext::AddJoins(const QList<TVorantVQLPath *> &paths)
{
    for (const TVorantVQLPath *path : paths) {
        if (!path->HasAttributes())
            continue;
        const TResolvedPath first = ResolvePath(path->GetSubPath(0));
        // The first attribute may be stored in another table of the same object, for example an
        // ancestor's. Both tables carry the object's Class and Id, so an inner join on the pair
        // finds the matching row.
        if (first.TablePath != ClassTablePath()) {
            JoinTablePaths(ClassTablePath(), ClassField(), first.TablePath, ClassField(), false);
            JoinTablePaths(ClassTablePath(), IdField(), first.TablePath, IdField(), false);
        }
        TResolvedPath previous = first;
        for (int step = 1; step < path->AttributeCount(); ++step) {
            const TResolvedPath current = ResolvePath(path->GetSubPath(step));
            // A closing Class or Id lives in the columns of the previous table, which is already
            // joined.
            if (!IsClassOrId(path->Attributes(step))) {
                const TVorantAttributeMetadata *queried =
                    m_objectClassMetadata ? m_objectClassMetadata->MemberMap()->Find(previous.FieldName) : nullptr;
                const bool outer = !(queried && queried->IsRequired());
                // A reference is followed by both of its columns: t1.ClienteClass = t2.Class and
                // t1.ClienteId = t2.Id. The Id alone would not tell apart objects of different
                // classes.
                JoinTablePaths(previous.TablePath, previous.FieldName + ClassField(), current.TablePath, ClassField(),
                               outer);
                JoinTablePaths(previous.TablePath, previous.FieldName + IdField(), current.TablePath, IdField(), outer);
            }
            previous = current;
        }
    }
}

void TVorantTranslationContext::AddCriterias()
{
    // A plain class reference returns objects of exactly this class, because the table may hold
    // rows of others. ANY omits the test and lets those rows through.
    if (m_classRef && !m_classRef->Any())
        AddCriteria(QStringLiteral("%1 = %2").arg(Qualify(ClassTablePath(), ClassField()),
                                                  QuoteString(m_objectClassName)));
    // When the result is the object behind a path, rows whose reference is empty have nothing to
    // return and are filtered out. For text ids the column is compared with two quotes in a row,
    // giving <> '' with a single quote; for the other types it is compared with 0.
    if (m_specifier && m_specifier->IsPath()) {
        const QString column = QualifyPath(m_specifier->Operand()->Text() + QStringLiteral(".Id"));
        if (m_idDataType == dtString || m_idDataType == dtMemo || m_idDataType == dtBlob)
            AddCriteria(QStringLiteral("%1 <> %2%2").arg(column, m_quote));
        else
            AddCriteria(QStringLiteral("%1 <> 0").arg(column));
    }
    if (!IsBurst() || !m_objectClassMetadata)
        return;
    for (TVorantClassMetadata *parent = m_objectClassMetadata->Parent(); parent; parent = parent->Parent()) {
        // A parent that shares this class's table needs no join, as its columns are in the same
        // row.
        if (parent->IsStored() && parent->TableName() != TableName()) {
            JoinTablePaths(TableName(), ClassField(), parent->TableName(), ClassField(), false);
            JoinTablePaths(TableName(), IdField(), parent->TableName(), IdField(), false);
        }
    }
}

void TVorantTranslationContext::JoinTablePaths(const QString &a, const QString &fieldA, const QString &b,
                                               const QString &fieldB, bool isOuterJoin)
{
    // b is registered before Qualify asks for its alias; a must be registered already. The clause
    // belongs to b and is written in its ON part, so a should stand earlier in the list than b.
    m_tablePaths.Add(b);
    m_tablePaths.AddJoinClause(b, QStringLiteral("%1 = %2").arg(Qualify(a, fieldA), Qualify(b, fieldB)), isOuterJoin);
}

void TVorantTranslationContext::AddCriteria(const QString &criteria)
{
    if (!m_criterias.contains(criteria))
        m_criterias.append(criteria);
}

// Writes the table list without the FROM word, for example Ordine t1 JOIN Persona t2 ON
// (t1.ClienteClass = t2.Class AND t1.ClienteId = t2.Id). The first table opens the list and has no
// join or ON part.
void TVorantTranslationContext::WriteTables(TVorantVQLWriter &writer) const
{
    for (int i = 0; i < TablePathCount(); ++i) {
        const TVorantTablePath *path = TablePaths(i);
        if (i > 0) {
            if (path->IsOuterJoin())
                writer.WriteString(QStringLiteral(" LEFT OUTER"));
            writer.WriteString(QStringLiteral(" JOIN "));
        }
        // Only the last name of the dotted path is a real table: "Ordine.Persona" is written as
        // Persona, and the alias stands for the rest.
        const QString table = path->Name().mid(path->Name().lastIndexOf(QLatin1Char('.')) + 1);
        writer.WriteString(VorantEmbrace(table, m_delimiters) + QLatin1Char(' ') + TablePathAliases(i) +
                           m_tableWithNoLockDirective);
        if (i > 0 && path->Count() > 0)
            writer.WriteString(QStringLiteral(" ON (") + path->JoinClauses().join(QStringLiteral(" AND ")) +
                               QLatin1Char(')'));
    }
}

// The result tells the caller whether anything was written, and so whether an AND is needed before
// the next condition. The parentheses keep the criteria together as one operand.
bool TVorantTranslationContext::WriteCriterias(TVorantVQLWriter &writer, bool includeWhere) const
{
    if (m_criterias.isEmpty())
        return false;
    if (includeWhere)
        writer.WriteString(QStringLiteral(" WHERE "));
    writer.WriteString(QLatin1Char('(') + m_criterias.join(QStringLiteral(" AND ")) + QLatin1Char(')'));
    return true;
}

// Afterwards no table path is registered, so qualifying a column raises. The class metadata and
// the child contexts remain.
void TVorantTranslationContext::Clear()
{
    m_criterias.clear();
    m_tablePaths.Clear();
}

// ---------------------------------------------------------------------------------------
// TVorantQueryTranslator

TVorantQueryTranslator::TVorantQueryTranslator(TVorantQuery *query) : m_query(query) {}

TVorantQuery *TVorantQueryTranslator::Query() const
{
    if (!m_query)
        throw EVorantError(SQueryNotAssigned());
    return m_query;
}

QString TVorantQueryTranslator::GetResultClassName() const
{
    return HasCommand() ? Command()->ResultClassName() : QString();
}

TVorantVQLCommand *TVorantQueryTranslator::NewCommand()
{
    return new TVorantQueryCommand();
}

// ---------------------------------------------------------------------------------------
// TVorantRelationalTranslator

TVorantRelationalTranslator::TVorantRelationalTranslator(TVorantQuery *query) : TVorantQueryTranslator(query) {}

TVorantRelationalTranslator::~TVorantRelationalTranslator() = default;

TVorantCustomRelationalQuery *TVorantRelationalTranslator::RelationalQuery() const
{
    return qobject_cast<TVorantCustomRelationalQuery *>(Query());
}

// Reads the query without raising when there is none. Broker passes the null on, and the quote,
// delimiter and wildcard getters then use their defaults, so a statement can be translated without
// a connection.
TVorantRelationalConnector *TVorantRelationalTranslator::Connector() const
{
    TVorantQuery *query = QueryOrNil();
    return query ? qobject_cast<TVorantRelationalConnector *>(query->Connector()) : nullptr;
}

TVorantCustomRelationalBroker *TVorantRelationalTranslator::Broker() const
{
    TVorantRelationalConnector *connector = Connector();
    return connector ? connector->RelationalBroker() : nullptr;
}

QString TVorantRelationalTranslator::Delimiters() const
{
    const TVorantCustomRelationalBroker *broker = Broker();
    return broker ? broker->SQLDelimiters() : QString();
}

QString TVorantRelationalTranslator::Quote() const
{
    const TVorantCustomRelationalBroker *broker = Broker();
    return broker ? broker->SQLQuote() : QStringLiteral("\"");
}

QString TVorantRelationalTranslator::Wildcard() const
{
    const TVorantCustomRelationalBroker *broker = Broker();
    return broker ? broker->SQLWildcard() : QStringLiteral("%");
}

void TVorantRelationalTranslator::TranslationStarts()
{
    TVorantQueryTranslator::TranslationStarts();
    TVorantVQLCommand *command = Command();
    if (!command->ClassRef())
        return;
    TVorantRelationalConnector *connector = Connector();
    // The old context goes first: if building the new one raises, for instance on an unknown
    // attribute, no context of an earlier statement is left to answer.
    m_context.reset();
    m_context = std::make_unique<TVorantTranslationContext>(
        command, Quote(), Delimiters(), connector ? connector->IdDataType() : dtString, RequestedLoadMode(), nullptr);
    // The context may have lowered the requested mode, so the mode it settled on is passed back to
    // the translator.
    SetActualLoadMode(m_context->ActualLoadMode());
    if (connector && connector->ReadObjectListWithNoLock())
        m_context->SetTableWithNoLockDirective(VorantTableHint(connector->SQLEngine()));
}

void TVorantRelationalTranslator::ClearTranslation()
{
    TVorantQueryTranslator::ClearTranslation();
    if (m_context)
        m_context->Clear();
}

// Answering true without writing removes ANY from the SQL. Its effect is already in the context,
// which left out the class test.
bool TVorantRelationalTranslator::ReplaceKeyword(const QString &keyword, TVorantVQLWriter &writer)
{
    if (SameText(keyword, QStringLiteral("ANY")))
        return true;
    return TVorantQueryTranslator::ReplaceKeyword(keyword, writer);
}

// False leaves the node to the default writing. Subquery functions are tested before plain
// functions, so a node that is both takes the route that creates a child context.
bool TVorantRelationalTranslator::ReplaceObject(TVorantVQLObject *object, TVorantVQLWriter &writer)
{
    if (auto *specifier = dynamic_cast<TVorantVQLSpecifier *>(object))
        return TranslateSpecifier(specifier, writer);
    if (auto *classRef = dynamic_cast<TVorantVQLClassRef *>(object))
        return TranslateClassRef(classRef, writer);
    if (auto *clause = dynamic_cast<TVorantVQLClause *>(object))
        return TranslateClause(clause, writer);
    if (auto *path = dynamic_cast<TVorantVQLPath *>(object))
        return TranslatePath(path, writer);
    if (auto *constant = dynamic_cast<TVorantVQLConstant *>(object))
        return TranslateConstant(constant, writer);
    if (auto *subqueryFunction = dynamic_cast<TVorantVQLSubqueryFunction *>(object))
        return TranslateSubqueryFunction(subqueryFunction, writer);
    if (auto *function = dynamic_cast<TVorantVQLFunction *>(object))
        return TranslateFunction(function, writer);
    return TVorantQueryTranslator::ReplaceObject(object, writer);
}

// The nearest enclosing subquery decides. The search starts at the owner, so a subquery function
// belongs to the outer statement while the parts of its subquery belong to the inner one. Inside a
// subquery whose context does not exist yet the answer is null.
TVorantTranslationContext *TVorantRelationalTranslator::ContextOf(const TVorantVQLObject *object) const
{
    for (const TVorantVQLObject *owner = object ? object->Owner() : nullptr; owner; owner = owner->Owner()) {
        if (dynamic_cast<const TVorantVQLSubquery *>(owner))
            return m_context ? m_context->GetSubqueryContext(owner) : nullptr;
    }
    return m_context.get();
}

bool TVorantRelationalTranslator::AddsOrderByColumns() const
{
    return false;
}

TVorantClassMetadata *TVorantRelationalTranslator::ObjectClassMetadata() const
{
    const auto *command = dynamic_cast<const TVorantQueryCommand *>(Command());
    return command ? command->ObjectClassMetadata() : nullptr;
}

bool TVorantRelationalTranslator::TranslateClassRef(TVorantVQLClassRef *classRef, TVorantVQLWriter &writer)
{
    TVorantTranslationContext *context = ContextOf(classRef);
    if (!context)
        return false;
    context->WriteTables(writer);
    // With a WHERE clause in the statement, TranslateClause writes the criteria; without one this
    // is the only place left to add them, together with the WHERE word.
    if (!context->StatementClause())
        context->WriteCriterias(writer, true);
    return true;
}

bool TVorantRelationalTranslator::TranslateClause(TVorantVQLClause *clause, TVorantVQLWriter &writer)
{
    // Only the WHERE clause of a command or subquery carries the class criteria; the
    // clauses nested in it write themselves.
    TVorantTranslationContext *context = ContextOf(clause);
    if (!context || context->StatementClause() != clause)
        return false;
    // The written clause gets its own parentheses, so that an OR in it cannot get round the class
    // test: (t1.Class = 'Ordine') AND (a OR b).
    if (context->WriteCriterias(writer, false))
        writer.WriteString(QStringLiteral(" AND "));
    writer.WriteChar(QLatin1Char('('));
    WriteDefault(clause, &writer);
    writer.WriteChar(QLatin1Char(')'));
    return true;
}

QString TVorantRelationalTranslator::TranslateWildcards(const QString &text) const
{
    const QString wildcard = Wildcard();
    if (wildcard == QLatin1String("%"))
        return text;
    // A doubled %% means a literal percent sign, so the text is split there before single ones are
    // replaced. With * as wildcard, "10%%A%" splits into "10" and "A%", and the result is "10%A*".
    QStringList parts = text.split(QStringLiteral("%%"));
    for (QString &part : parts)
        part.replace(QLatin1Char('%'), wildcard);
    return parts.join(QLatin1Char('%'));
}

// NIL becomes NULL and SELF the Id column of the nearest context's main table, which inside a
// subquery means the subquery's own object. A text in double quotes is unquoted, has its wildcards
// adapted and is quoted again in the database's manner. Other constants are written as they stand.
bool TVorantRelationalTranslator::TranslateConstant(TVorantVQLConstant *constant, TVorantVQLWriter &writer)
{
    const QString value = constant->Value();
    TVorantTranslationContext *context = ContextOf(constant);
    if (SameText(value, QStringLiteral("NIL"))) {
        writer.WriteString(QStringLiteral("NULL"));
        return true;
    }
    if (SameText(value, QStringLiteral("SELF")) && context) {
        writer.WriteString(context->Qualify(context->ClassTablePath(), IdField()));
        return true;
    }
    if (value.startsWith(QLatin1Char('"')) && context) {
        writer.WriteString(context->QuoteString(TranslateWildcards(VorantUnquote(value, QLatin1Char('"')))));
        return true;
    }
    return false;
}

bool TVorantRelationalTranslator::TranslateFunctionName(TVorantVQLFunction *, TVorantVQLWriter &)
{
    return false;
}

bool TVorantRelationalTranslator::TranslateSubqueryFunctionName(TVorantVQLSubqueryFunction *, TVorantVQLWriter &)
{
    return false;
}

// A false from TranslateFunctionName hands the whole function to the default writing, so an
// override must not write anything before it returns false.
bool TVorantRelationalTranslator::TranslateFunction(TVorantVQLFunction *function, TVorantVQLWriter &writer)
{
    if (!TranslateFunctionName(function, writer))
        return false;
    writer.WriteChar(QLatin1Char('('));
    writer.WriteObject(function->Parameters());
    writer.WriteChar(QLatin1Char(')'));
    return true;
}

bool TVorantRelationalTranslator::TranslateSubqueryFunction(TVorantVQLSubqueryFunction *function,
                                                            TVorantVQLWriter &writer)
{
    TVorantTranslationContext *context = ContextOf(function);
    if (!context)
        return false;
    TranslateSubqueryFunctionName(function, writer);
    writer.WriteString(function->FunctionName());
    writer.WriteChar(QLatin1Char('('));
    // The context has to exist before the subquery is written, because ContextOf looks it up for
    // the nodes inside. This context takes ownership, so the returned pointer is not needed.
    context->CreateChildContext(function->Subquery());
    writer.WriteObject(function->Subquery());
    writer.WriteChar(QLatin1Char(')'));
    return true;
}

bool TVorantRelationalTranslator::TranslatePath(TVorantVQLPath *path, TVorantVQLWriter &writer)
{
    TVorantTranslationContext *context = ContextOf(path);
    if (!context)
        return false;
    TVorantTranslationContext::TResolvedPath resolved = context->ResolvePath(path->Text());
    // A path that ends at an object attribute has no column of that plain name, so its Id column
    // is used: "Cliente" becomes t1.ClienteId. A path already closed by Class or Id has received
    // its suffix in ResolvePath and must not get a second one.
    if (resolved.Attribute && resolved.Attribute->Category() == acElement && path->HasAttributes() &&
        !IsClassOrId(path->Attributes(path->AttributeCount() - 1)))
        resolved.FieldName += IdField();
    writer.WriteString(context->Qualify(resolved.TablePath, resolved.FieldName));
    return true;
}

// The first two columns are named Class and Id whatever they are read from. For the object itself
// they are t1.Class and t1.Id; for the path Cliente they are t1.ClienteClass AS Class and
// t1.ClienteId AS Id, so the reader of the result need not know the difference.
bool TVorantRelationalTranslator::TranslateSpecifier(TVorantVQLSpecifier *specifier, TVorantVQLWriter &writer)
{
    TVorantTranslationContext *context = ContextOf(specifier);
    if (!context)
        return false;
    const QString path = specifier->IsPath() ? specifier->Operand()->Text() + QLatin1Char('.') : QString();
    const TVorantTranslationContext::TResolvedPath idColumn = context->ResolvePath(path + IdField());
    writer.WriteString(QStringLiteral("%1 AS %2, %3 AS %4")
                           .arg(context->QualifyPath(path + ClassField()), ClassField(),
                                context->Qualify(idColumn.TablePath, idColumn.FieldName), IdField()));
    if (context->ActualLoadMode() == lmPartialBurst || context->ActualLoadMode() == lmFullBurst) {
        WriteBurstColumns(*context, idColumn.TablePath, writer);
        return true;
    }
    const auto *command = dynamic_cast<const TVorantVQLCommand *>(context->Statement());
    if (!AddsOrderByColumns() || !command)
        return true;
    for (TVorantVQLOrder *order = command->Order(); order; order = order->NextOrder()) {
        TVorantVQLOrderSpec *spec = order->OrderSpec();
        // The expression that is also the result operand is skipped, as its key columns have been
        // written above.
        if (spec && spec->Expression() && !(specifier->Operand() && spec->Expression()->Text() == specifier->Operand()->Text())) {
            writer.WriteString(QStringLiteral(", "));
            writer.WriteObject(spec->Expression());
        }
    }
    return true;
}

// Appends the stored attributes to the key columns, map by map and in the order of each map's
// items, after UpdateCount. Without class metadata only UpdateCount is added.
void TVorantRelationalTranslator::WriteBurstColumns(TVorantTranslationContext &context, const QString &idTablePath,
                                                    TVorantVQLWriter &writer) const
{
    writer.WriteString(QStringLiteral(", ") + context.Qualify(idTablePath, QStringLiteral("UpdateCount")));
    TVorantClassMetadata *classMetadata = context.ObjectClassMetadata();
    TVorantAttributeMaps *maps = classMetadata ? classMetadata->StorageMaps() : nullptr;
    for (int m = 0; maps && m < maps->Count(); ++m) {
        const TVorantAttributeMap *map = maps->Items(m);
        for (int i = 0; i < map->Count(); ++i) {
            const TVorantAttributeMetadata *attribute = map->Items(i);
            const TVorantAttributeType type = attribute->AttributeType();
            const bool container = type == atParts || type == atReferences;
            // A container that is not embedded has no value in this row, so it adds no column.
            if (container && attribute->StorageKind() != skEmbedded)
                continue;
            const TVorantTranslationContext::TResolvedPath resolved = context.ResolvePath(attribute->Name());
            // References and external parts point to another object, so they take two columns,
            // Class and Id. The other attributes, embedded containers included, take one.
            if (type == atReference || (type == atPart && attribute->StorageKind() == skExternal))
                writer.WriteString(QStringLiteral(", %1, %2")
                                       .arg(context.Qualify(resolved.TablePath, resolved.FieldName + ClassField()),
                                            context.Qualify(resolved.TablePath, resolved.FieldName + IdField())));
            else
                writer.WriteString(QStringLiteral(", ") + context.Qualify(resolved.TablePath, resolved.FieldName));
        }
    }
}

// Writes the condition that ties a subquery to the enclosing object through the USING reference.
// For orders whose Cliente refers to the outer Persona it reads ((l1s1t1.ClienteClass = 'Persona')
// AND (l1s1t1.ClienteId = t1.Id)).
void TVorantRelationalTranslator::WriteSubqueryLink(TVorantVQLSubquery &subquery, TVorantVQLWriter &writer)
{
    TVorantVQLOperand *usingAttribute = subquery.UsingAttribute();
    const QString usingText = usingAttribute ? usingAttribute->Text() : QString();
    TVorantTranslationContext *subContext = m_context ? m_context->GetSubqueryContext(&subquery) : nullptr;
    TVorantTranslationContext *parentContext = subContext ? subContext->ParentContext() : nullptr;
    const TVorantAttributeMetadata *attribute = subContext ? subContext->FindAttributeMetadata(usingText) : nullptr;
    if (!attribute)
        throw EVorantVQLError(SUsingMetadata().arg(usingText));
    if (attribute->AttributeType() != atReference)
        throw EVorantVQLError(SUsingNotReference().arg(usingText));
    if (!subContext)
        throw EVorantVQLError(SSubContextMissing().arg(subquery.Text()));
    if (!parentContext)
        throw EVorantVQLError(SParentContextMissing().arg(subquery.Text()));
    writer.WriteString(QStringLiteral("((") +
                       subContext->Qualify(subContext->TableName(), attribute->FieldName() + ClassField()) +
                       QStringLiteral(" = ") + parentContext->QuoteString(parentContext->ObjectClassName()) +
                       QStringLiteral(") AND ("));
    // Written as a node, so that the attribute passes through TranslatePath, which supplies the
    // subquery's alias and the Id suffix.
    writer.WriteObject(usingAttribute);
    writer.WriteString(QStringLiteral(" = ") + parentContext->QualifyPath(IdField()) + QStringLiteral("))"));
}
