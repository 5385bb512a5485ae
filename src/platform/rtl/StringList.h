#pragma once

// String lists with the original's semantics: an item is a text with an optional object
// pointer; "name=value" items; Text joined with CR LF; comma and delimited texts with
// quoting; sorted lists with duplicate rules and case sensitivity.

#include "Exceptions.h"
#include "TextFiles.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class TStream;

enum TDuplicates { dupIgnore, dupAccept, dupError };

// The abstract list: descendants keep the items, this class gives every operation on them.
class TStrings
{
public:
    virtual ~TStrings();

    virtual int Count() const = 0;
    virtual QString Get(int index) const = 0;
    virtual void Put(int index, const QString &text);
    virtual void *GetObject(int index) const;
    virtual void PutObject(int index, void *object);
    virtual void Insert(int index, const QString &text) = 0;
    virtual void InsertObject(int index, const QString &text, void *object);
    virtual void Delete(int index) = 0;
    virtual void Clear() = 0;
    virtual int Add(const QString &text);
    virtual int AddObject(const QString &text, void *object);
    virtual int IndexOf(const QString &text) const;

    QString Strings(int index) const { return Get(index); }
    QString operator[](int index) const { return Get(index); }
    void *Objects(int index) const { return GetObject(index); }
    void Append(const QString &text) { Add(text); }
    void AddStrings(const TStrings &other);
    void AddStrings(const QStringList &other);
    void Assign(const TStrings &other);
    void Assign(const QStringList &other);
    bool Equals(const TStrings &other) const;
    int IndexOfName(const QString &name) const;
    int IndexOfObject(const void *object) const;
    void Exchange(int index1, int index2);
    void Move(int currentIndex, int newIndex);
    bool IsEmpty() const { return Count() == 0; }
    QStringList ToStringList() const;

    // "name=value" items, with NameValueSeparator in place of "=".
    QString Names(int index) const;
    QString Values(const QString &name) const;
    // An empty value deletes the item.
    void SetValue(const QString &name, const QString &value);
    QString ValueFromIndex(int index) const;
    void SetValueFromIndex(int index, const QString &value);

    QString Text() const;
    void SetText(const QString &text);
    QString CommaText() const;
    void SetCommaText(const QString &text);
    QString DelimitedText() const;
    void SetDelimitedText(const QString &text);

    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return m_updateCount; }

    void LoadFromFile(const QString &fileName);
    void LoadFromStream(TStream &stream);
    // Without an encoding, the one the list was loaded with (UTF-8 for a new list).
    void SaveToFile(const QString &fileName, std::optional<TTextEncoding> encoding = std::nullopt) const;
    void SaveToStream(TStream &stream, std::optional<TTextEncoding> encoding = std::nullopt) const;

    QChar NameValueSeparator = QLatin1Char('=');
    QChar Delimiter = QLatin1Char(',');
    QChar QuoteChar = QLatin1Char('"');
    bool StrictDelimiter = false;
    QString LineBreak = QStringLiteral("\r\n");
    TTextEncoding Encoding = TTextEncoding::UTF8;

protected:
    // Compares two items the way IndexOf and sorting do; the abstract list ignores case.
    virtual int CompareStrings(const QString &a, const QString &b) const;
    virtual void SetUpdateState(bool updating);
    [[noreturn]] void IndexError(int index) const;

private:
    QString DelimitedTextWith(QChar delimiter, QChar quote, bool strict) const;
    void SetDelimitedTextWith(const QString &text, QChar delimiter, QChar quote, bool strict);

    int m_updateCount = 0;
};

// Brackets a list's changes: BeginUpdate now, EndUpdate when it leaves scope.
class TStringsUpdateGuard
{
public:
    explicit TStringsUpdateGuard(TStrings &strings) : m_strings(strings) { m_strings.BeginUpdate(); }
    ~TStringsUpdateGuard() { m_strings.EndUpdate(); }
    TStringsUpdateGuard(const TStringsUpdateGuard &) = delete;
    TStringsUpdateGuard &operator=(const TStringsUpdateGuard &) = delete;

private:
    TStrings &m_strings;
};

class TStringList : public TStrings
{
public:
    TStringList() = default;
    explicit TStringList(const QStringList &items);
    TStringList(const TStringList &other);
    TStringList &operator=(const TStringList &other);

    int Count() const override { return int(m_items.size()); }
    QString Get(int index) const override;
    void Put(int index, const QString &text) override;
    void *GetObject(int index) const override;
    void PutObject(int index, void *object) override;
    void Insert(int index, const QString &text) override;
    void InsertObject(int index, const QString &text, void *object) override;
    void Delete(int index) override;
    void Clear() override;
    int Add(const QString &text) override;
    int AddObject(const QString &text, void *object) override;
    int IndexOf(const QString &text) const override;

    // Binary search of a sorted list: true and the index of the first equal item, or
    // false and the index where the text would go.
    bool Find(const QString &text, int &index) const;
    void Sort();
    void CustomSort(const std::function<int(const TStringList &, int, int)> &compare);

    bool Sorted() const { return m_sorted; }
    void SetSorted(bool sorted);
    bool CaseSensitive() const { return m_caseSensitive; }
    void SetCaseSensitive(bool caseSensitive);
    TDuplicates Duplicates = dupIgnore;

    std::function<void()> OnChange;
    std::function<void()> OnChanging;

protected:
    int CompareStrings(const QString &a, const QString &b) const override;
    void SetUpdateState(bool updating) override;
    // The notices before and after every change of the lines; OnChanging and OnChange fire
    // from them outside an update bracket.
    virtual void Changing();
    virtual void Changed();

private:
    struct TItem
    {
        QString text;
        void *object = nullptr;
    };

    void CheckIndex(int index) const;
    void InsertItem(int index, const QString &text, void *object);

    std::vector<TItem> m_items;
    bool m_sorted = false;
    bool m_caseSensitive = false;
};
