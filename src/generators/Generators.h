#pragma once

// The generators library's start: it hands the central data module its unit and model
// generation drivers, which the dictionary core cannot link itself. The program's start and
// the test mains call it explicitly; the end takes the drivers back.

void GeneratorsInitialize();
void GeneratorsFinalize();
