#include "ModelFixtures.h"

#include "TextFiles.h"

QString TestModelFile()
{
    return QStringLiteral(HV_TEST_FIXTURES "/persistence/TestModel.xml");
}

QByteArray TestModelText()
{
    return ReadFileBytes(TestModelFile());
}

std::unique_ptr<TVorantModel> LoadTestModel()
{
    auto model = std::make_unique<TVorantModel>();
    model->LoadFromFile(TestModelFile(), sfXML);
    return model;
}

QStringList MapNames(const TVorantAttributeMap *map)
{
    QStringList names;
    for (int i = 0; map && i < map->Count(); ++i)
        names.append(map->Items(i)->Name());
    return names;
}

void RegisterModelFixtures()
{
    RegisterClass<TTestAttribute>();
    VorantRegisterClass<TTestPart>();
}
