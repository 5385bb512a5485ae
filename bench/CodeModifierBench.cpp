// Times the code modifier on a small and a large unit side by side: "modify-200" and
// "modify-2000" are units of 200 and 2,000 persistent classes with five attributes each, in
// the form the unit generator writes them. For each unit: a modifier made afresh over the
// text adds one string attribute to one class (field, property, getter, setter, their
// routines, the metadata block, registration and forwards), which is what the code model
// does for one edit; then one modifier applies 100 such changes in turn, each to another
// class. The baseline is parsing the unit once, measured in the same run. An edit must cost
// in step with the unit's size: the cost per megabyte of the large unit is printed as a
// ratio of the small one's.

#include "BenchTiming.h"
#include "VorantCodeClass.h"
#include "VorantCodeModifier.h"
#include "VorantCodeProject.h"
#include "VorantPersistence.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

namespace {

// Generates Pascal units of two sizes in memory and measures how the cost of editing them grows
// with their length. Measure builds the text, has ExtendClasses load it into a project and add the
// attribute Extra there, then lets AddExtra carry that difference into a copy of the text.
// CountExtras searches the edited copy, so a run in which changes went missing ends with exit code
// 1, however fast it was. RunModify sets the figures of the two sizes side by side.
constexpr int AttributeCount = 5;
constexpr int ChangeCount = 100;
constexpr int Rounds = 3;

// Padding to four digits (7 gives TC0007) keeps the names equally long up to index 9999, so none
// is the beginning of another and each class takes about the same space in the text.
QString ClassName(int index)
{
    return QStringLiteral("TC%1").arg(index, 4, 10, QLatin1Char('0'));
}

// One pass over the classes fills two lists, the interface in lines and the routine bodies in
// implementation, which are joined only at the end because Pascal wants all declarations before
// the first body.
QString UnitText(int classCount)
{
    QStringList lines{QStringLiteral("unit Bench;"), QString(), QStringLiteral("interface"), QString(),
                      QStringLiteral("uses"), QStringLiteral("  SysUtils, VorantPersistence, VorantTypes;"), QString(),
                      QStringLiteral("type")};
    for (int index = 0; index < classCount; ++index)
        lines << QStringLiteral("  %1 = class;").arg(ClassName(index));
    lines << QString();
    QStringList implementation{QStringLiteral("implementation"), QString(), QStringLiteral("uses"),
                               QStringLiteral("  VorantMetadata;"), QString()};
    QStringList registered;
    for (int index = 0; index < classCount; ++index) {
        const QString name = ClassName(index);
        lines << QStringLiteral("  %1 = class(TVorantObject)").arg(name)
              << QStringLiteral("  {VOMETADATA stored 'TABLE_%1';").arg(index);
        QStringList fields;
        QStringList accessors;
        QStringList properties;
        implementation << QStringLiteral("{ %1 }").arg(name) << QString();
        for (int a = 0; a < AttributeCount; ++a) {
            const QString attribute = QStringLiteral("Attr%1").arg(a);
            // The metadata block is a brace comment opened on the class's stored line; the last
            // attribute has to close it, or the fields after it would be read as part of the
            // comment.
            lines << QStringLiteral("    %1: String(40) stored 'F%2';%3")
                         .arg(attribute)
                         .arg(a)
                         .arg(a + 1 == AttributeCount ? QStringLiteral(" }") : QString());
            fields << QStringLiteral("    _%1: TVorantString;").arg(attribute);
            accessors << QStringLiteral("    function Get%1: string;").arg(attribute)
                      << QStringLiteral("    procedure Set%1(const Value: string);").arg(attribute);
            properties << QStringLiteral("    property %1: string read Get%1 write Set%1;").arg(attribute);
            implementation << QStringLiteral("function %1.Get%2: string;").arg(name, attribute) << QStringLiteral("begin")
                           << QStringLiteral("  Result := _%1.Value;").arg(attribute) << QStringLiteral("end;") << QString()
                           << QStringLiteral("procedure %1.Set%2(const Value: string);").arg(name, attribute)
                           << QStringLiteral("begin") << QStringLiteral("  _%1.Value := Value;").arg(attribute)
                           << QStringLiteral("end;") << QString();
        }
        lines << fields << QStringLiteral("  private") << accessors << QStringLiteral("  published") << properties
              << QStringLiteral("  end;") << QString();
        registered << QStringLiteral("    ") + name;
    }
    lines << implementation << QStringLiteral("initialization") << QStringLiteral("  VorantRegisterClasses([")
          << registered.join(QStringLiteral(",\r\n")) << QStringLiteral("  ]);") << QStringLiteral("end.");
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// The caller's model: the same unit, the chosen classes given one more attribute.
QList<TVorantCodeClass *> ExtendClasses(TVorantCodeProject &model, const QString &text, int classCount, int count)
{
    model.LoadModule(text, QStringLiteral("Bench.pas"), scImplementation);
    QList<TVorantCodeClass *> classes;
    for (int i = 0; i < count; ++i) {
        // Spreads the chosen classes evenly over the unit: 100 of 2,000 gives indexes 0, 20, 40 up
        // to 1980, and a count of 1 gives index 0. The indexes stay distinct only while count does
        // not exceed classCount.
        TVorantCodeClass *aClass = model.FindClass(ClassName(int(qint64(i) * classCount / count)));
        TVorantCodeAttribute *attribute = aClass->AddAttribute();
        attribute->SetName(QStringLiteral("Extra"));
        attribute->SetAttributeTypeName(QStringLiteral("String"));
        attribute->Realize();
        aClass->Organize();
        classes << aClass;
    }
    return classes;
}

// Expects a class that ExtendClasses has already given Extra, from the same project the modifier
// was made with; the text behind the modifier must not have the attribute yet.
void AddExtra(TVorantCodeModifier &modifier, TVorantCodeClass *aClass)
{
    TVorantCodeClassChangeInfo change;
    change.ChangeType = ctEdit;
    change.ChangedClass = aClass;
    // The old name equals the present one, so the change describes an edit of the class's contents
    // and not a renaming.
    change.OldName = aClass->Name();
    change.NewAttributes = {aClass->FindAttribute(QStringLiteral("Extra"))};
    change.Modifier = &modifier;
    modifier.ChangeClass(change, aClass);
}

// Counts the additions by two traces, the field declaration and the getter's body, and answers -1
// when they disagree, which matches no expected count. The patterns contain CRLF and exact
// indentation, so they depend on the line ends UnitText writes and on the modifier's layout.
int CountExtras(const QString &code)
{
    const int fields = int(code.count(QStringLiteral("    _Extra: TVorantString;\r\n")));
    const int routines = int(code.count(QStringLiteral(".GetExtra: string;\r\nbegin\r\n  Result := _Extra.Value;")));
    return fields == routines ? fields : -1;
}

struct TUnitFigures
{
    double Megabytes = 0;
    double Parse = 0;
    double OneEdit = 0;
    // Total milliseconds for all ChangeCount changes of the fastest round; the reports divide it
    // by ChangeCount.
    double Changes = 0;
    bool Complete = false;
};

TUnitFigures Measure(int classCount)
{
    const QString text = UnitText(classCount);
    TUnitFigures figures;
    figures.Megabytes = double(text.size()) / 1e6;
    // Without a project and without a change, only making and destroying the modifier is timed,
    // which gives the parse baseline.
    figures.Parse = BestOfRounds(Rounds, [&text] {
        QString code = text;
        TVorantCodeModifier modifier(code, nullptr);
    });

    TVorantCodeProject single;
    TVorantCodeClass *middle = ExtendClasses(single, text, classCount, 1).constFirst();
    int singleAdded = 0;
    figures.OneEdit = BestOfRounds(Rounds, [&] {
        // Each round starts from the unedited text, since a second edit of the same string would
        // meet an Extra that is already there. The model is reused, as its side of the difference
        // stays the same.
        QString code = text;
        TVorantCodeModifier modifier(code, &single);
        AddExtra(modifier, middle);
        singleAdded = CountExtras(code);
    });

    TVorantCodeProject model;
    const QList<TVorantCodeClass *> classes = ExtendClasses(model, text, classCount, ChangeCount);
    int added = 0;
    for (int round = 0; round < Rounds; ++round) {
        QString code = text;
        TVorantCodeModifier modifier(code, &model);
        // The clock starts after the modifier is made, so Changes leaves out the parse that
        // OneEdit includes. BestOfRounds would time the whole round, hence the loop written out
        // here.
        QElapsedTimer timer;
        timer.start();
        for (TVorantCodeClass *aClass : classes)
            AddExtra(modifier, aClass);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        // The first round sets the value outright; a minimum taken against the initial 0 would
        // stay 0.
        figures.Changes = round == 0 ? ms : std::min(figures.Changes, ms);
        added = CountExtras(code);
    }
    figures.Complete = singleAdded == 1 && added == ChangeCount;
    std::printf("modify-%d: %.2f MB unit; one edit %s, %d of %d changes applied\n", classCount, figures.Megabytes,
                singleAdded == 1 ? "applied" : "MISSING", added, ChangeCount);
    return figures;
}

// Divides each time by its own unit's size before comparing: 10 ms for 0.5 MB and 150 ms for 5 MB
// are 20 and 30 ms/MB, printed as 1.50. Cost that grows in step with size prints about 1.
void ReportPair(const char *what, double small, double smallMb, double large, double largeMb)
{
    std::printf("%-40s %9.2f ms/MB small %9.2f ms/MB large  (%.2f x small per MB)\n", what, small / smallMb,
                large / largeMb, (large / largeMb) / (small / smallMb));
}

int RunModify()
{
    const TUnitFigures small = Measure(200);
    const TUnitFigures large = Measure(2000);
    for (const auto &[name, figures] : {std::pair{"modify-200", small}, std::pair{"modify-2000", large}}) {
        const std::string label = std::string(name) + ": ";
        // Parse is set against itself, so this row shows 1.00 and gives the absolute time the next
        // two rows are ratios of.
        ReportAgainstBaseline((label + "parse").c_str(), figures.Parse, figures.Parse);
        ReportAgainstBaseline((label + "new modifier, one attribute added").c_str(), figures.OneEdit, figures.Parse);
        ReportAgainstBaseline((label + "one change of 100 in one modifier").c_str(), figures.Changes / ChangeCount,
                              figures.Parse);
    }
    ReportPair("parse", small.Parse, small.Megabytes, large.Parse, large.Megabytes);
    ReportPair("new modifier, one attribute added", small.OneEdit, small.Megabytes, large.OneEdit, large.Megabytes);
    ReportPair("one change of 100 in one modifier", small.Changes / ChangeCount, small.Megabytes,
               large.Changes / ChangeCount, large.Megabytes);
    return small.Complete && large.Complete ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    VorantPersistenceInitialize();
    VorantCodeInitialize();
    // The projects and modifiers live inside this call, so they are gone before the layers they
    // use are finalized in the reverse order of their start.
    const int result = RunModify();
    VorantCodeFinalize();
    VorantPersistenceFinalize();
    return result;
}
