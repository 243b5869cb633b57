/*
 * Holds the one driver record; SetMidiDriver replaces it whole.
 */
#include "engine/MidiDriver.h"

namespace {

CMidiDriver g_driver;

}   // namespace

void SetMidiDriver(const CMidiDriver& driver)
{
    g_driver = driver;
}

const CMidiDriver& GetMidiDriver()
{
    return g_driver;
}
