#pragma once

// Data sources and data links: how controls, grids, models and detail datasets follow a
// dataset. A data source connects one dataset to any number of links; each link hears the
// dataset's events (active, editing, record, dataset and layout changes) through its
// virtual operations and may ask for a window of several records (BufferCount).

#include "DataTypes.h"

#include <QList>
#include <QObject>
#include <QPointer>

class TDataLink;
class TDataSet;
class TField;

using TDataChangeEvent = std::function<void(QObject *Sender, TField *Field)>;
// The notification of a data link (links are plain objects, not components).
using TDataLinkNotifyEvent = std::function<void(TDataLink *Sender)>;

class TDataSource : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(bool AutoEdit READ AutoEdit WRITE SetAutoEdit)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)

public:
    Q_INVOKABLE explicit TDataSource(TComponent *owner = nullptr);
    ~TDataSource() override;

    TDataSet *DataSet() const { return m_dataSet; }
    void SetDataSet(TDataSet *dataSet);
    // Controls put the dataset in edit state when the user starts typing.
    bool AutoEdit() const { return m_autoEdit; }
    void SetAutoEdit(bool value) { m_autoEdit = value; }
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool value);
    TDataSetState State() const { return m_state; }
    // Starts editing when AutoEdit allows it and the dataset is browsing.
    void Edit();
    // Whether this source leads, through master sources, to the dataset.
    bool IsLinkedTo(const TDataSet *dataSet) const;
    const QList<TDataLink *> &DataLinks() const { return m_links; }

    TNotifyEvent OnStateChange;
    TDataChangeEvent OnDataChange;
    TNotifyEvent OnUpdateData;

protected:
    virtual void DataEvent(TDataEvent event, qintptr info);

private:
    friend class TDataSet;
    friend class TDataLink;
    void AddDataLink(TDataLink *link);
    void RemoveDataLink(TDataLink *link);
    void NotifyDataLinks(TDataEvent event, qintptr info);
    void UpdateState();

    QPointer<TDataSet> m_dataSet;
    QList<TDataLink *> m_links;
    bool m_autoEdit = true;
    bool m_enabled = true;
    TDataSetState m_state = dsInactive;
};

class TDataLink
{
public:
    TDataLink();
    virtual ~TDataLink();
    TDataLink(const TDataLink &) = delete;
    TDataLink &operator=(const TDataLink &) = delete;

    TDataSource *DataSource() const { return m_dataSource; }
    void SetDataSource(TDataSource *dataSource);
    TDataSet *DataSet() const;
    bool Active() const { return m_active; }
    bool Editing() const { return m_editing; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool value);
    // The record of the link's window that is the dataset's current one.
    int ActiveRecord() const;
    void SetActiveRecord(int value);
    int BufferCount() const { return m_bufferCount; }
    void SetBufferCount(int value);
    // Records in the link's window.
    int RecordCount() const;
    bool Bof() const;
    bool Eof() const;
    // Starts editing through the data source; answers whether the link is editing.
    bool Edit();
    // Asks the link to write pending edits into the fields (UpdateData).
    void UpdateRecord();

protected:
    virtual void ActiveChanged() {}
    virtual void CheckBrowseMode() {}
    virtual void DataSetChanged() { RecordChanged(nullptr); }
    virtual void DataSetScrolled(int distance);
    virtual void EditingChanged() {}
    virtual void FocusControl(TField **field) { Q_UNUSED(field); }
    virtual void LayoutChanged() { DataSetChanged(); }
    virtual void RecordChanged(TField *field) { Q_UNUSED(field); }
    virtual void UpdateData() {}
    virtual void DataEvent(TDataEvent event, qintptr info);

private:
    friend class TDataSource;
    friend class TDataSet;
    void UpdateState();
    // Keeps the dataset's current record inside the window after the dataset's buffers
    // moved by shift positions.
    void UpdateRange(int shift);

    QPointer<TDataSource> m_dataSource;
    int m_firstRecord = 0;
    int m_bufferCount = 1;
    bool m_active = false;
    bool m_editing = false;
    bool m_readOnly = false;
    bool m_updating = false;
};

// A link through which a dataset follows another one.
class TDetailDataLink : public TDataLink
{
public:
    virtual TDataSet *DetailDataSet() const { return nullptr; }
};

// The link of a detail dataset to its master: reports the master's active state and every
// change of the record or of one of the master fields.
class TMasterDataLink : public TDetailDataLink
{
public:
    explicit TMasterDataLink(TDataSet *detail) : m_detail(detail) {}

    TDataSet *DetailDataSet() const override { return m_detail; }
    QString FieldNames() const { return m_fieldNames; }
    void SetFieldNames(const QString &names);
    // The master fields named in FieldNames, while the link is active.
    const QList<TField *> &Fields() const { return m_fields; }

    TDataLinkNotifyEvent OnMasterChange;
    TDataLinkNotifyEvent OnMasterDisable;

protected:
    void ActiveChanged() override;
    void CheckBrowseMode() override;
    void LayoutChanged() override;
    void RecordChanged(TField *field) override;

private:
    void FireMasterChange();

    TDataSet *m_detail;
    QString m_fieldNames;
    QList<TField *> m_fields;
};

// The link of a control that shows one field of the current record.
class TFieldDataLink : public TDataLink
{
public:
    TFieldDataLink() = default;

    QObject *Control() const { return m_control; }
    void SetControl(QObject *control) { m_control = control; }
    QString FieldName() const { return m_fieldName; }
    void SetFieldName(const QString &name);
    TField *Field() const { return m_field; }
    // The field may be written through the control.
    bool CanModify() const;
    // Starts editing when the field may be written; answers whether the link is editing.
    bool Edit();
    // The control's content changed and must be written on the next update.
    void Modified() { m_modified = true; }
    // Shows the field's value again, dropping the control's pending change.
    void Reset() { RecordChanged(nullptr); }

    TDataLinkNotifyEvent OnDataChange;
    TDataLinkNotifyEvent OnEditingChange;
    TDataLinkNotifyEvent OnUpdateData;
    TDataLinkNotifyEvent OnActiveChange;

protected:
    void ActiveChanged() override;
    void EditingChanged() override;
    void FocusControl(TField **field) override;
    void LayoutChanged() override;
    void RecordChanged(TField *field) override;
    void UpdateData() override;

private:
    void UpdateField();

    QObject *m_control = nullptr;
    QString m_fieldName;
    TField *m_field = nullptr;
    bool m_modified = false;
};
