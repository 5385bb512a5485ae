// The help project reader, over a project file.

#include "FuzzTarget.h"

#include "ZBHelpScribble.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    EnsureFuzzApplication();
    return 0;
}

namespace {

// A read error frees the project's contents and is raised again, so RunReaders still decides what
// it means.
void ReadProject(const QByteArray &bytes)
{
    THelpPrjOptions project;
    HelpProjectInit(project);
    try {
        HelpProjectReadFile(project, FuzzInputFile(bytes, ".hsc"));
    } catch (...) {
        HelpProjectDone(project);
        throw;
    }
    // Reached only when the whole file was read: the writer then meets whatever values the reader
    // accepted.
    THelpLineWriter writer;
    HelpProjectWrite(project, writer);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    RunReaders(data, size, {ReadProject});
    return 0;
}
