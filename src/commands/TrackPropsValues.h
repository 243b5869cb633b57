#pragma once
// The values of the track properties dialog: the caller fills them from a track before it shows
// the dialog and reads them after OK (the dialog applies some of them to the track while it is
// open, so that the user hears the choice). A plain record, so that code without windows can
// fill and apply it.
// Thread: user-interface thread.
#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CTrack;

struct CTrackPropsValues
{
    // MIDI input channels: bit n is channel n + 1, kOmniInput any channel.
    static constexpr DWORD kOmniInput = 0x80000000;

    DWORD dwInputMask = 0;
    int nAudioInput = -1;      // -1 none
    int nPort = 0;             // 0 and up MIDI ports, negative audio outputs
    int nChannel = -1;         // -1 none, 0..15
    int nBankSelMethod = 0;    // 0 normal, 1 controller 0, 2 controller 32, 3 patch 100..
    int nBank = -1;            // -1 none, 0..16383
    int nPatch = -1;           // -1 none, 0..127
    int nKeyOffset = 0;        // semitones, -127..127
    int nTimeOffset = 0;       // ticks
    CString strDescription;    // the track's name
};

// The values as pTrack has them (commands/TrackProperties.cpp).
CTrackPropsValues ReadTrackPropsValues(CTrack* pTrack);
