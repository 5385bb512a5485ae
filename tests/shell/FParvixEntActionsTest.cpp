/*
 * Checks the command list of the main window and the menus and tool bar built from it. The fixture
 * creates a bare form, fills an icon list and creates the actions; a test then builds the menu or
 * the bar from that list when it needs one. Commands are looked up by name throughout, so names
 * link the list, the menus and the bar. Menus and bar are flattened to lists of names and compared
 * with a written table, which makes a moved, missing or extra entry fail. Execution is checked by
 * putting counting handlers on single commands.
 */
#include "FParvixEntActions.h"

#include "FormTestSupport.h"
#include "Forms.h"
#include "SVGIconImageList.h"
#include "ShortCuts.h"
#include "StdActns.h"
#include "StdCtrls.h"
#include "ToolBars.h"
#include "ZBXActnList.h"
#include "ZBXMenus.h"
#include "ZBXTypes.h"

#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

// Holds one form and the command list made for it. The form owns the icon list and the actions'
// pointers stay valid only while it lives.
class ParvixActions : public ::testing::Test
{
protected:
    // The order matters: the types are initialised before any control exists, and the icon list is
    // filled before the actions are created with it, so that icon names can be matched to
    // positions.
    void SetUp() override
    {
        InitializeZBXTypes();
        form.reset(CreateForm<TForm>(nullptr));
        images = new TSVGIconImageList(form.get());
        FillParvixActionIcons(images);
        actions = CreateParvixActions(form.get(), images);
    }
    // The form goes while the types are still initialised, and takes the components it owns with
    // it.
    void TearDown() override
    {
        form.reset();
        FinalizeZBXTypes();
    }

    // Tests that depend on a name being present assert the result first; the others use the
    // pointer directly, so a renamed command crashes there instead of failing a check.
    TCustomAction *Action(const char *name) const { return FindActionByName(actions, QLatin1String(name)); }

    std::unique_ptr<TForm> form;
    TSVGIconImageList *images = nullptr;
    TActionList *actions = nullptr;
};

// Flattens one menu level: "-" for a separator, the command's name for a linked item, the caption
// for an item with no linked command. Submenus are not entered.
QStringList ItemNames(const Vcl::TMenuItem *menu)
{
    QStringList names;
    for (int i = 0; i < menu->Count(); ++i) {
        const Vcl::TMenuItem *item = menu->Items(i);
        if (item->IsLine())
            names.append(QStringLiteral("-"));
        else if (item->Action())
            names.append(item->Action()->Name());
        else
            names.append(item->Caption());
    }
    return names;
}

// Skipping empty parts makes "" an empty list instead of a list with one empty name. Names cannot
// contain spaces here, so captions with spaces have to be compared in another way.
QStringList Split(const char *text)
{
    return QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

TEST_F(ParvixActions, EveryCommandIsInTheListInOrderWithItsKind)
{
    // Asserted, not just expected, because the fixed index 47 below is valid only with 48 entries.
    ASSERT_EQ(actions->ActionCount(), 48);
    EXPECT_EQ(actions->Name(), QStringLiteral("Actions"));
    EXPECT_EQ(actions->Actions(0)->Name(), QStringLiteral("CambiaDirectory"));
    EXPECT_EQ(actions->Actions(47)->Name(), QStringLiteral("AddUpdateBrantlePrj"));
    // acFiltraOggetti comes before ZBDataSetFirst: the original runs the first of the two on F8.
    EXPECT_LT(actions->IndexOfAction(Action("acFiltraOggetti")), actions->IndexOfAction(Action("ZBDataSetFirst")));
    // The casts give null for another class, so each checks that a command has the behaviour of
    // its kind and not merely the right name.
    EXPECT_TRUE(qobject_cast<TWindowClose *>(Action("Esci")));
    EXPECT_TRUE(qobject_cast<TFileSaveAs *>(Action("acExportExcel")));
    EXPECT_TRUE(qobject_cast<TFileOpen *>(Action("acImportClass")));
    EXPECT_TRUE(qobject_cast<TZBDataSetSearch *>(Action("ZBDataSetSearch")));
    EXPECT_TRUE(qobject_cast<TZBDataSetLast *>(Action("ZBDataSetLast")));
    auto *insert = qobject_cast<TZBDataSetInsert *>(Action("ZBDataSetInsert"));
    ASSERT_TRUE(insert);
    // Nuovo adds the record at the end of the table instead of inserting it at the current row.
    EXPECT_TRUE(insert->AppendRecord());
    EXPECT_TRUE(qobject_cast<TZBAction *>(Action("CambiaDirectory")));
    // Components of the window: found by name, as the translation files find them.
    EXPECT_EQ(form->FindComponent(QStringLiteral("actnClone"))->ComponentObject(), Action("actnClone"));
}

TEST_F(ParvixActions, CaptionsHintsShortcutsAndCategoriesAreTheWindowsDefaults)
{
    // One command's expected texts. Captions and hints are UTF-16 literals because some hold
    // accented letters; the shortcut is compared in its text form, empty for none.
    struct Case
    {
        const char *name;
        const char16_t *caption;
        const char16_t *hint;
        const char *shortCut;
        const char *category;
    };
    // A sample of 20 of the 48 commands. ZBDataSetFirst is listed without a shortcut, although its
    // neighbours Prior, Next and Last have F9 to F11.
    const Case cases[] = {
        {"CambiaDirectory", u"Cartella dati...", u"Imposta la cartella dei dati", "", ""},
        {"Esci", u"Esci", u"Uscita dall'applicazione", "", "Window"},
        {"acFiltraOggetti", u"Attiva/Disattiva filtro", u"Attiva/Disattiva filtro modulo corrente", "F8", "Moduli"},
        {"ZBDataSetSearch", u"Ricerca", u"Ricerca in tabella", "F7", "ZBDataSet"},
        {"ZBDataSetInsert", u"Nuovo", u"Inserimento nuovo record", "F4", "ZBDataSet"},
        {"ZBDataSetDelete", u"Cancella", u"Cancella il record corrente", "F6", "ZBDataSet"},
        {"ZBDataSetEdit", u"Modifica", u"Modifica il record corrente", "F5", "ZBDataSet"},
        {"ZBDataSetPost", u"Conferma", u"Conferma dati immessi", "", "ZBDataSet"},
        {"RecordDown", u"Sposta giù", u"Sposta giù il record corrente", "Ctrl+Down", ""},
        {"RecordUp", u"Sposta sù", u"Sposta sù il record corrente", "Ctrl+Up", ""},
        {"ActnGotoInherited", u"Risali", u"Risali alla classe da cui eradita", "", "Classi"},
        {"actnHelp", u"Aiuto...", u"Guida inlinea", "", ""},
        {"ZBDataSetFirst", u"Primo record", u"Primo record", "", "ZBDataSet"},
        {"ZBDataSetPrior", u"Record precedente", u"Record precedente", "F9", "ZBDataSet"},
        {"ZBDataSetNext", u"Record successivo", u"Record successivo", "F10", "ZBDataSet"},
        {"ZBDataSetLast", u"Ultimo record", u"Ultimo record", "F11", "ZBDataSet"},
        {"actnTrxForm", u"Cambia lingua", u"Cambia la lingua dell'applicazione", "", "Traduzione"},
        {"acUpdateVirtualContainers", u"Trasforma in contenitori virtuali...", u"Trasforma in contenitori virtuali...",
         "", "Utility"},
        {"acUpdateTranslations", u"Traduci le descrizioni dei campi", u"Translate fields descriptions", "", "Utility"},
        {"AddUpdateBrantlePrj", u"Genera Model di Brantle", u"Generazione automatica file dei model per Brantle...", "",
         "Generate"},
    };
    for (const Case &c : cases) {
        TCustomAction *action = Action(c.name);
        // Stops at a missing command, since the lines below use the pointer.
        ASSERT_TRUE(action) << c.name;
        EXPECT_EQ(action->Caption(), QString::fromUtf16(c.caption)) << c.name;
        EXPECT_EQ(action->Hint(), QString::fromUtf16(c.hint)) << c.name;
        EXPECT_EQ(ShortCutToText(action->ShortCut()), QLatin1String(c.shortCut)) << c.name;
        EXPECT_EQ(action->Category(), QLatin1String(c.category)) << c.name;
    }
    // The icon-kind commands have no hint of their own: a command then answers its caption.
    EXPECT_EQ(Action("acSetBigIcons")->Hint(), QStringLiteral("Icone grandi"));
}

TEST_F(ParvixActions, TheCategoriesAreTheEightOfTheWindowAndEveryCaptionIsSet)
{
    // The set drops repeats, so eight values remain however many commands share a category.
    // Commands without a category, such as CambiaDirectory, are left out and not counted as a
    // ninth.
    std::set<QString> categories;
    for (int i = 0; i < actions->ActionCount(); ++i) {
        auto *action = qobject_cast<TCustomAction *>(actions->Actions(i));
        ASSERT_TRUE(action);
        EXPECT_FALSE(action->Caption().isEmpty()) << action->Name().toStdString();
        if (!action->Category().isEmpty())
            categories.insert(action->Category());
    }
    const std::set<QString> expected{"Window", "Moduli", "Settings", "ZBDataSet",
                                     "Generate", "Classi", "Traduzione", "Utility"};
    EXPECT_EQ(categories, expected);
}

TEST_F(ParvixActions, EveryIconNameIsInTheIconSetAndTheActionsPointAtIt)
{
    for (int i = 0; i < actions->ActionCount(); ++i) {
        auto *action = qobject_cast<TCustomAction *>(actions->Actions(i));
        // A command may have no icon; only those that name one are held to the icon set.
        if (action->ImageName().isEmpty())
            continue;
        EXPECT_FALSE(IconSetSvg(action->ImageName()).isEmpty()) << action->ImageName().toStdString();
        // Asserted because the next line uses the position to read the list. Comparing names there
        // shows that the index points at the right icon and not just at some icon.
        ASSERT_GE(action->ImageIndex(), 0) << action->Name().toStdString();
        EXPECT_EQ(images->Names(action->ImageIndex()), action->ImageName());
    }
    // A command without an icon has the index -1.
    EXPECT_EQ(Action("ActnJump")->ImageIndex(), -1);
}

TEST_F(ParvixActions, F8IsBoundToTheModuleFilterAloneAndRunsIt)
{
    const TShortCut f8 = TextToShortCut(QStringLiteral("F8"));
    // Collects every command bound to F8, so a second owner would appear in the list by name. With
    // two owners, the key would run whichever comes first.
    QStringList owners;
    for (int i = 0; i < actions->ActionCount(); ++i) {
        auto *action = qobject_cast<TCustomAction *>(actions->Actions(i));
        if (action->ShortCut() == f8)
            owners.append(action->Name());
    }
    EXPECT_EQ(owners, QStringList{QStringLiteral("acFiltraOggetti")});

    int filterRuns = 0;
    Action("acFiltraOggetti")->OnExecute = [&filterRuns](QObject *) { ++filterRuns; };
    // The key goes to an edit inside the form, so it has to travel from the focused control to the
    // form's commands, as it does for a user. The form owns the edit.
    auto *edit = new TEdit(form.get());
    edit->SetParent(form.get());
    // A shortcut works only in the active window, so the form must be shown and active before the
    // key is sent.
    ASSERT_TRUE(ShowActive(*form));
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_F8);
    EXPECT_EQ(filterRuns, 1);
}

TEST_F(ParvixActions, CommandsWithoutBehaviourStayDisabled)
{
    int runs = 0;
    // This command gets a handler while those in the loop below have none; having something to run
    // is what makes the difference.
    Action("CambiaDirectory")->OnExecute = [&runs](QObject *) { ++runs; };
    // The enabled state is worked out in the update pass, so it must run after the handler is set
    // and before the checks.
    actions->UpdateActions();
    EXPECT_TRUE(Action("CambiaDirectory")->Enabled());
    for (const char *name : {"VOGenerate", "DBStruct", "RecordUp", "JumpPrior", "actnHelp", "acStyleSelection"})
        EXPECT_FALSE(Action(name)->Enabled()) << name;
    // Without a focused grid the dataset commands have no target.
    EXPECT_FALSE(Action("ZBDataSetEdit")->Enabled());
}

TEST_F(ParvixActions, TheMenusHoldTheirItemsInOrder)
{
    Vcl::TMainMenu *menu = CreateParvixMainMenu(form.get(), actions);
    EXPECT_EQ(menu->Name(), QStringLiteral("mmMain"));
    const Vcl::TMenuItem *root = menu->Items();
    ASSERT_EQ(root->Count(), 6);
    const char *captions[] = {"File", "Operazioni", "Dati", "Record", "Impostazioni", "Aiuto"};
    // Each string is one menu in the notation of ItemNames, "-" for a separator. The last is empty
    // because the loop covers only the first five menus; the help menu is compared on its own
    // below.
    const char *items[] = {
        "CambiaDirectory Esci",
        "ViewLog AggHelp - AddUpdateBrantlePrj VOGenerate DBStruct - acDbManager acUpdateVirtualContainers "
        "acUpdateTranslations",
        "ZBDataSetInsert ZBDataSetEdit ZBDataSetDelete acRefresh - Print ZBDataSetSearch acFilterTable - "
        "acFiltraOggetti actnModuloPrec actnModuloSucc - acExportExcel",
        "actnMoveClass actnClone - RecordDown RecordUp",
        "CambiaFont acStyleSelection actnTrxForm - acSetColorIcon acSetIconFont - acSetBigIcons acSetSmallIcons",
        "",
    };
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(root->Items(i)->Caption(), QLatin1String(captions[i]));
        EXPECT_EQ(ItemNames(root->Items(i)), Split(items[i])) << captions[i];
    }
    const Vcl::TMenuItem *help = root->Items(5);
    EXPECT_EQ(help->Caption(), QStringLiteral("Aiuto"));
    // These entries appear as captions because ItemNames finds no linked command on them. The
    // captions contain spaces, so they are listed one by one instead of going through Split.
    EXPECT_EQ(ItemNames(help), (QStringList{QStringLiteral("Guida di HVWorkbench e Halverin..."),
                                            QStringLiteral("Informazioni ..."), QStringLiteral("-"),
                                            QStringLiteral("Importa Dizionario vecchio")}));
    // The shortcut shows beside the linked item's caption.
    EXPECT_EQ(root->Items(2)->Items(1)->ShortCut(), TextToShortCut(QStringLiteral("F5")));
    // The Qt menu bar built from the items must have the same six menus.
    EXPECT_EQ(menu->MenuBar()->actions().size(), 6);
}

// Every menu and every command of a menu answers a letter of its own, so the keyboard reaches
// all of them; separators show no text.
TEST_F(ParvixActions, EveryMenuAndEntryHasAMnemonicOfItsOwn)
{
    Vcl::TMainMenu *menu = CreateParvixMainMenu(form.get(), actions);
    const auto letters = [](const QList<QAction *> &entries, const QString &where) {
        // Starts empty for each call, so a letter must be unique within one menu but may come back
        // in another.
        QSet<QChar> seen;
        for (const QAction *entry : entries) {
            if (entry->isSeparator()) {
                EXPECT_TRUE(entry->text().isEmpty()) << where.toStdString();
                continue;
            }
            // The key sequence Qt derives from the "&" in the text; empty when the text has no
            // mnemonic.
            const QKeySequence mnemonic = QKeySequence::mnemonic(entry->text());
            EXPECT_FALSE(mnemonic.isEmpty()) << entry->text().toStdString();
            const qsizetype at = entry->text().indexOf(QLatin1Char('&'));
            // A text without a marked letter has already failed the check above. Skipping it here
            // avoids reading past the end of the text.
            if (at < 0 || at + 1 >= entry->text().size())
                continue;
            // Lower case, because "&F" and "&f" answer the same key.
            const QChar letter = entry->text()[at + 1].toLower();
            EXPECT_FALSE(seen.contains(letter)) << where.toStdString() << ": " << entry->text().toStdString();
            seen.insert(letter);
        }
    };
    letters(menu->MenuBar()->actions(), QStringLiteral("menu bar"));
    // Every entry of the bar must have a menu, since its actions are read without a null check.
    for (QAction *top : menu->MenuBar()->actions())
        letters(top->menu()->actions(), top->text());
}

TEST_F(ParvixActions, TheHelpItemKeepsItsOwnCaptionAndRunsTheHelpCommand)
{
    Vcl::TMainMenu *menu = CreateParvixMainMenu(form.get(), actions);
    int runs = 0;
    // The handler is put on the command, not on the item, so the count shows that the click
    // reaches the command.
    Action("actnHelp")->OnExecute = [&runs](QObject *) { ++runs; };
    Vcl::TMenuItem *item = menu->Items()->Items(5)->Items(0);
    EXPECT_EQ(item->Name(), QStringLiteral("miactnHelp"));
    item->Click();
    EXPECT_EQ(runs, 1);
    // Running the command must not give the item the command's own caption, "Aiuto...".
    EXPECT_EQ(item->Caption(), QStringLiteral("Guida di HVWorkbench e Halverin..."));
}

TEST_F(ParvixActions, TheToolBarFollowsTheTableWithItsSeparatorsAndDropDowns)
{
    TToolBar *bar = CreateParvixToolBar(form.get(), form.get(), actions);
    EXPECT_EQ(bar->Name(), QStringLiteral("toFile"));
    QStringList names;
    for (int i = 0; i < bar->ButtonCount(); ++i) {
        const TToolButton *button = bar->Buttons(i);
        // The style is tested first because a separator has no command whose name could be read.
        names.append(button->Style() == tbsSeparator ? QStringLiteral("|") : button->Action()->Name());
    }
    // Here "|" marks a separator. The pieces of the literal are joined before splitting, so the
    // space at the end of each keeps two names from running together.
    const QStringList expected = Split(
        "CambiaDirectory | acStyleSelection CambiaFont ViewLog AddUpdateBrantlePrj VOGenerate DBStruct acDbManager "
        "AggHelp | Print acFilterTable | ZBDataSetSearch ZBDataSetInsert ZBDataSetEdit ZBDataSetDelete acRefresh | "
        "actnClone actnMoveClass acImportClass RecordDown RecordUp | ActnGotoInherited JumpToReference JumpPrior "
        "JumpNext | acFiltraOggetti actnModuloPrec actnModuloSucc | ZBDataSetFirst ZBDataSetPrior ZBDataSetNext "
        "ZBDataSetLast");
    EXPECT_EQ(names, expected);
    // The button is found through the form by its component name, so it must be registered with
    // the form as well as placed on the bar.
    auto *prior = qobject_cast<TToolButton *>(form->FindComponent(QStringLiteral("tbJumpPrior"))->ComponentObject());
    ASSERT_TRUE(prior);
    // This button carries a menu of its own beside its command. The menu must be the one named
    // pmJumpPrior, while pmJumpNext is only checked to exist with the right class.
    EXPECT_EQ(prior->Style(), tbsDropDown);
    ASSERT_TRUE(prior->DropdownMenu());
    EXPECT_EQ(prior->DropdownMenu()->Name(), QStringLiteral("pmJumpPrior"));
    EXPECT_TRUE(qobject_cast<TZBXPopupMenu *>(form->FindComponent(QStringLiteral("pmJumpNext"))->ComponentObject()));
}
