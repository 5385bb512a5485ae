#include "ZBFireDAC.h"

TZBFDConnection::TZBFDConnection(TComponent *owner) : TFDConnection(owner)
{
    // Statements run as the generators word them: directly, with no macro in them.
    ResourceOptions().DirectExecute = true;
    ResourceOptions().MacroCreate = false;
    ResourceOptions().MacroExpand = false;
}
