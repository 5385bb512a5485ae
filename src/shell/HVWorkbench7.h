#pragma once

// The program's body: the units start in their fixed order, the process-wide settings and
// the interface language are read before the first window exists, the process-wide data
// modules and windows are made (owned by the application object) and the message loop
// runs; then everything is freed in reverse. app/main.cpp makes the QApplication and calls
// it; tests call it with a loop of their own.

#include <QString>
#include <QStringList>

#include <functional>
#include <span>

class TdmVorantHelpFunzioni;

// The user-guide help generator of the running program; nullptr outside the body.
extern TdmVorantHelpFunzioni *dmVorantHelpFunzioni;

struct THVWorkbenchOptions
{
    // The program's arguments, argument 0 the program itself.
    QStringList Arguments;
    // Runs while everything stands and answers the exit code; empty runs the application's
    // event loop.
    std::function<int()> MessageLoop;
};

// Runs the program; answers the message loop's exit code.
int HVWorkbench7(const THVWorkbenchOptions &options);

// One unit's start and end (an end may be empty).
struct TUnitStart
{
    const char *Name;
    void (*Start)();
    void (*End)();
};

// The units in start order: the libraries, then the program's own.
std::span<const TUnitStart> UnitStartTable();

// Starts units in order and ends the started ones in reverse when it goes, also when a
// start fails part-way (the failing start's error then goes on).
class TUnitStartScope
{
public:
    explicit TUnitStartScope(std::span<const TUnitStart> units);
    ~TUnitStartScope();
    TUnitStartScope(const TUnitStartScope &) = delete;
    TUnitStartScope &operator=(const TUnitStartScope &) = delete;

private:
    void EndStarted() noexcept;

    std::span<const TUnitStart> m_units;
    std::size_t m_started = 0;
};

// What the command line gives the start-up beyond the dictionary folder: the first four
// arguments and the switch "AGGIORNA" ("-" or "/", any case). Kept for the program's life.
struct TStartupCommandLine
{
    QString Params[4];
    bool Aggiorna = false;
};
const TStartupCommandLine &StartupCommandLine();

// The application's title.
QString HVWorkbenchTitle();
