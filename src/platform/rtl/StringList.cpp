/*
 * Holds lists of strings with an object pointer beside each, usable as lines, delimited text or
 * name-value pairs. TStrings builds its operations on a few virtual calls for count, access,
 * insertion and deletion; TStringList stores the items in a vector and adds sorting, duplicate
 * rules and change events. BeginUpdate and EndUpdate nest, and while they are open the events of
 * single changes are held back; compound operations take an update guard for this. Search, sort
 * and name lookup share the virtual CompareStrings, so they agree on case.
 */
#include "StringList.h"
#include "Streams.h"
#include "SysUtils.h"

#include <algorithm>

TStrings::~TStrings() = default;

// Replaces by deleting and inserting, for lists without a cheaper way; the object is fetched first
// because Delete would lose it.
void TStrings::Put(int index, const QString &text)
{
    void *object = GetObject(index);
    TStringsUpdateGuard guard(*this);
    Delete(index);
    InsertObject(index, text, object);
}

void *TStrings::GetObject(int) const
{
    return nullptr;
}

// Lists that keep no objects inherit this and silently drop them; GetObject then answers null.
void TStrings::PutObject(int, void *)
{
}

// TStringList turns this round, with Insert calling its own InsertObject, so it must keep
// overriding both.
void TStrings::InsertObject(int index, const QString &text, void *object)
{
    Insert(index, text);
    PutObject(index, object);
}

int TStrings::Add(const QString &text)
{
    const int index = Count();
    Insert(index, text);
    return index;
}

int TStrings::AddObject(const QString &text, void *object)
{
    const int index = Add(text);
    PutObject(index, object);
    return index;
}

int TStrings::IndexOf(const QString &text) const
{
    for (int i = 0; i < Count(); ++i) {
        if (CompareStrings(Get(i), text) == 0)
            return i;
    }
    return -1;
}

void TStrings::AddStrings(const TStrings &other)
{
    TStringsUpdateGuard guard(*this);
    for (int i = 0; i < other.Count(); ++i)
        AddObject(other.Get(i), other.GetObject(i));
}

void TStrings::AddStrings(const QStringList &other)
{
    TStringsUpdateGuard guard(*this);
    for (const QString &text : other)
        Add(text);
}

// Items arrive through AddObject, so a sorted receiver places them in its own order and applies
// its own duplicate rule. Encoding and the sort settings are not taken over, unlike in
// TStringList's assignment operator.
void TStrings::Assign(const TStrings &other)
{
    if (&other == this)
        return;
    TStringsUpdateGuard guard(*this);
    Clear();
    NameValueSeparator = other.NameValueSeparator;
    Delimiter = other.Delimiter;
    QuoteChar = other.QuoteChar;
    StrictDelimiter = other.StrictDelimiter;
    LineBreak = other.LineBreak;
    AddStrings(other);
}

void TStrings::Assign(const QStringList &other)
{
    TStringsUpdateGuard guard(*this);
    Clear();
    AddStrings(other);
}

// Compares the texts exactly, case included, whatever CompareStrings does; objects and settings do
// not count.
bool TStrings::Equals(const TStrings &other) const
{
    if (Count() != other.Count())
        return false;
    for (int i = 0; i < Count(); ++i) {
        if (Get(i) != other.Get(i))
            return false;
    }
    return true;
}

int TStrings::IndexOfName(const QString &name) const
{
    for (int i = 0; i < Count(); ++i) {
        const QString item = Get(i);
        // The first separator counts: with "=" as separator, "a=b=c" has the name "a" and the
        // value "b=c". Items without one have no name and are passed over.
        const qsizetype separator = item.indexOf(NameValueSeparator);
        if (separator >= 0 && CompareStrings(item.left(separator), name) == 0)
            return i;
    }
    return -1;
}

int TStrings::IndexOfObject(const void *object) const
{
    for (int i = 0; i < Count(); ++i) {
        if (GetObject(i) == object)
            return i;
    }
    return -1;
}

void TStrings::Exchange(int index1, int index2)
{
    TStringsUpdateGuard guard(*this);
    const QString text1 = Get(index1);
    void *object1 = GetObject(index1);
    // Put comes before PutObject because the base Put carries the item's old object along with the
    // new text.
    Put(index1, Get(index2));
    PutObject(index1, GetObject(index2));
    Put(index2, text1);
    PutObject(index2, object1);
}

// newIndex counts after the removal: moving index 0 of A, B, C to 2 leaves B, C, then inserts at
// 2, giving B, C, A.
void TStrings::Move(int currentIndex, int newIndex)
{
    if (currentIndex == newIndex)
        return;
    TStringsUpdateGuard guard(*this);
    const QString text = Get(currentIndex);
    void *object = GetObject(currentIndex);
    Delete(currentIndex);
    InsertObject(newIndex, text, object);
}

QStringList TStrings::ToStringList() const
{
    QStringList result;
    result.reserve(Count());
    for (int i = 0; i < Count(); ++i)
        result << Get(i);
    return result;
}

QString TStrings::Names(int index) const
{
    const QString item = Get(index);
    const qsizetype separator = item.indexOf(NameValueSeparator);
    return separator >= 0 ? item.left(separator) : QString();
}

QString TStrings::Values(const QString &name) const
{
    const int index = IndexOfName(name);
    return index >= 0 ? ValueFromIndex(index) : QString();
}

// An empty value deletes the pair, so Values answers an empty string both for a missing name and
// for one set to empty.
void TStrings::SetValue(const QString &name, const QString &value)
{
    int index = IndexOfName(name);
    if (value.isEmpty()) {
        if (index >= 0)
            Delete(index);
        return;
    }
    const QString item = name + NameValueSeparator + value;
    if (index < 0)
        Add(item);
    else
        Put(index, item);
}

QString TStrings::ValueFromIndex(int index) const
{
    const QString item = Get(index);
    const qsizetype separator = item.indexOf(NameValueSeparator);
    return separator >= 0 ? item.mid(separator + 1) : QString();
}

void TStrings::SetValueFromIndex(int index, const QString &value)
{
    if (value.isEmpty()) {
        Delete(index);
        return;
    }
    Put(index, Names(index) + NameValueSeparator + value);
}

QString TStrings::Text() const
{
    QString text;
    for (int i = 0; i < Count(); ++i)
        text += Get(i) + LineBreak;
    return text;
}

// Splits at CR, LF or the pair CR LF, whatever LineBreak holds. Two breaks in a row give an empty
// item.
void TStrings::SetText(const QString &text)
{
    TStringsUpdateGuard guard(*this);
    Clear();
    int start = 0;
    const int size = int(text.size());
    int i = 0;
    while (i < size) {
        const QChar ch = text.at(i);
        if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) {
            Add(text.mid(start, i - start));
            if (ch == QLatin1Char('\r') && i + 1 < size && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
        ++i;
    }
    // A last line without a break still counts; after a final break start equals size and nothing
    // is added.
    if (start < size)
        Add(text.mid(start));
}

QString TStrings::CommaText() const
{
    return DelimitedTextWith(QLatin1Char(','), QLatin1Char('"'), false);
}

void TStrings::SetCommaText(const QString &text)
{
    SetDelimitedTextWith(text, QLatin1Char(','), QLatin1Char('"'), false);
}

QString TStrings::DelimitedText() const
{
    return DelimitedTextWith(Delimiter, QuoteChar, StrictDelimiter);
}

void TStrings::SetDelimitedText(const QString &text)
{
    SetDelimitedTextWith(text, Delimiter, QuoteChar, StrictDelimiter);
}

QString TStrings::DelimitedTextWith(QChar delimiter, QChar quote, bool strict) const
{
    // One empty item would otherwise read back as an empty list, so it is written as two quotes.
    if (Count() == 1 && Get(0).isEmpty())
        return QString(2, quote);
    QString result;
    for (int i = 0; i < Count(); ++i) {
        const QString item = Get(i);
        // Quotes protect whatever the parser would act on: the delimiter, the quote itself and,
        // unless strict, blanks and control characters.
        const bool needsQuotes = std::any_of(item.begin(), item.end(), [&](QChar ch) {
            return (!strict && ch.unicode() <= ' ') || ch == quote || ch == delimiter;
        });
        if (i > 0)
            result += delimiter;
        result += needsQuotes ? AnsiQuotedStr(item, quote) : item;
    }
    return result;
}

// Reads what DelimitedTextWith writes. Unless strict, blanks separate items as well as the
// delimiter: with a comma, a b,c gives three items, while strict gives "a b" and "c".
void TStrings::SetDelimitedTextWith(const QString &text, QChar delimiter, QChar quote, bool strict)
{
    TStringsUpdateGuard guard(*this);
    Clear();
    const int size = int(text.size());
    // A NUL is a blank like every other control character: the item loop stops at it, so
    // a blank test without it would never move past it.
    auto isBlank = [&](int at) { return at < size && text.at(at).unicode() <= ' '; };
    int pos = 0;
    if (!strict) {
        while (isBlank(pos))
            ++pos;
    }
    while (pos < size) {
        QString item;
        if (text.at(pos) == quote) {
            // The loop depends on this call moving pos past the quoted item.
            item = AnsiExtractQuotedStr(text, pos, quote);
        } else {
            const int start = pos;
            while (pos < size && text.at(pos) != delimiter && (strict || text.at(pos).unicode() > ' '))
                ++pos;
            item = text.mid(start, pos - start);
        }
        Add(item);
        if (!strict) {
            while (isBlank(pos))
                ++pos;
        }
        if (pos < size && text.at(pos) == delimiter) {
            // A delimiter at the very end announces one more, empty item: "a," gives "a" and "".
            if (pos + 1 == size)
                Add(QString());
            do {
                ++pos;
            } while (!strict && isBlank(pos));
        }
    }
}

void TStrings::BeginUpdate()
{
    // The count rises after this call, so TStringList::Changing still sees zero and fires
    // OnChanging; nested calls just count.
    if (m_updateCount == 0)
        SetUpdateState(true);
    ++m_updateCount;
}

void TStrings::EndUpdate()
{
    // The count falls to zero first, so that Changed is let through; an EndUpdate without a
    // BeginUpdate does nothing.
    if (m_updateCount > 0 && --m_updateCount == 0)
        SetUpdateState(false);
}

void TStrings::SetUpdateState(bool)
{
}

void TStrings::LoadFromFile(const QString &fileName)
{
    const TDecodedText decoded = LoadTextFile(fileName);
    // Remembered so that saving without an explicit encoding writes the one that was read.
    Encoding = decoded.Encoding;
    SetText(decoded.Text);
}

void TStrings::LoadFromStream(TStream &stream)
{
    const TDecodedText decoded = DecodeText(stream.ReadAll());
    Encoding = decoded.Encoding;
    SetText(decoded.Text);
}

void TStrings::SaveToFile(const QString &fileName, std::optional<TTextEncoding> encoding) const
{
    SaveTextFile(fileName, Text(), encoding.value_or(Encoding));
}

void TStrings::SaveToStream(TStream &stream, std::optional<TTextEncoding> encoding) const
{
    stream.WriteBytes(EncodeText(Text(), encoding.value_or(Encoding)));
}

int TStrings::CompareStrings(const QString &a, const QString &b) const
{
    return AnsiCompareText(a, b);
}

void TStrings::IndexError(int index) const
{
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

// ---- TStringList ----

TStringList::TStringList(const QStringList &items)
{
    AddStrings(items);
}

TStringList::TStringList(const TStringList &other) : TStrings()
{
    *this = other;
}

// Copies the items as they stand, already in order when other is sorted, so no Sort is needed. The
// object pointers are shared, and the event handlers of this list stay.
TStringList &TStringList::operator=(const TStringList &other)
{
    if (&other == this)
        return *this;
    Changing();
    m_items = other.m_items;
    m_sorted = other.m_sorted;
    m_caseSensitive = other.m_caseSensitive;
    Duplicates = other.Duplicates;
    NameValueSeparator = other.NameValueSeparator;
    Delimiter = other.Delimiter;
    QuoteChar = other.QuoteChar;
    StrictDelimiter = other.StrictDelimiter;
    LineBreak = other.LineBreak;
    Encoding = other.Encoding;
    Changed();
    return *this;
}

void TStringList::CheckIndex(int index) const
{
    if (index < 0 || index >= Count())
        IndexError(index);
}

QString TStringList::Get(int index) const
{
    CheckIndex(index);
    return m_items[size_t(index)].text;
}

void TStringList::Put(int index, const QString &text)
{
    // New text could break the order that Find's binary search relies on.
    if (m_sorted)
        throw EListError(QStringLiteral("Operation not allowed on sorted list"));
    CheckIndex(index);
    Changing();
    m_items[size_t(index)].text = text;
    Changed();
}

void *TStringList::GetObject(int index) const
{
    CheckIndex(index);
    return m_items[size_t(index)].object;
}

void TStringList::PutObject(int index, void *object)
{
    CheckIndex(index);
    Changing();
    m_items[size_t(index)].object = object;
    Changed();
}

void TStringList::Insert(int index, const QString &text)
{
    InsertObject(index, text, nullptr);
}

void TStringList::InsertObject(int index, const QString &text, void *object)
{
    if (m_sorted)
        throw EListError(QStringLiteral("Operation not allowed on sorted list"));
    if (index < 0 || index > Count())
        IndexError(index);
    InsertItem(index, text, object);
}

// Does no checks: callers vouch for the index and, in a sorted list, for the order.
void TStringList::InsertItem(int index, const QString &text, void *object)
{
    Changing();
    m_items.insert(m_items.begin() + index, TItem{text, object});
    Changed();
}

void TStringList::Delete(int index)
{
    CheckIndex(index);
    Changing();
    m_items.erase(m_items.begin() + index);
    Changed();
}

void TStringList::Clear()
{
    if (m_items.empty())
        return;
    Changing();
    m_items.clear();
    Changed();
}

int TStringList::Add(const QString &text)
{
    return AddObject(text, nullptr);
}

// When sorted, Find sets index to the place that keeps the order, even without a match. For a
// duplicate, dupIgnore answers the existing item's index and drops the new object, dupError
// raises, and otherwise the new item goes before its equals.
int TStringList::AddObject(const QString &text, void *object)
{
    int index = Count();
    if (m_sorted && Find(text, index)) {
        if (Duplicates == dupIgnore)
            return index;
        if (Duplicates == dupError)
            throw EListError(QStringLiteral("String list does not allow duplicates"));
    }
    InsertItem(index, text, object);
    return index;
}

int TStringList::IndexOf(const QString &text) const
{
    if (!m_sorted)
        return TStrings::IndexOf(text);
    int index = 0;
    return Find(text, index) ? index : -1;
}

// Binary search for the first item not less than text, needing a list in CompareStrings order. In
// A, C, E a search for D narrows 0..3 to 2..3 to 2..2, so index is 2, where D belongs, and the
// answer is false.
bool TStringList::Find(const QString &text, int &index) const
{
    int low = 0;
    int high = Count();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (CompareStrings(m_items[size_t(middle)].text, text) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    index = low;
    return low < Count() && CompareStrings(m_items[size_t(low)].text, text) == 0;
}

void TStringList::Sort()
{
    Changing();
    // Stable, so items that compare equal, such as "a" and "A" without case, keep their relative
    // order.
    std::stable_sort(m_items.begin(), m_items.end(), [this](const TItem &a, const TItem &b) {
        return CompareStrings(a.text, b.text) < 0;
    });
    Changed();
}

// compare receives indexes into this list, so the items must stay where they are while it runs;
// just the index vector is sorted. Sorting C, A, B by text gives the order 1, 2, 0, from which the
// new vector is built.
void TStringList::CustomSort(const std::function<int(const TStringList &, int, int)> &compare)
{
    std::vector<int> order(m_items.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compare(*this, a, b) < 0; });
    std::vector<TItem> sorted;
    sorted.reserve(m_items.size());
    for (int i : order)
        sorted.push_back(m_items[size_t(i)]);
    Changing();
    m_items = std::move(sorted);
    Changed();
}

void TStringList::SetSorted(bool sorted)
{
    if (m_sorted == sorted)
        return;
    // Sorted before the flag is set, so the order holds by the time Find is used.
    if (sorted)
        Sort();
    m_sorted = sorted;
}

void TStringList::SetCaseSensitive(bool caseSensitive)
{
    if (m_caseSensitive == caseSensitive)
        return;
    m_caseSensitive = caseSensitive;
    // The old order need not hold under the new comparison, and Find depends on it.
    if (m_sorted)
        Sort();
}

int TStringList::CompareStrings(const QString &a, const QString &b) const
{
    return m_caseSensitive ? AnsiCompareStr(a, b) : AnsiCompareText(a, b);
}

// Turns the outermost BeginUpdate into OnChanging and the last EndUpdate into OnChange, whether or
// not an item changed.
void TStringList::SetUpdateState(bool updating)
{
    if (updating)
        Changing();
    else
        Changed();
}

void TStringList::Changing()
{
    if (UpdateCount() == 0 && OnChanging)
        OnChanging();
}

void TStringList::Changed()
{
    // Within an update the count is above zero, so the single changes made there stay silent.
    if (UpdateCount() == 0 && OnChange)
        OnChange();
}
