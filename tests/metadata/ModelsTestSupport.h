#pragma once

// The fixture of the model tests: an application home with its models folder, and a
// configuration over it made at first use.

#include "BrantleConfig.h"
#include "BrantleModelFields.h"
#include "BrantleModels.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

// A home with its models folder, and a configuration over it.
class ModelsTest : public ::testing::Test
{
protected:
    void WriteModel(const QString &name, const char *text)
    {
        Home.Write(QStringLiteral("Metadata/Models/") + name + QStringLiteral(".yaml"),
                   QByteArray("\xEF\xBB\xBF") + QByteArray(text));
    }
    void WriteConfig(const char *text)
    {
        Home.Write(QStringLiteral("Metadata/Config.yaml"), QByteArray(text));
    }
    TBModels *Models()
    {
        if (!Config) {
            TBConfig::SetAppHomePath(Home.Path());
            Config = TBConfig::Create();
        }
        return Config->Models();
    }
    TBModel *Model(const char *name) { return Models()->ModelByName(QString::fromLatin1(name)); }
    TBModelField *Field(const char *model, const char *field)
    {
        return Model(model)->FieldByName(QString::fromLatin1(field));
    }

    TTestFolder Home;
    std::unique_ptr<TBConfig> Config;
};

// A model keyed by its class and id, as the generator writes them.
inline constexpr char CustomerText[] = "Fields:\r\n"
                                       "  Class: String(32) not null primary key\r\n"
                                       "  Id: Integer not null primary key\r\n"
                                       "  Name: String(40)\r\n"
                                       "  Rate: Decimal(9, 4)\r\n";
