#include "FParvixEntPages.h"

#include "PageControl.h"
#include "ZBXComCtrls.h"
#include "ZBXDBCtrls.h"
#include "ZBXExtCtrls.h"
#include "ZBXForms.h"

#include <QTabBar>

#include <array>

namespace {

using DB = TParvixDatabaseKind;

constexpr std::array<TParvixPageDef, 10> PageTable{{
    {"tsModels", u"Moduli/Units", "dgModels", "dsModels", "tbModels"},
    {"tsTables", u"Classi/Tabelle", "dgTables", "dsTables", "tbTables"},
    {"tsFields", u"Attributi/Campi", "dgFields", "dsFields", "tbFields"},
    {"tsIndex", u"Indici SQL aggiuntivi", "dgIndex", "dsIndex", "tbIndex"},
    {"tsLayouts", u"Layouts mappe/elenchi", "dgLayouts", "dsLayouts", "tbLayouts"},
    {"tsRelations", u"Relazioni SQL aggiuntive", "dgRelations", "dsRelations", "tbRelations"},
    {"tsTriggers", u"Triggers SQL", "dgTriggers", "dsTriggers", "tbTriggers"},
    {"tsStoredProc", u"Procedure SQL", "dgStoredProc", "dsStoredProc", "tbStoredProc"},
    {"tsViews", u"Viste SQL", "dgViews", "dsViews", "tbViews"},
    {"tsScripts", u"Scripts SQL", "dgScripts", "dsScripts", "tbScripts"},
}};

constexpr std::array<TParvixBodyPageDef, 20> BodyPageTable{{
    {"tsModels", "pcModelTexts", "tsInterfUses", u"Interface Uses", "meInterfUses", "INTERFUSES", false, DB::Firebird},
    {"tsModels", "pcModelTexts", "tsInterfConsts", u"Interface Consts", "meInterfConsts", "INTERFCONSTS", false,
     DB::Firebird},
    {"tsModels", "pcModelTexts", "tsResStrings", u"ResourceStrings", "meResStrings", "RESSTRINGS", false,
     DB::Firebird},
    {"tsModels", "pcModelTexts", "tsImplemUses", u"Implementation Uses", "meImplemUses", "IMPLEMUSES", false,
     DB::Firebird},
    {"tsTriggers", "pcTriggers", "tsIB", u"Corpo del Trigger Firebird", "meTrgIB", "TRGIB", true, DB::Firebird},
    {"tsTriggers", "pcTriggers", "tsMSSQL", u"Corpo del Trigger MS-SQL", "meTrgMSSQL", "TRGMSSQL", true, DB::MSSQL},
    {"tsTriggers", "pcTriggers", "tsOracle", u"Corpo del Trigger Oracle", "meTrgOracle", "TRGORACLE", true,
     DB::Oracle},
    {"tsTriggers", "pcTriggers", "tsDB2", u"Corpo del Trigger DB2", "meTrgDB2", "TRGDB2", true, DB::DB2},
    {"tsStoredProc", "pcStoredProc", "tsProcIB", u"Corpo della procedura Firebird", "meProcIB", "SPIB", true,
     DB::Firebird},
    {"tsStoredProc", "pcStoredProc", "tsProcMSSQL", u"Corpo della procedura MS-SQL", "meProcMSSQL", "SPMSSQL", true,
     DB::MSSQL},
    {"tsStoredProc", "pcStoredProc", "tsProcORACLE", u"Corpo della procedura Oracle", "meProcOracle", "SPORACLE",
     true, DB::Oracle},
    {"tsStoredProc", "pcStoredProc", "tsProcDB2", u"Corpo della procedura DB2", "meProcDB2", "SPDB2", true, DB::DB2},
    {"tsViews", "pcViews", "tsViewIB", u"Corpo della Vista Firebird", "meViewIB", "VIIB", true, DB::Firebird},
    {"tsViews", "pcViews", "tsViewMSSQL", u"Corpo della vista MS-SQL", "meViewMSSQL", "VIMSSQL", true, DB::MSSQL},
    {"tsViews", "pcViews", "tsViewORACLE", u"Corpo della vista Oracle", "meViewOracle", "VIORACLE", true, DB::Oracle},
    {"tsViews", "pcViews", "tsViewDB2", u"Corpo della Vista DB2", "meViewDB2", "VIDB2", true, DB::DB2},
    {"tsScripts", "pcScripts", "tsScriptIB", u"Corpo dello script Firebird", "meScriptIB", "ScIB", true,
     DB::Firebird},
    {"tsScripts", "pcScripts", "tsScriptMsSql", u"Corpo dello script MS-SQL", "meScriptMsSql", "ScMsSql", true,
     DB::MSSQL},
    {"tsScripts", "pcScripts", "tsScriptOracle", u"Corpo dello script Oracle", "meScriptOracle", "ScOracle", true,
     DB::Oracle},
    {"tsScripts", "pcScripts", "tsScriptDB2", u"Corpo dello script DB2", "meScriptDB2", "ScDb2", true, DB::DB2},
}};

template <typename T>
T *MakeNamed(TComponentCore *owner, QWidget *parent, const QString &name)
{
    auto *control = new T(owner);
    control->SetName(name);
    control->SetParent(parent);
    return control;
}

TTabSheet *FindSheet(TComponentCore *owner, const char *name)
{
    TComponentCore *component = owner->FindComponent(QLatin1String(name));
    return component ? qobject_cast<TTabSheet *>(component->ComponentObject()) : nullptr;
}

TTabSheet *MakePage(TComponentCore *owner, TPageControl *pageControl, const QString &name, const QString &caption)
{
    auto *page = new TTabSheet(owner);
    page->SetName(name);
    page->SetCaption(caption);
    page->SetPageControl(pageControl);
    return page;
}

// The grid fills the upper half of the page; the edit area below it takes the rest.
void BuildGridAndEditArea(TComponentCore *owner, TTabSheet *page, const TParvixPageDef &def)
{
    const QString base = QLatin1String(def.Name).mid(2);
    auto *grid = MakeNamed<TZBXDbGrid>(owner, page, QLatin1String(def.GridName));
    grid->SetAlign(alTop);
    grid->SetHeight(200);
    auto *splitter = MakeNamed<TZBXSplitter>(owner, page, QStringLiteral("sp") + base);
    splitter->SetAlign(alTop);
    auto *area = MakeNamed<TZBXScrollBox>(owner, page, QStringLiteral("sb") + base);
    area->SetAlign(alClient);
}

TZBXPageControl *InnerPageControl(TComponentCore *owner, const TParvixBodyPageDef &def)
{
    const QString name = QLatin1String(def.PageControl);
    if (TComponentCore *existing = owner->FindComponent(name))
        return qobject_cast<TZBXPageControl *>(existing->ComponentObject());
    TTabSheet *page = FindSheet(owner, def.OwnerPage);
    auto *area = owner->FindComponent(QStringLiteral("sb") + QLatin1String(def.OwnerPage).mid(2));
    QWidget *parent = area ? qobject_cast<QWidget *>(area->ComponentObject()) : page;
    auto *pageControl = MakeNamed<TZBXPageControl>(owner, parent, name);
    pageControl->SetAlign(alBottom);
    pageControl->SetHeight(220);
    return pageControl;
}

void BuildBodyPages(TComponentCore *owner)
{
    for (const TParvixBodyPageDef &def : BodyPageTable) {
        TZBXPageControl *pageControl = InnerPageControl(owner, def);
        MakePage(owner, pageControl, QLatin1String(def.Name), QString::fromUtf16(def.Caption));
    }
}

} // namespace

std::span<const TParvixPageDef> ParvixPageTable()
{
    return PageTable;
}

std::span<const TParvixBodyPageDef> ParvixBodyPageTable()
{
    return BodyPageTable;
}

const TParvixPageDef *FindParvixPage(const QString &name)
{
    for (const TParvixPageDef &def : PageTable) {
        if (name == QLatin1String(def.Name))
            return &def;
    }
    return nullptr;
}

void BuildParvixPages(TComponentCore *owner, TZBXPageControl *pcMain)
{
    for (const TParvixPageDef &def : PageTable) {
        TTabSheet *page = MakePage(owner, pcMain, QLatin1String(def.Name), QString::fromUtf16(def.Caption));
        BuildGridAndEditArea(owner, page, def);
    }
    BuildBodyPages(owner);
}

void SetTabVisible(QWidget *page, bool visible)
{
    auto *sheet = qobject_cast<TTabSheet *>(page);
    if (!sheet || !sheet->PageControl())
        return;
    sheet->PageControl()->TabBar()->setTabVisible(sheet->PageIndex(), visible);
}

bool TabVisible(QWidget *page)
{
    auto *sheet = qobject_cast<TTabSheet *>(page);
    return sheet && sheet->PageControl() && sheet->PageControl()->TabBar()->isTabVisible(sheet->PageIndex());
}
