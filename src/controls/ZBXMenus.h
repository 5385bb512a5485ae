#pragma once

// The library's menus: a main menu, an item that carries a class name, and a popup menu
// that copies the buttons of a tool bar (all of them, or the commands of one action
// category) and lists recently used files.

#include "Menus.h"
#include "ToolBars.h"

#include <QStringList>

#include <functional>

class TZBXMainMenu : public Vcl::TMainMenu
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TZBXMainMenu(TComponentCore *owner = nullptr) : Vcl::TMainMenu(owner) {}
};

class TZBXMenuItem : public Vcl::TMenuItem
{
    Q_OBJECT
    Q_PROPERTY(QString ObjectClassName READ ObjectClassName WRITE SetObjectClassName)

public:
    Q_INVOKABLE explicit TZBXMenuItem(TComponentCore *owner = nullptr) : Vcl::TMenuItem(owner) {}

    QString ObjectClassName() const { return m_objectClassName; }
    void SetObjectClassName(const QString &name) { m_objectClassName = name; }

private:
    QString m_objectClassName;
};

using THistoryItemClick = std::function<void(Vcl::TMenuItem *Sender, const QString &FileName)>;
using TPopUPMenuItemCreate = std::function<void(QObject *Sender, Vcl::TMenuItem *MenuItem)>;

class TZBXPopupMenu : public Vcl::TPopupMenu
{
    Q_OBJECT
    Q_PROPERTY(int MaxHistoryfiles READ MaxHistoryfiles WRITE SetMaxHistoryfiles)

public:
    Q_INVOKABLE explicit TZBXPopupMenu(TComponentCore *owner = nullptr) : Vcl::TPopupMenu(owner) {}

    // Appends a separator and the bar's enabled buttons, linked to their actions. With a
    // category only the buttons of actions of that category (any letter case) come, and
    // file-dialog actions only then; a checked auto-check action of a radio group never
    // comes. A bar that is hidden, or whose parent is hidden or disabled, adds nothing.
    void AddToolBarButtons(TToolBar *toolBar, const QString &category = QString());

    // Setting either rebuilds the menu: every item goes, the history comes back.
    QStringList Historyfiles() const { return m_historyFiles; }
    void SetHistoryfiles(const QStringList &files);
    int MaxHistoryfiles() const { return m_maxHistoryFiles; }
    void SetMaxHistoryfiles(int count);

    // The caption of a history entry: a long name keeps its first characters and its end.
    static QString HistoryCaption(const QString &fileName);

    THistoryItemClick OnHistoryItemClick;
    TPopUPMenuItemCreate OnMenuItemCreate;

private:
    bool CopiesButton(const TToolButton *button, const QString &category) const;
    void AppendItem(Vcl::TMenuItem *item);
    void AppendButtonItem(TToolButton *button);
    void AppendSeparator();
    void RebuildHistory();
    void HistoryClick(Vcl::TMenuItem *item);

    QStringList m_historyFiles;
    int m_maxHistoryFiles = 10;
};
