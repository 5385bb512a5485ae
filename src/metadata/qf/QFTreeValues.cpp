// Typed values of nodes, values by path, child lists as texts, and the tree macro expander.

#include "QFTree.h"

#include "QFMacros.h"
#include "QFUtils.h"

#include "Fields.h"
#include "Params.h"
#include "StringList.h"
#include "SysUtils.h"

#include <QHash>

namespace {

QString SNoStrings() { return QStringLiteral("A string list must be given"); }
QString SNoField() { return QStringLiteral("A field must be given"); }
QString SNoParam() { return QStringLiteral("A parameter must be given"); }
QString SNoFields() { return QStringLiteral("A field list must be given"); }

// Used as the separator when children go into a TStrings, so that SetText splits the joined text
// back into one entry per line.
const QString LineBreak = QString::fromLatin1(sLineBreak);

// The values of the nodes expanded so far in the outermost tree macro expansion running on
// this thread (the values' own expansions nest inside it): a value that names others is
// expanded once however many times it is named. Expanded again at every use, values that
// name each other in levels cost time exponential in their depth.
thread_local QHash<const TQFNode *, QString> ExpandedNodes;
// Counts the DoExpand calls now open on this thread. It is above 1 while a node's value is being
// expanded inside another expansion, and back at 0 when the outermost one has ended.
thread_local int TreeExpansionDepth = 0;

// Ties the lifetime of ExpandedNodes to the outermost DoExpand on the thread. Being a
// destructor-based guard, it also lowers the depth when an early return or an exception ends the
// expansion, so a failed run leaves no old values behind.
class TTreeExpansionScope
{
public:
    TTreeExpansionScope() { ++TreeExpansionDepth; }
    // A tree may change between expansions: nothing is kept past the outermost.
    ~TTreeExpansionScope()
    {
        // Inner scopes must leave the map alone, because the expansions around them still read it.
        if (--TreeExpansionDepth == 0)
            ExpandedNodes.clear();
    }
    // A copy would lower the depth on destruction without having raised it, and the map would then
    // be cleared too early or not at all.
    TTreeExpansionScope(const TTreeExpansionScope &) = delete;
    TTreeExpansionScope &operator=(const TTreeExpansionScope &) = delete;
};

// Takes the text by value because the engine edits its argument in place; the caller's string
// stays as it was.
QString Expanded(QString text)
{
    DefaultMacroEngine()->Expand(text);
    return text;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Typed values of a node

void TQFNode::SetTyped(const QString &typeName, const std::function<QVariant(TQFDataType *)> &convert)
{
    // A locked node keeps its data type and an unlocked one takes the type named by the setter.
    // SetAsInteger(5) turns an unlocked node into an "Integer" node, while a locked node has its
    // own type turn the 5 into a value.
    if (!IsDataTypeLocked())
        m_dataType = SharedDataTypeFactory()->GetDataType(typeName);
    // ValueDataType() must be asked after the type change above, so that the value is encoded by
    // the same type that will later decode it.
    SetValue(convert(ValueDataType()));
}

// The getters in this group leave the node unchanged: the current data type converts the stored
// variant at each call, so the result depends on that type as much as on the value.
QString TQFNode::AsString() const { return ValueDataType()->ValueToString(m_value); }
void TQFNode::SetAsString(const QString &value)
{
    SetTyped(QStringLiteral("String"), [&](TQFDataType *type) { return type->StringToValue(value); });
}

// The expanded text is not written back to the node, so a later call sees macros whose values have
// changed since.
QString TQFNode::AsExpandedString() const { return Expanded(AsString()); }

int TQFNode::AsInteger() const { return ValueDataType()->ValueToInteger(m_value); }
void TQFNode::SetAsInteger(int value)
{
    SetTyped(QStringLiteral("Integer"), [&](TQFDataType *type) { return type->IntegerToValue(value); });
}

bool TQFNode::AsBoolean() const { return ValueDataType()->ValueToBoolean(m_value); }
void TQFNode::SetAsBoolean(bool value)
{
    SetTyped(QStringLiteral("Boolean"), [&](TQFDataType *type) { return type->BooleanToValue(value); });
}

double TQFNode::AsFloat() const { return ValueDataType()->ValueToFloat(m_value); }
void TQFNode::SetAsFloat(double value)
{
    SetTyped(QStringLiteral("Float"), [&](TQFDataType *type) { return type->FloatToValue(value); });
}

Currency TQFNode::AsCurrency() const { return ValueDataType()->ValueToCurrency(m_value); }
void TQFNode::SetAsCurrency(Currency value)
{
    SetTyped(QStringLiteral("Currency"), [&](TQFDataType *type) { return type->CurrencyToValue(value); });
}

double TQFNode::AsDecimal() const { return ValueDataType()->ValueToDecimal(m_value); }
void TQFNode::SetAsDecimal(double value)
{
    SetTyped(QStringLiteral("Decimal"), [&](TQFDataType *type) { return type->DecimalToValue(value); });
}

TDateTime TQFNode::AsDate() const { return ValueDataType()->ValueToDate(m_value); }
void TQFNode::SetAsDate(TDateTime value)
{
    SetTyped(QStringLiteral("Date"), [&](TQFDataType *type) { return type->DateToValue(value); });
}

TDateTime TQFNode::AsTime() const { return ValueDataType()->ValueToTime(m_value); }
void TQFNode::SetAsTime(TDateTime value)
{
    SetTyped(QStringLiteral("Time"), [&](TQFDataType *type) { return type->TimeToValue(value); });
}

TDateTime TQFNode::AsDateTime() const { return ValueDataType()->ValueToDateTime(m_value); }
void TQFNode::SetAsDateTime(TDateTime value)
{
    SetTyped(QStringLiteral("DateTime"), [&](TQFDataType *type) { return type->DateTimeToValue(value); });
}

QByteArray TQFNode::AsBytes() const { return ValueDataType()->ValueToBytes(m_value); }
void TQFNode::SetAsBytes(const QByteArray &value)
{
    SetTyped(QStringLiteral("Blob"), [&](TQFDataType *type) { return type->BytesToValue(value); });
}

TQFObject *TQFNode::AsObject() const { return ValueDataType()->ValueToObject(m_value); }
void TQFNode::SetAsObject(TQFObject *value)
{
    SetTyped(QStringLiteral("Object"), [&](TQFDataType *type) { return type->ObjectToValue(value); });
}

QStringList TQFNode::AsStringArray() const { return ValueDataType()->ValueToStringArray(m_value); }
void TQFNode::SetAsStringArray(const QStringList &value)
{
    // A list is stored under the "String" type, whose StringArrayToValue decides how the items are
    // packed; AsStringArray relies on the matching unpacking. SetAsPairs works the same way.
    SetTyped(QStringLiteral("String"), [&](TQFDataType *type) { return type->StringArrayToValue(value); });
}

TQFPairs TQFNode::AsPairs() const { return ValueDataType()->ValueToPairs(m_value); }
void TQFNode::SetAsPairs(const TQFPairs &value)
{
    SetTyped(QStringLiteral("String"), [&](TQFDataType *type) { return type->PairsToValue(value); });
}

QChar TQFNode::AsChar() const { return ValueDataType()->ValueToChar(m_value); }
void TQFNode::SetAsChar(QChar value)
{
    // Unlike the setters that go through SetTyped, this one never changes the node's data type;
    // the character is encoded by whichever type the node already has.
    SetValue(ValueDataType()->CharToValue(value));
}

TQFPair TQFNode::AsPair() const { return {GetName(), AsString()}; }
void TQFNode::SetAsPair(const TQFPair &pair)
{
    // Renames the node as well as setting its value. The value goes through SetAsString, so an
    // unlocked node also becomes a "String" node.
    m_name = pair.Key;
    SetAsString(pair.Value);
}

TQFPair TQFNode::AsExpandedPair() const { return {GetName(), AsExpandedString()}; }

TQFNode *TQFNode::SetAsYamlValue(const QString &value, const TFormatSettings &settings)
{
    // The data type parses the text and writes into this node itself, so no value comes back here.
    // The node is returned to allow chained calls.
    GetDataType()->YamlValueToNode(value, this, settings);
    return this;
}

TQFNode *TQFNode::SetAsJSONValue(const QString &value, bool useJSDateFormat, const TFormatSettings &settings)
{
    GetDataType()->JSONValueToNode(this, value, useJSDateFormat, settings);
    return this;
}

void TQFNode::AssignFieldValue(TField *field)
{
    Assert(field != nullptr, SNoField());
    // The node's current data type decides how the field is read; no type is picked here from the
    // kind of field.
    GetDataType()->FieldValueToNode(field, this);
}

void TQFNode::AssignValueToField(TField *field)
{
    Assert(field != nullptr, SNoField());
    GetDataType()->NodeToField(this, field);
}

void TQFNode::AssignValueToParam(TParam *param)
{
    Assert(param != nullptr, SNoParam());
    GetDataType()->NodeToParam(this, param);
}

void TQFNode::AssignToParam(TParam *param)
{
    // Must come first: it holds the null check that the SetName call below relies on.
    AssignValueToParam(param);
    param->SetName(GetName());
}

// ---------------------------------------------------------------------------------------
// Child lists of a node

QString TQFNode::GetChildStrings(const QString &separator, const QString &connector) const
{
    // Children a and b with values 1 and 2, separator ";" and connector "=" give "a=1;b=2", with
    // no separator at the end. A node without children gives an empty text. Nothing is escaped, so
    // a separator inside a value cannot be told from a real one.
    QStringList items;
    for (const std::unique_ptr<TQFNode> &child : m_nodes)
        items.append(child->GetName() + connector + child->AsString());
    return items.join(separator);
}

QString TQFNode::GetExpandedChildStrings(const QString &separator, const QString &connector) const
{
    // Only the values are expanded; macros in names, separator and connector stay as written.
    QStringList items;
    for (const std::unique_ptr<TQFNode> &child : m_nodes)
        items.append(child->GetName() + connector + child->AsExpandedString());
    return items.join(separator);
}

int TQFNode::GetChildStrings(TStrings *strings) const
{
    Assert(strings != nullptr, SNoStrings());
    // SetText splits at line breaks, so a value holding a line break fills several entries. The
    // count returned is that of lines and can be higher than the number of children.
    strings->SetText(GetChildStrings(LineBreak, QStringLiteral("=")));
    return strings->Count();
}

int TQFNode::GetChildValues(TStrings *strings) const
{
    // Fills the list with name=value lines first, null check included, and then cuts each line
    // down in place.
    const int count = GetChildStrings(strings);
    for (int i = 0; i < count; ++i) {
        const QString line = strings->Get(i);
        // Cuts after the first "=", so "a=1=2" leaves "1=2". Without an "=", as in the second line
        // of a value with a line break, indexOf gives -1, mid starts at 0 and the whole line
        // stays.
        strings->Put(i, line.mid(line.indexOf(QLatin1Char('=')) + 1));
    }
    return count;
}

int TQFNode::GetChildNames(TStrings *strings) const
{
    Assert(strings != nullptr, SNoStrings());
    // Names are added one at a time, not through SetText, so the list gets one Add call per child.
    // Earlier content is dropped.
    strings->Clear();
    for (const std::unique_ptr<TQFNode> &child : m_nodes)
        strings->Add(child->GetName());
    return strings->Count();
}

QStringList TQFNode::GetChildNames() const
{
    QStringList names;
    for (const std::unique_ptr<TQFNode> &child : m_nodes)
        names.append(child->GetName());
    return names;
}

TQFPairs TQFNode::GetChildPairs(bool expandMacrosInValues) const
{
    TQFPairs pairs;
    // Pairs keep the order of the children, and children of the same name each give their own
    // pair.
    for (const std::unique_ptr<TQFNode> &child : m_nodes)
        pairs.append(expandMacrosInValues ? child->AsExpandedPair() : child->AsPair());
    return pairs;
}

void TQFNode::SetChildStrings(TStrings *strings)
{
    Assert(strings != nullptr, SNoStrings());
    // The old children go only after the null check, so a missing list does not empty the node.
    ClearChildren();
    for (int i = 0; i < strings->Count(); ++i) {
        const QString line = strings->Get(i);
        // Splits at the first "=" only: "a=1=2" becomes a child "a" with the value "1=2". A line
        // without "=" still adds a child, with empty name and value, so there is one child per
        // line.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? QString() : line.left(equals);
        AddChild(name)->SetAsString(equals < 0 ? QString() : line.mid(equals + 1));
    }
}

// ---------------------------------------------------------------------------------------
// Values by path

QVariant TQFTree::GetValue(const QString &path)
{
    // A missing path gives Null here, which a caller cannot tell from a node that holds Null. Pass
    // another default where the difference matters.
    return GetValue(path, Null());
}

QVariant TQFTree::GetValue(const QString &path, const QVariant &defaultValue)
{
    const TQFNode *node = FindNode(path, false);
    // The default stands in for a missing node only; a node that exists with an empty or null
    // value returns that value. The typed getters below follow the same rule.
    return node ? node->Value() : defaultValue;
}

QString TQFTree::GetString(const QString &path, const QString &defaultValue)
{
    const TQFNode *node = FindNode(path, false);
    if (!node)
        return defaultValue;
    const QString text = node->AsString();
    // Stored texts marked with "_(" are translated on reading: "_(Save)" reaches the localization
    // tool as "Save". A default value is returned above without translation.
    return text.startsWith(QStringLiteral("_(")) ? TranslateText(text) : text;
}

QString TQFTree::GetExpandedString(const QString &path, const QString &defaultValue)
{
    // Translation comes before expansion, so macros in the translated text are expanded. The
    // default value is expanded too.
    return Expanded(GetString(path, defaultValue));
}

int TQFTree::GetInteger(const QString &path, int defaultValue)
{
    const TQFNode *node = FindNode(path, false);
    return node ? node->AsInteger() : defaultValue;
}

bool TQFTree::GetBoolean(const QString &path, bool defaultValue)
{
    const TQFNode *node = FindNode(path, false);
    return node ? node->AsBoolean() : defaultValue;
}

double TQFTree::GetFloat(const QString &path, double defaultValue)
{
    const TQFNode *node = FindNode(path, false);
    return node ? node->AsFloat() : defaultValue;
}

TDateTime TQFTree::GetDate(const QString &path, TDateTime defaultValue)
{
    const TQFNode *node = FindNode(path, false);
    return node ? node->AsDate() : defaultValue;
}

QChar TQFTree::GetChar(const QString &path, QChar defaultValue)
{
    const TQFNode *node = FindNode(path, false);
    return node ? node->AsChar() : defaultValue;
}

TQFObject *TQFTree::GetObject(const QString &path, TQFObject *defaultValue)
{
    const TQFNode *node = FindNode(path, false);
    return node ? node->AsObject() : defaultValue;
}

QStringList TQFTree::GetStringArray(const QString &path, const QStringList &defaultValue)
{
    const TQFNode *node = FindNode(path, false);
    return node ? node->AsStringArray() : defaultValue;
}

TQFPairs TQFTree::GetPairs(const QString &path, const TQFPairs &defaultValue)
{
    const TQFNode *node = FindNode(path, false);
    return node ? node->AsPairs() : defaultValue;
}

QString TQFTree::GetChildrenAsStrings(const QString &path, const QString &separator, const QString &connector,
                                      const QString &defaultValue)
{
    const TQFNode *node = FindNode(path, false);
    // A node that is found but has no children gives an empty text, not the default.
    return node ? node->GetChildStrings(separator, connector) : defaultValue;
}

QString TQFTree::GetChildrenAsExpandedStrings(const QString &path, const QString &separator,
                                              const QString &connector, const QString &defaultValue)
{
    const TQFNode *node = FindNode(path, false);
    return node ? node->GetExpandedChildStrings(separator, connector) : defaultValue;
}

int TQFTree::GetChildrenAsStrings(const QString &path, TStrings *strings)
{
    Assert(strings != nullptr, SNoStrings());
    // The list is emptied for a missing path so that entries from an earlier call are not taken
    // for children.
    if (!FindNode(path, false)) {
        strings->Clear();
        return 0;
    }
    strings->SetText(GetChildrenAsStrings(path, LineBreak, QStringLiteral("="), QString()));
    return strings->Count();
}

TQFPairs TQFTree::GetChildrenAsPairs(const QString &path, bool expandMacrosInValues, const TQFPairs &defaultValue)
{
    const TQFNode *node = FindNode(path, false);
    return node ? node->GetChildPairs(expandMacrosInValues) : defaultValue;
}

TQFNode *TQFTree::SetString(const QString &path, const QString &value)
{
    // The result is used without a null check, here and in the setters below, so they depend on
    // GetNode giving a node when called with true.
    TQFNode *node = GetNode(path, true);
    node->SetAsString(value);
    return node;
}

TQFNode *TQFTree::SetFloat(const QString &path, double value)
{
    TQFNode *node = GetNode(path, true);
    node->SetAsFloat(value);
    return node;
}

TQFNode *TQFTree::SetValue(const QString &path, const QVariant &value)
{
    TQFNode *node = GetNode(path, true);
    // Goes straight to the node, without the SetTyped step that picks a data type to suit the
    // value.
    node->SetValue(value);
    return node;
}

void TQFTree::SetInteger(const QString &path, int value)
{
    GetNode(path, true)->SetAsInteger(value);
}

void TQFTree::SetBoolean(const QString &path, bool value)
{
    GetNode(path, true)->SetAsBoolean(value);
}

void TQFTree::SetObject(const QString &path, TQFObject *value)
{
    GetNode(path, true)->SetAsObject(value);
}

void TQFTree::SetChildrenAsStrings(const QString &path, TStrings *strings)
{
    GetNode(path, true)->SetChildStrings(strings);
}

void TQFTree::AddFieldsAsChildren(TFields *fields)
{
    Assert(fields != nullptr, SNoFields());
    // The field name is used as a path from the tree, and the data type of the node reached there
    // takes over the field's value.
    for (TField *field : *fields)
        GetNode(field->FieldName(), true)->AssignFieldValue(field);
}

// ---------------------------------------------------------------------------------------
// TQFTreeMacroExpander

TQFTreeMacroExpander::TQFTreeMacroExpander(TQFTree *tree, const QString &nameSpace) : m_tree(tree)
{
    // A name space "cfg" gives the prefix "cfg:" and macros of the form %cfg:path%; a blank one
    // leaves the prefix empty, so macros read %path%. Trim serves the test only: spaces around a
    // name space stay part of the prefix.
    if (!Trim(nameSpace).isEmpty())
        m_prefix = nameSpace + QLatin1Char(':');
}

// Replaces each macro whose path leads to a node by that node's expanded value. With an empty
// prefix and x holding 1, "a %x% b" has start 2, pathStart 3 and end 4; built becomes "a 1",
// position moves to 5, and the tail " b" completes "a 1 b".
void TQFTreeMacroExpander::DoExpand(QString &text)
{
    TQFMacroExpander::DoExpand(text);
    const TTreeExpansionScope scope;
    const QString opening = QLatin1Char('%') + m_prefix;
    // Built as it goes: a text of many macros is not moved once per macro.
    QString built;
    // Everything before position is already in built, either copied or replaced; the loop and the
    // final tail copy both rely on this.
    qsizetype position = 0;
    bool replaced = false;
    while (position < text.size()) {
        const qsizetype start = text.indexOf(opening, position);
        if (start < 0)
            break;
        const qsizetype pathStart = start + opening.size();
        // The search starts behind the opening, or the macro's own first percent sign would be
        // taken for its end.
        const qsizetype end = text.indexOf(QLatin1Char('%'), pathStart);
        if (end < 0)
            break;
        const TQFNode *node = m_tree->FindNode(text.mid(pathStart, end - pathStart), false);
        // An unknown path is no error: the text up to and including the closing percent sign is
        // copied as it stands. That sign is used up and cannot open the next macro.
        if (!node) {
            built += QStringView(text).mid(position, end + 1 - position);
            position = end + 1;
            continue;
        }
        const QString macro = text.mid(start, end + 1 - start);
        // Counted before the value is expanded: values naming others many times over
        // stop at the bound, not after the work.
        CountMacroExpansions(macro, 1, built.size());
        const auto known = ExpandedNodes.constFind(node);
        // The value's own macros are expanded through the default engine, which may lead back into
        // this method. A node enters the map only when its expansion has finished, so a value that
        // names itself finds no entry and keeps counting towards the bound.
        const QString value = known != ExpandedNodes.cend() ? *known : node->AsExpandedString();
        if (known == ExpandedNodes.cend())
            ExpandedNodes.insert(node, value);
        // Passes a count of 0, as the macro was counted above, and now checks the length with the
        // value in place. In the example this is 0 + 2 + 1 + 3 = 6, the closing percent sign
        // included.
        CountMacroExpansions(macro, 0, built.size() + (start - position) + value.size() + (text.size() - end));
        built += QStringView(text).mid(position, start - position);
        built += value;
        // Moves on in the source text, so the inserted value is not scanned again; it was expanded
        // before it was put in.
        position = end + 1;
        replaced = true;
    }
    // Leaves the text as the base class made it. Copies of unknown macros in built are dropped,
    // being equal to the source.
    if (!replaced)
        return;
    built += QStringView(text).mid(position);
    text = built;
}
