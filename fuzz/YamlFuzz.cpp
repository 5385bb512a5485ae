// The metadata YAML reader: what it reads, the writer writes, and the reader reads back as
// the same tree.

#include "FuzzTarget.h"

#include "QFTree.h"
#include "QFYAML.h"

#include <memory>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    EnsureFuzzApplication();
    return 0;
}

namespace {

bool SameTree(const TQFTree &left, const TQFTree &right)
{
    if (left.ChildCount() != right.ChildCount())
        return false;
    for (int i = 0; i < left.ChildCount(); ++i) {
        const TQFNode *a = left.GetChild(i);
        const TQFNode *b = right.GetChild(i);
        if (a->Name() != b->Name() || a->AsString() != b->AsString() || !SameTree(*a, *b))
            return false;
    }
    return true;
}

void ReadWriteRead(const QByteArray &bytes)
{
    TQFTree first;
    TQFYAMLReader().LoadTreeFromBytes(&first, bytes);
    // The writer may refuse a name it cannot write; what it writes must read back whole.
    const QString written = TQFYAMLWriter::TreeAsString(&first);
    TQFTree second;
    try {
        TQFYAMLReader().LoadTreeFromString(&second, written);
    } catch (const Exception &) {
        FuzzCheck(false, "the reader refuses what the writer wrote");
    }
    FuzzCheck(SameTree(first, second), "read, write and read again gives another tree");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    RunReaders(data, size, {ReadWriteRead});
    return 0;
}
