/*
 * Answers modal windows in the order in which a case queued them. Each expectation registers a
 * callback through AnswerNextModalForm and adds one flag to m_waiting. When a window shows, its
 * callback removes the front flag, records the window, checks its name and runs the action inside
 * the window's loop. Flags and callbacks must stay in step, so both are added in Queue and dropped
 * together in DropUnshown. The callbacks hold a pointer to the driver, which must outlive them.
 */
#include "ModalDriver.h"

#include "FormTestSupport.h"
#include "Dialogs.h"
#include "Forms.h"
#include "StdCtrls.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

QString DescribeForm(const TCustomForm &form)
{
    QString description = QStringLiteral("%1 (%2)").arg(form.Name(), QLatin1String(form.metaObject()->className()));
    // A message box is told by what it says.
    if (const auto *box = dynamic_cast<const TMessageForm *>(&form))
        description += QStringLiteral(" \"%1\"").arg(box->MessageLabel()->text().left(200));
    return description;
}

void TModalDriver::Expect(const QString &name, std::function<void(TCustomForm &Form)> action)
{
    Queue(name, std::move(action), false);
}

void TModalDriver::ExpectIfShown(const QString &name, std::function<void(TCustomForm &Form)> action)
{
    Queue(name, std::move(action), true);
}

void TModalDriver::Queue(const QString &name, std::function<void(TCustomForm &Form)> action, bool optional)
{
    // A box followed by an optional log viewer gives [false, true]; once the box has been
    // answered, [true] is left.
    m_waiting << optional;
    AnswerNextModalForm([this, name, action = std::move(action)](TCustomForm &form) {
        m_waiting.removeFirst();
        m_seen << DescribeForm(form);
        // A window is refused only when neither its component name nor its class name is the
        // expected one.
        if (form.Name() != name && QLatin1String(form.metaObject()->className()) != name) {
            ADD_FAILURE() << "expected the window " << name.toStdString() << ", shown "
                          << DescribeForm(form).toStdString();
            form.SetModalResult(mrCancel);
            return;
        }
        action(form);
    });
}

void TModalDriver::DropUnshown()
{
    // With [true] left everything is forgotten quietly. With [false, true] the case fails, reports
    // both windows and leaves the queue as it is.
    if (!m_waiting.contains(false)) {
        DiscardModalAnswers();
        m_waiting.clear();
        return;
    }
    ADD_FAILURE() << m_waiting.size() << " expected window(s) never showed; modal windows seen: "
                  << m_seen.join(QStringLiteral(", ")).toStdString();
}

void TModalDriver::ExpectBox(TMsgDlgBtn answer, TSeenBox *seen)
{
    Expect(QStringLiteral("TMessageForm"), [answer, seen](TCustomForm &form) {
        // Read before the click, which closes the box. The pointer is kept until then, so the
        // caller's variable must still exist.
        if (seen)
            *seen = SeeMessageBox(form);
        ClickMessageBoxButton(form, answer);
    });
}

void TModalDriver::ExpectLogViewer(TSeenLog *seen, bool ifShown)
{
    Queue(QStringLiteral("TfmLogResult"),
          [seen](TCustomForm &form) {
              if (seen)
                  *seen = SeeLogViewer(form);
              form.SetModalResult(mrOk);
          },
          ifShown);
}

bool TModalDriver::WaitFor(const std::function<bool()> &condition, const QString &what, int timeoutMs) const
{
    if (QTest::qWaitFor(condition, timeoutMs))
        return true;
    // The failure does not stop the case, so a caller that depends on the condition must check the
    // result.
    ADD_FAILURE() << "timed out waiting for " << what.toStdString() << "; modal windows seen: "
                  << m_seen.join(QStringLiteral(", ")).toStdString()
                  << "; showing: " << ShowingWindows().join(QStringLiteral(", ")).toStdString();
    return false;
}

QStringList TModalDriver::ShowingWindows()
{
    QStringList showing;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible())
            continue;
        if (auto *form = qobject_cast<TCustomForm *>(widget))
            showing << DescribeForm(*form);
        else
            showing << QLatin1String(widget->metaObject()->className());
    }
    return showing;
}
