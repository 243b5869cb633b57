#pragma once
// The "Метроном" options page: when the metronome sounds, the count-in, and its sound (the PC
// speaker or a MIDI note on a port and channel, with the keys and velocities of the first and
// the other beats). Its sheet hands in the song's metronome settings before it runs and takes
// them back after OK; the page's properties are fixed in kind, range and order, for presets
// and scripts read them by position.
// Thread: user-interface thread. The page owns its properties.
#include <vector>

#include "model/SeqRecords.h"
#include "settings/MetronomeOptions.h"
#include "uikit/PropNumeric.h"
#include "uikit/PropPitch.h"
#include "uikit/ui/GenDialog.h"

class CMetroPropPage : public CGenPropertyPage
{
public:
    CMetroPropPage();

    // The port and the channel shown from 1; the port's range narrowed to the hardware outputs.
    void SetMetronome(const MetronomeInfo& info, int nHardwarePorts);
    MetronomeInfo GetMetronome() const;

    // The thirteen values in the order a script gives them: playback, recording, accent,
    // count-in, port, channel, the other beats' key and velocity, note length, PC speaker, MIDI
    // note, the first beat's key and velocity (the count-in units are not among them).
    std::vector<CProperty*> GetScriptProperties();

private:
    static constexpr int kMaxInt = 2147483647;

    CPropBool m_duringPlayback{0};
    CPropBool m_duringRecording{0};
    CPropBool m_accentFirstBeat{0};
    CPropInt m_countIn{0, 0, kMaxInt};
    CPropEnum<ECountInUnits> m_countInUnits{ECountInUnits::Measures, 0, 1};
    CPropBool m_pcSpeaker{0};
    CPropBool m_midiNote{0};
    CPropInt m_port{1, 1, kMaxInt};
    CPropInt m_channel{1, 1, 16};
    CPropInt m_noteLength{0, 0, kMaxInt};
    CPropPitch m_firstBeatKey{0, 0};
    CPropInt m_firstBeatVelocity{1, 1, 127};
    CPropPitch m_otherBeatKey{0, 0};
    CPropInt m_otherBeatVelocity{1, 1, 127};
};
