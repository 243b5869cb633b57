#pragma once
// The virtual main bus that a track's output port feeds, as the engine's port table answers it.
// The model needs it when it binds a track's envelope to a bus parameter, but the port table
// lives in the engine, so the engine installs the lookup when it starts.
// Thread: installed on the user-interface thread while no song plays; read from any thread.

// The bus of nPort, or -1 when the port feeds none.
using PortToVirtualBusFn = int (*)(int nPort);
// pfn null removes the lookup.
void SetPortToVirtualBusLookup(PortToVirtualBusFn pfn);
// Through the installed lookup; -1 without one.
int LookUpVirtualBus(int nPort);
