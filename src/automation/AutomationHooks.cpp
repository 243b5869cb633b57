#include "automation/AutomationHooks.h"

#include "automation/MidiAutomationHost.h"
#include "automation/TrackAutomationSet.h"

void InstallAutomationFactories()
{
    SetTrackAutomationSetFactory(&CTrackAutomationSet::Create);
    SetMidiAutomationHostFactory(&CMidiAutomationHost::Create);
}

void RemoveAutomationFactories()
{
    SetMidiAutomationHostFactory(nullptr);
    SetTrackAutomationSetFactory(nullptr);
}
