#pragma once

// A text of many lines, its Lines a string list that reads and changes the text itself.

#include "StdCtrls.h"
#include "StringList.h"

#include <QPlainTextEdit>

class TMemo;

class TMemoStrings : public TStrings
{
public:
    explicit TMemoStrings(QPlainTextEdit &edit) : m_edit(edit) {}

    // An empty text has no lines; a text ending in a line break has none after it.
    int Count() const override { return int(Lines().size()); }
    QString Get(int index) const override;
    void Put(int index, const QString &text) override;
    void Insert(int index, const QString &text) override;
    void Delete(int index) override;
    void Clear() override { m_edit.clear(); }

private:
    QStringList Lines() const;
    void SetLines(const QStringList &lines);

    QPlainTextEdit &m_edit;
};

class TMemo : public TControlOf<QPlainTextEdit>
{
    Q_OBJECT
    HV_CONTROL_PROPERTIES
    HV_BEVEL_PROPERTIES
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE SetWordWrap)

public:
    Q_INVOKABLE explicit TMemo(TComponentCore *owner = nullptr);

    TStrings &Lines() { return m_lines; }
    const TStrings &Lines() const { return m_lines; }
    // The lines joined with line feeds.
    QString Text() const { return toPlainText(); }
    void SetText(const QString &text) { setPlainText(text); }
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool value) { setReadOnly(value); }
    bool WordWrap() const { return lineWrapMode() != QPlainTextEdit::NoWrap; }
    void SetWordWrap(bool value);

    TNotifyEvent OnChange;

protected:
    void FrameChanged() override;
    // Files dropped from the desktop are the window's to open, not text to insert.
    bool canInsertFromMimeData(const QMimeData *source) const override;

private:
    TMemoStrings m_lines{*this};
};
