// Times the models, "models-2000": a catalog of 2,000 models, each with 30 fields (two of
// them reference fields with their key parts) and one detail reference, is opened; each
// model is found by its physical name, every field definition parsed, the keys, the default
// sorting and every field's label read; then one field per model is changed and all are
// saved. The baselines read the same files into plain trees with the YAML reader, and write
// those trees, changed, to files of their own (each file written safely, so every write
// waits for the disk).

#include "BenchModelFiles.h"
#include "BenchTiming.h"
#include "BrantleConfig.h"
#include "BrantleModelFields.h"
#include "BrantleModels.h"
#include "Metadata.h"
#include "QFYAML.h"

#include "TextFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int ModelCount = 2000;
// Together with Class, Id, Ref1 and Ref2, which ModelText writes separately, these make up the 30
// top-level fields of a model.
constexpr int PlainFieldCount = 26;
constexpr int Rounds = 3;

// ModelText picks an entry with field % 6, so that divisor has to change with the number of
// entries here. Field0 becomes String(40), Field7 becomes Integer.
constexpr const char *FieldTypes[] = {"String(40)", "Integer", "Decimal(12, 2)", "Date", "Boolean not null",
                                      "String(10) not null"};

QString ModelName(int model)
{
    // The remainder wraps references past the last model back to the start: model 1999 asks for
    // numbers 2000 and 2001 and gets Model0 and Model1. Each reference thus names a model that has
    // a file.
    return QStringLiteral("Model%1").arg(model % ModelCount);
}

QByteArray ModelText(int model)
{
    QString text;
    text += QStringLiteral("ModelName: %1\r\n").arg(ModelName(model));
    text += QStringLiteral("PhysicalName: T_MODEL%1\r\n").arg(model);
    text += QStringLiteral("DisplayLabel: Model number %1\r\n").arg(model);
    text += QStringLiteral("Fields:\r\n");
    text += QStringLiteral("  Class: String(32) not null primary key\r\n    PhysicalName: CLASS\r\n");
    text += QStringLiteral("  Id: Integer not null primary key\r\n    PhysicalName: ID\r\n");
    for (int field = 0; field < PlainFieldCount; ++field) {
        text += QStringLiteral("  Field%1: %2\r\n").arg(field).arg(QLatin1String(FieldTypes[field % 6]));
        text += QStringLiteral("    PhysicalName: FIELD_%1\r\n").arg(field);
        // Nine of the 26 fields (0, 3, 6 up to 24) carry their own label. Field0 is one of them,
        // so the save rounds in main replace an existing value instead of adding a node.
        if (field % 3 == 0)
            text += QStringLiteral("    DisplayLabel: Field number %1\r\n").arg(field);
    }
    for (int reference = 1; reference <= 2; ++reference) {
        const QString name = QStringLiteral("Ref%1").arg(reference);
        text += QStringLiteral("  %1: Reference(%2)\r\n").arg(name, ModelName(model + reference));
        text += QStringLiteral("    PhysicalName: T_MODEL%1_%2\r\n").arg(model).arg(name.toUpper());
        text += QStringLiteral("    Fields:\r\n");
        // One key part for each key field of the referenced model, Class and Id. For Ref1 these
        // are Ref1CLASS and Ref1ID, with the columns REF1CLASS and REF1ID.
        text += QStringLiteral("      %1CLASS:\r\n        PhysicalName: %2CLASS\r\n").arg(name, name.toUpper());
        text += QStringLiteral("      %1ID:\r\n        PhysicalName: %2ID\r\n").arg(name, name.toUpper());
    }
    text += QStringLiteral("DetailReferences:\r\n");
    text += QStringLiteral("  Lines: %1\r\n    PhysicalName: T_MODEL%2_LINES\r\n").arg(ModelName(model + 1)).arg(model);
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

// Reads what the model generator reads of one model.
int ReadModel(TBModel *model)
{
    // The sum has no meaning of its own. It puts the results of the calls to use, and main prints
    // it, so a changed value between two runs shows that the models were read differently.
    int checksum = 0;
    model->EnumFields([&](TBModelField *field) {
        QString typeName, referencedModel;
        int size = 0, decimals = 0;
        bool isRequired = false, isKey = false;
        field->ParseFieldDefinition(typeName, size, decimals, isRequired, isKey, referencedModel);
        checksum += size + int(isKey) + int(field->DisplayLabel().size());
    });
    checksum += int(model->GetKeyFieldNames().size());
    checksum += int(model->DefaultSorting().size());
    return checksum;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    MetadataInitialize();
    std::printf("workload models-2000\n");
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("Metadata/Models"));
    QDir().mkpath(folder);
    QStringList files;
    for (int model = 0; model < ModelCount; ++model) {
        // The number is filled into the literal before the folder is put in front, so a percent
        // sign in the temporary path cannot be taken for a place marker.
        files << folder + QStringLiteral("/Model%1.yaml").arg(model);
        WriteFileBytes(files.last(), ModelText(model));
    }
    // Has to come before TBConfig::Create below, so that the configuration finds the
    // Metadata/Models folder just written.
    TBConfig::SetAppHomePath(home.path());

    // Changes the same value as the save rounds below, which makes the two write times comparable.
    const TPlainYamlTimes plain = PlainYamlTimes(files, Rounds, [](TQFTree *tree, int round) {
        tree->SetString(QStringLiteral("Fields/Field0/DisplayLabel"), QStringLiteral("Round %1").arg(round));
    });
    const double baseline = plain.Read;
    const double plainWrite = plain.Write;

    std::unique_ptr<TBConfig> config;
    double open = 0;
    // Each opening needs a new configuration, whose creation must stay out of the time, so the
    // best of the rounds is kept by hand. The reset destroys the old configuration before the next
    // is created; the assignment alone would have both alive at once. The first time is taken as
    // it is, because a minimum with the initial 0 would stay 0.
    for (int opening = 0; opening < Rounds; ++opening) {
        config.reset();
        config = TBConfig::Create();
        const double time = BestOfRounds(1, [&] { config->Models(); });
        open = opening == 0 ? time : std::min(open, time);
    }
    TBModels *models = config->Models();
    int found = 0;
    const double find = BestOfRounds(Rounds, [&] {
        found = 0;
        // The files hold T_MODEL0 and so on in upper case; asking in lower case makes the search
        // depend on matching without regard to case.
        for (int model = 0; model < ModelCount; ++model)
            found += models->FindModelByPhysicalName(QStringLiteral("t_model%1").arg(model)) ? 1 : 0;
    });
    int checksum = 0;
    const double read = BestOfRounds(Rounds, [&] {
        checksum = 0;
        for (int model = 0; model < ModelCount; ++model)
            checksum += ReadModel(models->GetModel(model));
    });
    int round = 0;
    const double save = BestOfRounds(Rounds, [&] {
        // Gives each round a new label, "Round 1", then "Round 2", so no round sets the value that
        // the one before it has already saved.
        ++round;
        for (int model = 0; model < ModelCount; ++model)
            models->GetModel(model)->FieldByName(QStringLiteral("Field0"))->SetString(
                QStringLiteral("DisplayLabel"), QStringLiteral("Round %1").arg(round));
        models->SaveAll();
    });
    ReportAgainstBaseline("plain YAML read of the files (baseline)", baseline, baseline);
    ReportAgainstBaseline("open the models catalog", open, baseline);
    ReportAgainstBaseline("find each model by physical name", find, baseline);
    ReportAgainstBaseline("parse definitions, keys, sorting, labels", read, baseline);
    ReportAgainstBaseline("plain YAML write of changed trees (baseline)", plainWrite, plainWrite);
    ReportAgainstBaseline("change one field per model and SaveAll", save, plainWrite);
    std::printf("%d models found, checksum %d\n", found, checksum);
    // The configuration owns the models, so it goes before the metadata layer is shut down; models
    // is not valid after this.
    config.reset();
    MetadataFinalize();
    return 0;
}
