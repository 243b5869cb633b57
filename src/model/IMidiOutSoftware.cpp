/*
 * Hands out the last installed output factory, which is null until one is set, so callers test it
 * before calling.
 */
#include "model/IMidiOutSoftware.h"

namespace {

MidiOutSoftwareFactory g_pfnMidiOutSoftwareFactory = nullptr;

}   // namespace

void SetMidiOutSoftwareFactory(MidiOutSoftwareFactory pfn)
{
    g_pfnMidiOutSoftwareFactory = pfn;
}

MidiOutSoftwareFactory GetMidiOutSoftwareFactory()
{
    return g_pfnMidiOutSoftwareFactory;
}
