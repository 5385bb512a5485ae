/*
 * Edits the source text of a Pascal unit in place and keeps a parsed model of that text in step.
 * Text changes go through InsertText and DeleteText, which alter m_code at m_cursor and then call
 * Shift, so that the model's positions follow and the reader is rebuilt before its next use. The
 * higher operations find a neighbour in the model, place the cursor, set m_insertMode and let the
 * object write itself there. A position saved in a local variable does not follow later edits, and
 * the code uses that to return to a place after inserting there.
 */
#include "VorantCodeModifier.h"

#include "VorantCodeAttributeTailor.h"
#include "VorantCodeClass.h"
#include "VorantCodeModule.h"
#include "VorantCodeProc.h"
#include "VorantCodeProject.h"

#include "Streams.h"
#include "SysUtils.h"
#include "WrapText.h"

#include <QRegularExpression>
#include <QtEndian>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Right margin for a wrapped insertion. InsertNewLine also takes a column beyond it as no indent
// at all.
constexpr int WrapWidth = 80;
// Blanks per level: InsertObjectText at level 2 writes with a margin of 4.
constexpr int IndentWidth = 2;

// CloseGap and ForwardsStandAsWritten compare the text with this exact pair, so a lone line feed
// does not count as a line end there.
const QString &LineEnd()
{
    static const QString text = QStringLiteral("\r\n");
    return text;
}

// Stands in when a class names no base, and is the ancestor that decides whether a class is
// registered.
const QString &PersistentRoot()
{
    static const QString name = QStringLiteral("TVorantObject");
    return name;
}

bool IsSpaceOrTab(QChar ch)
{
    return ch == QLatin1Char(' ') || ch == QLatin1Char('\t');
}

bool IsBlank(QChar ch)
{
    return IsSpaceOrTab(ch) || ch == QLatin1Char('\r') || ch == QLatin1Char('\n');
}

// The dot counts, so a dotted unit name is one word. RemoveUses stops at such a character when it
// looks back for a comma.
bool IsIdentChar(QChar ch)
{
    return ch.unicode() < 128 && (ch.isLetterOrNumber() || ch == QLatin1Char('_') || ch == QLatin1Char('.'));
}

// A member copied from a template of the caller's model: its declaration text read back,
// which carries name, type, parameters and accessors alike.
void CopyMember(TVorantCodeMember *member, TVorantCodeMember *templateMember)
{
    const TVorantCodeVisibility visibility = templateMember->Visibility();
    member->SetAsString(templateMember->AsString());
    member->SetVisibility(visibility);
    // Both ends start at one and the same place, so that no span from the template's text is taken
    // for a span in this unit. The real positions come when the member is written.
    member->SetStartPos(TVorantTextPos{1, 1, 0});
    member->SetEndPos(TVorantTextPos{1, 1, 0});
}

// The modifier's text as the code reader reads it (UTF-16, little-endian), read where it
// stands: the text changes with every edit, and a copy of a large unit for each look at it
// would cost more than the edits.
class TLiveTextStream : public TStream
{
public:
    explicit TLiveTextStream(const QString &text) : m_text(text) {}

    // Hands out whole 16-bit units only. With count 5 and 8 bytes left, min(5, 8) / 2 gives 2
    // units, so 4 bytes are written and returned; a count of 1 returns 0.
    qint64 Read(void *buffer, qint64 count) override
    {
        const qint64 available = std::min(count, Size() - m_position) / 2;
        if (available <= 0)
            return 0;
        auto *bytes = static_cast<uchar *>(buffer);
        const qint64 first = m_position / 2;
        for (qint64 i = 0; i < available; ++i)
            qToLittleEndian<quint16>(m_text.at(first + i).unicode(), bytes + 2 * i);
        m_position += 2 * available;
        return 2 * available;
    }

    // The stream is for reading only and reports that nothing was written.
    qint64 Write(const void *, qint64) override { return 0; }

    qint64 Seek(qint64 offset, TSeekOrigin origin) override
    {
        const qint64 base = origin == soBeginning ? 0 : origin == soCurrent ? m_position : Size();
        // A seek before the start stops at 0. A seek past the end is kept, and Read then finds
        // nothing available and returns 0.
        m_position = std::max<qint64>(base + offset, 0);
        return m_position;
    }

    // In bytes, two for each QChar, as positions and counts are in bytes too.
    qint64 Size() override { return 2 * qint64(m_text.size()); }

private:
    // A reference, so the string must outlive the stream.
    const QString &m_text;
    qint64 m_position = 0;
};

} // namespace

TVorantCodeModifier::TVorantCodeModifier(QString &code, TVorantCodeProject *baseProject)
    : m_baseProject(baseProject), m_code(code), m_project(std::make_unique<TVorantCodeProject>())
{
    // The model is read from the very text that is edited later, so the positions of its objects
    // are offsets into m_code.
    m_module = m_project->LoadModule(code, QString(), scImplementation);
}

// Defined here, where the types held by the unique_ptr members are complete, which their
// destruction needs.
TVorantCodeModifier::~TVorantCodeModifier() = default;

// ---------------------------------------------------------------------------------------
// Cursor and text

TVorantTextPos TVorantCodeModifier::PosAt(qint64 offset) const
{
    // An offset outside the text is brought to its nearest end, so callers may pass the result of
    // plain arithmetic.
    offset = std::clamp<qint64>(offset, 0, m_code.size());
    TVorantTextPos position = m_cursor;
    // Lines are counted from the cursor, so that moving near it costs little.
    const qint64 from = std::min(offset, m_cursor.Offset);
    const qint64 to = std::max(offset, m_cursor.Offset);
    const int lineFeeds = int(QStringView(m_code).mid(from, to - from).count(QLatin1Char('\n')));
    position.Line += offset >= m_cursor.Offset ? lineFeeds : -lineFeeds;
    // Offset 0 is handled apart, because a search start of -1 would mean the last character to
    // lastIndexOf. In "ab\r\ncd", offset 5 finds the line feed at 3, so the line starts at 4 and
    // the column is 2.
    const qint64 lineStart = offset > 0 ? m_code.lastIndexOf(QLatin1Char('\n'), offset - 1) + 1 : 0;
    position.Column = qint32(offset - lineStart + 1);
    position.Offset = offset;
    return position;
}

// The offset is what counts. The line is taken as given, while the column is counted anew from the
// text, since Shift passes on a change of offset only and a stored column may date from before an
// edit.
void TVorantCodeModifier::SetCursorPos(const TVorantTextPos &position)
{
    m_cursor = position;
    m_cursor.Offset = std::clamp<qint64>(position.Offset, 0, m_code.size());
    const qint64 lineStart = m_cursor.Offset > 0 ? m_code.lastIndexOf(QLatin1Char('\n'), m_cursor.Offset - 1) + 1 : 0;
    m_cursor.Column = qint32(m_cursor.Offset - lineStart + 1);
    // A stale reader is left alone: Reader() replaces it and sets its position before it is used
    // again.
    if (!m_readerStale)
        m_reader->SetPosition(m_cursor);
}

// Leaves the cursor at the place it returns. Some callers ignore the result and go on from
// m_cursor, so the move is part of the contract.
TVorantTextPos TVorantCodeModifier::TextStart(TVorantCodeObject *object)
{
    SetCursorPos(object->StartPos());
    SkipSpace();
    return m_cursor;
}

// Gives a reader standing at the cursor, and builds a new one when an edit has changed the text
// under the old one. Reading with it does not move m_cursor; the wrappers call TakeReaderPosition
// for that.
TVorantCodeReader &TVorantCodeModifier::Reader()
{
    if (m_readerStale) {
        m_reader = std::make_unique<TVorantCodeReader>(new TLiveTextStream(m_code), true);
        m_readerStale = false;
    }
    m_reader->SetPosition(m_cursor);
    return *m_reader;
}

void TVorantCodeModifier::TakeReaderPosition()
{
    const TVorantTextPos read = m_reader->Position();
    // Just the offset comes from the reader. PosAt derives line and column, counting from the old
    // cursor, which is why m_cursor is replaced last.
    m_cursor = PosAt(read.Offset);
}

// Must run right after the text has changed, with m_cursor still at the place of the change. The
// delta is positive for inserted and negative for deleted text; moveOrigin tells the model whether
// what lies exactly at the cursor moves as well.
void TVorantCodeModifier::Shift(qint64 delta, bool moveOrigin)
{
    m_module->Move(m_cursor, TVorantTextPos{0, 0, delta}, moveOrigin);
    m_readerStale = true;
}

// Inserts at the cursor and leaves the cursor behind the new text. The caller must have set
// m_insertMode: with imBefore, what starts at the cursor moves behind the insertion, with imAfter
// it keeps its place.
void TVorantCodeModifier::InsertText(const QString &text, bool wrap)
{
    if (text.isEmpty())
        return;
    QString inserted = text;
    if (wrap) {
        // Continuation lines repeat the blanks that open the line the cursor is on, so a wrapped
        // list stays aligned with its first line.
        const qint64 lineStart = m_cursor.Offset > 0 ? m_code.lastIndexOf(QLatin1Char('\n'), m_cursor.Offset - 1) + 1 : 0;
        qint64 indentEnd = lineStart;
        while (indentEnd < m_code.size() && IsSpaceOrTab(m_code.at(indentEnd)))
            ++indentEnd;
        const QString breakText = LineEnd() + m_code.mid(lineStart, indentEnd - lineStart);
        // The width passed is what remains of the line: at column 60 it is 80 - 60 = 20.
        inserted = WrapText(text, breakText, QStringLiteral("\t ,"), WrapWidth - m_cursor.Column);
    }
    m_code.insert(m_cursor.Offset, inserted);
    // Has to come before the cursor advances, as Shift takes the cursor for the place of the
    // insertion.
    Shift(inserted.size(), m_insertMode == imBefore);
    TVorantTextPos end = m_cursor;
    for (const QChar ch : inserted) {
        if (ch == QLatin1Char('\n'))
            ++end.Line;
        else if (ch == QLatin1Char('\r'))
            end.Column = 1;
        else
            ++end.Column;
    }
    end.Offset += inserted.size();
    m_cursor = end;
}

// Adds bare line ends without indent; a count of 2 at the end of a line leaves one blank line.
void TVorantCodeModifier::InsertNewLine(int count)
{
    InsertText(LineEnd().repeated(count));
}

// Breaks the line and indents to the column of indentPos: column 5 gives four blanks. A column
// outside 1 to WrapWidth gives none.
void TVorantCodeModifier::InsertNewLine(const TVorantTextPos &indentPos)
{
    const int spaces = indentPos.Column >= 1 && indentPos.Column <= WrapWidth ? indentPos.Column - 1 : 0;
    InsertText(LineEnd() + QString(spaces, QLatin1Char(' ')));
}

// The length is cut to what follows the cursor, and zero or a negative length does nothing. The
// cursor stays where the deleted text began, which CloseGap relies on afterwards.
void TVorantCodeModifier::DeleteText(qint64 length)
{
    length = std::min(length, m_code.size() - m_cursor.Offset);
    if (length <= 0)
        return;
    m_code.remove(m_cursor.Offset, length);
    // What ends where the deleted text began lies before it and stays.
    Shift(-length, false);
}

// A position at or before the cursor gives a length of zero or less, so nothing is deleted.
void TVorantCodeModifier::DeleteTo(const TVorantTextPos &position)
{
    DeleteText(position.Offset - m_cursor.Offset);
}

void TVorantCodeModifier::DeleteFrom(const TVorantTextPos &position)
{
    // Kept before the cursor moves to the start of the range, since the length is measured from
    // here.
    const qint64 end = m_cursor.Offset;
    SetCursorPos(position);
    DeleteText(end - position.Offset);
}

// How positions at the cursor follow the new text depends on m_insertMode, which the caller sets
// beforehand.
void TVorantCodeModifier::ReplaceText(qint64 length, const QString &text)
{
    DeleteText(length);
    InsertText(text);
}

// The count may be negative, and PosAt keeps the result inside the text.
void TVorantCodeModifier::MoveCursor(qint64 count)
{
    m_cursor = PosAt(m_cursor.Offset + count);
    if (!m_readerStale)
        m_reader->SetPosition(m_cursor);
}

// At the end of the text this is a null QChar, not an error.
QChar TVorantCodeModifier::NextChar() const
{
    return m_cursor.Offset < m_code.size() ? m_code.at(m_cursor.Offset) : QChar();
}

// Moves the cursor past the token. The start of the token remains available from
// m_reader->TokenPos(), which the class edits use to go back and replace it.
QString TVorantCodeModifier::ReadToken()
{
    const QString token = Reader().ReadToken();
    TakeReaderPosition();
    return token;
}

// Ignores case and ends behind the match. Without a match the cursor goes to the end of the text.
void TVorantCodeModifier::Skip(const QString &text)
{
    const qint64 found = m_code.indexOf(text, m_cursor.Offset, Qt::CaseInsensitive);
    MoveCursor((found < 0 ? m_code.size() : found + text.size()) - m_cursor.Offset);
}

void TVorantCodeModifier::SkipSpace()
{
    Reader().SkipSpace();
    TakeReaderPosition();
}

// Stops on the first blank or line end, or at the end of the text, without passing it.
void TVorantCodeModifier::SkipText()
{
    qint64 offset = m_cursor.Offset;
    while (offset < m_code.size() && !IsBlank(m_code.at(offset)))
        ++offset;
    MoveCursor(offset - m_cursor.Offset);
}

bool TVorantCodeModifier::FindText(const QString &text, bool back)
{
    // An empty text has no last character for the backward search to begin with.
    if (text.isEmpty())
        return false;
    if (!back) {
        const bool found = Reader().Find(text);
        // The cursor follows the reader whether or not the text was found, so a caller that needs
        // its old place must save it, as WriteClassRegistration does.
        TakeReaderPosition();
        return found;
    }
    // Going back, the text is compared from its last character to its first, so a match leaves the
    // cursor on the first character. A failed search leaves the cursor alone.
    qint64 offset = m_cursor.Offset;
    qsizetype matching = text.size() - 1;
    while (offset > 0) {
        --offset;
        if (m_code.at(offset).toLower() == text.at(matching).toLower()) {
            if (matching == 0) {
                MoveCursor(offset - m_cursor.Offset);
                return true;
            }
            --matching;
        } else {
            matching = text.size() - 1;
        }
    }
    return false;
}

bool TVorantCodeModifier::EnterComment(bool back)
{
    if (!back) {
        const bool entered = Reader().EnterComment();
        TakeReaderPosition();
        return entered;
    }
    // Nothing but blanks and line ends may stand between the comment and the cursor. From below "{
    // TFoo }" and a blank line, the cursor ends right after the opening brace.
    qint64 offset = m_cursor.Offset;
    while (offset > 0 && IsBlank(m_code.at(offset - 1)))
        --offset;
    if (offset == 0 || m_code.at(offset - 1) != QLatin1Char('}'))
        return false;
    const qint64 open = m_code.lastIndexOf(QLatin1Char('{'), offset - 1);
    if (open < 0)
        return false;
    MoveCursor(open + 1 - m_cursor.Offset);
    return true;
}

// Removes the line the cursor is on when it holds nothing but blanks. In "a;\r\n  \r\nb;", with
// the cursor on the middle line, two blanks and the line end go, leaving "a;\r\nb;". The cursor is
// then at the start of the next line, so a second call can close a second blank line.
void TVorantCodeModifier::CloseGap()
{
    qint64 back = m_cursor.Offset;
    while (back > 0 && (IsSpaceOrTab(m_code.at(back - 1)) || m_code.at(back - 1) == QLatin1Char('\r')))
        --back;
    // Other text before the cursor on this line keeps the line, and so does being on the first
    // line of the text.
    if (back == 0 || m_code.at(back - 1) != QLatin1Char('\n'))
        return;
    qint64 forward = m_cursor.Offset;
    while (forward < m_code.size() && IsSpaceOrTab(m_code.at(forward)))
        ++forward;
    // Text after the cursor keeps the line too, as does a last line without a line end.
    if (QStringView(m_code).mid(forward, 2) != LineEnd())
        return;
    SetCursorPos(PosAt(back));
    DeleteText(forward + 2 - back);
}

// ---------------------------------------------------------------------------------------
// Object text

void TVorantCodeModifier::InsertObjectText(TVorantCodeObject *object, int indentLevel)
{
    if (!object)
        return;
    TVorantCodeWriter writer;
    // The writer starts from the cursor, so that what it records while writing is measured in the
    // unit and not from zero.
    writer.SetOrigin(m_cursor);
    writer.SetMargin(IndentWidth * indentLevel);
    object->WriteText(writer);
    // The lock spans just the insertion of the object's own text, whose Shift runs over the model
    // after the object has already been written at its new place.
    object->Lock();
    InsertText(writer.Text());
    object->Unlock();
}

// Takes the text away but keeps the object in the model. An object that is not in the text is left
// alone.
void TVorantCodeModifier::EraseObject(TVorantCodeObject *object)
{
    if (!object || !object->IsFiled())
        return;
    SetCursorPos(object->StartPos());
    DeleteTo(object->EndPos());
}

// The text goes first, because its range is read from the object. A null object is fine for both
// steps.
void TVorantCodeModifier::DeleteObject(TVorantCodeObject *object)
{
    EraseObject(object);
    delete object;
}

void TVorantCodeModifier::ReplaceObjectText(TVorantCodeObject *object)
{
    if (!object || !object->IsFiled())
        return;
    // Kept by value, as the place to write the object again after its text is gone.
    const TVorantTextPos start = object->StartPos();
    EraseObject(object);
    SetCursorPos(start);
    m_insertMode = imAfter;
    InsertObjectText(object, 0);
}

// ---------------------------------------------------------------------------------------
// Members

void TVorantCodeModifier::InsertMember(TVorantCodeClass *aClass, TVorantCodeMember *member, TVorantCodeObject *prior,
                                       TVorantCodeObject *next)
{
    // Without a neighbour of its own kind, the member goes next to one of the same visibility,
    // whatever its kind.
    if (!next && !prior)
        aClass->FindNearestMembers(nullptr, member, {member->Visibility()}, prior, next);
    if (next) {
        if (!next->IsFiled())
            return;
        // A copy, since the insertion below moves the neighbour and its recorded start. The line
        // break goes in first and pushes the neighbour down, then the cursor returns here and the
        // member fills the space in front of it.
        const TVorantTextPos start = next->StartPos();
        m_insertMode = imBefore;
        SetCursorPos(start);
        InsertNewLine(start);
        SetCursorPos(start);
        InsertObjectText(member, 2);
        return;
    }
    if (prior) {
        if (!prior->IsFiled())
            return;
        m_insertMode = imAfter;
        SetCursorPos(prior->EndPos());
        // The new line takes its indent from the start of the prior member, not from its end.
        InsertNewLine(prior->StartPos());
        InsertObjectText(member, 2);
        return;
    }
    // With no neighbour at all, the member is alone in its division. If the division's keyword is
    // in the text, the member goes below it; otherwise the division is written as a whole, this
    // member included.
    auto *division = qobject_cast<TVorantCodeDivision *>(member->Owner());
    if (!division)
        return;
    if (division->IsFiled())
        InsertIntoEmptyDivision(division, member);
    else
        InsertDivision(aClass, division);
}

bool TVorantCodeModifier::InsertIntoEmptyDivision(TVorantCodeDivision *division, TVorantCodeMember *member)
{
    // A division kept in the text with no members ("private" alone on its line): the
    // member goes on the line after its keyword, one level deeper.
    m_insertMode = imAfter;
    SetCursorPos(division->StartPos());
    // A division of default visibility has no keyword in the text, so there is nothing to step
    // over.
    if (division->Visibility() != viDefault)
        ReadToken();
    // A division at column 3 gives column 5, which InsertNewLine turns into four blanks.
    TVorantTextPos indent = division->StartPos();
    indent.Column += IndentWidth;
    InsertNewLine(indent);
    InsertObjectText(member, 2);
    // The end is set by hand, as an insertion with imAfter leaves positions at the cursor where
    // they are and the division would not cover its new member.
    division->SetEndPos(member->EndPos());
    return true;
}

// Places the division before the next one, else after the prior one, else in front of the class's
// closing "end". The class's own column gives the indent, since the visibility keywords line up
// with it.
void TVorantCodeModifier::InsertDivision(TVorantCodeClass *aClass, TVorantCodeDivision *division)
{
    TVorantCodeObject *prior = nullptr;
    TVorantCodeObject *next = nullptr;
    aClass->FindNearestDivisions(division, prior, next);
    const TVorantTextPos classStart = aClass->StartPos();
    if (next && next->IsFiled()) {
        const TVorantTextPos start = next->StartPos();
        m_insertMode = imBefore;
        SetCursorPos(start);
        InsertNewLine(classStart);
        SetCursorPos(start);
        InsertObjectText(division, 1);
    } else if (prior && prior->IsFiled()) {
        m_insertMode = imAfter;
        SetCursorPos(prior->EndPos());
        InsertNewLine(classStart);
        InsertObjectText(division, 1);
    } else {
        m_insertMode = imAfter;
        SetCursorPos(aClass->EndPos());
        // The search runs back from the end of the class, so it meets the closing "end" before
        // anything further up.
        if (!FindText(QStringLiteral("end"), true))
            return;
        InsertObjectText(division, 1);
        // Puts the closing "end" on a line of its own again, at the indent of the class.
        InsertNewLine(classStart);
    }
}

TVorantCodeField *TVorantCodeModifier::AddField(TVorantCodeClass *aClass, TVorantCodeField *templateField)
{
    if (!aClass || !templateField)
        return nullptr;
    TVorantCodeObject *prior = nullptr;
    TVorantCodeObject *next = nullptr;
    // Looked up before the new field joins the class, so that the field cannot be found as its own
    // neighbour. The other Add methods keep the same order.
    aClass->FindNearestFields(templateField, prior, next);
    return static_cast<TVorantCodeField *>(
        PlaceCopy(aClass, aClass->AddField(templateField->Visibility()), templateField, prior, next));
}

TVorantCodeMember *TVorantCodeModifier::PlaceCopy(TVorantCodeClass *aClass, TVorantCodeMember *member,
                                                  TVorantCodeMember *templateMember, TVorantCodeObject *prior,
                                                  TVorantCodeObject *next)
{
    // A copy that fails, or cannot be placed, leaves the class again.
    std::unique_ptr<TVorantCodeMember> owned(member);
    // The text comes before the placing, because InsertMember uses the member's visibility and
    // writes the member out.
    CopyMember(member, templateMember);
    InsertMember(aClass, member, prior, next);
    return owned.release();
}

TVorantCodeProperty *TVorantCodeModifier::AddProperty(TVorantCodeClass *aClass, TVorantCodeProperty *templateProperty)
{
    if (!aClass || !templateProperty)
        return nullptr;
    TVorantCodeObject *prior = nullptr;
    TVorantCodeObject *next = nullptr;
    aClass->FindNearestProperties(templateProperty, prior, next);
    auto *added = static_cast<TVorantCodeProperty *>(
        PlaceCopy(aClass, aClass->AddProperty(templateProperty->Visibility()), templateProperty, prior, next));
    // AddMethod ignores null, so a property without accessor methods adds nothing but itself.
    AddMethod(aClass, templateProperty->Getter());
    AddMethod(aClass, templateProperty->Setter());
    return added;
}

TVorantCodeMethod *TVorantCodeModifier::AddMethod(TVorantCodeClass *aClass, TVorantCodeMethod *templateMethod)
{
    if (!aClass || !templateMethod)
        return nullptr;
    TVorantCodeObject *prior = nullptr;
    TVorantCodeObject *next = nullptr;
    aClass->FindNearestMethods(templateMethod, prior, next);
    auto *method = static_cast<TVorantCodeMethod *>(
        PlaceCopy(aClass, aClass->AddMethod(templateMethod->Visibility()), templateMethod, prior, next));
    // The declaration is in place by now; this adds the routine's body to the implementation
    // section.
    TVorantCodeProc *proc = AddProc(templateMethod->Proc());
    if (proc) {
        method->SetProc(proc);
        // A count of 1 means that the method just added is the class's first, so its routine opens
        // the class's group and gets the class's comment above it. With imBefore the routine's
        // start moves behind the comment.
        if (aClass->MethodCount() == 1 && proc->IsFiled()) {
            const TVorantTextPos start = TextStart(proc);
            m_insertMode = imBefore;
            SetCursorPos(start);
            InsertText(aClass->ImplementationComment() + LineEnd() + LineEnd());
        }
    }
    return method;
}

void TVorantCodeModifier::FindNearestProcs(TVorantCodeProc *templateProc, TVorantCodeProc *&prior,
                                           TVorantCodeProc *&next) const
{
    TVorantCodeSection *implementation = m_module->ImplementationSection();
    // A method's routine joins its class's routines when the class has some: ordered by
    // name among all routines, a renamed class's routines could land amid another's.
    const QString name = templateProc->Name();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // The prefix keeps its dot: "TFoo.GetCode" gives "TFoo.", which the routines of a class
    // "TFooBar" do not begin with. A plain routine has no dot and is placed among all routines.
    if (dot > 0 && implementation->FindNearestProcs(templateProc, prior, next, name.left(dot + 1)))
        return;
    implementation->FindNearestProcs(templateProc, prior, next);
}

TVorantCodeProc *TVorantCodeModifier::AddProc(TVorantCodeProc *templateProc)
{
    if (!templateProc)
        return nullptr;
    TVorantCodeSection *implementation = m_module->ImplementationSection();
    TVorantCodeProc *prior = nullptr;
    TVorantCodeProc *next = nullptr;
    FindNearestProcs(templateProc, prior, next);
    // Held here until its text is written, so that an exception on the way removes it from the
    // model again.
    std::unique_ptr<TVorantCodeProc> proc(implementation->AddProc());
    proc->Assign(templateProc);
    // Whatever positions came with the template refer to another text and must not be used in this
    // one.
    proc->SetStartPos(TVorantTextPos{1, 1, 0});
    proc->SetEndPos(TVorantTextPos{1, 1, 0});
    if (next && next->IsFiled()) {
        // TextStart rather than StartPos, so the new routine goes directly before the first word
        // of the next one.
        const TVorantTextPos start = TextStart(next);
        m_insertMode = imBefore;
        SetCursorPos(start);
        InsertNewLine(2);
        SetCursorPos(start);
        InsertObjectText(proc.get(), 0);
    } else if (prior && prior->IsFiled()) {
        m_insertMode = imAfter;
        SetCursorPos(prior->EndPos());
        // Steps over the rest of the prior routine's last line, so the blank line and the new
        // routine start below it.
        SkipLine();
        InsertNewLine(1);
        InsertObjectText(proc.get(), 0);
        InsertNewLine(1);
    } else {
        // No routine in the text to go by: the new one goes to the end of the section. The end is
        // copied because it may move with the first insertion.
        const TVorantTextPos end = implementation->EndPos();
        m_insertMode = imBefore;
        SetCursorPos(end);
        InsertNewLine(2);
        SetCursorPos(end);
        InsertObjectText(proc.get(), 0);
    }
    return proc.release();
}

void TVorantCodeModifier::DeleteMember(TVorantCodeMember *member)
{
    if (!member)
        return;
    // Asked before the member is deleted, as the member cannot tell its owner afterwards.
    auto *division = qobject_cast<TVorantCodeDivision *>(member->Owner());
    DeleteObject(member);
    CloseGap();
    // A division that lost its last member goes as well, keyword included, and its line is closed
    // in turn.
    if (division && division->Count() == 0) {
        DeleteObject(division);
        CloseGap();
    }
}

void TVorantCodeModifier::DeleteField(TVorantCodeField *field)
{
    DeleteMember(field);
}

void TVorantCodeModifier::DeleteProc(TVorantCodeProc *proc)
{
    if (!proc)
        return;
    if (proc->IsFiled()) {
        // A comment above the routine stays: it may head the class's routines.
        const TVorantTextPos end = proc->EndPos();
        // Begins at the routine's first word; the end was copied above and is still valid, as
        // finding the start edits nothing.
        SetCursorPos(TextStart(proc));
        DeleteTo(end);
    }
    delete proc;
    // The first call closes the line the routine stood on, the second the blank line that set it
    // apart from the next routine.
    CloseGap();
    CloseGap();
}

// Expects the cursor right below the comment, where DeleteProc leaves it. When the comment above
// is not the class's own, the cursor goes back to where it was.
void TVorantCodeModifier::DeleteImplementationComment(const QString &className)
{
    const TVorantTextPos before = m_cursor;
    if (!EnterComment(true))
        return;
    const qint64 open = m_cursor.Offset - 1;
    const qint64 close = m_code.indexOf(QLatin1Char('}'), m_cursor.Offset);
    // Only the class's own comment goes: "{ Name }" and nothing else inside.
    if (close < 0 || m_code.mid(open + 1, close - open - 1).trimmed().compare(className, Qt::CaseInsensitive) != 0) {
        SetCursorPos(before);
        return;
    }
    SetCursorPos(PosAt(open));
    // Counts both braces: for "{ TFoo }" at offset 0, close is 7 and 8 characters go.
    DeleteText(close + 1 - open);
    CloseGap();
    CloseGap();
}

void TVorantCodeModifier::DeleteMethod(TVorantCodeMethod *method)
{
    if (!method)
        return;
    // Class, routine and filed state are read before DeleteProc destroys the routine.
    TVorantCodeClass *aClass = method->HostClass();
    TVorantCodeProc *proc = method->Proc();
    const bool filed = proc && proc->IsFiled();
    DeleteProc(proc);
    // The method is still counted here, as DeleteMember comes last, so 1 means that the class's
    // last routine has just gone and its comment heads nothing.
    if (filed && aClass && aClass->MethodCount() == 1)
        DeleteImplementationComment(aClass->Name());
    DeleteMember(method);
}

void TVorantCodeModifier::DeleteProperty(TVorantCodeProperty *property)
{
    if (!property)
        return;
    // The accessors are reached through the property, so they go before it.
    DeleteMethod(property->Getter());
    DeleteMethod(property->Setter());
    DeleteMember(property);
}

// ---------------------------------------------------------------------------------------
// Attributes

TVorantCodeAttribute *TVorantCodeModifier::AddAttribute(TVorantCodeClass *aClass, TVorantCodeAttribute *templateAttribute)
{
    if (!aClass || !templateAttribute || !templateAttribute->Block())
        return nullptr;
    // A plain attribute consists of a field and a value property. A container adds a count
    // property and its container methods; FindMethod may return null for a kind, which AddMethod
    // ignores.
    AddField(aClass, templateAttribute->FindField());
    AddProperty(aClass, templateAttribute->FindValueProp());
    if (templateAttribute->IsContainer()) {
        AddProperty(aClass, templateAttribute->FindCountProp());
        for (const TVorantCodeContainerMethodType methodType : VorantCodeContainerMethodTypes)
            AddMethod(aClass, templateAttribute->FindMethod(methodType));
    }
    // Recorded after the members that make it up; their text has been written by the calls above.
    std::unique_ptr<TVorantCodeAttribute> attribute(aClass->AddAttribute());
    attribute->Assign(templateAttribute);
    return attribute.release();
}

void TVorantCodeModifier::DeleteAttribute(TVorantCodeAttribute *attribute)
{
    if (!attribute)
        return;
    // The statements go while the field still exists, because they are searched by its name.
    if (TVorantCodeField *field = attribute->FindField())
        DeleteFieldStatements(attribute->HostClass(), field->Name());
    DeleteAttributeMembers(attribute);
}

void TVorantCodeModifier::DeleteAttributeMembers(TVorantCodeAttribute *attribute)
{
    // Asked first, while the members of the attribute are still there.
    const bool container = attribute->IsContainer();
    DeleteField(attribute->FindField());
    DeleteProperty(attribute->FindValueProp());
    if (!container)
        return;
    DeleteProperty(attribute->FindCountProp());
    for (const TVorantCodeContainerMethodType methodType : VorantCodeContainerMethodTypes)
        DeleteMethod(attribute->FindMethod(methodType));
}

namespace {

// A line's text without its line end, trailing comment and blanks, in lower case.
QString StatementText(QStringView line)
{
    QString text = line.toString();
    const qsizetype comment = text.indexOf(QLatin1String("//"));
    if (comment >= 0)
        text.truncate(comment);
    return text.trimmed().toLower();
}

// A line that heads a statement continuing on the next line ("if ... then", "else").
bool IsHeadLine(QStringView line)
{
    // The blank before "then", "else" and "do" keeps a longer word with the same ending from
    // counting. A lone "else" has no blank left after trimming and needs its own test. An ending
    // ":=" means the value is on the next line.
    const QString text = StatementText(line);
    return text.endsWith(QLatin1String(" then")) || text == QLatin1String("else") || text.endsWith(QLatin1String(" else"))
           || text.endsWith(QLatin1String(" do")) || text.endsWith(QLatin1String(":="));
}

qint64 LineStartAt(const QString &code, qint64 offset)
{
    return offset > 0 ? code.lastIndexOf(QLatin1Char('\n'), offset - 1) + 1 : 0;
}

qint64 NextLineStart(const QString &code, qint64 offset)
{
    const qint64 lineFeed = code.indexOf(QLatin1Char('\n'), offset);
    return lineFeed < 0 ? code.size() : lineFeed + 1;
}

} // namespace

// Finds the first statement in the routine's body that names the field, and returns it as whole
// lines from start up to, but not including, end. Both are left untouched when nothing is found.
bool TVorantCodeModifier::FindFieldStatement(const TVorantCodeProc *proc, const QString &fieldName, qint64 &start,
                                             qint64 &end) const
{
    // The field itself, or the property's name as the routines' string ("'Code'" for "_Code").
    const QString property = fieldName.startsWith(QLatin1Char('_')) ? fieldName.mid(1) : fieldName;
    // The lookarounds keep "_Code" from matching inside "_CodeCount". The quoted alternative finds
    // the property's name as a string.
    const QRegularExpression named(QStringLiteral("(?<![A-Za-z0-9_])%1(?![A-Za-z0-9_])|'%2'")
                                       .arg(QRegularExpression::escape(fieldName), QRegularExpression::escape(property)),
                                   QRegularExpression::CaseInsensitiveOption);
    // The routine's heading names no field: the search starts at its body.
    const qint64 from = m_code.indexOf(QStringLiteral("begin"), proc->StartPos().Offset, Qt::CaseInsensitive);
    const qint64 to = proc->EndPos().Offset;
    if (from < 0 || from >= to)
        return false;
    // The view begins at the start of the text, so the captured offsets are offsets into m_code;
    // cutting it at the routine's end keeps later routines out.
    const QRegularExpressionMatch match = named.match(QStringView(m_code).left(to), from);
    if (!match.hasMatch())
        return false;
    // For "if SameText(Name, 'Code') then" with "Result := _Code" below, the string on the first
    // line matches. The range starts there, and because that line is a head, end moves on past the
    // second line.
    start = LineStartAt(m_code, match.capturedStart());
    end = NextLineStart(m_code, match.capturedStart());
    // The heads of the statement the line ends ("if SameText(...) then" before "Result := _X").
    for (qint64 previous = LineStartAt(m_code, start - 1); start > from && previous > from
         && IsHeadLine(QStringView(m_code).mid(previous, start - previous));
         previous = LineStartAt(m_code, previous - 1))
        start = previous;
    // The lines the statement goes on to, when the line is a head itself.
    while (end < to && IsHeadLine(QStringView(m_code).mid(LineStartAt(m_code, end - 1), end - LineStartAt(m_code, end - 1))))
        end = NextLineStart(m_code, end);
    return true;
}

void TVorantCodeModifier::DeleteFieldStatements(TVorantCodeClass *aClass, const QString &fieldName)
{
    if (!aClass || fieldName.isEmpty())
        return;
    for (int i = 0; i < aClass->MethodCount(); ++i) {
        TVorantCodeProc *proc = aClass->Methods(i)->Proc();
        qint64 start = 0;
        qint64 end = 0;
        // Searches from the top of the body after each deletion, since the offsets have changed.
        // Every pass removes at least the line that matched, so the loop ends.
        while (proc && proc->IsFiled() && FindFieldStatement(proc, fieldName, start, end)) {
            const QStringView statement = QStringView(m_code).mid(start, end - start);
            const bool opensChain = StatementText(statement).startsWith(QLatin1String("if "));
            qsizetype blanks = 0;
            while (blanks < statement.size() && IsSpaceOrTab(statement.at(blanks)))
                ++blanks;
            // Must become a string of its own before the deletion: statement is a view into
            // m_code, and its text changes with it.
            const QString indent = statement.left(blanks).toString();
            SetCursorPos(PosAt(start));
            DeleteText(end - start);
            // The next branch of a chain whose first branch went opens the chain now.
            const qint64 elseAt = m_code.indexOf(QLatin1String("else "), start, Qt::CaseInsensitive);
            // The "else" has to be the first word on the line that moved up; one further along
            // belongs to another statement.
            const bool elseNext = elseAt >= 0 && elseAt < NextLineStart(m_code, start)
                                  && QStringView(m_code).mid(start, elseAt - start).trimmed().isEmpty();
            if (opensChain && elseNext) {
                SetCursorPos(PosAt(start));
                // The 5 covers "else " with its blank. With an indent of two, the seven characters
                // of "  else " are replaced by two blanks, and "  else if B then" becomes "  if B
                // then".
                ReplaceText(elseAt + 5 - start, indent);
            }
        }
    }
}

void TVorantCodeModifier::ChangeAttribute(TVorantCodeClass *aClass, const QString &name,
                                          TVorantCodeAttribute *templateAttribute)
{
    // The name is the attribute's old one; the template carries the new state.
    TVorantCodeAttribute *attribute = aClass && templateAttribute ? aClass->FindAttribute(name) : nullptr;
    if (!attribute)
        return;
    // A rename reaches into the routines and sets the storage name itself. With the name
    // unchanged, rewriting the attribute's own text is enough.
    if (attribute->Name() != templateAttribute->Name()) {
        RenameAttribute(aClass, attribute, templateAttribute);
        return;
    }
    attribute->SetStorageName(templateAttribute->StorageName());
    ReplaceObjectText(attribute);
}

void TVorantCodeModifier::ReplaceMatches(qint64 from, TVorantCodeObject *object, const QRegularExpression &pattern,
                                         const std::function<QString(const QRegularExpressionMatch &)> &replacement)
{
    // The object's end is read again in every round, as each replacement may move it.
    for (;;) {
        const QRegularExpressionMatch match = pattern.match(QStringView(m_code).left(object->EndPos().Offset), from);
        if (!match.hasMatch())
            return;
        // Built before the edit, while the text that the match refers to is still unchanged.
        const QString text = replacement(match);
        SetCursorPos(PosAt(match.capturedStart()));
        ReplaceText(match.capturedLength(), text);
        // Continues behind the new text. Changing "code" to "Code" would otherwise match its own
        // result for ever, as the patterns ignore case.
        from = match.capturedStart() + text.size();
    }
}

void TVorantCodeModifier::RenameAttribute(TVorantCodeClass *aClass, TVorantCodeAttribute *attribute,
                                          TVorantCodeAttribute *templateAttribute)
{
    const QString oldName = attribute->Name();
    const QString newName = templateAttribute->Name();
    TVorantCodeField *field = attribute->FindField();
    // May hold nulls for members the attribute does not have; they are removed together below,
    // before the list is used.
    QList<TVorantCodeMember *> members{field};
    for (TVorantCodeProperty *property : {attribute->FindValueProp(), attribute->FindCountProp()}) {
        if (property)
            members << property << property->Getter() << property->Setter();
    }
    for (const TVorantCodeContainerMethodType methodType : VorantCodeContainerMethodTypes)
        members << attribute->FindMethod(methodType);
    members.removeAll(nullptr);
    // The routines of the attribute's own methods, in which the wider pattern applies.
    QList<TVorantCodeProc *> own;
    for (TVorantCodeMember *member : members) {
        if (auto *method = qobject_cast<TVorantCodeMethod *>(member))
            own << method->Proc();
    }

    // The members' own names ("_Code", "GetCode", "Code", "CodeCount"), in the declaration
    // and the members' own routines; elsewhere only the field and the property's name as
    // the routines' string.
    const QString prefixes = QStringLiteral("(_|Get|Set|Add|Clear|Delete|IndexOf|Insert|Remove)?");
    // Group 1 is the prefix and group 2 the "Count" ending, and both are put back. With "Code"
    // renamed to "Kind", "GetCodeCount" becomes "GetKindCount".
    const QRegularExpression memberPattern(
        QStringLiteral("(?<![A-Za-z0-9_])%1%2(Count)?(?![A-Za-z0-9_])").arg(prefixes, QRegularExpression::escape(oldName)),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression fieldPattern(
        QStringLiteral("(?<![A-Za-z0-9_])_%1(?![A-Za-z0-9_])|'%1'").arg(QRegularExpression::escape(oldName)),
        QRegularExpression::CaseInsensitiveOption);
    const auto rename = [&](const QRegularExpressionMatch &match) {
        if (match.captured(0).startsWith(QLatin1Char('\'')))
            return QLatin1Char('\'') + newName + QLatin1Char('\'');
        return match.captured(1) + newName + match.captured(2);
    };
    // The field pattern has no groups: a match is either the quoted string or the field with its
    // underscore.
    const auto renameField = [&](const QRegularExpressionMatch &match) {
        return match.captured(0).startsWith(QLatin1Char('\'')) ? QLatin1Char('\'') + newName + QLatin1Char('\'')
                                                             : QLatin1Char('_') + newName;
    };
    // Other methods of the class get the narrow pattern, because a bare "Code" there may be a
    // variable or a member of something else.
    for (int i = 0; i < aClass->MethodCount(); ++i) {
        TVorantCodeProc *proc = aClass->Methods(i)->Proc();
        if (proc && proc->IsFiled())
            ReplaceMatches(TextStart(proc).Offset, proc, own.contains(proc) ? memberPattern : fieldPattern,
                           own.contains(proc) ? std::function(rename) : std::function(renameField));
    }
    for (TVorantCodeMember *member : members) {
        if (member->IsFiled())
            ReplaceMatches(TextStart(member).Offset, member, memberPattern, rename);
    }
    // The model takes the new names after the text is done. The old name is cut out where it
    // stands, so "GetCode" keeps "Get", and the routine's name is then updated from its method's.
    for (TVorantCodeMember *member : members) {
        const QString name = member->Name();
        const qsizetype at = name.indexOf(oldName, 0, Qt::CaseInsensitive);
        if (at >= 0)
            member->SetName(name.left(at) + newName + name.mid(at + oldName.size()));
        if (auto *method = qobject_cast<TVorantCodeMethod *>(member))
            method->UpdateProcName();
    }
    attribute->SetName(newName);
    attribute->SetStorageName(templateAttribute->StorageName());
}

// ---------------------------------------------------------------------------------------
// Classes

void TVorantCodeModifier::ChangeClassBase(TVorantCodeClass *aClass, const QString &newBase)
{
    if (!aClass || !aClass->IsFiled())
        return;
    // An empty base means the common root, so the heading is written with an explicit base.
    const QString base = newBase.isEmpty() ? PersistentRoot() : newBase;
    SetCursorPos(TextStart(aClass));
    // Reads on from the class's name to the word "class". A semicolon or the end of the text
    // before it means there is no heading to change, and nothing is touched.
    for (;;) {
        const QString token = ReadToken();
        if (token.isEmpty() || token == QLatin1String(";"))
            return;
        if (SameText(token, QStringLiteral("class")))
            break;
    }
    m_insertMode = imAfter;
    const TVorantTextPos afterClass = m_cursor;
    if (ReadToken() != QLatin1String("(")) {
        // The token read to look for the bracket moved the cursor, so it goes back to right behind
        // "class".
        SetCursorPos(afterClass);
        InsertText(QStringLiteral("(%1)").arg(base));
    } else {
        SkipSpace();
        const QString token = ReadToken();
        // The reader has not been rebuilt since the token was read, so its token position still
        // holds. "class()" gets the base between the brackets; otherwise the first name is
        // replaced, and names after a comma stay.
        SetCursorPos(PosAt(m_reader->TokenPos().Offset));
        if (token == QLatin1String(")"))
            InsertText(base);
        else
            ReplaceText(token.size(), base);
    }
    aClass->SetBaseClassName(base);
}

void TVorantCodeModifier::ChangeClassName(TVorantCodeClass *aClass, const QString &newName)
{
    if (!aClass || !aClass->IsFiled())
        return;
    const QString oldName = aClass->Name();
    m_insertMode = imAfter;
    SetCursorPos(TextStart(aClass));
    // The declaration starts with the class's name, so as many characters as the old name had are
    // replaced.
    ReplaceText(oldName.size(), newName);

    QList<TVorantCodeProc *> procs;
    for (int i = 0; i < aClass->MethodCount(); ++i) {
        if (TVorantCodeProc *proc = aClass->Methods(i)->Proc(); proc && proc->IsFiled())
            procs << proc;
    }
    // The class's comment stands above the routine that comes first in the text, which need not be
    // the first in the model.
    std::sort(procs.begin(), procs.end(),
              [](TVorantCodeProc *a, TVorantCodeProc *b) { return a->StartPos().Offset < b->StartPos().Offset; });
    if (!procs.isEmpty()) {
        SetCursorPos(TextStart(procs.first()));
        if (EnterComment(true) && SameText(ReadToken(), oldName)) {
            SetCursorPos(PosAt(m_reader->TokenPos().Offset));
            ReplaceText(oldName.size(), newName);
        }
    }
    for (TVorantCodeProc *proc : procs) {
        const qint64 start = TextStart(proc).Offset;
        qint64 lineEnd = m_code.indexOf(QLatin1Char('\n'), start);
        if (lineEnd < 0)
            lineEnd = m_code.size();
        const qint64 found = m_code.indexOf(oldName, start, Qt::CaseInsensitive);
        // The name must lie within the routine's first line, as in "constructor TFoo.Create"; a
        // later mention in the body does not count as the heading.
        if (found < 0 || found + oldName.size() > lineEnd)
            continue;
        SetCursorPos(PosAt(found));
        ReplaceText(oldName.size(), newName);
    }

    // Collected before the class changes its name, as changing names and bases may alter the list
    // during the walk. Subclasses in other modules are left out, since their text is not in
    // m_code.
    QList<TVorantCodeClass *> subClasses;
    for (int i = 0; i < aClass->SubClassCount(); ++i) {
        if (aClass->SubClasses(i)->Module() == m_module)
            subClasses << aClass->SubClasses(i);
    }
    aClass->SetName(newName);
    // The class index has to be renewed before a lookup can find the class under its new name.
    m_project->InvalidateClassIndex();
    for (TVorantCodeClass *subClass : subClasses)
        ChangeClassBase(subClass, newName);
}

void TVorantCodeModifier::ChangeClassMetadata(TVorantCodeClass *oldClass, TVorantCodeClass *newClass)
{
    if (!oldClass || !newClass)
        return;
    TVorantCodeMetadataInfo *block = oldClass->MetadataInfo();
    // The old block is taken out with its line, and the new one is written afresh below.
    if (block->IsFiled()) {
        EraseObject(block);
        CloseGap();
    }
    block->Assign(newClass->MetadataInfo());
    // An empty block is not written, so changing to a class without metadata just removes the old
    // block.
    if (block->IsEmpty() || !oldClass->IsFiled())
        return;
    m_insertMode = imAfter;
    const TVorantTextPos classStart = TextStart(oldClass);
    // TextStart has left the cursor at the class's name, so this is the end of the line with the
    // heading, and the block goes on the line after it.
    const qint64 headerEnd = m_code.indexOf(LineEnd(), m_cursor.Offset);
    if (headerEnd < 0)
        return;
    SetCursorPos(PosAt(headerEnd));
    InsertNewLine(classStart);
    InsertObjectText(block, 1);
}

void TVorantCodeModifier::AddBaseClassUnit(TVorantCodeClass *aClass)
{
    TVorantCodeClass *base = aClass->BaseClass();
    // A base without a known module has no unit to name.
    if (!base || !base->Module())
        return;
    const QString unitName = base->PascalUnitName();
    // A base in the same unit needs no entry. The interface section gets it because the class is
    // declared there.
    if (!SameText(unitName, aClass->PascalUnitName()))
        AddUses({unitName}, scInterface);
}

void TVorantCodeModifier::AddClass(TVorantCodeClass *aClass)
{
    if (!aClass)
        return;
    TVorantCodeSection *interface = m_module->InterfaceSection();
    TVorantCodeTypes *types = interface->FindTypes();
    QString opening;
    // With a type paragraph in the text, the class is added to its end. Otherwise a new "type" is
    // opened after the uses clause, or after the section's first line when there is none.
    if (types && types->IsFiled()) {
        SetCursorPos(types->EndPos());
        opening = LineEnd();
        m_insertMode = imBefore;
    } else {
        TVorantCodeUsesClause *uses = interface->FindUsesClause();
        SetCursorPos(uses && uses->IsFiled() ? uses->EndPos() : interface->StartPos());
        opening = LineEnd() + QStringLiteral("type") + LineEnd();
        m_insertMode = imAfter;
    }
    SkipLine();
    InsertText(opening);
    InsertObjectText(aClass, 1);
    InsertNewLine(1);

    // A class without methods has no routines to write.
    if (aClass->MethodCount() > 0) {
        TVorantCodeSection *implementation = m_module->ImplementationSection();
        // The routines go after the last ones in the section, else after its uses clause, else at
        // its start.
        TVorantCodeObject *anchor = implementation->FindLast(&TVorantCodeProcs::staticMetaObject);
        if (!anchor || !anchor->IsFiled())
            anchor = implementation->FindUsesClause();
        SetCursorPos(anchor && anchor->IsFiled() ? anchor->EndPos() : implementation->StartPos());
        m_insertMode = imAfter;
        SkipLine();
        // What starts on the next line (often "initialization" right after the last routine)
        // stays after the new routines: with imAfter it would keep pointing into them.
        m_insertMode = imBefore;
        InsertText(LineEnd() + aClass->ImplementationComment() + LineEnd() + aClass->ImplementationString());
    }
    UpdateClassLists(nullptr, aClass);
    AddBaseClassUnit(aClass);
}

void TVorantCodeModifier::ChangeClass(const TVorantCodeClassChangeInfo &changeInfo, TVorantCodeClass *newClass)
{
    // The class to change belongs to this modifier's model and is found by its old name; newClass
    // describes the wanted state.
    TVorantCodeClass *aClass = newClass ? m_project->FindClass(changeInfo.OldName) : nullptr;
    if (!aClass)
        return;
    // Renaming comes first, so the later steps write and compare with the new name.
    if (aClass->Name() != newClass->Name())
        ChangeClassName(aClass, newClass->Name());
    if (aClass->BaseClassName() != newClass->BaseClassName())
        ChangeClassBase(aClass, newClass->BaseClassName());

    // Gathered before the first deletion, so the walk by index is not disturbed. Deletions come
    // before changes and additions, which frees a name for an attribute that takes it over.
    QList<TVorantCodeAttribute *> deleted;
    for (int i = 0; i < aClass->AttributeCount(); ++i) {
        if (changeInfo.IsDeletedAttribute(aClass->Attributes(i)))
            deleted << aClass->Attributes(i);
    }
    for (TVorantCodeAttribute *attribute : deleted)
        DeleteAttribute(attribute);
    for (int i = 0; i < newClass->AttributeCount(); ++i) {
        QString oldName;
        if (changeInfo.IsChangedAttribute(newClass->Attributes(i), oldName))
            ChangeAttribute(aClass, oldName, newClass->Attributes(i));
    }
    for (int i = 0; i < newClass->AttributeCount(); ++i) {
        if (changeInfo.IsNewAttribute(newClass->Attributes(i)))
            AddAttribute(aClass, newClass->Attributes(i));
    }
    ChangeClassMetadata(aClass, newClass);
    UpdateClassLists(aClass, newClass);
    AddBaseClassUnit(newClass);
}

void TVorantCodeModifier::DeleteClass(TVorantCodeClass *aClass)
{
    TVorantCodeClass *target = aClass ? m_project->FindClass(aClass->Name()) : nullptr;
    if (!target)
        return;
    // Subclasses are handed to the deleted class's own base, or to the root when it names none.
    const QString base = target->BaseClassName().isEmpty() ? PersistentRoot() : target->BaseClassName();
    // A copy, because giving a subclass another base may change the list being walked.
    QList<TVorantCodeClass *> subClasses;
    for (int i = 0; i < target->SubClassCount(); ++i)
        subClasses << target->SubClasses(i);
    for (TVorantCodeClass *subClass : subClasses)
        ChangeClassBase(subClass, base);
    // Done while the class is still in the model; with no new class given, its name is left out of
    // both lists.
    UpdateClassLists(target, nullptr);

    const QList<TVorantCodeMethod *> methods = [target] {
        QList<TVorantCodeMethod *> list;
        for (int i = 0; i < target->MethodCount(); ++i)
            list << target->Methods(i);
        return list;
    }();
    for (TVorantCodeMethod *method : methods) {
        TVorantCodeProc *proc = method->Proc();
        if (!proc || !proc->IsFiled())
            continue;
        DeleteProc(proc);
        // Tried after each routine, since the comment can be reached only once the routine
        // directly below it has gone. Otherwise the call changes nothing.
        DeleteImplementationComment(target->Name());
    }

    auto *types = qobject_cast<TVorantCodeTypes *>(target->Owner());
    // When the class is the paragraph's last child, the paragraph goes with it, as a "type" with
    // nothing after it would not compile. Forwards dropped by UpdateClassLists no longer count
    // here.
    TVorantCodeObject *declaration = types && types->Count() == 1 ? static_cast<TVorantCodeObject *>(types) : target;
    EraseObject(declaration);
    CloseGap();
    CloseGap();
    delete declaration;
    // The index could still lead to the class just destroyed.
    m_project->InvalidateClassIndex();
}

// ---------------------------------------------------------------------------------------
// Registration, forwards, uses

bool TVorantCodeModifier::IsRegistered(const TVorantCodeClass *aClass) const
{
    if (aClass->DerivesFrom(PersistentRoot()))
        return true;
    // The second chance covers a class whose base is declared outside this unit: the base is
    // looked up by name in the base project, if there is one.
    const TVorantCodeClass *base = m_baseProject ? m_baseProject->FindClass(aClass->BaseClassName()) : nullptr;
    return base && base->DerivesFrom(PersistentRoot());
}

QStringList TVorantCodeModifier::RegisteredClassNames(TVorantCodeClass *oldClass, TVorantCodeClass *newClass) const
{
    QStringList names;
    // The arguments choose the change: a new class alone is added, an old one alone is left out,
    // both together replace one name by the other, and two nulls list the unit's classes as they
    // are.
    if (!oldClass && newClass)
        names << newClass->Name();
    for (int i = 0; i < m_module->ClassCount(); ++i) {
        TVorantCodeClass *aClass = m_module->Classes(i);
        if (!IsRegistered(aClass))
            continue;
        if (oldClass && aClass->Name() == oldClass->Name()) {
            if (newClass)
                names << newClass->Name();
            continue;
        }
        names << aClass->Name();
    }
    // Sorted by folded name, folded once: a unit lists thousands of classes.
    std::vector<std::pair<QString, QString>> keyed;
    keyed.reserve(size_t(names.size()));
    // The strings are moved out of the list, whose length stays, and are moved back below in
    // sorted order.
    for (QString &name : names)
        keyed.emplace_back(name.toCaseFolded(), std::move(name));
    std::sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (qsizetype i = 0; i < names.size(); ++i)
        names[i] = std::move(keyed[size_t(i)].second);
    return names;
}

void TVorantCodeModifier::UpdateClassLists(TVorantCodeClass *oldClass, TVorantCodeClass *newClass)
{
    // Both lists name the same classes: a unit of thousands of classes lists them once.
    const QStringList names = RegisteredClassNames(oldClass, newClass);
    WriteClassRegistration(names);
    WriteClassForwards(names);
}

void TVorantCodeModifier::UpdateClassRegistration(TVorantCodeClass *oldClass, TVorantCodeClass *newClass)
{
    WriteClassRegistration(RegisteredClassNames(oldClass, newClass));
}

void TVorantCodeModifier::WriteClassRegistration(const QStringList &names)
{
    TVorantCodeSection *initialization = m_module->InitializationSection();
    // Without the section in the text, its keyword is inserted at the end of the implementation.
    // The text is not parsed again, so the section's positions are set by hand.
    if (!initialization->IsFiled()) {
        m_insertMode = imAfter;
        SetCursorPos(m_module->ImplementationSection()->EndPos());
        const TVorantTextPos start = m_cursor;
        InsertText(QStringLiteral("initialization") + LineEnd() + LineEnd());
        initialization->SetStartPos(start);
        initialization->SetEndPos(m_cursor);
    }
    SetCursorPos(initialization->StartPos());
    SkipLine();
    const TVorantTextPos afterKeyword = m_cursor;
    if (FindText(QStringLiteral("VorantRegisterClasses"), false)) {
        const qint64 end = m_code.indexOf(QLatin1Char(';'), m_cursor.Offset);
        // The old call goes from the place found through its semicolon, or to the end of the text
        // when there is none.
        DeleteText((end < 0 ? m_code.size() : end + 1) - m_cursor.Offset);
        CloseGap();
    } else {
        // The failed search has moved the cursor, and the new call belongs right below the
        // keyword.
        SetCursorPos(afterKeyword);
    }
    // With no class left to register, the old call is gone and none replaces it.
    if (names.isEmpty())
        return;
    TVorantCodeWriter writer;
    // The call stands at a margin of 2 and the names at 4, one to a line, with a comma after each
    // but the last.
    writer.SetMargin(2);
    writer.Write(QStringLiteral("VorantRegisterClasses(["));
    writer.Write(LineEnd());
    writer.SetMargin(4);
    writer.Write(names.join(QLatin1Char(',') + LineEnd()));
    writer.SetMargin(2);
    writer.Write(LineEnd() + QStringLiteral("]);") + LineEnd());
    m_insertMode = imAfter;
    InsertText(writer.Text());
}

void TVorantCodeModifier::UpdateClassForward(TVorantCodeClass *oldClass, TVorantCodeClass *newClass)
{
    WriteClassForwards(RegisteredClassNames(oldClass, newClass));
}

void TVorantCodeModifier::WriteClassForwards(const QStringList &names)
{
    TVorantCodeTypes *types = m_module->InterfaceSection()->FindTypes();
    if (!types || !types->IsFiled())
        return;
    // The forwards of the registered classes are written anew; so is the forward of a class
    // the unit no longer declares (renamed or gone), which would not compile.
    QList<TVorantCodeObject *> forwards;
    for (TVorantCodeObject *child : types->ObjectList()) {
        if (!qobject_cast<TVorantCodeClassForward *>(child))
            continue;
        const TVorantCodeClass *declared = m_project->FindClass(child->Name());
        if (!declared || IsRegistered(declared))
            forwards << child;
    }
    // An unchanged block is not rewritten, which spares a large unit the deletion and insertion of
    // every forward.
    if (ForwardsStandAsWritten(types, forwards, names))
        return;
    for (TVorantCodeObject *forward : forwards) {
        DeleteObject(forward);
        CloseGap();
        CloseGap();
    }
    // A single class has no other one to refer to it ahead of its declaration, so the block is
    // left out.
    if (names.size() < 2)
        return;
    // The paragraph starts with the comments before its keyword: the forwards go after it.
    TextStart(types);
    SkipLine();
    m_insertMode = imAfter;
    for (int i = 0; i < names.size(); ++i) {
        auto *forward = new TVorantCodeClassForward();
        forward->SetName(names.at(i));
        // Puts the forwards first among the children, in the order of the names;
        // ForwardsStandAsWritten checks for just that.
        types->InsertChild(i, forward);
        InsertObjectText(forward, 1);
        InsertNewLine(1);
    }
    // The blank line that ends the block is also part of what ForwardsStandAsWritten expects.
    InsertNewLine(1);
}

// True when model and text both match what WriteClassForwards would produce. Fewer than two names
// give false, so that forwards still present are removed.
bool TVorantCodeModifier::ForwardsStandAsWritten(TVorantCodeTypes *types, const QList<TVorantCodeObject *> &forwards,
                                                 const QStringList &names)
{
    if (names.size() < 2 || forwards.size() != names.size())
        return false;
    for (int i = 0; i < names.size(); ++i) {
        // The forwards must be the first children, in order. Past the end of the list value()
        // gives null, which does not match.
        if (types->ObjectList().value(i) != forwards.at(i) || forwards.at(i)->Name() != names.at(i))
            return false;
    }
    TextStart(types);
    SkipLine();
    // Line by line in place: the block of a large unit is long.
    const QStringView code(m_code);
    qsizetype at = m_cursor.Offset;
    // Steps on only after a match. Near the end of the text the view is shorter than asked for and
    // so compares unequal.
    const auto follows = [&code, &at](QStringView text) {
        if (code.mid(at, text.size()) != text)
            return false;
        at += text.size();
        return true;
    };
    // For TA and TB the text must read "  TA = class;", "  TB = class;" and an empty line, with
    // the exact line ends.
    for (const QString &name : names) {
        if (!follows(u"  ") || !follows(name) || !follows(u" = class;") || !follows(LineEnd()))
            return false;
    }
    return follows(LineEnd());
}

void TVorantCodeModifier::UpdateUnit()
{
    // Two nulls mean that no class comes or goes: both lists are built from what the unit declares
    // now.
    UpdateClassForward(nullptr, nullptr);
    UpdateClassRegistration(nullptr, nullptr);
}

TVorantCodeSection *TVorantCodeModifier::Section(TVorantCodeScope scope) const
{
    return scope == scInterface ? static_cast<TVorantCodeSection *>(m_module->InterfaceSection())
                                : m_module->ImplementationSection();
}

// Blanks the names that the interface section already uses and keeps the list's length. AddUses
// and RemoveUses pass over empty names.
void TVorantCodeModifier::AdjustForUnitNamesInInterface(QStringList &unitNames) const
{
    const TVorantCodeUsesClause *uses = m_module->InterfaceSection()->FindUsesClause();
    if (!uses)
        return;
    for (QString &name : unitNames) {
        if (!name.isEmpty() && uses->Find(name))
            name.clear();
    }
}

void TVorantCodeModifier::AddUses(const QStringList &unitNames, TVorantCodeScope scope)
{
    TVorantCodeSection *section = Section(scope);
    TVorantCodeUsesClause *uses = section->FindUsesClause();
    QStringList names;
    for (const QString &name : unitNames) {
        // Drops blank names, repeats that differ at most in case, and units the clause already
        // lists.
        if (!name.trimmed().isEmpty() && !names.contains(name, Qt::CaseInsensitive) && !(uses && uses->Find(name)))
            names << name.trimmed();
    }
    if (names.isEmpty())
        return;
    if (uses && uses->IsFiled()) {
        m_insertMode = imBefore;
        SetCursorPos(uses->EndPos());
        // The clause ends behind its semicolon, so one step back puts the new names in front of
        // it.
        MoveCursor(-1);
        const qint64 start = m_cursor.Offset;
        InsertText(QStringLiteral(", ") + names.join(QStringLiteral(", ")), true);
        // The new entries join the clause, so that later edits of it count them.
        qint64 from = start;
        for (const QString &name : names) {
            // Searched for rather than calculated, because wrapping may have put line breaks
            // between the names. Starting behind the previous name keeps the entries in order.
            const qint64 found = m_code.indexOf(name, from);
            TVorantCodeUses *entry = uses->Add();
            entry->SetName(name);
            entry->SetStartPos(PosAt(found));
            entry->SetEndPos(PosAt(found + name.size()));
            from = found + name.size();
        }
        return;
    }
    m_insertMode = imAfter;
    SetCursorPos(section->StartPos());
    SkipLine();
    InsertText(LineEnd() + QStringLiteral("uses") + LineEnd() + QStringLiteral("  ") + names.join(QStringLiteral(", "))
               + QLatin1Char(';') + LineEnd());
}

void TVorantCodeModifier::RemoveUses(const QStringList &unitNames, TVorantCodeScope scope)
{
    TVorantCodeUsesClause *uses = Section(scope)->FindUsesClause();
    if (!uses || !uses->IsFiled())
        return;
    for (const QString &name : unitNames) {
        TVorantCodeUses *entry = name.isEmpty() ? nullptr : uses->Find(name);
        if (!entry || !entry->IsFiled())
            continue;
        // The entries still listed count, so the last one takes the whole clause with it.
        if (uses->Count() < 2) {
            DeleteObject(uses);
            CloseGap();
            CloseGap();
            return;
        }
        // Looks back over blanks for the comma before the entry. In "uses A, B, C" removing B
        // takes ", B", while for A the scan stops at the last letter of "uses", so "A, " goes with
        // the comma that follows.
        qint64 comma = entry->StartPos().Offset - 1;
        while (comma >= 0 && !IsIdentChar(m_code.at(comma)) && m_code.at(comma) != QLatin1Char(','))
            --comma;
        if (comma >= 0 && m_code.at(comma) == QLatin1Char(',')) {
            SetCursorPos(PosAt(comma));
            DeleteTo(entry->EndPos());
        } else {
            qint64 end = m_code.indexOf(QLatin1Char(','), entry->EndPos().Offset);
            if (end < 0)
                continue;
            ++end;
            while (end < m_code.size() && IsBlank(m_code.at(end)))
                ++end;
            SetCursorPos(entry->StartPos());
            DeleteText(end - entry->StartPos().Offset);
        }
        // Leaves the model at once, so that Count is right when the next name is handled.
        delete entry;
    }
}
