#pragma once
// The song-wide settings records a sequence keeps for the transport, the clock sources, MIDI
// thru and recording. The sequence stores, copies and exchanges them whole; what each field
// does belongs to the engine code that reads it.
// Thread: user-interface thread; the engine reads the play sequence's records while it plays.
#include "platform/base/Types.h"

// Looping is in force only when the stop-at-end and continuous-loop flags are both set.
struct LoopInfo
{
    LONG bStopAtEnd = 0;
    LONG bRewindToStart = 0;
    LONG bContinuous = 0;
    LONGLONG nStart = 0;   // uticks
    LONGLONG nEnd = 0;     // uticks

    bool IsLooping() const { return bStopAtEnd != 0 && bContinuous != 0; }
};

struct MetronomeInfo
{
    LONG bDuringPlayback = 0;
    LONG bDuringRecording = 1;
    LONG bAccentFirstBeat = 1;
    LONG nCountIn = 0;
    LONG nCountInUnit = 0;   // 0 measures, 1 beats
    LONG bPcSpeaker = 0;
    LONG bMidiNote = 1;
    LONG nPort = 0;
    LONG nChannel = 9;
    LONG nFirstBeatKey = 42;
    LONG nOtherBeatKey = 42;
    LONG nFirstBeatVelocity = 127;
    LONG nOtherBeatVelocity = 100;
    LONG nNoteLength = 6;
};

// Nine fields: chase before playback, zero controllers when stopped, then the sync output and
// machine-control fields.
struct SyncSettings
{
    static constexpr int kFieldCount = 9;
    LONG aField[kFieldCount] = {1, 1, 0, 0, 0, 0, 0, 0, 0};
};

struct MidiThruInfo
{
    static constexpr int kValueCount = 6;
    LONG aValue[kValueCount] = {2, 0, 0, 0, 0, -1};
};

// A filter byte and a mask with one bit per MIDI channel.
struct RecordFilter
{
    LONG nFilter = 0x5B;
    LONG nChannelMask = -1;
};

// The track each MIDI channel's input records into, as older work files stored it.
struct InputAssignment
{
    LONG bEnabled = 0;
    BYTE aTrack[16] = {};
};
