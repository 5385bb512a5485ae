#pragma once

// Macro expansion: an engine holds an ordered list of expanders, each knowing one family
// of macros (%NAME%, the quoted %Q%NAME%, %NAME(arguments)%, command-line switches,
// environment variables, "_(" text ")"), and expands a text until it no longer changes.

#include "QFTypes.h"

#include "FormatSettings.h"
#include "StringList.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TQFMacroExpansionEngine;

// One family of macros. The base step, run first by every expander, translates each
// "_(" text ")" that does not start the text.
class TQFMacroExpander : public TQFObject
{
    QF_CLASS(TQFMacroExpander, TQFObject)

public:
    TQFMacroExpander();
    ~TQFMacroExpander() override;

    void Expand(QString &text);
    // The owning engine's settings; without an owner the framework's.
    TFormatSettings GetFormatSettings() const;
    TQFMacroExpansionEngine *Owner() const { return m_owner; }

protected:
    virtual void DoExpand(QString &text);

private:
    friend class TQFMacroExpansionEngine;
    TQFMacroExpansionEngine *m_owner = nullptr;
};

using TQFMacroExpanderClass = TQFClass;

// An ordered list of owned expanders, consulted after an optional previous engine.
class TQFMacroExpansionEngine : public TQFObject
{
    QF_CLASS(TQFMacroExpansionEngine, TQFObject)

public:
    using TGetFormatSettings = std::function<TFormatSettings()>;

    explicit TQFMacroExpansionEngine(TQFMacroExpansionEngine *previous = nullptr);
    ~TQFMacroExpansionEngine() override;

    // Takes the expander over; it must be given and belong to no engine yet.
    TQFMacroExpander *AddExpander(std::unique_ptr<TQFMacroExpander> expander);
    // Gives the expander back to the caller; empty when it was not in the list. It keeps
    // its owner, so it cannot join another engine.
    std::unique_ptr<TQFMacroExpander> RemoveExpander(TQFMacroExpander *expander);
    int IndexOfExpander(const TQFMacroExpander *expander) const;
    int ExpanderCount() const { return int(m_expanders.size()); }
    TQFMacroExpander *Expander(int index) const { return m_expanders.at(size_t(index)).get(); }
    // Frees every expander of the class or of a class derived from it.
    void RemoveExpanders(TQFMacroExpanderClass expanderClass);
    void ClearExpanders();

    // Expands in passes until a pass changes nothing. Raises EQFError when 100 passes do
    // not settle it, when expansions nest more than 16 deep, or when the expansion passes
    // the bounds of CountMacroExpansions.
    void Expand(QString &text);

    // Expansion off or on again for the calling thread, for every engine; they nest.
    static void DisableForCurrentThread();
    static void EnableForCurrentThread();

    TGetFormatSettings OnGetFormatSettings;
    TFormatSettings GetFormatSettings() const;

private:
    void ExpandPass(QString &text);

    std::vector<std::unique_ptr<TQFMacroExpander>> m_expanders;
    TQFMacroExpansionEngine *m_previous;
};

// The bounds of one expansion, an outermost Expand with all it nests: values that name
// other values many times over would otherwise grow the text exponentially.
constexpr qsizetype QFMaxExpandedLength = qsizetype(1) << 20;
constexpr qint64 QFMaxMacroExpansions = 100000;

// An expander calls it before it puts count values of the macro into a text that then
// holds grownLength characters (an upper bound will do). Raises EQFError naming the macro
// when the current expansion would pass its bounds.
void CountMacroExpansions(const QString &macro, qint64 count, qint64 grownLength);

// "%APP_PATH%", "%APP_NAME%", "%APP_FILENAME%", "%APP_BASENAME%", "%WIN_DIR%", "%SYS_DIR%",
// "%APP_VERSION%" and "%APP_VERSION_FULL%".
class TQFPathMacroExpander : public TQFMacroExpander
{
    QF_CLASS(TQFPathMacroExpander, TQFMacroExpander)

protected:
    void DoExpand(QString &text) override;
};

// "%DATE%", "%YESTERDAY%", "%TOMORROW%", "%TIME%", "%DATETIME%", "%PROCESS_ID%",
// "%THREAD_ID%".
class TQFSysMacroExpander : public TQFMacroExpander
{
    QF_CLASS(TQFSysMacroExpander, TQFMacroExpander)

protected:
    void DoExpand(QString &text) override;
};

class TQFEnvironmentVariableMacroExpander : public TQFMacroExpander
{
    QF_CLASS(TQFEnvironmentVariableMacroExpander, TQFMacroExpander)

protected:
    void DoExpand(QString &text) override;
};

// "%Cmd:name%" of each "/name" or "-name" switch of the command line, read once.
class TQFCmdLineParamMacroExpander : public TQFMacroExpander
{
    QF_CLASS(TQFCmdLineParamMacroExpander, TQFMacroExpander)

public:
    TQFCmdLineParamMacroExpander();

protected:
    void DoExpand(QString &text) override;

private:
    void LoadParams();
    TStringList m_params;
};

// Dates and times in fixed patterns: "%YYYYMMDD_DATE%", "%WEEKDAYNR%", "%HHMMSS_TIME%"...
class TQFDateTimeStrMacroExpander : public TQFMacroExpander
{
    QF_CLASS(TQFDateTimeStrMacroExpander, TQFMacroExpander)

protected:
    void DoExpand(QString &text) override;
};

// "%GUID%" and "%COMPACT_GUID%": one new GUID each per expansion.
class TQFGUIDMacroExpander : public TQFMacroExpander
{
    QF_CLASS(TQFGUIDMacroExpander, TQFMacroExpander)

protected:
    void DoExpand(QString &text) override;
};

// "%TAB%" and "%SPACE%".
class TQFEntityMacroExpander : public TQFMacroExpander
{
    QF_CLASS(TQFEntityMacroExpander, TQFMacroExpander)

protected:
    void DoExpand(QString &text) override;
};

// Macros with arguments, "%NAME(a, "b c")%"; the arguments are expanded first.
class TQFParameterizedMacroExpanderBase : public TQFMacroExpander
{
    QF_CLASS(TQFParameterizedMacroExpanderBase, TQFMacroExpander)

protected:
    void DoExpand(QString &text) override;
    virtual QStringList GetMacroNames() const = 0;
    virtual QString ExpandMacro(const QString &name, const QStringList &params);
};

// "%FILE(name, p0, p1...)%": the file's expanded text with "%%P<n>%%" put in.
class TQFFileMacroExpander : public TQFParameterizedMacroExpanderBase
{
    QF_CLASS(TQFFileMacroExpander, TQFParameterizedMacroExpanderBase)

public:
    QString DefaultPath() const { return m_defaultPath; }
    void SetDefaultPath(const QString &path) { m_defaultPath = path; }

protected:
    QStringList GetMacroNames() const override;
    QString ExpandMacro(const QString &name, const QStringList &params) override;

private:
    QString m_defaultPath;
};

// "%FILENAME_TO_URL(name)%".
class TQFFileNameToUrlMacroExpander : public TQFParameterizedMacroExpanderBase
{
    QF_CLASS(TQFFileNameToUrlMacroExpander, TQFParameterizedMacroExpanderBase)

protected:
    QStringList GetMacroNames() const override;
    QString ExpandMacro(const QString &name, const QStringList &params) override;
};

// Puts params[n] for each "%%P<n>%%" (n counted from 0), the empty text for any other n.
void ReplaceParams(QString &text, const QStringList &params);
QString FileNameToUrl(const QString &fileName);

// The process-wide engine with the standard expanders, made at first use.
TQFMacroExpansionEngine *DefaultMacroEngine();
// Path, Sys, EnvironmentVariable, CmdLineParam, DateTimeStr, GUID, Entity, File and
// FileNameToUrl, in this order.
void AddStandardMacroExpanders(TQFMacroExpansionEngine *engine);

void QFMacrosInitialize();
void QFMacrosFinalize();
