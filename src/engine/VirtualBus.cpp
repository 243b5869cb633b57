/*
 * Maps negative port numbers to virtual buses and hands that mapping to the model.
 */
#include "engine/VirtualBus.h"

#include "engine/MidiPort.h"
#include "model/VirtualBusLink.h"

int PortToVirtualBus(int nPort)
{
    // Port -1 gives bus 0 and port -3 gives bus 2.
    return nPort < 0 && HasVirtualBuses() ? -1 - nPort : -1;
}

void InstallVirtualBusLookup()
{
    SetPortToVirtualBusLookup(PortToVirtualBus);
}
