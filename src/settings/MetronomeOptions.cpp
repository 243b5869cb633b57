/*
 * Maps a stored zero-based port to a one-based one by modulo: 5 with 4 outputs shows 2.
 */
#include "settings/MetronomeOptions.h"

#include <algorithm>

int ShownMetronomePort(LONG nStoredPort, int nHardwarePorts)
{
    if (nHardwarePorts <= 0)
        return 1;
    return static_cast<int>(std::max<LONG>(nStoredPort, 0) % nHardwarePorts) + 1;
}

int MetronomePortLimit(int nHardwarePorts)
{
    return std::max(nHardwarePorts, 1);
}
