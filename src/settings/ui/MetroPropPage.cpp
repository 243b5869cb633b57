/*
 * Carries a song's metronome settings into a page of controls and back out as a fresh record. The
 * constructor ties controls to the member properties, SetMetronome loads these before the page is
 * shown, and GetMetronome builds the result from them. Ports and channels count from 0 in the
 * record and from 1 in the properties, so the two conversions must stay each other's inverse.
 * Scripts reach the same properties through pointers, in an order of their own.
 */
#include "settings/ui/MetroPropPage.h"

#include "settings/ui/resources.h"

CMetroPropPage::CMetroPropPage() : CGenPropertyPage(IDD_METRONOME_OPTIONS)
{
    AddProperty(IDC_METRO_PLAYBACK, &m_duringPlayback);
    AddProperty(IDC_METRO_RECORDING, &m_duringRecording);
    AddProperty(IDC_METRO_ACCENT, &m_accentFirstBeat);
    AddProperty(IDC_METRO_COUNT_IN, &m_countIn);
    AddProperty(IDC_METRO_COUNT_IN_MEASURES, &m_countInUnits);
    AddProperty(IDC_METRO_PC_SPEAKER, &m_pcSpeaker);
    AddProperty(IDC_METRO_MIDI_NOTE, &m_midiNote);
    AddProperty(IDC_METRO_PORT, &m_port);
    AddProperty(IDC_METRO_CHANNEL, &m_channel);
    AddProperty(IDC_METRO_NOTE_LENGTH, &m_noteLength);
    AddProperty(IDC_METRO_FIRST_BEAT_KEY, &m_firstBeatKey);
    AddProperty(IDC_METRO_FIRST_BEAT_VELOCITY, &m_firstBeatVelocity);
    AddProperty(IDC_METRO_OTHER_BEAT_KEY, &m_otherBeatKey);
    AddProperty(IDC_METRO_OTHER_BEAT_VELOCITY, &m_otherBeatVelocity);
}

void CMetroPropPage::SetMetronome(const MetronomeInfo& info, int nHardwarePorts)
{
    m_duringPlayback.Set(info.bDuringPlayback);
    m_duringRecording.Set(info.bDuringRecording);
    m_accentFirstBeat.Set(info.bAccentFirstBeat);
    m_countIn.Set(info.nCountIn);
    m_countInUnits.Set(static_cast<ECountInUnits>(info.nCountInUnit));
    m_pcSpeaker.Set(info.bPcSpeaker);
    m_midiNote.Set(info.bMidiNote);
    // The range is narrowed first, so the port set next meets the new limit; both are worked out
    // from the same number of outputs.
    m_port.SetRange(1, MetronomePortLimit(nHardwarePorts));
    m_port.Set(ShownMetronomePort(info.nPort, nHardwarePorts));
    // A stored channel 9 is held as 10 in the range 1 to 16, and GetMetronome takes the 1 off
    // again.
    m_channel.Set(info.nChannel + 1);
    m_noteLength.Set(info.nNoteLength);
    m_firstBeatKey.Set(info.nFirstBeatKey);
    m_firstBeatVelocity.Set(info.nFirstBeatVelocity);
    m_otherBeatKey.Set(info.nOtherBeatKey);
    m_otherBeatVelocity.Set(info.nOtherBeatVelocity);
}

MetronomeInfo CMetroPropPage::GetMetronome() const
{
    MetronomeInfo info;
    info.bDuringPlayback = m_duringPlayback.Get();
    info.bDuringRecording = m_duringRecording.Get();
    info.bAccentFirstBeat = m_accentFirstBeat.Get();
    info.nCountIn = m_countIn.Get();
    info.nCountInUnit = static_cast<LONG>(m_countInUnits.Get());
    info.bPcSpeaker = m_pcSpeaker.Get();
    info.bMidiNote = m_midiNote.Get();
    info.nPort = m_port.Get() - 1;
    info.nChannel = m_channel.Get() - 1;
    info.nNoteLength = m_noteLength.Get();
    // The keys are stored as notes; a spelling typed into the field is not kept.
    info.nFirstBeatKey = m_firstBeatKey.GetNote();
    info.nFirstBeatVelocity = m_firstBeatVelocity.Get();
    info.nOtherBeatKey = m_otherBeatKey.GetNote();
    info.nOtherBeatVelocity = m_otherBeatVelocity.Get();
    return info;
}

std::vector<CProperty*> CMetroPropPage::GetScriptProperties()
{
    // This order is independent of the AddProperty calls, so a change to one list must not be
    // copied blindly to the other. The pointers lead into the page's own members and end with it.
    return {&m_duringPlayback, &m_duringRecording, &m_accentFirstBeat, &m_countIn,      &m_port,
            &m_channel,        &m_otherBeatKey,    &m_otherBeatVelocity, &m_noteLength, &m_pcSpeaker,
            &m_midiNote,       &m_firstBeatKey,    &m_firstBeatVelocity};
}
