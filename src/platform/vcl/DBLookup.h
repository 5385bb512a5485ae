#pragma once

// The data-aware look-up combo box: its field holds a key of another dataset (the list
// source's); the box shows, for that key, the list field of the row whose key field holds
// it, drops down the list field of every row and writes the key of the row picked. Bound
// to a lookup field it follows that field's own settings instead: the list is its lookup
// dataset, the key and list fields its lookup key and result fields, and the key is
// written into the field its KeyFields name.

#include "DBCtrls.h"

#include <QVariant>

#include <memory>
#include <vector>

class TDBLookupComboBox : public TDataAwareControl<TComboBox>
{
    Q_OBJECT
    HV_DATA_FIELD_PROPERTIES
    Q_PROPERTY(TDataSource *ListSource READ ListSource WRITE SetListSource)
    Q_PROPERTY(QString KeyField READ KeyField WRITE SetKeyField)
    Q_PROPERTY(QString ListField READ ListField WRITE SetListField)
    Q_PROPERTY(int DropDownRows READ DropDownRows WRITE SetDropDownRows)

public:
    Q_INVOKABLE explicit TDBLookupComboBox(TComponentCore *owner = nullptr);
    ~TDBLookupComboBox() override;

    TDataSource *ListSource() const { return m_listSource; }
    void SetListSource(TDataSource *source);
    QString KeyField() const { return m_keyField; }
    void SetKeyField(const QString &name);
    // The field shown; of a list of names separated by ";" the first.
    QString ListField() const { return m_listField; }
    void SetListField(const QString &names);
    // The rows the dropped-down list shows at once (7 by default).
    int DropDownRows() const { return maxVisibleItems(); }
    void SetDropDownRows(int rows) { setMaxVisibleItems(rows); }
    // The key shown: the field's value, null without one.
    QVariant KeyValue() const { return m_keyValue; }
    // The list field of the row holding the key (empty when no row does; the box then shows
    // the key field's own text).
    QString Text() const;
    // The key of each list row, in the list's order.
    const std::vector<QVariant> &Keys() const { return m_keys; }
    // Reads the list source's rows again.
    void RebuildList();

protected:
    void DataChange() override;
    void ActiveChange() override { FollowField(); }
    void UpdateData() override {}
    void KeyPress(QChar &key) override;
    void Notification(TComponentCore *component, TOperation operation) override;

private:
    class TListLink;

    TField *LookupField() const;
    // The field that holds the key: the lookup field's key field, else the data field.
    TField *KeyHolder() const;
    QString KeyFieldName() const;
    QString ListFieldName() const;
    // Lists the lookup field's dataset for a lookup field, the list source otherwise.
    void FollowField();
    void ShowKey();
    // The user picked a row: its key goes into the field when the link edits.
    void SelectRow(int row);

    std::unique_ptr<TListLink> m_listLink;
    // Dropped when the source tells it goes; its object is kept to know it then.
    TDataSource *m_listSource = nullptr;
    const QObject *m_listSourceObject = nullptr;
    // The source of a lookup field's dataset.
    std::unique_ptr<TDataSource> m_lookupSource;
    QString m_keyField;
    QString m_listField;
    QVariant m_keyValue;
    // The key field's own text, shown when no row holds the key.
    QString m_keyText;
    std::vector<QVariant> m_keys;
};
