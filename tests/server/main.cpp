/*
 * Hands the command line to RunHVTests and returns its result as exit code.
 */
#include "TestSupport.h"

int main(int argc, char **argv)
{
    return RunHVTests(argc, argv);
}
