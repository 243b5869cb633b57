#pragma once
// The platform's list of MIDI devices, as the engine enumerates it: how many output and input
// devices there are and what each one is, numbered as ISeqCore::OpenOutput and OpenInput take
// them. The answers come from the driver object (SeqCoreGetObject). There is no MIDI mapper:
// asking for MIDI_MAPPER answers MMSYSERR_BADDEVICEID, and no device caches patches.
// Thread: any thread; the list is fixed once the driver object exists.
#include "platform/base/Types.h"

using MMRESULT = UINT;
constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr UINT MIDI_MAPPER = static_cast<UINT>(-1);

constexpr WORD MOD_MIDIPORT = 1;
constexpr WORD MOD_SYNTH = 2;
constexpr WORD MOD_SQSYNTH = 3;
constexpr WORD MOD_FMSYNTH = 4;
constexpr WORD MOD_MAPPER = 5;
constexpr WORD MOD_WAVETABLE = 6;
constexpr WORD MOD_SWSYNTH = 7;
constexpr DWORD MIDICAPS_CACHE = 0x0004;

constexpr int MAXPNAMELEN = 32;

struct MIDIOUTCAPS
{
    WORD wMid = 0;
    WORD wPid = 0;
    DWORD vDriverVersion = 0;
    char szPname[MAXPNAMELEN] = {};   // at most 31 characters, unique among the outputs
    WORD wTechnology = 0;
    WORD wVoices = 0;
    WORD wNotes = 0;
    WORD wChannelMask = 0;
    DWORD dwSupport = 0;
};

struct MIDIINCAPS
{
    WORD wMid = 0;
    WORD wPid = 0;
    DWORD vDriverVersion = 0;
    char szPname[MAXPNAMELEN] = {};
    DWORD dwSupport = 0;
};

UINT midiOutGetNumDevs();
// MMSYSERR_BADDEVICEID for an index past the list and for MIDI_MAPPER.
MMRESULT midiOutGetDevCaps(UINT_PTR uDeviceID, MIDIOUTCAPS* pCaps, UINT cbCaps);
UINT midiInGetNumDevs();
MMRESULT midiInGetDevCaps(UINT_PTR uDeviceID, MIDIINCAPS* pCaps, UINT cbCaps);
