// HVWorkbench: makes the application object and runs the program's body.

#include "HVWorkbench7.h"

#include "Exceptions.h"
#include "GuardedApplication.h"

#include <QTextStream>

int main(int argc, char **argv)
{
    // Built outside the try block, so an exception from its constructor is not caught here.
    TGuardedApplication application(argc, argv);
    try {
        return HVWorkbench7({application.arguments(), {}});
    } catch (const Exception &error) {
        QTextStream(stderr) << "hvworkbench: " << error.Message() << '\n';
    } catch (const std::exception &error) {
        QTextStream(stderr) << "hvworkbench: " << error.what() << '\n';
    }
    // Reached only after a caught exception; otherwise the result of HVWorkbench7 is the exit
    // code.
    return 1;
}
