// The ini file reader: every section and value read, then a value written through the
// file and read back after a reload.

#include "FuzzTarget.h"

#include "IniFiles.h"
#include "StringList.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    EnsureFuzzApplication();
    return 0;
}

namespace {

void ReadWriteReload(const QByteArray &bytes)
{
    TMemIniFile ini(FuzzInputFile(bytes, ".ini"));
    TStringList sections;
    ini.ReadSections(sections);
    for (int i = 0; i < sections.Count(); ++i) {
        TStringList values;
        ini.ReadSectionValues(sections[i], values);
        ini.ReadInteger(sections[i], values.Count() > 0 ? values.Names(0) : QStringLiteral("x"), 0);
    }
    const QString section = sections.Count() > 0 ? sections[0] : QStringLiteral("fuzz");
    ini.WriteString(section, QStringLiteral("HvFuzzKey"), QStringLiteral("value"));
    ini.UpdateFile();
    ini.Reload();
    FuzzCheck(ini.ReadString(section, QStringLiteral("HvFuzzKey"), QString()) == QStringLiteral("value"),
              "a value written does not read back");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    RunReaders(data, size, {ReadWriteReload});
    return 0;
}
