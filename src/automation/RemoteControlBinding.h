#pragma once
// Binding a control's parameter to incoming MIDI: finding the MIDI-in (remote-control)
// connection among the parameter's connections, making a new one filed with the song's input
// and remote-control lists, and taking it away again. The console's controls and the
// track-view strips both work through a control's own parameter connection, so they share
// these steps.
// Thread: user-interface thread.
// Ownership: the connections handed out carry one reference for the caller.
#include "platform/audioengine/AutomationInterfaces.h"

class CMidiAutomationHost;
class CMidiInConnection;

// The first connection of pOwn's parameter whose kind is the MIDI-in kind: 0 with a reference
// in *ppConnection, 1 when there is none; E_FAIL without pOwn, E_UNEXPECTED when it has no
// parameter or the parameter no list of connections. *ppConnection is null unless 0.
HRESULT FindRemoteConnection(IParamConnection* pOwn, CMidiInConnection** ppConnection);

// A new MIDI-in connection on pOwn's parameter (kind, parameter, owner and class copied from
// pOwn), attached, registered with the song's MIDI input and added to its remote-control
// list. Null when a step fails: a connection made so far is taken off its parameter, out of
// both lists and released, never left registered.
CMidiInConnection* MakeRemoteConnection(CMidiAutomationHost* pHost, IParamConnection* pOwn);

// Takes pConnection out of the remote-control list (which releases the list's reference),
// unregisters it and takes it off its parameter. The caller keeps its own reference.
void RemoveRemoteConnection(CMidiAutomationHost* pHost, CMidiInConnection* pConnection);
