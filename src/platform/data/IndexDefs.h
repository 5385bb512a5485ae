#pragma once

// Index definitions: named orders over ";"-separated field lists with their options
// (primary, unique, descending, case-insensitive, per-field descending and case-insensitive
// lists).

#include "DataTypes.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TIndexDefs;

class TIndexDef
{
public:
    TIndexDef(const QString &name, const QString &fields, TIndexOptions options);

    // The list the definition belongs to, and its position there (-1 for one on its own).
    TIndexDefs *Collection() const { return m_collection; }
    int Index() const;
    QString Name() const { return m_name; }
    void SetName(const QString &name) { m_name = name; }
    QString Fields() const { return m_fields; }
    void SetFields(const QString &fields) { m_fields = fields; }
    TIndexOptions Options() const { return m_options; }
    void SetOptions(TIndexOptions options) { m_options = options; }
    QString DescFields() const { return m_descFields; }
    void SetDescFields(const QString &fields) { m_descFields = fields; }
    QString CaseInsFields() const { return m_caseInsFields; }
    void SetCaseInsFields(const QString &fields) { m_caseInsFields = fields; }
    QString Expression() const { return m_expression; }
    void SetExpression(const QString &expression) { m_expression = expression; }
    QString Source() const { return m_source; }
    void SetSource(const QString &source) { m_source = source; }
    int GroupingLevel() const { return m_groupingLevel; }
    void SetGroupingLevel(int level) { m_groupingLevel = level; }
    bool IsUnique() const { return m_options & (ixUnique | ixPrimary); }
    QStringList FieldNames() const;
    // Whether the field at a position of the list sorts descending / without regard to case.
    bool IsDescendingField(const QString &fieldName) const;
    bool IsCaseInsensitiveField(const QString &fieldName) const;
    void Assign(const TIndexDef &source);

private:
    friend class TIndexDefs;
    TIndexDefs *m_collection = nullptr;
    QString m_name;
    QString m_fields;
    TIndexOptions m_options;
    QString m_descFields;
    QString m_caseInsFields;
    QString m_expression;
    QString m_source;
    int m_groupingLevel = 0;
};

class TIndexDefs
{
public:
    TIndexDefs() = default;
    TIndexDefs(const TIndexDefs &) = delete;
    TIndexDefs &operator=(const TIndexDefs &) = delete;

    int Count() const { return int(m_items.size()); }
    TIndexDef *Items(int index) const;
    TIndexDef *operator[](int index) const { return Items(index); }
    TIndexDef *AddIndexDef();
    TIndexDef *Add(const QString &name, const QString &fields, TIndexOptions options);
    void Delete(int index);
    void Clear();
    // Names compare without regard to case.
    int IndexOf(const QString &name) const;
    TIndexDef *Find(const QString &name) const;
    // The first index whose fields begin with the given ";"-separated list, or nullptr.
    TIndexDef *GetIndexForFields(const QString &fields, bool caseInsensitive) const;
    QStringList Names() const;
    void Assign(const TIndexDefs &source);
    bool Updated() const { return m_updated; }
    void SetUpdated(bool value) { m_updated = value; }

private:
    std::vector<std::unique_ptr<TIndexDef>> m_items;
    bool m_updated = false;
};

// Splits a ";"-separated field list into trimmed, non-empty names.
QStringList SplitFieldNames(const QString &fieldNames);
