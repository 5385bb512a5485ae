/*
 * Two datasets over objects: one shows a subject handed to it, the other the result of a query it
 * makes on demand. The first gets its subject directly, from a master dataset through its link, or
 * from the nested-dataset field it is bound to; a change of subject drops the accessor and then
 * resets or opens the dataset. The second answers its query as the subject, so command, connector
 * and parameters have to reach that query before the records are read. Closing drops the query,
 * and the next use makes a new one from the settings kept here.
 */
#include "VorantExposer.h"

#include "VorantClasses.h"
#include "VorantConnector.h"
#include "VorantMetadata.h"
#include "VorantRtti.h"

#include "FieldsObject.h"

// ---------------------------------------------------------------------------------------
// TVorantExposerLink

TVorantCustomExposer *TVorantExposerLink::MasterExposer() const
{
    TDataSet *master = DataSet();
    if (!master)
        return nullptr;
    if (auto *exposer = qobject_cast<TVorantCustomExposer *>(master))
        return exposer;
    throw EVorantError(QStringLiteral("Master dataset non valido, classe %1. Classe %2 richiesta.")
                           .arg(QString::fromLatin1(master->metaObject()->className()),
                                QStringLiteral("TVorantCustomExposer")));
}

QObject *TVorantExposerLink::Subject() const
{
    TVorantCustomExposer *master = MasterExposer();
    if (!master)
        return nullptr;
    QObject *object = master->CurrentObject();
    if (!object || m_masterProperty.isEmpty())
        return object;
    // Without a master property the master's current object is itself the subject; otherwise it is
    // the object that property holds. The test below is on the property's type, not its value, so
    // an object property holding nil passes and answers nil.
    const QVariant value = VorantReadProperty(object, m_masterProperty);
    if (!value.metaType().flags().testFlag(QMetaType::PointerToQObject))
        throw EVorantError(QStringLiteral("%1 non è una proprietà pubblicata dell'oggetto").arg(m_masterProperty));
    return value.value<QObject *>();
}

void TVorantExposerLink::FireMasterChange()
{
    if (OnMasterChange)
        OnMasterChange(this);
}

void TVorantExposerLink::RecordChanged(TField *field)
{
    if (!field)
        FireMasterChange();
}

// A record change with a non-zero info carries the field edited, which RecordChanged ignores. Such
// an edit therefore reaches the detail only from here, and only while the detail is closed; an
// open one is not reloaded for each field edited in the master.
void TVorantExposerLink::DataEvent(TDataEvent event, qintptr info)
{
    TDetailDataLink::DataEvent(event, info);
    if (event == deRecordChange && info != 0 && !m_detailExposer->Active())
        FireMasterChange();
}

// ---------------------------------------------------------------------------------------
// TVorantExposer

TVorantExposer::TVorantExposer(TComponent *owner) : TVorantCustomExposer(owner) {}

TVorantExposer::~TVorantExposer()
{
    // Closed while the subject, accessor and link still exist. An exception leaving a destructor
    // would end the program, so a failing close is logged.
    if (Active()) {
        try {
            Close();
        } catch (const Exception &error) {
            qCritical("%s", qUtf8Printable(error.Message()));
        }
    }
    m_subject = nullptr;
    FreeAccessor();
    m_masterLink.reset();
}

void TVorantExposer::SetSubject(QObject *value)
{
    if (value == m_subject)
        return;
    // Pending field changes belong to the old subject and are undone before it is replaced.
    UndoFieldChanges();
    m_subject = value;
    FreeAccessor();
    WhileControlsDisabled([this] { SubjectChanged(); });
}

bool TVorantExposer::CanReshowInPlace(const QObject *value) const
{
    // The class comparison is exact: an object of a descendant class does not pass. Nor does nil
    // on either side, a dataset being edited or holding changes, or one taking part in a master,
    // field or nested relation.
    return value && m_subject && Active() && State() == dsBrowse && !DataSetField() && !MasterSource()
        && NestedDataSets().isEmpty() && !HoldsChanges() && value->metaObject() == m_subject->metaObject();
}

void TVorantExposer::ReshowSubject(QObject *value)
{
    if (!CanReshowInPlace(value)) {
        // The Close between the two calls makes the second SetSubject take the Open branch of
        // SubjectChanged instead of Reset. With a nil value that second call finds nothing to
        // change, and the dataset stays closed.
        SetSubject(nullptr);
        Close();
        SetSubject(value);
        return;
    }
    // Taken before the subject changes, to be compared with the class answered afterwards.
    const TClass shown = ObjectClass();
    m_subject = value;
    FreeAccessor();
    WhileControlsDisabled([this, shown] {
        // Another class of objects needs other fields: only a rebuild makes them.
        if (ObjectClass() == shown)
            ReadFromFirst();
        else
            Rebuild();
    });
}

void TVorantExposer::SubjectChanged()
{
    if (Active())
        Reset();
    else
        Open();
}

TVorantExposerLink *TVorantExposer::MasterLink()
{
    if (!m_masterLink) {
        m_masterLink = std::make_unique<TVorantExposerLink>(this);
        m_masterLink->OnMasterChange = [this](TDataLink *) { MasterChanged(); };
    }
    return m_masterLink.get();
}

void TVorantExposer::MasterChanged()
{
    if (!MasterLink()->Active()) {
        Close();
        return;
    }
    SetSubject(MasterLink()->Subject());
    // SetSubject returns early for the same subject, so a dataset closed when the master went
    // inactive is reopened here.
    Open();
}

void TVorantExposer::SetMasterSource(TDataSource *value)
{
    if (value == MasterSource())
        return;
    MasterLink()->SetDataSource(value);
    Reset();
}

void TVorantExposer::SetMasterProperty(const QString &value)
{
    if (value == MasterProperty())
        return;
    MasterLink()->SetMasterProperty(value);
    Reset();
}

void TVorantExposer::SetDataSetField(TDataSetField *field)
{
    // The binding comes first, so mode, options, container name and subject are in place when the
    // base class receives the field.
    if (field != DataSetField() && field)
        BindToField(field);
    TVorantCustomExposer::SetDataSetField(field);
}

void TVorantExposer::BindToField(TDataSetField *field)
{
    auto *master = qobject_cast<TVorantCustomExposer *>(field->DataSet());
    if (!master)
        return;
    SetMode(amContent);
    SetOptions(master->Options());
    SetFieldOptions(master->FieldOptions());
    QObject *object = master->CurrentObject();
    const QString name = field->FieldName();
    // The last dot splits the owner's path from the container. For "Address.Lines" the dot is at
    // 7: the object is read from "Address" and the container is "Lines". A name without a dot is a
    // container of the master's object itself.
    const int dot = int(name.lastIndexOf(QLatin1Char('.')));
    if (dot < 0) {
        SetContainerName(name);
    } else {
        if (object) {
            const QVariant value = VorantReadProperty(object, name.left(dot));
            object = value.metaType().flags().testFlag(QMetaType::PointerToQObject) ? value.value<QObject *>() : nullptr;
        }
        SetContainerName(name.mid(dot + 1));
    }
    // With no object to take the class from, the master's metadata for the field supplies its
    // name.
    if (!object) {
        if (const TVorantAttributeMetadata *attribute = master->FindAttributeMetadata(master->ObjectClass(), name))
            SetObjectClassName(attribute->ObjectClassName());
    }
    SetSubject(object);
}

void TVorantExposer::DataEvent(TDataEvent event, qintptr info)
{
    // The master has moved to another record: the subject is taken from its new current object
    // before the base class handles the event.
    if (event == deParentScroll && DataSetField())
        BindToField(DataSetField());
    TVorantCustomExposer::DataEvent(event, info);
}

// ---------------------------------------------------------------------------------------
// TVorantSelector

TVorantSelector::TVorantSelector(TComponent *owner) : TVorantCustomExposer(owner) {}

TVorantSelector::~TVorantSelector()
{
    // Closed here because, once this destructor has finished, virtual calls no longer reach this
    // class's InternalClose.
    if (Active()) {
        try {
            Close();
        } catch (const Exception &error) {
            qCritical("%s", qUtf8Printable(error.Message()));
        }
    }
    DropQuery();
    if (m_connector)
        m_connector->RemoveFreeNotification(this);
}

QObject *TVorantSelector::Subject() const
{
    // Reading the subject may make the query, hence the cast.
    return const_cast<TVorantSelector *>(this)->Query();
}

TStringList *TVorantSelector::Command()
{
    if (!m_command) {
        m_command = std::make_unique<TStringList>();
        m_command->OnChange = [this] { CommandChanged(); };
    }
    return m_command.get();
}

void TVorantSelector::SetCommand(const TStrings &value)
{
    if (value.Text() != Command()->Text())
        Command()->Assign(value);
}

// Runs on each change of the command list. The query gets the new text before the parameters are
// rebuilt, and Reset comes last, when both are up to date.
void TVorantSelector::CommandChanged()
{
    if (!m_loading)
        Query()->SetCommand(Command()->Text());
    if (m_paramCheck)
        RebuildParams();
    Accessor()->ChangedClass();
    Reset();
}

TVorantConnector *TVorantSelector::Connector() const
{
    return m_connector ? m_connector : VorantDefaultConnector();
}

void TVorantSelector::SetConnector(TVorantConnector *value)
{
    if (value == m_connector)
        return;
    if (m_connector)
        m_connector->RemoveFreeNotification(this);
    // The comparison above is with the connector set here, not the default one: setting the
    // default explicitly still counts as a change and drops the query.
    m_connector = value;
    if (m_connector)
        m_connector->FreeNotification(this);
    DropQuery();
}

void TVorantSelector::Notification(TComponentCore *component, TOperation operation)
{
    TVorantCustomExposer::Notification(component, operation);
    if (operation != opRemove || component != m_connector)
        return;
    // Cleared before closing, so that Connector() no longer answers the component being removed.
    // DropQuery then covers a query made while the dataset was closed.
    m_connector = nullptr;
    Close();
    DropQuery();
}

TVorantQuery *TVorantSelector::Query()
{
    if (m_query)
        return m_query.get();
    TVorantConnector *connector = Connector();
    // Remembered because a connector may be assigned or become the default later; InternalOpen
    // then replaces this query.
    m_queryWithoutConnector = connector == nullptr;
    m_query.reset(connector ? connector->CreateQuery() : new TVorantQuery(nullptr));
    m_query->SetMaxCount(m_maxCount);
    m_query->SetRequestedLoadMode(m_requestedLoadMode);
    // During loading the command is held back; Loaded hands it over through CommandChanged.
    if (!m_loading && m_command)
        m_query->SetCommand(m_command->Text());
    return m_query.get();
}

void TVorantSelector::DropQuery()
{
    // The accessor goes first, while the query it serves as subject still exists.
    FreeAccessor();
    m_query.reset();
}

void TVorantSelector::SetMaxCount(int value)
{
    if (value == m_maxCount)
        return;
    // Kept here as well, since each new query takes its limit from this field.
    m_maxCount = value;
    Query()->SetMaxCount(value);
}

TParams *TVorantSelector::Params()
{
    if (!m_params)
        m_params = std::make_unique<TParams>();
    return m_params.get();
}

void TVorantSelector::SetParams(const TParams &value)
{
    Params()->AssignValues(value);
}

void TVorantSelector::RebuildParams()
{
    TParams fresh;
    Query()->FetchParams(Command()->Text(), &fresh);
    // Values survive by parameter name: if the old command had a = 1 and b = 2 and the new one
    // names b and c, b keeps 2 and c starts without a value.
    fresh.AssignValues(*Params());
    Params()->Clear();
    Params()->Assign(fresh);
}

TVorantLoadMode TVorantSelector::ActualLoadMode()
{
    return Query()->ActualLoadMode();
}

void TVorantSelector::Loaded()
{
    // Cleared first: while it is set, CommandChanged does not pass the command to the query.
    m_loading = false;
    if (m_command && m_command->Count() > 0)
        CommandChanged();
    if (m_autoOpen && Connector())
        Open();
}

void TVorantSelector::InternalOpen()
{
    // A query made without a connector, for instance by setting MaxCount early, cannot be opened.
    // If a connector is available by now, the query is dropped and made again in it; the second
    // check below catches one just made without.
    if (m_query && m_queryWithoutConnector) {
        if (!Connector())
            throw EVorantError(QStringLiteral("Connettore non assegnato"));
        DropQuery();
    }
    TVorantQuery *query = Query();
    if (m_queryWithoutConnector)
        throw EVorantError(QStringLiteral("Connettore non assegnato"));
    query->SetParams(Params());
    query->Open();
    TVorantCustomExposer::InternalOpen();
}

void TVorantSelector::InternalClose()
{
    // The base class closes first, while the query it reads from is still there.
    TVorantCustomExposer::InternalClose();
    DropQuery();
}

void TVorantSelector::SetActive(bool value)
{
    const bool wasActive = Active();
    TVorantCustomExposer::SetActive(value);
    // InternalClose has dropped the query already, but any read of Subject() later in the closing
    // makes a new one, which is dropped here.
    if (wasActive && !value && !Active())
        DropQuery();
}

TDataSet *TVorantSelector::CreateNestedDataSet(TDataSetField *field)
{
    Q_UNUSED(field);
    return new TVorantExposer(this);
}

void TVorantSelector::PSSetCommandText(const QString &commandText)
{
    if (!commandText.isEmpty())
        Command()->SetText(commandText);
}

void TVorantSelector::PSSetParams(const TParams &params)
{
    // An empty list leaves the present parameters alone. The dataset is closed in either case, as
    // parameters reach the query only in InternalOpen.
    if (params.Count() > 0)
        Params()->Assign(params);
    Close();
}

void TVorantSelector::PSStartTransaction()
{
    if (TVorantConnector *connector = Connector())
        connector->StartTransaction();
}

void TVorantSelector::PSEndTransaction(bool commit)
{
    TVorantConnector *connector = Connector();
    if (!connector)
        return;
    if (commit)
        connector->CommitTransaction();
    else
        connector->RollbackTransaction();
}

bool TVorantSelector::PSInTransaction() const
{
    TVorantConnector *connector = Connector();
    return connector && connector->InTransaction();
}
