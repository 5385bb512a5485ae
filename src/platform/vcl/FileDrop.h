#pragma once

// Files dropped on a window from the desktop: the widget takes drops that carry local
// files and tells their paths, in the order of the drop. Drops of anything else go on to
// the widget's own handling.

#include <QStringList>

#include <functional>

class QMimeData;
class QWidget;

using TDropFilesEvent = std::function<void(const QStringList &Paths)>;

// With a handler the widget (a window, or a control whose children pass such drops on)
// accepts dropped files and tells them; without one it stops.
void DragAcceptFiles(QWidget &widget, TDropFilesEvent onDropFiles);

// The local paths of the dropped file URLs, read whole; empty when there are none.
QStringList DroppedFilePaths(const QMimeData &data);
