/*
 * Stores a single program-wide factory function; the getter returns null until one is set.
 */
#include "model/MidiOutSoftware.h"

namespace {

MidiOutSoftwareFactory g_pfnFactory = nullptr;

}   // namespace

void SetMidiOutSoftwareFactory(MidiOutSoftwareFactory pfn)
{
    g_pfnFactory = pfn;
}

MidiOutSoftwareFactory GetMidiOutSoftwareFactory()
{
    return g_pfnFactory;
}
