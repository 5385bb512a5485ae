/*
 * Switches a connection only when GetConnected differs from the requested value, so Close on this
 * base, whose GetConnected returns false, fires no events and calls nothing.
 */
#include "CustomConnection.h"

TCustomConnection::TCustomConnection(TComponent *owner) : TComponent(owner) {}

void TCustomConnection::SetConnected(bool value)
{
    if (value == GetConnected())
        return;
    if (value) {
        Fire(BeforeConnect);
        DoConnect();
        Fire(AfterConnect);
    } else {
        Fire(BeforeDisconnect);
        DoDisconnect();
        Fire(AfterDisconnect);
    }
}

bool TCustomConnection::GetConnected() const
{
    return false;
}

void TCustomConnection::DoConnect() {}

void TCustomConnection::DoDisconnect() {}
