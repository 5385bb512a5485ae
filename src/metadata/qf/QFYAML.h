#pragma once

// The framework's YAML subset: one "name: value" pair a line, nesting by blanks, "#"
// comments kept with the node after them, quoted names and values, literal "|" and folded
// ">" blocks. The reader types each value from its text; the writer gives back what was
// read, with its comments, quoting and blocks, in UTF-8 with BOM and CR LF line ends.

#include "QFTree.h"

#include "FormatSettings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TStream;

enum TQFYAMLValueType { vtSingleLine, vtMultiLineWithNL, vtMultiLineWithSpace };

// Reads one line at a time; keeps the indentation widths, a pending block and the comment
// lines collected since the last node line.
class TQFYAMLParser : public TQFObject
{
    QF_CLASS(TQFYAMLParser, TQFObject)

public:
    // Nesting levels a text may open.
    static constexpr int MaxLevels = 100;

    void Reset();
    // True for a name line or a block's continuation line; false for a comment or empty line.
    bool ParseLine(const QString &line, QString &name, QString &value);
    // Empty lines held inside a block: part of the value when a continuation line follows,
    // comments of the next node otherwise.
    void FlushPendingBlankLines();

    QStringList &LastAnnotations() { return m_lastAnnotations; }
    TQFYAMLValueType LastValueType() const { return m_lastValueType; }
    int LastIndentIncrement() const { return m_lastIndentIncrement; }
    bool LastValueQuoted() const { return m_lastValueQuoted; }
    // Empty lines that belong to the block before the continuation line just parsed.
    int LastBlankLinesInBlock() const { return m_lastBlankLinesInBlock; }

private:
    bool ParseContinuation(const QString &line, QString &value, bool &isContinuation);
    int IndentLevel(int width, const QString &line);

    QStringList m_lastAnnotations;
    std::vector<int> m_indents;
    int m_prevIndent = 0;
    TQFYAMLValueType m_lastValueType = vtSingleLine;
    int m_lastIndentIncrement = 0;
    TQFYAMLValueType m_nextValueType = vtSingleLine;
    int m_multiLineFirstLineIndent = -1;
    bool m_lastValueQuoted = false;
    int m_pendingBlankLines = 0;
    int m_lastBlankLinesInBlock = 0;
};

class TQFYAMLReader : public TQFObject
{
    QF_CLASS(TQFYAMLReader, TQFObject)

public:
    TQFYAMLParser *Parser();

    void LoadTreeFromStream(TQFTree *tree, TStream &stream);
    void LoadTreeFromBytes(TQFTree *tree, const QByteArray &bytes);
    void LoadTreeFromString(TQFTree *tree, const QString &text);
    // Errors while reading come as "Error <message> while loading file <name>."; an error
    // opening the file passes unchanged.
    void LoadTreeFromFile(TQFTree *tree, const QString &fileName);

    static void LoadTree(TQFTree *tree, const QString &fileName);
    static std::unique_ptr<TQFTree> LoadTree(const QString &fileName);
    static void ReadTree(TQFTree *tree, const QString &text);
    static std::unique_ptr<TQFTree> LoadTreeFromString(const QString &text);

private:
    void LoadTreeFromText(TQFTree *tree, const QString &text);

    std::unique_ptr<TQFYAMLParser> m_parser;
};

class TQFYAMLWriter : public TQFObject
{
    QF_CLASS(TQFYAMLWriter, TQFObject)

public:
    // The bytes of the tree's file: BOM, then the lines. Raises EQFError for a name that
    // cannot be written, before anything is produced.
    QByteArray TreeBytes(TQFTree *tree);
    void SaveTreeToStream(TQFTree *tree, TStream &stream);
    // Creates missing folders; writes through a temporary file, and leaves a file whose
    // bytes would not change untouched.
    void SaveTreeToFile(TQFTree *tree, const QString &fileName);

    static void SaveTree(TQFTree *tree, const QString &fileName);
    static QString TreeAsString(TQFTree *tree);

private:
    void CheckNames(TQFTree *tree) const;
    void WriteNode(QString &out, TQFNode *node, int indent) const;
    void WriteBlock(QString &out, const QString &text, bool folded, int indent) const;

    int m_indentChars = 2;
    int m_spacingChars = 1;
};

class TQFTreeFactory
{
public:
    static void ReloadFromFile(TQFTree *tree, const QString &fileName);
    static TQFTree *LoadFromFile(TQFTree *tree, const QString &fileName);
};

// The settings the reader types numbers, dates and times with, and the writer writes them.
TFormatSettings &YamlFormatSettings();

// Types a value read from YAML: an integer, float, date-time, date, time or Boolean text
// gives that kind, anything else a text. A quoted value keeps only the date forms.
void SetNodeDataTypeAndValueFromYaml(const QString &yamlValue, TQFNode *node, const TFormatSettings &settings,
                                     bool preferStrings);

// The text a value is written with: numbers, dates and times in the reader's own forms.
QString YamlValueText(TQFNode *node);
// The lines of a folded value: wrapped at 45 columns at single blanks, the breaking blank dropped.
QStringList WrapFoldedText(const QString &text);

void QFYAMLInitialize();
