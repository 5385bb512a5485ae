#pragma once

// The entry points every fuzz target defines: libFuzzer's, so that one source serves
// libFuzzer and the plain driver alike.

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

// Makes the Qt application object the readers expect, once.
void EnsureFuzzApplication();
