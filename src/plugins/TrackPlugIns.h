#pragma once
// The plug-ins of a track's effect chain as the envelope manager names their parameters
// (automation/EnvelopeManager.h): a MIDI track's MIDI effects, an audio track's insert effects,
// in chain order, each with its class id, instance, display name and the labels of its
// parameters (IMediaParamInfo). The program installs it as the manager's hook.
// Thread: user-interface thread.
#include <vector>

#include "automation/EnvelopeManager.h"

class CTrack;
struct CFxInfo;
struct MP_PARAMINFO;

// A parameter description's label as text.
CString ParamLabelOf(const MP_PARAMINFO& info);
// The name an effect record gives, or the class's display name when the chain kept none (an
// audio chain keeps the name it was given).
CString EffectNameOf(const CFxInfo& info);

// Appends the plug-ins; nothing for a track without a chain.
void ListTrackPlugIns(CTrack* pTrack, std::vector<CTrackPlugIn>& plugIns);
