#include "Metadata.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Every case starts from the framework's initial state and leaves nothing behind.
class TFrameworkPerCase : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo &) override { MetadataInitialize(); }
    void OnTestEnd(const ::testing::TestInfo &) override { MetadataFinalize(); }
};

} // namespace

int main(int argc, char **argv)
{
    return RunHVTests(argc, argv, [] {
        ::testing::UnitTest::GetInstance()->listeners().Append(new TFrameworkPerCase);
    });
}
