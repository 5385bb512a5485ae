/*
 * Fills a popup menu from two sources, the buttons of a tool bar and a list of file names, both
 * added through AppendItem. Tool bar items are appended to what the menu holds, while a change to
 * the file list or its limit clears the whole menu and builds the file items again. Buttons copied
 * from a bar are lost in that rebuild, so the bar has to be added after the history is set.
 */
#include "ZBXMenus.h"

#include "StdActns.h"

#include <QPointer>

#include <memory>

namespace {

// Names up to this length show whole.
constexpr int HistoryWholeLength = 106;
constexpr int HistoryHeadLength = 3;
constexpr int HistoryTailLength = 107;

// An empty category lets every action through; otherwise the comparison ignores case.
bool SameCategory(const TContainedAction *action, const QString &category)
{
    return category.isEmpty() || action->Category().compare(category, Qt::CaseInsensitive) == 0;
}

// A parent that is hidden or disabled keeps its bar out of menus.
bool ParentAllowsBar(const TToolBar *toolBar)
{
    const QWidget *parent = toolBar->Parent();
    if (!parent)
        return true;
    // A parent that is no TControl has no Visible property to ask, so the widget's own hidden
    // state is used.
    const TControl *control = toolBar->ParentControl();
    const bool visible = control ? control->Visible() : !parent->isHidden();
    return visible && parent->isEnabled();
}

} // namespace

// File actions are tested first, which exempts them from the checked-group test below. A button
// with no action, or with one of another kind, is copied whatever the category.
bool TZBXPopupMenu::CopiesButton(const TToolButton *button, const QString &category) const
{
    TBasicAction *action = button->Action();
    if (const auto *fileAction = qobject_cast<TFileAction *>(action))
        return SameCategory(fileAction, category);
    if (const auto *custom = qobject_cast<TCustomAction *>(action)) {
        // The checked member of an auto-check group is already the current choice, so picking it
        // from the menu would change nothing.
        if (custom->Checked() && custom->AutoCheck() && custom->GroupIndex() != 0)
            return false;
        return SameCategory(custom, category);
    }
    return true;
}

void TZBXPopupMenu::AppendItem(Vcl::TMenuItem *item)
{
    // Until the menu holds it the item is ours to free when appending fails.
    std::unique_ptr<Vcl::TMenuItem> pending(item);
    Items()->Add(item);
    pending.release();
}

void TZBXPopupMenu::AppendSeparator()
{
    auto *line = new Vcl::TMenuItem(this);
    line->SetCaption(QStringLiteral("-"));
    AppendItem(line);
}

void TZBXPopupMenu::AppendButtonItem(TToolButton *button)
{
    auto *item = new TZBXMenuItem(this);
    AppendItem(item);
    if (button->Action()) {
        item->SetAction(button->Action());
        return;
    }
    // A button without action would give an empty item: it shows what the button shows
    // and clicks it.
    item->SetCaption(button->Caption());
    item->SetHint(button->Hint());
    item->SetImageIndex(button->ImageIndex());
    // The menu can outlive the button; the guarded pointer turns null then and the click does
    // nothing.
    QPointer<TToolButton> target(button);
    item->OnClick = [target](QObject *) {
        if (target)
            target->Click();
    };
}

void TZBXPopupMenu::AddToolBarButtons(TToolBar *toolBar, const QString &category)
{
    if (!toolBar || !toolBar->Visible() || !ParentAllowsBar(toolBar))
        return;
    if (toolBar->ButtonCount() == 0)
        return;
    // The copied image indexes refer to the bar's image list, so the menu takes that list over;
    // with several bars the last one added sets it.
    SetImages(toolBar->Images());
    AppendSeparator();
    for (int i = 0; i < toolBar->ButtonCount(); ++i) {
        TToolButton *button = toolBar->Buttons(i);
        if (!button->Enabled())
            continue;
        if (button->Style() == tbsSeparator) {
            AppendSeparator();
        } else if (button->Style() == tbsButton && CopiesButton(button, category)) {
            AppendButtonItem(button);
        }
    }
}

void TZBXPopupMenu::SetHistoryfiles(const QStringList &files)
{
    m_historyFiles = files;
    RebuildHistory();
}

void TZBXPopupMenu::SetMaxHistoryfiles(int count)
{
    m_maxHistoryFiles = count;
    RebuildHistory();
}

QString TZBXPopupMenu::HistoryCaption(const QString &fileName)
{
    if (fileName.size() <= HistoryWholeLength)
        return fileName;
    return fileName.left(HistoryHeadLength) + QStringLiteral("...") + fileName.right(HistoryTailLength);
}

void TZBXPopupMenu::RebuildHistory()
{
    Items()->Clear();
    // A negative limit counts as 0. A limit of 10 with 3 names gives 3 items, and a limit of 2
    // gives the first 2.
    const int count = std::min<qsizetype>(std::max(m_maxHistoryFiles, 0), m_historyFiles.size());
    for (int i = 0; i < count; ++i) {
        auto *item = new Vcl::TMenuItem(this);
        item->SetCaption(HistoryCaption(m_historyFiles.at(i)));
        // The tag is the position in m_historyFiles, from which HistoryClick gets the full name,
        // as the caption may be shortened.
        item->SetTag(i);
        item->SetHint(m_historyFiles.at(i));
        item->OnClick = [this, item](QObject *) { HistoryClick(item); };
        AppendItem(item);
        // Called once the item is complete and in the menu, so a handler can still change it.
        if (OnMenuItemCreate)
            OnMenuItemCreate(this, item);
    }
}

void TZBXPopupMenu::HistoryClick(Vcl::TMenuItem *item)
{
    if (!OnHistoryItemClick)
        return;
    const qintptr index = item->Tag();
    if (index >= 0 && index < m_historyFiles.size())
        OnHistoryItemClick(item, m_historyFiles.at(int(index)));
}
