#pragma once
// Test support: points a MIDI connection at controller nNumber of track nTrack, in one edit
// phase, as a track's automation set names its connections.
#include "automation/MidiConnection.h"

inline void TargetTrackController(IParamConnection* p, int nTrack, int nNumber)
{
    p->EnableEdit(TRUE);
    p->SetKind(&kTrackMidiConnectionKind);
    p->SetTarget(&kTrackTargetType, nTrack, nullptr);
    p->SetClass(&kMidiConnectionCategory, &GUID_NULL);
    p->SetParamId(&ParamConnectionIds::kMidiControllerParam, nNumber);
    p->EnableEdit(FALSE);
}
