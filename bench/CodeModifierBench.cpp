// Times the code modifier: "modify-200" is one unit of 200 persistent classes with five
// attributes each, in the form the unit generator writes them. One modifier over the
// unit's text applies 200 class changes in turn, each adding one string attribute to
// another class (field, property, getter, setter, their routines, the metadata block,
// registration and forwards). The baseline is parsing the unit once, which a modifier
// made afresh for every change would pay each time.

#include "BenchTiming.h"
#include "VorantCodeClass.h"
#include "VorantCodeModifier.h"
#include "VorantCodeProject.h"
#include "VorantPersistence.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int ClassCount = 200;
constexpr int AttributeCount = 5;
constexpr int Rounds = 3;

QString ClassName(int index)
{
    return QStringLiteral("TC%1").arg(index, 3, 10, QLatin1Char('0'));
}

QString UnitText()
{
    QStringList lines{QStringLiteral("unit Bench;"), QString(), QStringLiteral("interface"), QString(),
                      QStringLiteral("uses"), QStringLiteral("  SysUtils, VorantPersistence, VorantTypes;"), QString(),
                      QStringLiteral("type")};
    for (int index = 0; index < ClassCount; ++index)
        lines << QStringLiteral("  %1 = class;").arg(ClassName(index));
    lines << QString();
    QStringList implementation{QStringLiteral("implementation"), QString(), QStringLiteral("uses"),
                               QStringLiteral("  VorantMetadata;"), QString()};
    QStringList registered;
    for (int index = 0; index < ClassCount; ++index) {
        const QString name = ClassName(index);
        lines << QStringLiteral("  %1 = class(TVorantObject)").arg(name)
              << QStringLiteral("  {VOMETADATA stored 'TABLE_%1';").arg(index);
        QStringList fields;
        QStringList accessors;
        QStringList properties;
        implementation << QStringLiteral("{ %1 }").arg(name) << QString();
        for (int a = 0; a < AttributeCount; ++a) {
            const QString attribute = QStringLiteral("Attr%1").arg(a);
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

int RunModify200()
{
    const QString text = UnitText();
    const double parse = BestOfRounds(Rounds, [&text] {
        QString code = text;
        TVorantCodeModifier modifier(code, nullptr);
    });

    QString result;
    double total = 0;
    double changes = 0;
    double slowest = 0;
    for (int round = 0; round < Rounds; ++round) {
        // The caller's model: the same unit, each class given one more attribute.
        TVorantCodeProject model;
        model.LoadModule(text, QStringLiteral("Bench.pas"), scImplementation);
        QList<TVorantCodeClass *> classes;
        for (int index = 0; index < ClassCount; ++index) {
            TVorantCodeClass *aClass = model.FindClass(ClassName(index));
            TVorantCodeAttribute *attribute = aClass->AddAttribute();
            attribute->SetName(QStringLiteral("Extra"));
            attribute->SetAttributeTypeName(QStringLiteral("String"));
            attribute->Realize();
            aClass->Organize();
            classes << aClass;
        }
        QString code = text;
        QElapsedTimer timer;
        timer.start();
        TVorantCodeModifier modifier(code, &model);
        const qint64 parsed = timer.nsecsElapsed();
        double roundSlowest = 0;
        for (TVorantCodeClass *aClass : classes) {
            const qint64 before = timer.nsecsElapsed();
            TVorantCodeClassChangeInfo change;
            change.ChangeType = ctEdit;
            change.ChangedClass = aClass;
            change.OldName = aClass->Name();
            change.NewAttributes = {aClass->FindAttribute(QStringLiteral("Extra"))};
            change.Modifier = &modifier;
            modifier.ChangeClass(change, aClass);
            roundSlowest = std::max(roundSlowest, double(timer.nsecsElapsed() - before) / 1e6);
        }
        const double roundTotal = double(timer.nsecsElapsed()) / 1e6;
        const double roundChanges = double(timer.nsecsElapsed() - parsed) / 1e6;
        if (round == 0 || roundTotal < total) {
            total = roundTotal;
            changes = roundChanges;
            slowest = roundSlowest;
        }
        result = code;
    }
    const int added = int(result.count(QStringLiteral("    _Extra: TVorantString;\r\n")));
    const int routines = int(result.count(QStringLiteral(".GetExtra: string;\r\nbegin\r\n  Result := _Extra.Value;")));
    std::printf("modify-200: %d classes, %lld characters before, %lld after; %d fields and %d getters added\n",
                ClassCount, static_cast<long long>(text.size()), static_cast<long long>(result.size()), added, routines);
    ReportAgainstBaseline("parse, then 200 changes (one modifier)", total, parse);
    ReportAgainstBaseline("200 changes", changes, parse);
    ReportAgainstBaseline("one change, average", changes / ClassCount, parse);
    ReportAgainstBaseline("one change, slowest", slowest, parse);
    return added == ClassCount && routines == ClassCount ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    VorantPersistenceInitialize();
    VorantCodeInitialize();
    const int result = RunModify200();
    VorantCodeFinalize();
    VorantPersistenceFinalize();
    return result;
}
