#include "engine/VirtualBus.h"

#include "engine/MidiPort.h"

int PortToVirtualBus(int nPort)
{
    return nPort < 0 && HasVirtualBuses() ? -1 - nPort : -1;
}
