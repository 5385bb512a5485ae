/*
 * Turns drag and drop events on a widget into a list of local file paths for a single handler.
 * DragAcceptFiles installs, updates or retires an event filter on the widget. The filter runs the
 * mime data through DroppedFilePaths on enter, move and drop, and consumes the event only when a
 * local path comes out.
 */
#include "FileDrop.h"

#include "ExceptionGuard.h"

#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QUrl>
#include <QWidget>

namespace {

constexpr char DropFilterName[] = "hvFileDropFilter";

// Kept by the widget it watches and found by name, so that a second call replaces the
// handler instead of stacking filters.
class TFileDropFilter : public QObject
{
public:
    TFileDropFilter(QWidget &widget, TDropFilesEvent onDropFiles)
        : QObject(&widget), m_onDropFiles(std::move(onDropFiles))
    {
        setObjectName(QLatin1String(DropFilterName));
        widget.installEventFilter(this);
    }

    void SetHandler(TDropFilesEvent onDropFiles) { m_onDropFiles = std::move(onDropFiles); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto *drag = static_cast<QDropEvent *>(event);
            // Returning false leaves the event to the widget, so text or web links can still be
            // handled there.
            if (DroppedFilePaths(*drag->mimeData()).isEmpty())
                return false;
            drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            const QStringList paths = DroppedFilePaths(*drop->mimeData());
            if (paths.isEmpty())
                return false;
            drop->acceptProposedAction();
            Guarded([this, &paths] { m_onDropFiles(paths); });
            return true;
        }
        default:
            return QObject::eventFilter(watched, event);
        }
    }

private:
    TDropFilesEvent m_onDropFiles;
};

} // namespace

void DragAcceptFiles(QWidget &widget, TDropFilesEvent onDropFiles)
{
    // Direct children only: a filter on a nested widget carries the same name and must not be
    // taken for this one.
    auto *filter = dynamic_cast<TFileDropFilter *>(
        widget.findChild<QObject *>(QLatin1String(DropFilterName), Qt::FindDirectChildrenOnly));
    if (!onDropFiles) {
        // Later: the handler may be the one asking, from inside the drop.
        if (filter) {
            widget.removeEventFilter(filter);
            // Deletion is deferred, so the name is cleared now; otherwise a new DragAcceptFiles
            // call before it would find the retiring filter.
            filter->setObjectName(QString());
            filter->deleteLater();
        }
        return;
    }
    widget.setAcceptDrops(true);
    if (filter)
        filter->SetHandler(std::move(onDropFiles));
    else
        new TFileDropFilter(widget, std::move(onDropFiles));
}

QStringList DroppedFilePaths(const QMimeData &data)
{
    QStringList paths;
    if (!data.hasUrls())
        return paths;
    for (const QUrl &url : data.urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return paths;
}
