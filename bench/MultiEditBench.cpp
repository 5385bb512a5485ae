// Timing of the layout-driven field editor, workload "multiedit-200": a record of 200
// fields of mixed kinds (strings, ids, lists, booleans, numbers, dates, times, colours,
// file names, memos, pictures) edited by the editor, which builds one control per field and
// arranges them in rows (meHorizontal), in columns (meVertical) and at the positions of the
// standard field layout (meCustomLayout), then re-arranges them on 50 resizes.
// The baseline, measured in the same run: 200 plain data-aware edits bound to the same
// fields, created and placed on a scroll box directly, and moved on the same 50 resizes.

#include "BenchTiming.h"

#include "ClientDataSet.h"
#include "DBCtrls.h"
#include "DataSource.h"
#include "Fields.h"
#include "ScrollBox.h"
#include "ZBDbBlob.h"
#include "ZBFields.h"
#include "ZBMultiLanguage.h"
#include "ZBXLayoutControls.h"
#include "ZBXTypes.h"

#include <QApplication>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int Rounds = 5;
constexpr int FieldCount = 200;
constexpr int Resizes = 50;

// The library's field classes, so that the extended settings can be set per field.
class TBenchDataSet : public TClientDataSet
{
public:
    using TClientDataSet::TClientDataSet;

    void CreateDefinedFields()
    {
        for (int i = 0; i < FieldDefs().Count(); ++i)
            FieldDefs().Items(i)->CreateField(this);
    }

protected:
    TFieldClass GetFieldClass(TFieldType fieldType) const override { return ZBFieldClasses(fieldType); }
};

struct TKind
{
    const char *Prefix;
    TFieldType Type;
    int Size;
};

// Twelve kinds, repeated in this order over the 200 fields.
const TKind Kinds[] = {
    {"NAME", ftString, 40},  {"CODE", ftString, 10},  {"LIST", ftString, 10}, {"FLAG", ftBoolean, 0},
    {"COUNT", ftInteger, 0}, {"AMOUNT", ftFloat, 0},  {"DAY", ftDate, 0},     {"STAMP", ftDateTime, 0},
    {"COLOR", ftInteger, 0}, {"FILE", ftString, 60},  {"NOTE", ftMemo, 0},    {"PICTURE", ftGraphic, 0},
};

void SetUpField(TField *field, int kind)
{
    TZBTextSettings *settings = ZBTextSettingsOf(field);
    switch (kind) {
    case 1:
        field->SetRequired(true);
        break;
    case 2:
        settings->SetExtFieldType(xftComboBox);
        settings->SetAllowedValueList({"A", "B", "C"});
        settings->SetAllowedValueDescriptionList({"First", "Second", "Third"});
        break;
    case 7:
        field->SetEditMask("!99/99/9999 99:99;1; ");
        break;
    case 8:
        qobject_cast<TZBIntegerField *>(field)->SetForColor(true);
        break;
    case 9:
        settings->SetExtFieldType(xftFileName);
        break;
    default:
        break;
    }
}

void BuildDataSet(TBenchDataSet &data)
{
    for (int i = 0; i < FieldCount; ++i) {
        const TKind &kind = Kinds[i % std::size(Kinds)];
        data.FieldDefs().Add(QStringLiteral("%1_%2").arg(QLatin1String(kind.Prefix)).arg(i), kind.Type, kind.Size);
    }
    data.CreateDefinedFields();
    for (int i = 0; i < FieldCount; ++i)
        SetUpField(data.Fields().Fields(i), i % int(std::size(Kinds)));
    data.CreateDataSet();
    data.Append();
}

QSize ResizeStep(int step)
{
    return {500 + (step % 10) * 60, 400 + (step % 7) * 50};
}

void Settle()
{
    QApplication::processEvents();
}

// Binding the editor to the open dataset builds the controls and arranges them in the
// mode; in meCustomLayout the standard layout of the fields is made first.
void BuildEditor(TZBXDBMultiEdit &editor, QWidget &host, TDataSource &source, TZBXMultiEditLayout layout)
{
    editor.SetParent(&host);
    editor.SetBounds(0, 0, 800, 600);
    editor.SetLayout(layout);
    editor.SetDataSource(&source);
    if (layout == meCustomLayout)
        editor.UpdateLayout();
    Settle();
}

double TimeBuild(QWidget &host, TDataSource &source, TZBXMultiEditLayout layout)
{
    return BestOfRounds(Rounds, [&] {
        TZBXDBMultiEdit editor;
        BuildEditor(editor, host, source, layout);
    });
}

double TimeResizes(TZBXDBMultiEdit &editor)
{
    return BestOfRounds(Rounds, [&] {
        for (int step = 0; step < Resizes; ++step) {
            const QSize size = ResizeStep(step);
            editor.SetBounds(0, 0, size.width(), size.height());
            // The custom layout keeps its positions on a resize: it is arranged again.
            if (editor.Layout() == meCustomLayout)
                editor.RefreshLayout();
        }
        Settle();
    });
}

// Places the plain edits in rows of six, as a fixed grid does.
void PlacePlainEdits(const std::vector<TDBEdit *> &edits, int width)
{
    const int perRow = std::max(1, width / 130);
    for (int i = 0; i < int(edits.size()); ++i)
        edits[i]->SetBounds(8 + (i % perRow) * 130, 8 + (i / perRow) * 40, 120, 22);
}

// One plain edit per field on the box, owned by it.
std::vector<TDBEdit *> CreatePlainEdits(TScrollBox &box, TDataSource &source, TDataSet &data)
{
    std::vector<TDBEdit *> edits;
    for (int i = 0; i < FieldCount; ++i) {
        auto *edit = new TDBEdit(&box);
        edit->SetParent(&box);
        edit->SetDataSource(&source);
        edit->SetDataField(data.Fields().Fields(i)->FieldName());
        edits.push_back(edit);
    }
    return edits;
}

double TimePlainBuild(QWidget &host, TDataSource &source, TDataSet &data)
{
    return BestOfRounds(Rounds, [&] {
        TScrollBox box;
        box.SetParent(&host);
        box.SetBounds(0, 0, 800, 600);
        PlacePlainEdits(CreatePlainEdits(box, source, data), 800);
        Settle();
    });
}

double TimePlainResizes(QWidget &host, TDataSource &source, TDataSet &data)
{
    TScrollBox box;
    box.SetParent(&host);
    const std::vector<TDBEdit *> edits = CreatePlainEdits(box, source, data);
    return BestOfRounds(Rounds, [&] {
        for (int step = 0; step < Resizes; ++step) {
            const QSize size = ResizeStep(step);
            box.SetBounds(0, 0, size.width(), size.height());
            PlacePlainEdits(edits, size.width());
        }
        Settle();
    });
}

struct TMode
{
    const char *Name;
    TZBXMultiEditLayout Layout;
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    InitializeMultiLanguage();
    SetCurrentLanguage(mlEnglish);
    InitializeZBXTypes();
    InitializeZBDbBlob();
    {
        TBenchDataSet data;
        BuildDataSet(data);
        TDataSource source;
        source.SetDataSet(&data);
        QWidget host;
        host.resize(1400, 1000);
        host.show();

        std::printf("multiedit-200: %d fields of %d kinds, %d resizes, best of %d rounds\n", FieldCount,
                    int(std::size(Kinds)), Resizes, Rounds);
        const double plainBuild = TimePlainBuild(host, source, data);
        const double plainResizes = TimePlainResizes(host, source, data);
        const TMode modes[] = {{"horizontal", meHorizontal}, {"vertical", meVertical}, {"custom layout", meCustomLayout}};
        for (const TMode &mode : modes) {
            const double build = TimeBuild(host, source, mode.Layout);
            TZBXDBMultiEdit editor;
            BuildEditor(editor, host, source, mode.Layout);
            const double resizes = TimeResizes(editor);
            const QString buildWhat = QStringLiteral("multiedit-200 %1: build and arrange").arg(mode.Name);
            const QString resizeWhat = QStringLiteral("multiedit-200 %1: %2 resizes").arg(mode.Name).arg(Resizes);
            ReportAgainstBaseline(buildWhat.toLatin1().constData(), build, plainBuild);
            ReportAgainstBaseline(resizeWhat.toLatin1().constData(), resizes, plainResizes);
        }
        std::printf("baseline: %d plain TDBEdit bound to the same fields, created and placed directly (%.1f ms); "
                    "moved on the same %d resizes (%.1f ms)\n",
                    FieldCount, plainBuild, Resizes, plainResizes);
    }
    FinalizeZBDbBlob();
    FinalizeZBXTypes();
    FinalizeMultiLanguage();
    return 0;
}
