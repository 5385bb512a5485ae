#pragma once

// The connection component: the base of every component that opens a link to a store
// (a database, a folder of files). Connecting and disconnecting run the descendant's
// steps between the before and after events, and only when the state changes.

#include "DataTypes.h"

class TCustomConnection : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(bool Connected READ Connected WRITE SetConnected STORED false)
    Q_PROPERTY(bool LoginPrompt READ LoginPrompt WRITE SetLoginPrompt)

public:
    explicit TCustomConnection(TComponent *owner = nullptr);

    void Open() { SetConnected(true); }
    void Close() { SetConnected(false); }
    bool Connected() const { return GetConnected(); }
    // Connects or disconnects when the value differs from the current state.
    virtual void SetConnected(bool value);
    // Whether connecting asks the user for a login.
    bool LoginPrompt() const { return m_loginPrompt; }
    void SetLoginPrompt(bool value) { m_loginPrompt = value; }

    TNotifyEvent BeforeConnect;
    TNotifyEvent AfterConnect;
    TNotifyEvent BeforeDisconnect;
    TNotifyEvent AfterDisconnect;

protected:
    // False here.
    virtual bool GetConnected() const;
    // Nothing here.
    virtual void DoConnect();
    virtual void DoDisconnect();

private:
    void Fire(const TNotifyEvent &event) { if (event) event(this); }

    bool m_loginPrompt = false;
};
