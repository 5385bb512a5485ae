// TDataSet: the buffer window, navigation, bookmarks and resynchronisation.

#include "DataSet.h"

#include "DBConsts.h"
#include "DataSource.h"

#include <algorithm>

// --- the buffer window

TRecordBuffer TDataSet::ActiveBuffer() const
{
    if (m_buffers.empty())
        return nullptr;
    // The index is clamped to the allocated buffers, so an empty window still yields the first
    // buffer. A null result means only that no buffers are allocated.
    return m_buffers[std::size_t(std::clamp(m_activeRecord, 0, int(m_buffers.size()) - 1))];
}

void TDataSet::SetActiveRecordIndex(int index)
{
    // Index 0 is accepted even when the window holds no records. An index outside the window is
    // ignored and the active record stays as it was.
    if (index >= 0 && index < std::max(1, m_recordCount))
        m_activeRecord = index;
}

int TDataSet::LinkBufferCount() const
{
    int count = 0;
    for (TDataSource *dataSource : m_dataSources) {
        for (TDataLink *link : dataSource->DataLinks())
            count = std::max(count, link->BufferCount());
    }
    return count;
}

void TDataSet::UpdateBufferCount()
{
    if (m_state == dsInactive || m_state == dsOpening || !IsCursorOpen())
        return;
    // The window needs at least one buffer even when no link asks for any, because navigation and
    // inserting work through it.
    SetBufferCount(std::max(1, LinkBufferCount()));
}

// Resizes the window around the active record. Links are told to recompute their range after
// either kind of change, but not when the count is the same.
void TDataSet::SetBufferCount(int count)
{
    if (count == m_bufferCount)
        return;
    // The spare buffer lies outside the window. Records are read into it and swapped in only on
    // success, so a failed read leaves the window as it was.
    if (!m_spareBuffer && count > 0)
        m_spareBuffer = AllocRecordBuffer();
    if (count > m_bufferCount) {
        while (int(m_buffers.size()) < count)
            m_buffers.push_back(AllocRecordBuffer());
        m_bufferCount = count;
        // New room is filled with following records first. Preceding ones are fetched only if the
        // end was reached before the window was full.
        if (m_recordCount > 0) {
            GetNextRecords();
            GetPriorRecords();
        }
    } else {
        // When shrinking, leading records are dropped just far enough to keep the active one
        // inside. With 10 records, active index 7 and a new count of 5, drop is 3: the rotation
        // moves records 0 to 2 to the back, the loop frees the last five buffers, records 3 to 7
        // remain and the active index becomes 4.
        const int drop = std::max(0, m_activeRecord - count + 1);
        if (drop > 0) {
            std::rotate(m_buffers.begin(), m_buffers.begin() + drop, m_buffers.end());
            m_activeRecord -= drop;
            m_recordCount -= drop;
            m_currentRecord = m_currentRecord >= drop ? m_currentRecord - drop : -1;
        }
        while (int(m_buffers.size()) > count) {
            FreeRecordBuffer(m_buffers.back());
            m_buffers.pop_back();
        }
        m_bufferCount = count;
        m_recordCount = std::min(m_recordCount, count);
        if (m_currentRecord >= m_recordCount)
            m_currentRecord = -1;
    }
    for (TDataSource *dataSource : std::as_const(m_dataSources)) {
        for (TDataLink *link : dataSource->DataLinks())
            link->UpdateRange(0);
    }
}

// Releases the window, the spare and the peek buffer. A buffer count of 0 then makes
// GetNextRecord, GetPriorRecord and Resync return at once.
void TDataSet::FreeAllBuffers()
{
    for (TRecordBuffer &buffer : m_buffers)
        FreeRecordBuffer(buffer);
    m_buffers.clear();
    if (m_spareBuffer)
        FreeRecordBuffer(m_spareBuffer);
    if (m_peekBuffer)
        FreeRecordBuffer(m_peekBuffer);
    m_bufferCount = 0;
    ClearBuffers();
}

// Forgets the records but keeps the buffers allocated for reuse. Both end flags set is the state
// of an empty window, so callers that load records must set them again.
void TDataSet::ClearBuffers()
{
    m_recordCount = 0;
    m_activeRecord = 0;
    // -1 says that the cursor is not known to stand on any record of the window.
    m_currentRecord = -1;
    m_bof = true;
    m_eof = true;
}

// Moves the underlying cursor to the record at a window index, which must be a valid index into
// m_buffers. m_currentRecord remembers the place, so asking for the same index again costs
// nothing.
void TDataSet::SetCurrentRecord(int index)
{
    if (m_currentRecord == index)
        return;
    const TRecordBuffer buffer = m_buffers[std::size_t(index)];
    // A buffer flagged bfBOF or bfEOF stands for an end of the data rather than a stored record,
    // so the cursor goes to that end instead of to a bookmark.
    switch (GetBookmarkFlag(buffer)) {
    case bfCurrent: case bfInserted:
        InternalSetToRecord(buffer);
        break;
    case bfBOF:
        InternalFirst();
        break;
    case bfEOF:
        InternalLast();
        break;
    }
    m_currentRecord = index;
}

void TDataSet::UpdateCursorPos()
{
    if (m_recordCount > 0)
        SetCurrentRecord(m_activeRecord);
}

// Extends the window by the record after its last one, scrolling it when it is full. It returns
// false when there is none.
bool TDataSet::GetNextRecord()
{
    if (m_bufferCount == 0)
        return false;
    // The read is relative to the cursor, which may stand on any record of the window, so it is
    // first put on the last one.
    if (m_recordCount > 0)
        SetCurrentRecord(m_recordCount - 1);
    if (GetRecord(m_spareBuffer, gmNext, true) != grOK) {
        CursorPosChanged();
        return false;
    }
    // Only buffer pointers move here. With A B C in a window of three, B active and D in the
    // spare, the window becomes B C D, A's buffer becomes the spare and the active index drops
    // from 1 to 0, still on B.
    if (m_recordCount == m_bufferCount) {
        // The window is full: the first record leaves it.
        const TRecordBuffer first = m_buffers.front();
        std::move(m_buffers.begin() + 1, m_buffers.end(), m_buffers.begin());
        m_buffers.back() = m_spareBuffer;
        m_spareBuffer = first;
        if (m_activeRecord > 0)
            --m_activeRecord;
        ++m_bufferShift;
    } else {
        std::swap(m_spareBuffer, m_buffers[std::size_t(m_recordCount)]);
        ++m_recordCount;
    }
    m_currentRecord = m_recordCount - 1;
    return true;
}

bool TDataSet::GetPriorRecord()
{
    if (m_bufferCount == 0)
        return false;
    if (m_recordCount > 0)
        SetCurrentRecord(0);
    if (GetRecord(m_spareBuffer, gmPrior, true) != grOK) {
        CursorPosChanged();
        return false;
    }
    if (m_recordCount == m_bufferCount) {
        // The window is full: the last record leaves it.
        const TRecordBuffer last = m_buffers[std::size_t(m_recordCount - 1)];
        std::move_backward(m_buffers.begin(), m_buffers.begin() + m_recordCount - 1, m_buffers.begin() + m_recordCount);
        m_buffers.front() = m_spareBuffer;
        m_spareBuffer = last;
        if (m_activeRecord < m_recordCount - 1)
            ++m_activeRecord;
    } else {
        std::swap(m_spareBuffer, m_buffers[std::size_t(m_recordCount)]);
        // The new record was swapped in behind the others and is now rotated to the front. With B
        // C loaded and A read, the slots go from B C A to A B C, and the active index rises by one
        // to stay on its record.
        std::rotate(m_buffers.begin(), m_buffers.begin() + m_recordCount, m_buffers.begin() + m_recordCount + 1);
        if (m_recordCount > 0)
            ++m_activeRecord;
        ++m_recordCount;
    }
    // The shift is counted even when the window was not full, since putting a record in front
    // moves all the others down. GetNextRecord counts it only when the first record leaves.
    --m_bufferShift;
    m_currentRecord = 0;
    return true;
}

int TDataSet::GetNextRecords()
{
    int count = 0;
    // The room is tested before the read, because GetNextRecord on a full window would scroll it
    // instead of filling it.
    while (m_recordCount < m_bufferCount && GetNextRecord())
        ++count;
    return count;
}

int TDataSet::GetPriorRecords()
{
    int count = 0;
    while (m_recordCount < m_bufferCount && GetPriorRecord())
        ++count;
    return count;
}

// Puts the spare buffer at the active index and moves the active record and those after it down by
// one. The buffer still has its old contents, so callers initialise it next. At least one buffer
// must be allocated.
void TDataSet::InsertBufferAtActive()
{
    if (m_recordCount == 0) {
        std::swap(m_spareBuffer, m_buffers.front());
        m_recordCount = 1;
        m_activeRecord = 0;
    } else if (m_recordCount < m_bufferCount) {
        std::swap(m_spareBuffer, m_buffers[std::size_t(m_recordCount)]);
        std::rotate(m_buffers.begin() + m_activeRecord, m_buffers.begin() + m_recordCount,
                    m_buffers.begin() + m_recordCount + 1);
        ++m_recordCount;
    } else {
        // In a full window the last record has to leave, and its buffer becomes the new spare.
        const TRecordBuffer last = m_buffers[std::size_t(m_recordCount - 1)];
        std::move_backward(m_buffers.begin() + m_activeRecord, m_buffers.begin() + m_recordCount - 1,
                           m_buffers.begin() + m_recordCount);
        m_buffers[std::size_t(m_activeRecord)] = m_spareBuffer;
        m_spareBuffer = last;
    }
    // The records have changed places, so the remembered cursor index no longer names the same
    // record.
    CursorPosChanged();
}

// --- navigation

bool TDataSet::IsEmpty() const
{
    // While inserting, the dataset does not count as empty, since the new record is there to be
    // worked on.
    return m_activeRecord >= m_recordCount && m_state != dsInsert;
}

void TDataSet::First()
{
    CheckBrowseMode();
    DoBeforeScroll();
    ClearBuffers();
    try {
        // The window was cleared first, so GetNextRecord does not reposition the cursor and reads
        // on from where InternalFirst left it.
        InternalFirst();
        GetNextRecord();
        GetNextRecords();
    } catch (...) {
        DataEvent(deDataSetChange, 0);
        throw;
    }
    m_bof = true;
    // Both end flags are set only if no record was found. A single record leaves the end flag
    // false until a move past it fails.
    m_eof = m_recordCount == 0;
    DataEvent(deDataSetChange, 0);
    DoAfterScroll();
}

void TDataSet::Last()
{
    CheckBrowseMode();
    DoBeforeScroll();
    ClearBuffers();
    try {
        InternalLast();
        GetPriorRecord();
        GetPriorRecords();
    } catch (...) {
        DataEvent(deDataSetChange, 0);
        throw;
    }
    // The window was filled backwards from the end, so the last record is the one with the highest
    // index.
    m_activeRecord = std::max(0, m_recordCount - 1);
    m_eof = true;
    m_bof = m_recordCount == 0;
    DataEvent(deDataSetChange, 0);
    DoAfterScroll();
}

// Moves the active record and returns the signed distance really covered, which is shorter when an
// end is met. With four records, three of them loaded and the first active, MoveBy(5) takes two
// steps inside the window and one by reading, then sets m_eof and returns 3 with a shift of 1.
int TDataSet::MoveBy(int distance)
{
    CheckBrowseMode();
    int moved = 0;
    if (distance == 0 || (distance > 0 && m_eof) || (distance < 0 && m_bof))
        return 0;
    DoBeforeScroll();
    m_bof = false;
    m_eof = false;
    m_bufferShift = 0;
    try {
        while (distance > 0) {
            if (m_activeRecord < m_recordCount - 1) {
                ++m_activeRecord;
            } else if (GetNextRecord()) {
                m_activeRecord = m_recordCount - 1;
            } else {
                m_eof = true;
                break;
            }
            --distance;
            ++moved;
        }
        while (distance < 0) {
            if (m_activeRecord > 0) {
                --m_activeRecord;
            } else if (GetPriorRecord()) {
                m_activeRecord = 0;
            } else {
                m_bof = true;
                break;
            }
            ++distance;
            --moved;
        }
    } catch (...) {
        DataEvent(deDataSetChange, 0);
        throw;
    }
    // The shift tells the receivers of the scroll event how far the window itself moved. It is
    // reset before they are called.
    const int shift = m_bufferShift;
    m_bufferShift = 0;
    DataEvent(deDataSetScroll, shift);
    DoAfterScroll();
    return moved;
}

void TDataSet::SetRecNo(int value)
{
    CheckBrowseMode();
    const int current = RecNo();
    // Without a known position, counting starts at the first record, so record 5 is reached by
    // First and MoveBy(4). Otherwise the move is relative: from 7 to 5 it is MoveBy(-2).
    if (current < 1) {
        First();
        MoveBy(value - 1);
    } else if (value != current) {
        MoveBy(value - current);
    }
}

// Rebuilds the window around the record under the cursor, so callers must place the cursor first.
void TDataSet::Resync(TResyncMode mode)
{
    if (m_bufferCount == 0)
        return;
    const int oldActive = m_activeRecord;
    // Exact mode raises an error if the record cannot be read. Otherwise the next and then the
    // prior record stand in for it, as after a delete, and the window becomes empty if all three
    // reads fail.
    if (mode & rmExact) {
        CursorPosChanged();
        if (GetRecord(m_spareBuffer, gmCurrent, true) != grOK)
            DatabaseError(SRecordNotFound(), this);
    } else if (GetRecord(m_spareBuffer, gmCurrent, false) != grOK
               && GetRecord(m_spareBuffer, gmNext, false) != grOK
               && GetRecord(m_spareBuffer, gmPrior, false) != grOK) {
        ClearBuffers();
        DataEvent(deDataSetChange, 0);
        return;
    }
    std::swap(m_spareBuffer, m_buffers.front());
    m_recordCount = 1;
    m_activeRecord = 0;
    m_currentRecord = 0;
    // Centring in a window of 5 asks for 2 prior records. Otherwise the active record keeps its
    // old row, capped at the last one. The limit leaves room for the record itself, so the loop
    // never scrolls it out, and GetPriorRecord advances m_activeRecord with each record put in
    // front.
    const int priorWanted = (mode & rmCenter) ? (m_bufferCount - 1) / 2 : std::min(oldActive, m_bufferCount - 1);
    for (int i = 0; i < priorWanted && GetPriorRecord(); ++i) {
    }
    GetNextRecords();
    // If the data ended before the window was full, more prior records take up the rest.
    GetPriorRecords();
    m_bof = false;
    m_eof = false;
    m_bufferShift = 0;
    DataEvent(deDataSetChange, 0);
}

void TDataSet::Refresh()
{
    CheckBrowseMode();
    DoBeforeRefresh();
    // The cursor must stand on the active record before the refresh, because Resync starts from
    // the cursor.
    UpdateCursorPos();
    InternalRefresh();
    Resync(TResyncMode());
    DoAfterRefresh();
}

void TDataSet::DisableControls()
{
    // Calls nest, and only the outermost one records the state and clears the pending flags, so
    // inner pairs lose nothing.
    if (m_disableCount == 0) {
        m_disableState = m_state;
        m_pendingDataSetChange = false;
        m_pendingLayoutChange = false;
    }
    ++m_disableCount;
}

void TDataSet::EnableControls()
{
    // A surplus call is ignored, and only the call matching the outermost DisableControls sends
    // events.
    if (m_disableCount == 0 || --m_disableCount > 0)
        return;
    if (m_state != m_disableState)
        NotifyDataSources(deUpdateState, 0);
    if (m_state == dsInactive)
        return;
    // However many changes were held back, one event is sent. A layout change takes precedence,
    // and a changed state alone also causes a dataset change.
    if (m_pendingLayoutChange)
        DataEvent(deLayoutChange, 0);
    else if (m_pendingDataSetChange || m_state != m_disableState)
        DataEvent(deDataSetChange, 0);
}

// Counts from the start, so record 3 takes three reads, and returns false if the data ends sooner.
// The window stays as it is but the cursor moves, which is why CursorPosChanged is called.
bool TDataSet::GetRecordAt(int recNo, TRecordBuffer buffer)
{
    if (recNo < 1)
        return false;
    InternalFirst();
    CursorPosChanged();
    for (int i = 0; i < recNo; ++i) {
        if (GetRecord(buffer, gmNext, false) != grOK)
            return false;
    }
    return true;
}

bool TDataSet::ReadRecordAt(int recNo, const std::function<void()> &reader)
{
    CheckActive();
    if (!m_peekBuffer)
        m_peekBuffer = AllocRecordBuffer();
    if (!GetRecordAt(recNo, m_peekBuffer))
        return false;
    // The calculation state points every field read at the buffer, as it does while
    // calculating, without touching the buffer window.
    WithCalcBuffer(m_peekBuffer, reader);
    return true;
}

// Runs a read that may move the cursor, then puts the cursor back, also when the read throws. The
// peek buffer is allocated beforehand so that the read can use it.
void TDataSet::ReadKeepingCursor(const std::function<void()> &read)
{
    CheckActive();
    if (!m_peekBuffer)
        m_peekBuffer = AllocRecordBuffer();
    const int cursorRecord = m_currentRecord;
    const auto putBack = [this, cursorRecord] {
        // This must come first, because SetCurrentRecord returns at once while m_currentRecord
        // still equals the index. If no position was known before, none is restored.
        CursorPosChanged();
        if (cursorRecord >= 0 && cursorRecord < m_recordCount)
            SetCurrentRecord(cursorRecord);
    };
    try {
        read();
    } catch (...) {
        putBack();
        throw;
    }
    putBack();
}

// Passes the bookmark of each record the cursor yields, from the first on, without disturbing the
// window. The same bookmark object is refilled for each record, so a reader that keeps one must
// copy it.
void TDataSet::ReadBookmarks(const std::function<void(const TBookmark &bookmark)> &reader)
{
    ReadKeepingCursor([&] {
        InternalFirst();
        TBookmark bookmark;
        while (GetRecord(m_peekBuffer, gmNext, false) == grOK) {
            GetBookmarkData(m_peekBuffer, bookmark);
            reader(bookmark);
        }
    });
}

bool TDataSet::ReadRecordOf(const TBookmark &bookmark, const std::function<void()> &reader)
{
    CheckActive();
    if (bookmark.isEmpty() || !BookmarkValid(bookmark))
        return false;
    bool found = false;
    ReadKeepingCursor([&] {
        InternalGotoBookmark(bookmark);
        if (GetRecord(m_peekBuffer, gmCurrent, false) != grOK)
            return;
        // A filter passes over a record it no longer accepts onto the next one.
        TBookmark read;
        GetBookmarkData(m_peekBuffer, read);
        // The reader runs only if the record read is the one asked for, and while it runs the
        // fields take their values from the peek buffer.
        found = read == bookmark || CompareBookmarks(read, bookmark) == 0;
        if (found)
            WithCalcBuffer(m_peekBuffer, reader);
    });
    return found;
}

// --- bookmarks

TBookmarkFlag TDataSet::GetBookmarkFlag(TRecordBuffer buffer) const
{
    return buffer->BookmarkFlag;
}

void TDataSet::SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag flag)
{
    buffer->BookmarkFlag = flag;
}

void TDataSet::GetBookmarkData(TRecordBuffer buffer, TBookmark &data) const
{
    data = buffer->Bookmark;
}

void TDataSet::SetBookmarkData(TRecordBuffer buffer, const TBookmark &data)
{
    buffer->Bookmark = data;
}

void TDataSet::InternalGotoBookmark(const TBookmark &bookmark)
{
    Q_UNUSED(bookmark);
}

// Positioning by buffer goes through the bookmark stored in it, so that bookmark must be filled
// before SetCurrentRecord needs it.
void TDataSet::InternalSetToRecord(TRecordBuffer buffer)
{
    TBookmark bookmark;
    GetBookmarkData(buffer, bookmark);
    InternalGotoBookmark(bookmark);
}

bool TDataSet::BookmarkAvailable() const
{
    switch (m_state) {
    case dsBrowse: case dsEdit: case dsInsert:
        // A record being appended is flagged bfEOF and has no bookmark of its own yet.
        return !IsEmpty() && GetBookmarkFlag(ActiveBuffer()) == bfCurrent;
    default:
        return false;
    }
}

// Returns an empty bookmark when there is none to give. GotoBookmark ignores such a bookmark, and
// Locate tests for it before returning.
TBookmark TDataSet::GetBookmark() const
{
    TBookmark bookmark;
    if (BookmarkAvailable())
        GetBookmarkData(ActiveBuffer(), bookmark);
    return bookmark;
}

void TDataSet::GotoBookmark(const TBookmark &bookmark)
{
    if (bookmark.isEmpty())
        return;
    CheckBrowseMode();
    DoBeforeScroll();
    InternalGotoBookmark(bookmark);
    // Exact mode turns a bookmark whose record cannot be read into an error instead of settling on
    // a neighbour.
    Resync(rmExact | rmCenter);
    DoAfterScroll();
}

bool TDataSet::BookmarkValid(const TBookmark &bookmark) const
{
    Q_UNUSED(bookmark);
    // With this answer ReadRecordOf returns false before it touches the cursor.
    return false;
}

int TDataSet::CompareBookmarks(const TBookmark &bookmark1, const TBookmark &bookmark2) const
{
    Q_UNUSED(bookmark1);
    Q_UNUSED(bookmark2);
    return 0;
}
