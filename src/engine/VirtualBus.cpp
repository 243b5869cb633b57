#include "engine/VirtualBus.h"

int PortToVirtualBus(int nPort)
{
    return nPort < 0 ? -1 - nPort : -1;
}
