#pragma once

// The entry points every fuzz target defines (libFuzzer's, so that one source serves
// libFuzzer and the plain driver alike), and what the targets share.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <initializer_list>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

// Makes the Qt application object the readers expect, once.
void EnsureFuzzApplication();

// One way of reading the input bytes.
using TFuzzReader = void (*)(const QByteArray &bytes);
// Hands the input to each reader in turn. The error a reader raises for bad input (an
// Exception) is what it should do; anything else ends the process, and the fuzzer reports it.
void RunReaders(const uint8_t *data, size_t size, std::initializer_list<TFuzzReader> readers);

// Ends the process with the message when a reader breaks its own rule (a round trip that
// changes what it read): the fuzzer keeps the input as a finding.
void FuzzCheck(bool condition, const char *what);
// The bytes in a file of the process's own, for readers that read files only; the same
// name serves every input of the run.
QString FuzzInputFile(const QByteArray &bytes, const char *suffix);
