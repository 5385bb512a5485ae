/*
 * Implements a dataset held in memory: a store owns the records, an optional index orders them,
 * and a filtered list holds those that pass the filter and the master's range. GetRecord reads
 * through View() at m_cursor, which runs from -1 (before the first record) to the record count
 * (after the last). Buffers find their record again by the Id in their bookmark, so the order and
 * the view may change under them. A change of index, filter or range therefore rebuilds the view
 * first, places the cursor next and resyncs last. Data arrives as packets, MakePacket turns the
 * store back into one, and closing saves changed data to the dataset's file.
 */
#include "ClientDataSet.h"

#include "DBConsts.h"
#include "DataSource.h"
#include "FilterExpression.h"
#include "Streams.h"
#include "TextFiles.h"
#include "Variants.h"

#include <QFileInfo>
#include <QtDebug>

#include <algorithm>
#include <cstring>

namespace {

// The name under which the index of IndexFieldNames is kept; no declared index has it.
const QString FieldNamesIndex = QStringLiteral("\u0001IndexFieldNames");

TBookmark IdBookmark(qint32 id)
{
    // A bookmark is the record's Id as raw bytes, not a position, so sorting and filtering leave
    // it usable. BookmarkSize in the constructor has to match this size.
    return TBookmark(reinterpret_cast<const char *>(&id), sizeof id);
}

qint32 BookmarkId(const TBookmark &bookmark)
{
    qint32 id = 0;
    // A bookmark of another length, the empty one included, gives id 0 instead of being read past
    // its end.
    if (bookmark.size() == sizeof id)
        std::memcpy(&id, bookmark.constData(), sizeof id);
    return id;
}

bool IsNaturalOrderName(const QString &name)
{
    // Both names mean the store's natural order: SetIndexName takes them without a definition, and
    // UpdateActiveIndex leaves no index active for them.
    return name.compare(QLatin1String("DEFAULT_ORDER"), Qt::CaseInsensitive) == 0
           || name.compare(QLatin1String("CHANGEINDEX"), Qt::CaseInsensitive) == 0;
}

} // namespace

TClientDataSet::TClientDataSet(TComponent *owner)
    : TDataSet(owner), m_masterLink(std::make_unique<TMasterDataLink>(this))
{
    BookmarkSize = int(sizeof(qint32));
    m_masterLink->OnMasterChange = [this](TDataLink *) { MasterChanged(); };
    m_masterLink->OnMasterDisable = [this](TDataLink *) { MasterDisabled(); };
}

TClientDataSet::~TClientDataSet()
{
    try {
        // Closing has to happen here, because in the base destructor virtual calls no longer reach
        // this class's overrides. An Exception is only logged, since one that left a destructor
        // would end the program.
        Close();
    } catch (const Exception &error) {
        qWarning("%s", qPrintable(error.Message()));
    }
    // The link's callbacks capture this, so the link goes before the rest of the object is taken
    // down.
    m_masterLink.reset();
    for (TRecordBuffer *buffer : {&m_filterRecordBuffer, &m_keyBuffer, &m_oldValueBuffer}) {
        delete *buffer;
        *buffer = nullptr;
    }
}

// --- the store, the order and the view

const std::vector<TCdsRecord *> &TClientDataSet::Order() const
{
    return m_activeIndex ? m_activeIndex->Order() : m_store->Natural();
}

const std::vector<TCdsRecord *> &TClientDataSet::View() const
{
    // Without a filter or range the order itself serves as the view, and no second list is kept.
    return m_viewFiltered ? m_filteredView : Order();
}

bool TClientDataSet::PrecedesInOrder(const TCdsRecord *a, const TCdsRecord *b) const
{
    // Must agree with the order that Order() lists, because the binary search in ViewPlaceOf
    // relies on it.
    return m_activeIndex ? m_activeIndex->Precedes(a, b) : a->Sequence < b->Sequence;
}

int TClientDataSet::PositionInView(const TCdsRecord *record) const
{
    if (!record || !m_store)
        return -1;
    if (!m_viewFiltered && m_activeIndex)
        return m_activeIndex->PositionOf(record);
    const auto &view = View();
    // Most look-ups concern the record at or next to the cursor, or the last one.
    const int count = int(view.size());
    for (const int guess : {m_cursor, m_cursor + 1, m_cursor - 1, count - 1}) {
        if (guess >= 0 && guess < count && view[std::size_t(guess)] == record)
            return guess;
    }
    // The search answers an insertion place even for a record outside the view, so the hit is
    // verified. In a view of 10, 20, 30 a record of 25 gets place 2, which holds 30, and the
    // result is -1.
    const int position = ViewPlaceOf(record);
    return position < count && view[std::size_t(position)] == record ? position : -1;
}

int TClientDataSet::ViewPlaceOf(const TCdsRecord *record) const
{
    // The view has to be sorted by the values its records hold now. A record whose values have
    // changed must leave the list before the next search, as InternalPost sees to.
    const auto &view = View();
    const auto it = std::lower_bound(view.begin(), view.end(), record,
                                     [this](const TCdsRecord *a, const TCdsRecord *b) { return PrecedesInOrder(a, b); });
    return int(it - view.begin());
}

TCdsRecord *TClientDataSet::RecordOfBuffer(TRecordBuffer buffer) const
{
    // FillBuffer sets bfCurrent. With another flag the bookmark does not name the buffer's own
    // record; InternalAddRecord, for one, reads it as the record to insert before.
    if (!buffer || !m_store || buffer->BookmarkFlag != bfCurrent)
        return nullptr;
    return m_store->Find(BookmarkId(buffer->Bookmark));
}

void TClientDataSet::FillBuffer(TRecordBuffer buffer, TCdsRecord *record, int recNo)
{
    buffer->Values = record->Values;
    buffer->RecordNumber = recNo;
    buffer->UpdateStatus = record->Status;
    buffer->BookmarkFlag = bfCurrent;
    buffer->Bookmark = IdBookmark(record->Id);
    // Calculated fields come last, as they are worked out from the values just copied.
    GetCalcFields(buffer);
}

void TClientDataSet::PlaceCursorOn(const TCdsRecord *record)
{
    const int position = PositionInView(record);
    // When the record is not in the view, the cursor stays near its old place, held between -1 and
    // the count. A cursor of 7 in a view that shrank to 4 records becomes 4, just past the last
    // one.
    if (position >= 0)
        m_cursor = position;
    else
        m_cursor = std::clamp(m_cursor, -1, int(View().size()));
}

bool TClientDataSet::Filtering() const
{
    // Filtered alone hides nothing: a blank filter text parses to null, and without a handler
    // either there is nothing to test.
    return Filtered() && (m_filterExpression || OnFilterRecord);
}

bool TClientDataSet::RecordPassesFilter(TCdsRecord *record)
{
    // The expression runs first, so the handler is asked only about records that passed it.
    if (m_filterExpression && !m_filterExpression->Evaluate(record->Values, FilterOptions()))
        return false;
    if (!OnFilterRecord)
        return true;
    if (!m_filterRecordBuffer)
        m_filterRecordBuffer = AllocRecordBuffer();
    // The handler reads the fields from a buffer of its own, which keeps the active record
    // untouched. The number is 0 because a record under test has no place in the view yet.
    FillBuffer(m_filterRecordBuffer, record, 0);
    const TDataSetState savedState = SetTempState(dsFilter);
    const TRecordBuffer savedBuffer = FilterBuffer();
    SetFilterBuffer(m_filterRecordBuffer);
    bool accept = true;
    try {
        OnFilterRecord(this, accept);
    } catch (...) {
        // Buffer and state are put back before the exception goes on. Otherwise the dataset would
        // stay in dsFilter and its fields would keep reading the filter buffer.
        SetFilterBuffer(savedBuffer);
        RestoreState(savedState);
        throw;
    }
    SetFilterBuffer(savedBuffer);
    RestoreState(savedState);
    return accept;
}

bool TClientDataSet::RecordInRange(const TCdsRecord *record) const
{
    // The record has to equal the master's value in each part; with no parts the loop does not run
    // and every record is in range.
    for (std::size_t i = 0; i < m_rangeParts.size(); ++i) {
        const TCdsIndex::TKeyPart &part = m_rangeParts[i];
        if (CompareStoredValues(record->Values[part.Slot], m_rangeValues[qsizetype(i)], part.DataType, part.CaseInsensitive) != 0)
            return false;
    }
    return true;
}

void TClientDataSet::RebuildView(bool evaluate)
{
    const bool filtering = Filtering();
    if (!filtering && m_rangeParts.empty()) {
        m_viewFiltered = false;
        m_filteredView.clear();
        return;
    }
    if (evaluate) {
        // The result is kept on the record because GotoKeyPosition and InternalPost read it later.
        // It counts only while m_viewFiltered is true.
        for (TCdsRecord *record : m_store->Natural())
            record->InView = RecordInRange(record) && (!filtering || RecordPassesFilter(record));
    }
    m_filteredView.clear();
    // Walking the active order yields a sorted list without a sort of its own.
    for (TCdsRecord *record : Order()) {
        if (record->InView)
            m_filteredView.push_back(record);
    }
    m_viewFiltered = true;
}

void TClientDataSet::AddToView(TCdsRecord *record)
{
    // Unfiltered, the view is the store's own order, so there is no list here to update.
    if (!m_viewFiltered)
        return;
    record->InView = RecordInRange(record) && (!Filtering() || RecordPassesFilter(record));
    if (record->InView)
        m_filteredView.insert(m_filteredView.begin() + ViewPlaceOf(record), record);
}

void TClientDataSet::RemoveFromView(int position)
{
    // Takes a position found before the record changed, since afterwards the list can no longer be
    // searched for it. A position of -1 means the record was not in the view.
    if (m_viewFiltered && position >= 0 && position < int(m_filteredView.size()))
        m_filteredView.erase(m_filteredView.begin() + position);
}

void TClientDataSet::ReopenView()
{
    if (!IsCursorOpen())
        return;
    // The record is found by its bookmark's id, as its old position means nothing in the new view.
    // Outside browse mode, or with no records, there is none to return to.
    const TCdsRecord *current = State() == dsBrowse && !IsEmpty() ? RecordOfBuffer(ActiveBuffer()) : nullptr;
    RebuildView(true);
    // Reset first, so that a current record that has left the view puts the cursor before the
    // first record and not at its old number.
    m_cursor = -1;
    if (current)
        PlaceCursorOn(current);
    Resync(rmCenter);
}

// --- the record protocol

TGetResult TClientDataSet::GetRecord(TRecordBuffer buffer, TGetMode getMode, bool doCheck)
{
    Q_UNUSED(doCheck);
    const auto &view = View();
    const int count = int(view.size());
    // The cursor goes at most one step beyond either end. With 3 records, gmNext from 2 moves to 3
    // and answers grEOF, a further gmNext stays at 3, and gmPrior then reads record 2 again. Other
    // modes read where the cursor stands.
    if (getMode == gmNext && m_cursor < count)
        ++m_cursor;
    else if (getMode == gmPrior && m_cursor >= 0)
        --m_cursor;
    if (m_cursor < 0) {
        m_cursor = -1;
        return grBOF;
    }
    if (m_cursor >= count) {
        m_cursor = count;
        return grEOF;
    }
    FillBuffer(buffer, view[std::size_t(m_cursor)], m_cursor + 1);
    return grOK;
}

bool TClientDataSet::GetRecordAt(int recNo, TRecordBuffer buffer)
{
    const auto &view = View();
    // Record numbers count from 1 and positions from 0. The cursor does not move.
    if (recNo < 1 || recNo > int(view.size()))
        return false;
    FillBuffer(buffer, view[std::size_t(recNo - 1)], recNo);
    return true;
}

TRecordBuffer TClientDataSet::ActiveRecordBuffer() const
{
    switch (State()) {
    case dsSetKey:
        return m_keyBuffer;
    case dsOldValue: case dsCurValue: {
        // Edits stay in the active buffer until they are posted, so the stored record still has
        // the values from before the edit. Calculated values are borrowed from the active buffer,
        // because the store has none.
        const TCdsRecord *record = RecordOfBuffer(ActiveBuffer());
        if (!record)
            return nullptr;
        // Allocated on first use although the method is const, hence the cast.
        if (!m_oldValueBuffer)
            m_oldValueBuffer = const_cast<TClientDataSet *>(this)->AllocRecordBuffer();
        m_oldValueBuffer->Values = record->Values;
        m_oldValueBuffer->CalcValues = ActiveBuffer()->CalcValues;
        return m_oldValueBuffer;
    }
    default:
        return TDataSet::ActiveRecordBuffer();
    }
}

void TClientDataSet::InternalInitFieldDefs()
{
    // A dataset without a store takes its definitions from the file's packet, and the records read
    // with it are dropped. Once there is a store, it alone decides and the file is not read.
    if (!m_store && !m_fileName.isEmpty() && QFileInfo::exists(m_fileName)) {
        const TDataPacket packet = ReadDataPacket(ReadFileBytes(m_fileName), m_fileName);
        FieldDefs().Clear();
        for (const TPacketField &field : packet.Fields) {
            TFieldDef *def = FieldDefs().AddFieldDef();
            def->SetName(field.Name);
            def->SetDataType(field.DataType);
            def->SetSize(field.Size);
            def->SetPrecision(field.Precision);
            def->SetRequired(field.Required);
        }
        return;
    }
    if (!m_store)
        return;
    FieldDefs().Clear();
    for (const TCdsFieldInfo &info : m_store->Fields()) {
        TFieldDef *def = FieldDefs().AddFieldDef();
        def->SetName(info.Name);
        def->SetDataType(info.DataType);
        def->SetSize(info.Size);
        def->SetPrecision(info.Precision);
        def->SetAttributes(info.Attributes);
    }
}

void TClientDataSet::InternalOpen()
{
    // A store made by CreateDataSet or by a loaded packet is used as it is; the file is read only
    // when there is none.
    if (!m_store) {
        if (m_fileName.isEmpty() || !QFileInfo::exists(m_fileName))
            DatabaseError(SMissingDataPacket(), this);
        ApplyPacket(ReadDataPacket(ReadFileBytes(m_fileName), m_fileName));
        // The data now equals the file, so closing without an edit must not write it back.
        m_store->SetDataChanged(false);
    }
    // The order of the steps matters. Fields are bound once their definitions exist, and the
    // declared indexes are built before one of them becomes active. The range takes its key parts
    // from the active index, and the view comes last because it applies both filter and range.
    InternalInitFieldDefs();
    if (DefaultFields())
        CreateFields();
    BindFields(true);
    m_open = true;
    BuildDeclaredIndexes();
    UpdateActiveIndex();
    m_filterExpression = Filtered() ? ParseFilter(Filter()) : nullptr;
    UpdateRange();
    RebuildView(true);
    m_cursor = -1;
}

void TClientDataSet::InternalClose()
{
    m_open = false;
    BindFields(false);
    if (DefaultFields())
        DestroyFields();
    // The active index and the filtered view point into the store, so they are dropped along with
    // it. The data goes too: the next Open needs the file or a new packet.
    m_activeIndex = nullptr;
    m_store.reset();
    m_filteredView.clear();
    m_viewFiltered = false;
    m_filterExpression.reset();
    m_rangeParts.clear();
    m_rangeValues.clear();
    for (TRecordBuffer *buffer : {&m_filterRecordBuffer, &m_keyBuffer, &m_oldValueBuffer}) {
        if (*buffer)
            FreeRecordBuffer(*buffer);
    }
    m_cursor = -1;
}

void TClientDataSet::CloseCursor()
{
    // Saving comes before the base class closes, while the store still exists. Data without a file
    // name, or without changes, is not written.
    if (m_store && m_open && !m_fileName.isEmpty() && m_store->DataChanged()) {
        try {
            SaveToFile(m_fileName);
        } catch (...) {
            // The data stays open rather than being lost with the failed save.
            SetState(dsBrowse);
            throw;
        }
    }
    TDataSet::CloseCursor();
}

void TClientDataSet::InternalFirst()
{
    // One step before the first record, so that the next gmNext reads it; InternalLast does the
    // same at the other end for gmPrior.
    m_cursor = -1;
}

void TClientDataSet::InternalLast()
{
    m_cursor = int(View().size());
}

void TClientDataSet::InternalGotoBookmark(const TBookmark &bookmark)
{
    const int position = m_store ? PositionInView(m_store->Find(BookmarkId(bookmark))) : -1;
    if (position < 0)
        DatabaseError(SRecordNotFound(), this);
    m_cursor = position;
}

void TClientDataSet::InternalSetToRecord(TRecordBuffer buffer)
{
    // Unlike in InternalGotoBookmark, a record outside the view is no error here, and the cursor
    // stays where it is.
    const int position = m_store ? PositionInView(m_store->Find(BookmarkId(buffer->Bookmark))) : -1;
    if (position >= 0)
        m_cursor = position;
}

void TClientDataSet::InternalAddRecord(TRecordBuffer buffer, bool append)
{
    QVector<QVariant> values = buffer->Values;
    values.resize(m_store->FieldCount());
    for (int slot = 0; slot < m_store->FieldCount(); ++slot) {
        // Only an empty slot takes the next number; a value already given is kept.
        if (m_store->Fields()[std::size_t(slot)].DataType == ftAutoInc && !values[slot].isValid())
            values[slot] = int(m_store->NextAutoIncValue(slot));
    }
    // For an insert the buffer's bookmark names the record that the new one goes before; an append
    // passes null.
    const TCdsRecord *before = append ? nullptr : m_store->Find(BookmarkId(buffer->Bookmark));
    TCdsRecord *record = m_store->Insert(std::move(values), before, m_logChanges);
    AddToView(record);
    PlaceCursorOn(record);
}

void TClientDataSet::InternalPost()
{
    TDataSet::InternalPost();
    const TRecordBuffer buffer = ActiveBuffer();
    if (State() == dsInsert) {
        // The bfEOF flag marks a record that was appended rather than inserted at a place.
        InternalAddRecord(buffer, GetBookmarkFlag(buffer) == bfEOF);
        return;
    }
    TCdsRecord *record = RecordOfBuffer(buffer);
    if (!record)
        DatabaseError(SRecordNotFound(), this);
    // The view is sorted: the record leaves its place before its values change, and comes
    // back at the place of its new values when it still belongs to the view.
    const int oldPosition = m_viewFiltered && record->InView ? PositionInView(record) : -1;
    // In a view of 10, 20, 30, changing 10 to 25 notes position 0, erases it there and puts the
    // record back at 1, between 20 and 30. No search may run between the change and the erasing.
    m_store->Modify(record, buffer->Values, m_logChanges);
    RemoveFromView(oldPosition);
    AddToView(record);
    PlaceCursorOn(record);
}

void TClientDataSet::InternalDelete()
{
    TCdsRecord *record = RecordOfBuffer(ActiveBuffer());
    if (!record)
        DatabaseError(SRecordNotFound(), this);
    // The position is taken while the record still exists. Afterwards the cursor stands on the
    // record that followed, or equals the count when the last one was deleted.
    const int position = PositionInView(record);
    m_store->Remove(record, m_logChanges);
    RemoveFromView(position);
    if (position >= 0)
        m_cursor = position;
}

void TClientDataSet::InternalRefresh()
{
    const TCdsRecord *current = RecordOfBuffer(ActiveBuffer());
    RebuildView(true);
    if (current)
        PlaceCursorOn(current);
}

int TClientDataSet::GetRecordCount() const
{
    return IsCursorOpen() ? int(View().size()) : 0;
}

int TClientDataSet::GetRecNo() const
{
    if (!IsCursorOpen())
        return 0;
    // While fields are being calculated, the number asked for is that of the record in the
    // calculation buffer, which need not be the active one.
    switch (State()) {
    case dsCalcFields: case dsInternalCalc:
        return CalcBuffer() ? CalcBuffer()->RecordNumber : 0;
    case dsFilter:
        return 0;
    default:
        break;
    }
    if (IsEmpty() || !ActiveBuffer())
        return 0;
    return ActiveBuffer()->RecordNumber;
}

void TClientDataSet::SetRecNo(int value)
{
    CheckBrowseMode();
    const int count = int(View().size());
    if (count == 0)
        return;
    // Numbers beyond the ends go to the nearest record: of 10 records, 0 means 1 and 12 means 10.
    value = std::clamp(value, 1, count);
    if (value == RecNo())
        return;
    DoBeforeScroll();
    m_cursor = value - 1;
    Resync(rmExact | rmCenter);
    DoAfterScroll();
}

TUpdateStatus TClientDataSet::UpdateStatus() const
{
    if (State() == dsInsert)
        return usInserted;
    const TCdsRecord *record = RecordOfBuffer(ActiveBuffer());
    return record ? record->Status : usUnmodified;
}

bool TClientDataSet::BookmarkValid(const TBookmark &bookmark) const
{
    // The record has to be in the view: a bookmark to one that the filter or range hides is not
    // valid.
    return m_store && PositionInView(m_store->Find(BookmarkId(bookmark))) >= 0;
}

int TClientDataSet::CompareBookmarks(const TBookmark &bookmark1, const TBookmark &bookmark2) const
{
    if (bookmark1.isEmpty() || bookmark2.isEmpty())
        return bookmark1.isEmpty() == bookmark2.isEmpty() ? 0 : (bookmark1.isEmpty() ? -1 : 1);
    if (!m_store)
        return 0;
    const int position1 = PositionInView(m_store->Find(BookmarkId(bookmark1)));
    const int position2 = PositionInView(m_store->Find(BookmarkId(bookmark2)));
    // The two comparisons give -1, 0 or 1: positions 5 and 2 give 1 - 0 = 1. A record outside the
    // view has position -1 and comes before the others.
    return (position1 > position2) - (position1 < position2);
}

// --- creating, loading and saving

void TClientDataSet::CreateDataSet()
{
    CheckInactive();
    // The fields supply the definitions only when none are declared.
    if (FieldDefs().Count() == 0 && FieldCount() > 0)
        InitFieldDefsFromFields();
    if (FieldDefs().Count() == 0)
        DatabaseError(SNoFieldDefs(), this);
    std::vector<TCdsFieldInfo> infos;
    for (int i = 0; i < FieldDefs().Count(); ++i) {
        TFieldDef *def = FieldDefs().Items(i);
        if (def->Name().isEmpty())
            DatabaseError(SFieldDefWithoutName().arg(i + 1), this);
        // Field numbers count from 1, and FieldNo() - 1 is the field's slot in a record's values
        // throughout this class.
        def->SetFieldNo(i + 1);
        infos.push_back({def->Name(), def->DataType(), def->Size(), def->Precision(), def->Attributes()});
    }
    // The store has to be in place before Open, or InternalOpen would turn to the file.
    m_store = std::make_unique<TClientDataStore>(std::move(infos));
    m_packetParams.clear();
    Open();
}

void TClientDataSet::SetStore(std::unique_ptr<TClientDataStore> store)
{
    // The dataset has to be closed at this point, because the active index and the filtered view
    // point into the store being replaced.
    m_store = std::move(store);
    m_packetParams.clear();
}

void TClientDataSet::StoreChanged()
{
    if (Active() && State() == dsBrowse)
        Resync(TResyncMode());
}

void TClientDataSet::EmptyDataSet()
{
    CheckBrowseMode();
    m_store->Clear();
    ShowRecordsFromStart();
}

void TClientDataSet::ShowRecordsFromStart()
{
    // After a Clear the filtered list would still point at the old records, so it is rebuilt
    // before the resync reads it.
    RebuildView(true);
    m_cursor = -1;
    Resync(TResyncMode());
}

void TClientDataSet::ApplyPacket(TDataPacket packet)
{
    std::vector<TCdsFieldInfo> infos;
    for (const TPacketField &field : packet.Fields) {
        TFieldAttributes attributes;
        attributes.setFlag(faRequired, field.Required);
        attributes.setFlag(faReadonly, field.ReadOnly);
        infos.push_back({field.Name, field.DataType, field.Size, field.Precision, attributes});
    }
    // The new store is filled apart and takes over only when complete, so a row that fails to load
    // leaves the present store in place.
    auto store = std::make_unique<TClientDataStore>(std::move(infos));
    for (QVector<QVariant> &row : packet.Rows)
        store->Load(std::move(row));
    m_store = std::move(store);
    m_packetParams = packet.Params;
}

void TClientDataSet::LoadPacketAndOpen(TDataPacket packet)
{
    // Loading replaces the data on purpose: closing must not write the old data first.
    if (m_store)
        m_store->SetDataChanged(false);
    Close();
    ApplyPacket(std::move(packet));
    m_store->SetDataChanged(false);
    try {
        Open();
    } catch (...) {
        // A packet that cannot be opened is not kept, so a later Open starts from the file and
        // does not meet the same failure again.
        m_store.reset();
        throw;
    }
}

void TClientDataSet::LoadFromPacket(TDataPacket packet)
{
    LoadPacketAndOpen(std::move(packet));
}

void TClientDataSet::ReplaceRecords(std::vector<QVector<QVariant>> rows)
{
    CheckBrowseMode();
    m_store->Clear();
    try {
        // The rows go in with logging off, so they do not count as the user's changes.
        for (QVector<QVariant> &row : rows)
            m_store->Insert(std::move(row), nullptr, false);
    } catch (...) {
        // A row that fails leaves an empty dataset rather than a half-filled one.
        m_store->Clear();
        ShowRecordsFromStart();
        throw;
    }
    m_store->SetDataChanged(false);
    ShowRecordsFromStart();
    First();
}

void TClientDataSet::LoadFromFile(const QString &fileName)
{
    const QString name = fileName.isEmpty() ? m_fileName : fileName;
    LoadPacketAndOpen(ReadDataPacket(ReadFileBytes(name), name));
}

void TClientDataSet::LoadFromStream(TStream &stream)
{
    LoadPacketAndOpen(ReadDataPacket(stream.ReadAll()));
}

void TClientDataSet::SetXMLData(const QString &xml)
{
    LoadPacketAndOpen(ReadDataPacket(xml.toUtf8()));
}

QString TClientDataSet::XMLData() const
{
    if (!m_store)
        return QString();
    return QString::fromUtf8(WriteDataPacket(MakePacket(), dfXMLUTF8));
}

const QVector<QVariant> &TDataFieldSlots::Pick(const QVector<QVariant> &values, QVector<QVariant> &picked) const
{
    // When the slots are simply 0, 1, 2 and so on, the values are handed through without a copy.
    // The result refers to one of the two arguments and lives no longer than that argument.
    if (InRecordOrder && values.size() == qsizetype(Slots.size()))
        return values;
    picked.resize(qsizetype(Slots.size()));
    // Slots 2 and 0 over (a, b, c) give (c, a). A slot that is negative or past the end gives an
    // empty value.
    for (std::size_t i = 0; i < Slots.size(); ++i)
        picked[qsizetype(i)] = Slots[i] >= 0 && Slots[i] < values.size() ? values[Slots[i]] : QVariant();
    return picked;
}

TDataFieldSlots PacketFieldsOf(const TDataSet &source)
{
    TDataFieldSlots result;
    for (const TField *field : source.Fields()) {
        if (!field->IsDataField())
            continue;
        TPacketField info;
        info.Name = field->FieldName();
        info.DataType = field->DataType();
        info.Size = field->Size();
        info.Required = field->Required();
        const int slot = field->FieldNo() - 1;
        // Stays true only while the slots run in step with the list. Field numbers 1 and 3 give
        // slots 0 and 2; at the second field 2 is compared with a list size of 1, and the flag
        // turns false.
        result.InRecordOrder = result.InRecordOrder && slot == int(result.Slots.size());
        result.Fields.push_back(std::move(info));
        result.Slots.push_back(slot);
    }
    return result;
}

void TClientDataSet::LoadFromDataSet(TDataSet &source)
{
    if (!source.Active())
        DatabaseError(SDataSetClosed(), &source);
    TDataPacket packet;
    packet.Fields = PacketFieldsOf(source).Fields;
    QList<TField *> fields;
    // The same test as in PacketFieldsOf, so that each row's values line up with packet.Fields.
    for (TField *field : source.Fields()) {
        if (field->IsDataField())
            fields << field;
    }
    // Controls do not follow the walk through the source. Both ways out switch them on again,
    // since each disabling needs its enabling.
    source.DisableControls();
    try {
        source.First();
        while (!source.Eof()) {
            QVector<QVariant> values(fields.size());
            for (int i = 0; i < fields.size(); ++i)
                fields[i]->GetData(values[i]);
            packet.Rows.push_back(std::move(values));
            source.Next();
        }
    } catch (...) {
        source.EnableControls();
        throw;
    }
    source.EnableControls();
    // Loaded only when the source has been read to its end, so a failure while reading leaves this
    // dataset's data alone.
    LoadPacketAndOpen(std::move(packet));
}

TDataPacket TClientDataSet::MakePacket() const
{
    TDataPacket packet;
    for (const TCdsFieldInfo &info : m_store->Fields()) {
        TPacketField field;
        field.Name = info.Name;
        field.DataType = info.DataType;
        field.Size = info.Size;
        field.Precision = info.Precision;
        field.Required = info.Attributes.testFlag(faRequired);
        field.ReadOnly = info.Attributes.testFlag(faReadonly);
        packet.Fields.push_back(field);
    }
    packet.Params = m_packetParams;
    const auto *snapshot = m_store->Snapshot();
    // Without a log to save, the packet holds just the current records, with no row states.
    if (!m_saveChangeLog || !snapshot || m_store->ChangeCount() == 0) {
        packet.Rows.reserve(m_store->Natural().size());
        for (const TCdsRecord *record : m_store->Natural())
            packet.Rows.push_back(record->Values);
        return packet;
    }
    // The records as they were, then the inserted and the modified ones with the log
    // entries that tie them together.
    std::vector<std::pair<int, const TCdsRecord *>> modified;
    // Answers the number of the row just added, counted from 1; the change log refers to rows by
    // it.
    auto addRow = [&packet](const QVector<QVariant> &values, int rowState) {
        packet.Rows.push_back(values);
        packet.RowStates.push_back(rowState);
        return int(packet.Rows.size());
    };
    // Take a snapshot of A, B and C, with B modified, C deleted and D inserted. The rows become A,
    // old B, C, D and new B, numbered 1 to 5, and the log gets (3, 0, 2), (4, 0, 4) and (5, 2, 8).
    for (const auto &row : *snapshot) {
        const TCdsRecord *record = m_store->Find(row.Id);
        if (!record) {
            const int number = addRow(row.Values, 2);
            packet.ChangeLog.insert(packet.ChangeLog.end(), {number, 0, 2});
        } else if (record->Status == usModified) {
            modified.emplace_back(addRow(row.Values, 0), record);
        } else {
            addRow(record->Values, 0);
        }
    }
    for (const TCdsRecord *record : m_store->Natural()) {
        if (record->Status == usInserted) {
            const int number = addRow(record->Values, 4);
            packet.ChangeLog.insert(packet.ChangeLog.end(), {number, 0, 4});
        }
    }
    // The new values come last, and their log entry names the row with the old ones, whose number
    // was noted in the first loop.
    for (const auto &[original, record] : modified) {
        const int number = addRow(record->Values, 8);
        packet.ChangeLog.insert(packet.ChangeLog.end(), {number, original, 8});
    }
    return packet;
}

void TClientDataSet::SaveToFile(const QString &fileName, TDataPacketFormat format)
{
    const QString name = fileName.isEmpty() ? m_fileName : fileName;
    if (!m_store)
        DatabaseError(SDataSetClosed(), this);
    if (format == dfBinary) {
        // A binary request is served only for a name that ends in ".xml", in whatever case, and
        // then as XML. Other names are refused before a file is touched.
        if (!name.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive))
            DatabaseError(SBinaryPacketNotSupported().arg(name), this);
        format = dfXML;
    }
    // The packet goes through a buffer straight into the temporary file; nothing is created
    // when the packet is refused before its first byte.
    std::optional<TSafeFileWriter> file;
    WriteDataPacket(MakePacket(), format, [&file, &name](const char *data, qsizetype size) {
        if (!file)
            file.emplace(name);
        file->Write(QByteArray::fromRawData(data, size));
    });
    // If no data was passed on, the writer is created here so that there is something to commit.
    if (!file)
        file.emplace(name);
    file->Commit();
    // Cleared only after the commit, and only for the dataset's own file: a copy saved elsewhere
    // leaves the changes still to be written on closing.
    if (name == m_fileName)
        m_store->SetDataChanged(false);
}

void TClientDataSet::SaveToStream(TStream &stream, TDataPacketFormat format)
{
    if (!m_store)
        DatabaseError(SDataSetClosed(), this);
    WriteDataPacket(MakePacket(), format, [&stream](const char *data, qsizetype size) { stream.WriteBuffer(data, size); });
}

bool TClientDataSet::DataChanged() const
{
    return m_store && m_store->DataChanged();
}

void TClientDataSet::SetDataChanged(bool value)
{
    if (m_store)
        m_store->SetDataChanged(value);
}

// --- change log

int TClientDataSet::ChangeCount() const
{
    return m_store ? m_store->ChangeCount() : 0;
}

void TClientDataSet::MergeChangeLog()
{
    if (!m_store)
        return;
    m_store->MergeChangeLog();
    if (Active() && State() == dsBrowse)
        Resync(TResyncMode());
}

void TClientDataSet::CancelUpdates()
{
    if (!m_store)
        return;
    // A pending edit is given up first, as the store is about to change the records beneath it.
    if (State() == dsEdit || State() == dsInsert)
        Cancel();
    m_store->CancelUpdates();
    if (m_activeIndex)
        UpdateActiveIndex();
    ReopenView();
}

int TClientDataSet::ApplyUpdates(int maxErrors)
{
    Q_UNUSED(maxErrors);
    DatabaseError(SNoProvider(), this);
}

// --- indexes

void TClientDataSet::BuildDeclaredIndexes()
{
    for (int i = 0; i < m_indexDefs.Count(); ++i) {
        const TIndexDef *def = m_indexDefs.Items(i);
        // The name decides: an index that the store already has under it is left as it is.
        if (!m_store->FindIndex(def->Name()))
            m_store->AddIndex(*def);
    }
}

void TClientDataSet::UpdateActiveIndex()
{
    // Cleared first, so that an AddIndex that raises leaves no pointer to an index from before.
    m_activeIndex = nullptr;
    if (!m_store)
        return;
    // The field list goes before the index name. Its index lives in the store under a name of its
    // own and is removed below once the list is empty.
    if (!m_indexFieldNames.isEmpty()) {
        m_activeIndex = m_store->AddIndex(TIndexDef(FieldNamesIndex, m_indexFieldNames, TIndexOptions()));
        return;
    }
    m_store->RemoveIndex(FieldNamesIndex);
    if (m_indexName.isEmpty() || IsNaturalOrderName(m_indexName))
        return;
    m_activeIndex = m_store->FindIndex(m_indexName);
    if (!m_activeIndex) {
        const TIndexDef *def = m_indexDefs.Find(m_indexName);
        m_activeIndex = m_store->AddIndex(*def);
    }
}

void TClientDataSet::SetIndexName(const QString &name)
{
    if (name == m_indexName && m_indexFieldNames.isEmpty())
        return;
    // The name is tested before anything changes, so a refused one leaves the present order in
    // force.
    if (IsCursorOpen() && !name.isEmpty() && !IsNaturalOrderName(name) && m_indexDefs.IndexOf(name) < 0)
        DatabaseError(SIndexNotFound().arg(name), this);
    if (IsCursorOpen())
        CheckBrowseMode();
    m_indexName = name;
    m_indexFieldNames.clear();
    if (IsCursorOpen()) {
        // The range takes its key parts from the active index and the view applies the range,
        // hence this order.
        UpdateActiveIndex();
        UpdateRange();
        ReopenView();
    }
}

void TClientDataSet::SetIndexFieldNames(const QString &names)
{
    if (names == m_indexFieldNames)
        return;
    if (IsCursorOpen())
        CheckBrowseMode();
    const QString oldNames = m_indexFieldNames;
    m_indexFieldNames = names;
    // Field list and index name exclude each other; SetIndexName clears the list in its turn.
    if (!names.isEmpty())
        m_indexName.clear();
    if (IsCursorOpen()) {
        try {
            UpdateActiveIndex();
        } catch (...) {
            m_indexFieldNames = oldNames;
            UpdateActiveIndex();
            throw;
        }
        UpdateRange();
        ReopenView();
    }
}

void TClientDataSet::AddIndex(const QString &name, const QString &fields, TIndexOptions options,
                              const QString &descFields, const QString &caseInsFields, int groupingLevel)
{
    if (name.isEmpty() || m_indexDefs.IndexOf(name) >= 0)
        DatabaseError(SDuplicateIndexName().arg(name), this);
    TIndexDef def(name, fields, options);
    def.SetDescFields(descFields);
    def.SetCaseInsFields(caseInsFields);
    def.SetGroupingLevel(groupingLevel);
    // The store goes first, so a definition that it refuses is not declared either.
    if (IsCursorOpen())
        m_store->AddIndex(def);
    m_indexDefs.AddIndexDef()->Assign(def);
}

void TClientDataSet::DeleteIndex(const QString &name)
{
    const int position = m_indexDefs.IndexOf(name);
    if (position < 0)
        DatabaseError(SIndexNotFound().arg(name), this);
    m_indexDefs.Delete(position);
    if (m_indexName.compare(name, Qt::CaseInsensitive) == 0)
        m_indexName.clear();
    if (IsCursorOpen()) {
        // The active index may be the one removed here, so it is chosen anew before ReopenView
        // walks the order.
        m_store->RemoveIndex(name);
        UpdateActiveIndex();
        ReopenView();
    }
}

QStringList TClientDataSet::GetIndexNames() const
{
    return m_indexDefs.Names();
}

int TClientDataSet::IndexFieldCount() const
{
    return m_activeIndex ? int(m_activeIndex->Parts().size()) : 0;
}

TField *TClientDataSet::IndexFields(int index) const
{
    if (!m_activeIndex || index < 0 || index >= IndexFieldCount())
        DatabaseError(SFieldIndexError(), this);
    const int slot = m_activeIndex->Parts()[std::size_t(index)].Slot;
    return FieldByName(m_store->Fields()[std::size_t(slot)].Name);
}

// --- key searches

void TClientDataSet::CheckIndexActive() const
{
    if (!m_activeIndex)
        DatabaseError(SNoFieldIndexes(), this);
}

void TClientDataSet::SetKey()
{
    CheckBrowseMode();
    CheckIndexActive();
    if (!m_keyBuffer)
        m_keyBuffer = AllocRecordBuffer();
    // Each SetKey starts from an empty key, whereas EditKey keeps the values of the last search
    // and empties only a buffer it has just allocated.
    InternalInitRecord(m_keyBuffer);
    SetState(dsSetKey);
    DataEvent(deDataSetChange, 0);
}

void TClientDataSet::EditKey()
{
    CheckBrowseMode();
    CheckIndexActive();
    if (!m_keyBuffer) {
        m_keyBuffer = AllocRecordBuffer();
        InternalInitRecord(m_keyBuffer);
    }
    SetState(dsSetKey);
    DataEvent(deDataSetChange, 0);
}

QVector<QVariant> TClientDataSet::KeyOfBuffer(TRecordBuffer buffer, int &partCount) const
{
    QVector<QVariant> key;
    partCount = 0;
    for (const TCdsIndex::TKeyPart &part : m_activeIndex->Parts()) {
        const QVariant value = buffer && part.Slot < buffer->Values.size() ? buffer->Values[part.Slot] : QVariant();
        // Only the leading parts that have a value count. For an index on Country, City and Street
        // with City left empty, the key is Country alone, even when Street is set.
        if (!value.isValid())
            break;
        key << value;
        ++partCount;
    }
    return key;
}

bool TClientDataSet::GotoKeyPosition(bool exact)
{
    CheckActive();
    CheckIndexActive();
    if (State() == dsSetKey)
        SetState(dsBrowse);
    int partCount = 0;
    const QVector<QVariant> key = KeyOfBuffer(m_keyBuffer, partCount);
    const auto &order = m_activeIndex->Order();
    // The search runs over the whole index, not the view, so records that the filter or range
    // hides are stepped over.
    int position = m_activeIndex->LowerBound(key, partCount);
    while (position < int(order.size()) && m_viewFiltered && !order[std::size_t(position)]->InView)
        ++position;
    // With 10, 20 and 30 in the index, a key of 25 stops at 30 and is not found: the exact search
    // gives up, while the nearest one goes to 30.
    const bool found = position < int(order.size()) && m_activeIndex->CompareKey(order[std::size_t(position)], key, partCount) == 0;
    if (exact && !found) {
        // The cursor has not moved, but the dataset may just have left dsSetKey, so what shows the
        // key values is told to read again.
        DataEvent(deDataSetChange, 0);
        return false;
    }
    const auto &view = View();
    if (view.empty())
        return false;
    DoBeforeScroll();
    // A key beyond the last visible record puts the nearest search on the last record of the view.
    if (position < int(order.size()))
        PlaceCursorOn(order[std::size_t(position)]);
    else
        m_cursor = int(view.size()) - 1;
    Resync(rmExact | rmCenter);
    DoAfterScroll();
    return found;
}

bool TClientDataSet::GotoKey()
{
    return GotoKeyPosition(true);
}

void TClientDataSet::GotoNearest()
{
    GotoKeyPosition(false);
}

void TClientDataSet::SetKeyValues(const QVariantList &keyValues)
{
    SetKey();
    try {
        // Values beyond the index's fields are ignored. Missing ones leave their parts empty,
        // which shortens the key in KeyOfBuffer.
        for (int i = 0; i < keyValues.size() && i < IndexFieldCount(); ++i)
            IndexFields(i)->SetAsVariant(keyValues[i]);
    } catch (...) {
        Cancel();
        throw;
    }
}

bool TClientDataSet::FindKey(const QVariantList &keyValues)
{
    SetKeyValues(keyValues);
    return GotoKey();
}

void TClientDataSet::FindNearest(const QVariantList &keyValues)
{
    SetKeyValues(keyValues);
    GotoNearest();
}

// --- searching without moving through every record

bool TClientDataSet::Locate(const QString &keyFields, const QVariant &keyValues, TLocateOptions options)
{
    CheckBrowseMode();
    const QList<TField *> fields = GetFieldList(keyFields);
    for (TField *field : fields) {
        // Fields that are not data fields have no slot in the stored values, so the base class has
        // to do such a search.
        if (!field->IsDataField())
            return TDataSet::Locate(keyFields, keyValues, options);
    }
    // A single field takes a bare value or a list of one, several fields need a list. A bare value
    // for two fields converts to an empty list, and the size test below hands the call to the base
    // class.
    const QVariantList keys = fields.size() == 1 && keyValues.typeId() != QMetaType::QVariantList
                                  ? QVariantList{keyValues}
                                  : keyValues.toList();
    if (keys.size() != fields.size())
        return TDataSet::Locate(keyFields, keyValues, options);
    DoBeforeScroll();
    const auto &view = View();
    // Stored values are compared directly and the cursor moves only on a match, so a search that
    // fails leaves it in place.
    for (std::size_t position = 0; position < view.size(); ++position) {
        const TCdsRecord *record = view[position];
        bool matches = true;
        for (int i = 0; i < fields.size() && matches; ++i) {
            const int slot = fields[i]->FieldNo() - 1;
            matches = ValueMatchesKey(record->Values[slot], keys[i], fields[i]->DataType(), options);
        }
        if (matches) {
            m_cursor = int(position);
            Resync(rmExact | rmCenter);
            DoAfterScroll();
            return true;
        }
    }
    return false;
}

QVariant TClientDataSet::Lookup(const QString &keyFields, const QVariant &keyValues, const QString &resultFields)
{
    CheckBrowseMode();
    const QList<TField *> fields = GetFieldList(keyFields);
    const QVariantList keys = fields.size() == 1 && keyValues.typeId() != QMetaType::QVariantList
                                  ? QVariantList{keyValues}
                                  : keyValues.toList();
    if (keys.size() != fields.size())
        return TDataSet::Lookup(keyFields, keyValues, resultFields);
    const auto &view = View();
    for (std::size_t position = 0; position < view.size(); ++position) {
        bool matches = true;
        for (int i = 0; i < fields.size() && matches; ++i) {
            if (fields[i]->IsDataField()) {
                matches = ValueMatchesKey(view[position]->Values[fields[i]->FieldNo() - 1], keys[i], fields[i]->DataType(),
                                          TLocateOptions());
            } else {
                // Set to false beforehand, so that a record for which the callback is not run
                // counts as no match. The callback reads the field itself because its value is not
                // among the stored ones.
                matches = false;
                ReadRecordAt(int(position) + 1, [&] {
                    QVariant value;
                    fields[i]->GetData(value);
                    matches = ValueMatchesKey(value, keys[i], fields[i]->DataType(), TLocateOptions());
                });
            }
        }
        if (matches) {
            QVariant result;
            // The result fields are read inside the callback, while the matching record is the one
            // they refer to.
            ReadRecordAt(int(position) + 1, [&] { result = FieldValues(resultFields); });
            return result;
        }
    }
    return Null();
}

// --- filters

std::unique_ptr<TFilterExpression> TClientDataSet::ParseFilter(const QString &text) const
{
    if (text.trimmed().isEmpty() || !m_store)
        return nullptr;
    const TClientDataStore *store = m_store.get();
    // Field names are resolved to slots of the present store, so an expression belongs to the
    // store it was parsed for, and InternalOpen parses it anew. A name that the store lacks is
    // reported to the parser as no field.
    return std::make_unique<TFilterExpression>(text, [store](const QString &name) -> std::optional<TFilterField> {
        const int slot = store->SlotOf(name);
        if (slot < 0)
            return std::nullopt;
        return TFilterField{slot, store->Fields()[std::size_t(slot)].DataType};
    });
}

void TClientDataSet::SetFilterText(const QString &text)
{
    if (text == Filter())
        return;
    if (IsCursorOpen() && Filtered()) {
        CheckBrowseMode();
        // Parsed before the property changes, so a text that cannot be parsed raises here and
        // leaves the old filter in force.
        auto expression = ParseFilter(text);
        TDataSet::SetFilterText(text);
        m_filterExpression = std::move(expression);
        ReopenView();
        return;
    }
    TDataSet::SetFilterText(text);
}

void TClientDataSet::SetFiltered(bool value)
{
    if (value == Filtered())
        return;
    if (!IsCursorOpen()) {
        TDataSet::SetFiltered(value);
        return;
    }
    CheckBrowseMode();
    // As in SetFilterText, a filter that cannot be parsed raises before the dataset counts as
    // filtered.
    auto expression = value ? ParseFilter(Filter()) : nullptr;
    TDataSet::SetFiltered(value);
    m_filterExpression = std::move(expression);
    ReopenView();
}

void TClientDataSet::SetFilterOptions(TFilterOptions options)
{
    TDataSet::SetFilterOptions(options);
    if (IsCursorOpen() && Filtered()) {
        CheckBrowseMode();
        // The options are handed to each evaluation, so the view is rebuilt without parsing the
        // text again.
        ReopenView();
    }
}

// --- master and detail

TDataSource *TClientDataSet::MasterSource() const
{
    return m_masterLink->DataSource();
}

void TClientDataSet::SetMasterSource(TDataSource *source)
{
    // A dataset may not be its own master, directly or through a chain of links, or one change
    // would set off the next without end.
    if (source && (source->DataSet() == this || source->IsLinkedTo(this)))
        DatabaseError(SCircularDataLink(), this);
    m_masterLink->SetDataSource(source);
    if (!source)
        MasterDisabled();
}

QString TClientDataSet::MasterFields() const
{
    return m_masterLink->FieldNames();
}

void TClientDataSet::SetMasterFields(const QString &names)
{
    m_masterLink->SetFieldNames(names);
}

void TClientDataSet::UpdateRange()
{
    m_rangeParts.clear();
    m_rangeValues.clear();
    if (!m_store || !m_masterLink->Active())
        return;
    const QList<TField *> &masterFields = m_masterLink->Fields();
    for (int i = 0; i < masterFields.size(); ++i) {
        TCdsIndex::TKeyPart part{-1, ftUnknown, false, false};
        // Master fields pair with the index's key parts by place, and by name once the index has
        // no more parts. With master fields Id and Kind and an index on OrderId alone, Id is
        // compared with OrderId and Kind with the detail's own Kind.
        if (m_activeIndex && i < int(m_activeIndex->Parts().size())) {
            part = m_activeIndex->Parts()[std::size_t(i)];
        } else {
            const int slot = m_store->SlotOf(masterFields[i]->FieldName());
            if (slot < 0)
                DatabaseError(SIndexFieldMissing().arg(masterFields[i]->FieldName()), this);
            part = {slot, m_store->Fields()[std::size_t(slot)].DataType, false, false};
        }
        QVariant value;
        // This copies the value of the current master record, so the range has to be worked out
        // again whenever the master moves.
        masterFields[i]->GetData(value);
        m_rangeParts.push_back(part);
        m_rangeValues << value;
    }
}

void TClientDataSet::MasterChanged()
{
    if (!IsCursorOpen())
        return;
    // An edit in progress is settled while the old range still applies.
    CheckBrowseMode();
    UpdateRange();
    RebuildView(true);
    First();
}

void TClientDataSet::MasterDisabled()
{
    // Without range parts each record is in range, so the rebuilt view shows the records of all
    // masters.
    m_rangeParts.clear();
    m_rangeValues.clear();
    if (IsCursorOpen())
        ReopenView();
}

void TClientDataSet::DoOnNewRecord()
{
    const QList<TField *> &masterFields = m_masterLink->Fields();
    if (m_masterLink->Active()) {
        // The linking fields take the master's values, so that the new record falls into the range
        // once posted. This comes before the base call, so that an OnNewRecord handler finds them
        // filled.
        for (int i = 0; i < masterFields.size() && i < int(m_rangeParts.size()); ++i) {
            TField *detailField = FieldByName(m_store->Fields()[std::size_t(m_rangeParts[std::size_t(i)].Slot)].Name);
            if (!detailField->ReadOnly())
                detailField->SetAsVariant(masterFields[i]->AsVariant());
        }
    }
    TDataSet::DoOnNewRecord();
}
