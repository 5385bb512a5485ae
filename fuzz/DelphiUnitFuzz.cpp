// The Delphi unit reader: a unit file read into the code model, and the bare reader's
// statements and tokens, each of which must move the reader on.

#include "FuzzTarget.h"

#include "VorantCodeModule.h"
#include "VorantCodeProject.h"
#include "VorantCodeReader.h"

#include "TextFiles.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    EnsureFuzzApplication();
    return 0;
}

namespace {

void LoadUnitFile(const QByteArray &bytes)
{
    TVorantCodeProject project;
    auto *module = new TVorantCodeModule(&project);
    module->LoadFromFile(FuzzInputFile(bytes, ".pas"), scImplementation);
    module->AsString();
}

void ReadStatements(const QByteArray &bytes)
{
    TVorantCodeReader reader(DecodeText(bytes).Text);
    while (!reader.Eof()) {
        const qint64 before = reader.Position().Offset;
        reader.ReadStatement();
        FuzzCheck(reader.Eof() || reader.Position().Offset > before, "a statement read did not move the reader");
    }
}

void ReadTokens(const QByteArray &bytes)
{
    TVorantCodeReader reader(DecodeText(bytes).Text);
    while (!reader.Eof()) {
        const qint64 before = reader.Position().Offset;
        if (reader.ReadToken().isEmpty())
            break;
        FuzzCheck(reader.Position().Offset > before, "a token read did not move the reader");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    RunReaders(data, size, {LoadUnitFile, ReadStatements, ReadTokens});
    return 0;
}
