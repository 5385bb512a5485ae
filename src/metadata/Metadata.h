#pragma once

// Start and end of the metadata framework: each unit's start-up in unit order, and its
// shut-down in the reverse order. The program's main and each test call them explicitly;
// nothing of the framework works at load or exit time.

void MetadataInitialize();
void MetadataFinalize();
