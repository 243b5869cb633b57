/*
 * Stores one factory pointer for the whole program; setting it again simply replaces the earlier
 * one, and nothing is called here.
 */
#include "model/IMidiAutomationHost.h"

namespace {

MidiAutomationHostFactory g_pfnMidiAutomationHostFactory = nullptr;

}   // namespace

void SetMidiAutomationHostFactory(MidiAutomationHostFactory pfn)
{
    g_pfnMidiAutomationHostFactory = pfn;
}

MidiAutomationHostFactory GetMidiAutomationHostFactory()
{
    return g_pfnMidiAutomationHostFactory;
}
