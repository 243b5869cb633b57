/*
 * Keeps one factory pointer for the whole program, null until set; setting again replaces it.
 */
#include "model/MidiAutomationHost.h"

namespace {

MidiAutomationHostFactory g_pfnFactory = nullptr;

}   // namespace

void SetMidiAutomationHostFactory(MidiAutomationHostFactory pfn)
{
    g_pfnFactory = pfn;
}

MidiAutomationHostFactory GetMidiAutomationHostFactory()
{
    return g_pfnFactory;
}
