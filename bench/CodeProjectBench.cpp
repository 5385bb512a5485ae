// Times the source-code model's project: "units-20" and "units-200" are 20 and 200 model
// units (400 and 4,000 classes, as the units of a 400- and a 4,000-table dictionary) of 20
// classes with 15 attributes each, in the form the unit generator writes them (declarations with their
// metadata blocks, fields, accessors and properties; implementations with one-line
// bodies), written as Windows-1252 files. They are loaded into one project in dependency
// order, each load running the project's Fixup. The baseline is reading the same files
// as text; the cost per class at 4,000 is printed as a ratio of that at 400.

#include "BenchTiming.h"
#include "VorantCodeClass.h"
#include "VorantCodeProject.h"
#include "VorantPersistence.h"

#include "TextFiles.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Writes chained Pascal units to a temporary folder and measures loading them all into a fresh
// project against merely reading them. Attribute supplies the declarations that UnitText assembles
// into a unit, and each unit after the first uses the one before it and derives its classes from
// it. MeasureUnits therefore has to load them in ascending order, and afterwards compares the
// classes, resolved bases and attributes with the counts the generator implies. A shortfall at
// either size makes the exit code 1.
constexpr int ClassCount = 20;
constexpr int AttributeCount = 15;
constexpr int Rounds = 3;

// The letter between the numbers keeps names apart: unit 1, class 12 is TU1C12, while unit 11,
// class 2 is TU11C2.
QString ClassName(int unit, int index)
{
    return QStringLiteral("TU%1C%2").arg(unit).arg(index);
}

// One attribute in the forms a unit needs: its line in the metadata block, the class of its
// underscore field, and the type its getter, setter and property share.
struct TBenchAttribute
{
    QString Name;
    QString Statement;
    QString FieldClass;
    QString ValueType;
};

// Cycles through five kinds by the attribute's number, so the 15 attributes of a class hold three
// of each kind.
TBenchAttribute Attribute(int unit, int index, int a)
{
    const QString name = QStringLiteral("Attr%1").arg(a);
    switch (a % 5) {
    case 0:
        return {name, QStringLiteral("%1: String(40) stored 'F%2' width 30 required;").arg(name).arg(a),
                QStringLiteral("TZBVorantString"), QStringLiteral("string")};
    case 1:
        return {name, QStringLiteral("%1: Integer stored 'F%2';").arg(name).arg(a), QStringLiteral("TZBVorantInteger"),
                QStringLiteral("Integer")};
    case 2:
        // Refers to the next class of the same unit, the last one wrapping round to the first (19
        // to 0). Most targets are thus declared further down, which the forward declarations in
        // UnitText allow.
        return {name, QStringLiteral("%1: Reference(%2) stored 'F%3';").arg(name, ClassName(unit, (index + 1) % ClassCount)).arg(a),
                QStringLiteral("TZBVorantReference"), ClassName(unit, (index + 1) % ClassCount)};
    case 3:
        return {name, QStringLiteral("%1: DateTime stored 'F%2' mask '!99/99/0000;1;_';").arg(name).arg(a),
                QStringLiteral("TZBVorantDateTime"), QStringLiteral("TDateTime")};
    default:
        return {name, QStringLiteral("%1: Memo stored 'F%2' localized;").arg(name).arg(a), QStringLiteral("TZBVorantMemo"),
                QStringLiteral("string")};
    }
}

QString UnitText(int unit)
{
    QStringList lines{QStringLiteral("unit Unit%1;").arg(unit), QString(), QStringLiteral("interface"), QString(),
                      QStringLiteral("uses")};
    lines << QStringLiteral("  VorantPersistence") << QStringLiteral("  , ZBVorantPersistence");
    if (unit > 0)
        lines << QStringLiteral("  , Unit%1").arg(unit - 1);
    // The semicolon has a line of its own because the entry before it is optional: unit 0 has no
    // earlier unit to use.
    lines << QStringLiteral("  ;") << QString() << QStringLiteral("type");
    for (int index = 0; index < ClassCount; ++index)
        lines << QStringLiteral("  %1 = class;").arg(ClassName(unit, index));
    lines << QString();
    QStringList implementation{QStringLiteral("implementation"), QString(), QStringLiteral("uses SysUtils;"), QString()};
    for (int index = 0; index < ClassCount; ++index) {
        const QString name = ClassName(unit, index);
        // Class n derives from class n of the previous unit, so TU3C5 descends from TU2C5 and the
        // chains grow as long as the number of units. Only unit 0 starts from a base that none of
        // the generated units declares.
        const QString base = unit > 0 ? ClassName(unit - 1, index) : QStringLiteral("TZBVorantObject");
        lines << QStringLiteral("  %1 = class(%2)").arg(name, base)
              << QStringLiteral("  {VOMETADATA stored 'TABLE_%1_%2';").arg(unit).arg(index);
        QStringList fields;
        QStringList accessors;
        QStringList properties;
        implementation << QStringLiteral("{ %1 }").arg(name);
        for (int a = 0; a < AttributeCount; ++a) {
            const TBenchAttribute attribute = Attribute(unit, index, a);
            // The last attribute also closes the brace comment that holds the metadata; otherwise
            // the field declarations below would fall inside it.
            lines << QStringLiteral("    %1%2").arg(attribute.Statement, a + 1 == AttributeCount ? QStringLiteral(" }") : QString());
            fields << QStringLiteral("    _%1: %2;").arg(attribute.Name, attribute.FieldClass);
            accessors << QStringLiteral("    function Get%1: %2; virtual;").arg(attribute.Name, attribute.ValueType)
                      << QStringLiteral("    procedure Set%1(Value: %2); virtual;").arg(attribute.Name, attribute.ValueType);
            properties << QStringLiteral("    property %1: %2 read Get%1 write Set%1;").arg(attribute.Name, attribute.ValueType);
            implementation << QStringLiteral("function %1.Get%2: %3;").arg(name, attribute.Name, attribute.ValueType)
                           << QStringLiteral("begin") << QStringLiteral("  Result := _%1.Value;").arg(attribute.Name)
                           << QStringLiteral("end;")
                           << QStringLiteral("procedure %1.Set%2(Value: %3);").arg(name, attribute.Name, attribute.ValueType)
                           << QStringLiteral("begin") << QStringLiteral("  _%1.Value := Value;").arg(attribute.Name)
                           << QStringLiteral("end;");
        }
        lines << fields << QStringLiteral("  private") << QStringLiteral("  protected") << accessors
              << QStringLiteral("  published") << properties << QStringLiteral("  end;") << QString();
    }
    // The bodies collected alongside the declarations go in only now, after the last class of the
    // interface.
    lines << implementation << QStringLiteral("initialization") << QStringLiteral("  VOClassPrefix := 'HV';")
          << QStringLiteral("end.");
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

struct TLoadFigures
{
    double Load = 0;
    double Baseline = 0;
    bool Complete = false;
};

// The folder and its files last until this function returns, so both measurements have to finish
// here.
TLoadFigures MeasureUnits(int UnitCount)
{
    QTemporaryDir folder;
    QStringList fileNames;
    qint64 totalBytes = 0;
    for (int unit = 0; unit < UnitCount; ++unit) {
        const QString fileName = folder.filePath(QStringLiteral("Unit%1.pas").arg(unit));
        const QByteArray bytes = EncodeText(UnitText(unit), TTextEncoding::Windows1252);
        WriteFileBytes(fileName, bytes);
        totalBytes += bytes.size();
        fileNames << fileName;
    }

    qint64 characters = 0;
    const double baseline = BestOfRounds(Rounds, [&fileNames, &characters] {
        // Reset in each round, so the printed number is one reading of the files and not the sum
        // of the rounds.
        characters = 0;
        for (const QString &fileName : fileNames)
            characters += LoadTextFile(fileName).Text.size();
    });

    int classCount = 0;
    int resolved = 0;
    int attributes = 0;
    const double load = BestOfRounds(Rounds, [&] {
        // A new project per round keeps classes of an earlier round out of the counts, and its
        // destruction is part of the measured time. The files are read again here too, so the
        // ratio to the baseline includes that reading.
        TVorantCodeProject project;
        for (const QString &fileName : fileNames)
            project.LoadModule(LoadTextFile(fileName).Text, fileName, scImplementation);
        classCount = project.ClassCount();
        resolved = 0;
        // Counts the classes whose base was found as a class object; a unit loaded before the one
        // it derives from could lower this number.
        for (int i = 0; i < project.ClassCount(); ++i)
            resolved += project.Classes(i)->ResolvedBaseClass() ? 1 : 0;
        attributes = 0;
        for (int i = 0; i < project.Model()->ClassMetadatas()->Count(); ++i)
            attributes += project.Model()->ClassMetadatas()->Items(i)->AttributeMetadataCount();
    });

    std::printf("units-%d: %d units, %lld bytes, %lld characters; %d classes, %d bases resolved, %d attributes\n",
                UnitCount, int(fileNames.size()), static_cast<long long>(totalBytes), static_cast<long long>(characters),
                classCount, resolved, attributes);
    const QByteArray what = QStringLiteral("units-%1 load into one project with Fixup").arg(UnitCount).toLatin1();
    ReportAgainstBaseline(what.constData(), load, baseline);
    // For 20 units this expects 400 classes, 380 resolved bases and 6,000 attributes. The 20
    // classes of unit 0 are left out of the bases because theirs is not among the loaded units.
    const bool complete = classCount == UnitCount * ClassCount && resolved == (UnitCount - 1) * ClassCount
        && attributes == UnitCount * ClassCount * AttributeCount;
    // Filled by position: load and baseline are both doubles, so swapping them would compile and
    // silently turn the reports round.
    return {load, baseline, complete};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    VorantPersistenceInitialize();
    VorantCodeInitialize();
    const TLoadFigures small = MeasureUnits(20);
    const TLoadFigures large = MeasureUnits(200);
    // Per class: "table" in the report's words, one class a table.
    ReportPerTable("load into one project", small.Load, 20 * ClassCount, large.Load, 200 * ClassCount);
    // The same division for plain reading shows whether file access itself grows in step: 200 ms
    // for 400 classes and 2,000 ms for 4,000 are both 0.5 ms, a ratio of 1.
    ReportPerTable("reading the files as text", small.Baseline, 20 * ClassCount, large.Baseline, 200 * ClassCount);
    // Only completeness decides the exit code; a slow but complete load still answers 0.
    const int result = small.Complete && large.Complete ? 0 : 1;
    VorantCodeFinalize();
    VorantPersistenceFinalize();
    return result;
}
