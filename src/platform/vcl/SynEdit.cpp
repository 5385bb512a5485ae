#include "SynEdit.h"

#include "ExceptionGuard.h"

#include <Qsci/qscilexersql.h>

#include <QEvent>
#include <QKeyEvent>
#include <QShortcut>

#include <algorithm>

namespace {

constexpr int DefaultTabWidth = 8;

// The editor's lines end with a line feed alone, whatever the text set came with.
QString WithLineFeeds(const QString &text)
{
    QString result = text;
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return result;
}

// The lines of a text: a final line break ends the last line, it starts no new one.
QStringList SplitLines(const QString &text)
{
    if (text.isEmpty())
        return {};
    QStringList lines = WithLineFeeds(text).split(QLatin1Char('\n'));
    if (lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

// The editor's text seen as a string list. Between BeginUpdate and EndUpdate the changes
// gather here and reach the editor once, so that loading a file is one change and one
// step of Undo.
class TSynEditLines : public TStrings
{
public:
    explicit TSynEditLines(TSynEdit &editor) : m_editor(editor) {}

    int Count() const override { return UpdateCount() > 0 ? int(m_pending.size()) : m_editor.LineCount(); }
    QString Get(int index) const override
    {
        if (index < 0 || index >= Count())
            IndexError(index);
        return UpdateCount() > 0 ? m_pending.at(index) : m_editor.LineText(index);
    }
    void Put(int index, const QString &text) override
    {
        Change([this, index, &text](QStringList &lines) {
            CheckIndex(index, lines.size() - 1);
            lines[index] = text;
        });
    }
    void Insert(int index, const QString &text) override
    {
        Change([this, index, &text](QStringList &lines) {
            CheckIndex(index, lines.size());
            lines.insert(index, text);
        });
    }
    void Delete(int index) override
    {
        Change([this, index](QStringList &lines) {
            CheckIndex(index, lines.size() - 1);
            lines.removeAt(index);
        });
    }
    void Clear() override
    {
        Change([](QStringList &lines) { lines.clear(); });
    }

protected:
    void SetUpdateState(bool updating) override
    {
        if (updating) {
            m_pending = SplitLines(m_editor.Text());
        } else {
            m_editor.SetText(m_pending.join(QLatin1Char('\n')));
            m_pending.clear();
        }
    }

private:
    void CheckIndex(int index, qsizetype last) const
    {
        if (index < 0 || index > last)
            IndexError(index);
    }
    // While updating the change stays in the gathered lines; otherwise the text takes it.
    template <typename Work>
    void Change(Work &&work)
    {
        if (UpdateCount() > 0) {
            work(m_pending);
            return;
        }
        QStringList lines = SplitLines(m_editor.Text());
        work(lines);
        m_editor.SetText(lines.join(QLatin1Char('\n')));
    }

    TSynEdit &m_editor;
    QStringList m_pending;
};

TSynEdit::TSynEdit(TComponentCore *owner)
    : TControlOf<QsciScintilla>(owner), m_lines(std::make_unique<TSynEditLines>(*this)),
      m_lexer(new QsciLexerSQL(this))
{
    setUtf8(true);
    setEolMode(EolUnix);
    m_lexer->setFoldComments(false);
    m_lexer->setFoldCompact(false);
    // The new line keeps the indent of the one above, whatever words the lexer sees.
    m_lexer->setAutoIndentStyle(AiMaintain);
    setLexer(m_lexer);
    setFolding(NoFoldStyle);
    setTabWidth(DefaultTabWidth);
    SetOptions(m_options);
    SetRightEdge(m_rightEdge);
    connect(this, &QsciScintilla::textChanged, this, [this] {
        Guarded([this] {
            if (OnChange)
                OnChange(this);
        });
    });
    Font().SetName(QStringLiteral("Courier New"));
    Font().SetSize(10);
    ApplyLexerFont();
    SetBounds(0, 0, 200, 150);
}

TSynEdit::~TSynEdit() = default;

void TSynEdit::SetText(const QString &text)
{
    const bool readOnly = isReadOnly();
    if (readOnly)
        setReadOnly(false);
    // Scintilla's own text message keeps the undo history, unlike setText.
    SendScintilla(SCI_SETTEXT, WithLineFeeds(text).toUtf8().constData());
    if (readOnly)
        setReadOnly(true);
}

int TSynEdit::LineCount() const
{
    if (length() == 0)
        return 0;
    const int count = lines();
    // A final line break ends the last line; the empty line after it is no line of the list.
    return LineText(count - 1).isEmpty() ? count - 1 : count;
}

QString TSynEdit::LineText(int line) const
{
    QString result = text(line);
    while (result.endsWith(QLatin1Char('\n')) || result.endsWith(QLatin1Char('\r')))
        result.chop(1);
    return result;
}

int TSynEdit::SelStart() const
{
    return CharacterPosition(int(SendScintilla(SCI_GETSELECTIONSTART)));
}

void TSynEdit::SetSelStart(int position)
{
    SendScintilla(SCI_SETEMPTYSELECTION, static_cast<unsigned long>(BytePosition(position)));
}

int TSynEdit::SelLength() const
{
    const long end = SendScintilla(SCI_GETSELECTIONEND);
    return CharacterPosition(int(end)) - SelStart();
}

void TSynEdit::SetSelLength(int length)
{
    const int start = SelStart();
    SendScintilla(SCI_SETSEL, static_cast<unsigned long>(BytePosition(start)),
                  long(BytePosition(start + std::max(length, 0))));
}

void TSynEdit::ClearUndo()
{
    SendScintilla(SCI_EMPTYUNDOBUFFER);
}

void TSynEdit::SetOptions(TSynEditorOptions options)
{
    m_options = options;
    setAutoIndent(options.testFlag(eoAutoIndent));
    setIndentationsUseTabs(!options.testFlag(eoTabsToSpaces));
}

void TSynEdit::SetRightEdge(int column)
{
    m_rightEdge = std::max(column, 0);
    setEdgeColumn(m_rightEdge);
    setEdgeMode(m_rightEdge > 0 ? EdgeLine : EdgeNone);
}

int TSynEdit::StyleAt(int position)
{
    const int byte = BytePosition(position);
    // Styled to the end of its line: a word cut short would take another style.
    const long line = SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(byte));
    SendScintilla(SCI_COLOURISE, 0ul, SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line)));
    return int(SendScintilla(SCI_GETSTYLEAT, static_cast<unsigned long>(byte)));
}

bool TSynEdit::event(QEvent *event)
{
    // Left unaccepted, the key goes to the window's shortcut instead of an editor command.
    if (event->type() == QEvent::ShortcutOverride && IsWindowShortcut(*static_cast<QKeyEvent *>(event)))
        return QWidget::event(event);
    return TControlOf<QsciScintilla>::event(event);
}

bool TSynEdit::IsWindowShortcut(const QKeyEvent &event) const
{
    const QKeySequence pressed(event.keyCombination());
    const auto shortcuts = window()->findChildren<QShortcut *>();
    return std::any_of(shortcuts.begin(), shortcuts.end(), [&pressed](const QShortcut *shortcut) {
        return shortcut->isEnabled() && shortcut->key().matches(pressed) == QKeySequence::ExactMatch;
    });
}

void TSynEdit::changeEvent(QEvent *event)
{
    TControlOf<QsciScintilla>::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        ApplyLexerFont();
}

// Scintilla counts bytes of UTF-8; the control's callers count characters of a QString.
int TSynEdit::BytePosition(int position) const
{
    const long length = SendScintilla(SCI_GETLENGTH);
    const int units = int(SendScintilla(SCI_COUNTCODEUNITS, 0ul, length));
    if (position <= 0)
        return 0;
    if (position >= units)
        return int(length);
    return int(SendScintilla(SCI_POSITIONRELATIVECODEUNITS, 0ul, long(position)));
}

int TSynEdit::CharacterPosition(int bytePosition) const
{
    return int(SendScintilla(SCI_COUNTCODEUNITS, 0ul, long(bytePosition)));
}

void TSynEdit::ApplyLexerFont()
{
    // Every style of the lexer draws in the control's font; the colours stay the lexer's.
    // Scintilla sizes its styles in points only: a font given in pixels (a window's font
    // copied by height) has no point size and drew the text a few pixels high.
    QFont shown = font();
    if (shown.pointSizeF() <= 0 && shown.pixelSize() > 0)
        shown.setPointSizeF(shown.pixelSize() * 72.0 / std::max(1, logicalDpiY()));
    if (m_lexer)
        m_lexer->setFont(shown);
    setMarginsFont(shown);
}
