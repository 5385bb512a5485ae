#pragma once

// Each case starts the dictionary model with everything under it, works in a dictionary
// folder of its own and ends it all again.

#include "DictionaryFolder.h"

#include <gtest/gtest.h>

class DictModelTest : public ::testing::Test
{
protected:
    TDictModelScope Scope;
    TDictionaryFolder Dictionary;
};
