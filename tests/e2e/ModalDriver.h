#pragma once

// The driver of the program's modal windows: a queue of expected windows, each named by its
// component or class name (so that captions in any language work) with the action to take
// from inside its loop. A window other than the one expected fails the case and is
// cancelled; every window shown is recorded, so that a failed wait can name them.

#include "ProgramTestSupport.h"

#include <QString>
#include <QList>
#include <QStringList>

#include <functional>

class TCustomForm;

class TModalDriver
{
public:
    // The next modal window must be this one; the action answers it.
    void Expect(const QString &name, std::function<void(TCustomForm &Form)> action);
    // As Expect, for a window the program shows only in some cases (the log viewer of a
    // run that logged nothing stays closed): DropUnshown forgets it.
    void ExpectIfShown(const QString &name, std::function<void(TCustomForm &Form)> action);
    // Forgets the windows expected if shown that did not show; a required one still waiting
    // fails the case.
    void DropUnshown();
    // The next modal window is a message box: the button answers it, after what it shows is
    // recorded.
    void ExpectBox(TMsgDlgBtn answer, TSeenBox *seen = nullptr);
    // The next modal window is the log viewer: closed after what it shows is recorded.
    void ExpectLogViewer(TSeenLog *seen = nullptr, bool ifShown = false);
    // "<component name> (<class name>)" of every modal window shown, in order.
    QStringList Seen() const { return m_seen; }
    // Waits, running events, until the condition holds; past the time-out the case fails,
    // naming what it waited for, the windows seen and the top-level windows showing.
    bool WaitFor(const std::function<bool()> &condition, const QString &what, int timeoutMs = 30000) const;
    // The top-level windows showing now, as Seen names them.
    static QStringList ShowingWindows();

private:
    void Queue(const QString &name, std::function<void(TCustomForm &Form)> action, bool optional);

    QStringList m_seen;
    // Whether each expectation still waiting may stay unshown, in queue order.
    QList<bool> m_waiting;
};

// "<component name> (<class name>)", and the text of a message box.
QString DescribeForm(const TCustomForm &form);
