/*
 * Gives the translator read and write access to texts inside a component's sub-objects: list
 * columns, status panels, button categories, grid titles, menu bar items, labels and switch
 * captions. Each kind is a pair of functions, a getter that returns false when the component does
 * not hold the expected object and a setter that then does nothing. Kinds with several texts pack
 * them into one string, a line per text, so position alone ties a line to its item.
 * InitializeMultiLanguageVCL hands the pairs to RegisterTrxKind.
 */
#include "ZBMultiLanguageVCL.h"

#include "ActnMan.h"
#include "CategoryButtons.h"
#include "DBGrids.h"
#include "FormTranslatorVCL.h"
#include "ListColumns.h"
#include "StatusPanels.h"
#include "StdCtrls.h"
#include "StringList.h"
#include "WinXCtrls.h"

#include <QMetaProperty>

namespace {

const QString LineEnd = QStringLiteral("\r\n");

// The object the property holds when it is of that class, else nullptr.
QObject *ObjectProperty(QObject *component, const QString &propertyName, const QMetaObject &kindClass)
{
    // The component must not be null. An unknown property name gives index -1 and so nullptr.
    const QMetaObject *meta = component->metaObject();
    const int index = meta->indexOfProperty(propertyName.toLatin1().constData());
    if (index < 0)
        return nullptr;
    const QVariant value = meta->property(index).read(component);
    // The variant's storage may be read as a QObject pointer below only when its type is flagged
    // as one; a string or number property ends here.
    if (!(value.metaType().flags() & QMetaType::PointerToQObject))
        return nullptr;
    QObject *object = *static_cast<QObject *const *>(value.constData());
    return object && object->metaObject()->inherits(&kindClass) ? object : nullptr;
}

template <typename T>
T *ObjectPropertyAs(QObject *component, const QString &propertyName)
{
    return static_cast<T *>(ObjectProperty(component, propertyName, T::staticMetaObject));
}

// Takes out one ampersand at most: "&Save" gives "Save", and "A && B" gives "A & B".
QString WithoutFirstAmpersand(QString caption)
{
    const qsizetype at = caption.indexOf(QLatin1Char('&'));
    if (at >= 0)
        caption.remove(at, 1);
    return caption;
}

QStringList LinesOf(const QString &text)
{
    TStringList lines;
    lines.SetText(text);
    return lines.ToStringList();
}

// A list kind: the collection class and how an item's text is read and written.
struct TListKind
{
    int Kind;
    const QMetaObject *Class;
    QString (*Get)(TCollectionItem *Item);
    void (*Set)(TCollectionItem *Item, const QString &Text);
    bool StripFirstAmpersand;
};

// The casts rely on ListAccess having checked the collection against Class, so an entry's class
// and item type must match.
const TListKind ListKinds[] = {
    {tkListColumns, &TListColumns::staticMetaObject,
     [](TCollectionItem *item) { return static_cast<TListColumn *>(item)->Caption(); },
     [](TCollectionItem *item, const QString &text) { static_cast<TListColumn *>(item)->SetCaption(text); }, false},
    {tkStatusPanels, &TStatusPanels::staticMetaObject,
     [](TCollectionItem *item) { return static_cast<TStatusPanel *>(item)->Text(); },
     [](TCollectionItem *item, const QString &text) { static_cast<TStatusPanel *>(item)->SetText(text); }, false},
    {tkButtonCategories, &TButtonCategories::staticMetaObject,
     [](TCollectionItem *item) { return static_cast<TButtonCategory *>(item)->Caption(); },
     [](TCollectionItem *item, const QString &text) { static_cast<TButtonCategory *>(item)->SetCaption(text); },
     true},
};

QString ItemsText(const TCollection &items, QString (*get)(TCollectionItem *), bool stripFirstAmpersand)
{
    QString text;
    for (int i = 0; i < items.Count(); ++i) {
        const QString item = get(items.Items(i));
        // An empty caption still adds its line end, or later items would move up a line. With
        // stripping, "&File" and "Edit" give "File\r\nEdit\r\n".
        text += (stripFirstAmpersand ? WithoutFirstAmpersand(item) : item) + LineEnd;
    }
    return text;
}

// Line i goes to item i while both exist.
void SetItemsText(TCollection &items, void (*set)(TCollectionItem *, const QString &), const QString &text)
{
    // Surplus lines are dropped, and items without a line keep their text: two lines for three
    // items leave the third unchanged.
    const QStringList lines = LinesOf(text);
    for (int i = 0; i < lines.size() && i < items.Count(); ++i)
        set(items.Items(i), lines[i]);
}

TTrxKindAccess ListAccess(const TListKind &kind)
{
    // Both lambdas keep a reference to the kind, so it must outlive the registration; the entries
    // of ListKinds last as long as the program.
    return {[&kind](QObject *component, const QString &propertyName, QString &text) {
                auto *items = static_cast<TCollection *>(ObjectProperty(component, propertyName, *kind.Class));
                if (!items)
                    return false;
                text = ItemsText(*items, kind.Get, kind.StripFirstAmpersand);
                return true;
            },
            [&kind](QObject *component, const QString &propertyName, const QString &text) {
                if (auto *items = static_cast<TCollection *>(ObjectProperty(component, propertyName, *kind.Class)))
                    SetItemsText(*items, kind.Set, text);
            }};
}

// The client items of the first bar of the collection that is a menu bar.
TActionClients *MenuBarItems(QObject *component, const QString &propertyName)
{
    auto *bars = ObjectPropertyAs<TActionBars>(component, propertyName);
    if (!bars)
        return nullptr;
    for (int i = 0; i < bars->Count(); ++i) {
        TActionBarItem *bar = bars->Items(i);
        // A bar item may have no bar attached, so the pointer is tested before its class.
        if (bar->ActionBar() && bar->ActionBar()->metaObject()->inherits(&TCustomActionMenuBar::staticMetaObject))
            return bar->Items();
    }
    return nullptr;
}

QString ClientCaption(TCollectionItem *item)
{
    return static_cast<TActionClientItem *>(item)->Caption();
}

const TTrxKindAccess ActionBarsAccess{
    [](QObject *component, const QString &propertyName, QString &text) {
        TActionClients *items = MenuBarItems(component, propertyName);
        if (!items)
            return false;
        // The first ampersand is stripped on reading, but the setter writes lines back as they are
        // given.
        text = ItemsText(*items, ClientCaption, true);
        return true;
    },
    // Every item is visited: those beyond the last line lose their caption.
    [](QObject *component, const QString &propertyName, const QString &text) {
        TActionClients *items = MenuBarItems(component, propertyName);
        if (!items)
            return;
        const QStringList lines = LinesOf(text);
        for (int i = 0; i < items->Count(); ++i)
            items->Items(i)->SetCaption(i < lines.size() ? lines[i] : QString());
    }};

// Serves a property whose value is a TLabel; the caption passes whole, without splitting into
// lines.
const TTrxKindAccess LabelAccess{
    [](QObject *component, const QString &propertyName, QString &text) {
        auto *label = ObjectPropertyAs<TLabel>(component, propertyName);
        if (!label)
            return false;
        text = label->Caption();
        return true;
    },
    [](QObject *component, const QString &propertyName, const QString &text) {
        if (auto *label = ObjectPropertyAs<TLabel>(component, propertyName))
            label->SetCaption(text);
    }};

// A data grid's column titles, its "Columns".
TDBGridColumns *GridColumns(QObject *component, const QString &propertyName)
{
    // The columns are taken from the grid itself, not through the property system, so the name has
    // to be compared here; "columns" matches as well.
    auto *grid = qobject_cast<TDBGrid *>(component);
    if (!grid || propertyName.compare(QLatin1String("Columns"), Qt::CaseInsensitive) != 0)
        return nullptr;
    return &grid->Columns();
}

const TTrxKindAccess GridColumnsAccess{
    [](QObject *component, const QString &propertyName, QString &text) {
        TDBGridColumns *columns = GridColumns(component, propertyName);
        if (!columns)
            return false;
        // The string belongs to the caller and is appended to below, so old content is cleared
        // first.
        text.clear();
        for (int i = 0; i < columns->Count(); ++i)
            text += columns->Items(i)->Title().Caption() + LineEnd;
        return true;
    },
    [](QObject *component, const QString &propertyName, const QString &text) {
        TDBGridColumns *columns = GridColumns(component, propertyName);
        if (!columns)
            return;
        const QStringList lines = LinesOf(text);
        for (int i = 0; i < lines.size() && i < columns->Count(); ++i)
            columns->Items(i)->Title().SetCaption(lines[i]);
    }};

const TTrxKindAccess ToggleCaptionsAccess{
    [](QObject *component, const QString &propertyName, QString &text) {
        auto *captions = ObjectPropertyAs<TToggleSwitchStateCaptions>(component, propertyName);
        if (!captions)
            return false;
        // The on caption comes first and there is no closing line end: "Yes" and "No" give
        // "Yes\r\nNo".
        text = captions->CaptionOn() + LineEnd + captions->CaptionOff();
        return true;
    },
    [](QObject *component, const QString &propertyName, const QString &text) {
        auto *captions = ObjectPropertyAs<TToggleSwitchStateCaptions>(component, propertyName);
        if (!captions)
            return;
        const QStringList lines = LinesOf(text);
        // Each caption is tested on its own, so a text of one line sets the on caption and leaves
        // the off caption as it was.
        if (lines.size() > 0)
            captions->SetCaptionOn(lines[0]);
        if (lines.size() > 1)
            captions->SetCaptionOff(lines[1]);
    }};

} // namespace

void InitializeMultiLanguageVCL()
{
    RegisterTrxKind(tkLabel, LabelAccess);
    // The loop variable must be a reference: a copy would be gone by the time the lambdas from
    // ListAccess run.
    for (const TListKind &kind : ListKinds)
        RegisterTrxKind(kind.Kind, ListAccess(kind));
    RegisterTrxKind(tkGridColumns, GridColumnsAccess);
    RegisterTrxKind(tkActionBars, ActionBarsAccess);
    RegisterTrxKind(tkToggleSwitchCaptions, ToggleCaptionsAccess);
}
