#pragma once
// Writes a song as a standard MIDI file of format 0 or 1, bare or in a RIFF RMID container.
// Each track chunk is written from an export copy of the track's events as they should sound
// (channel forced, transposed, velocity offset and time offset applied, only events inside
// clip windows, track bank, patch, volume and pan as messages), merged in time order with the
// conductor data, the note-offs and the lyrics. A song that starts with a General MIDI, GS or
// XG reset bank is moved later by whole measures so that the reset and the track setup come
// first.
// Thread: user-interface thread. The song is only read.
#include "platform/base/Types.h"

class CEvent;
class CFile;
class CSeq;
class CSysxBank;
class CTrack;

// *pStatus gets a song file status (fileio/WorkFileStatus.h): kWfOk, or kWfOutOfMemory when the
// export ran out of memory.
// A failed write of the file object raises its file exception, which passes to the caller.
void WriteSmf0(CFile& file, CSeq* pSeq, int* pStatus);
void WriteSmf1(CFile& file, CSeq* pSeq, int* pStatus);
// nFormat 0 or 1; any other value gives kWfOutOfMemory and writes nothing.
void WriteRmid(CFile& file, CSeq* pSeq, int nFormat, int* pStatus);

// The highest system-exclusive bank number a standard MIDI file holds: the reader leaves the
// messages past it as plain data, the writer leaves banks above it out.
constexpr int kMaxSysxBank = 8191;

// The index (0..3) of the reset message the bank's whole data equals: "Turn General MIDI System
// On", "GS Reset", "XG Reset", "System Mode Set"; -1 for any other bank. With bName the bank is
// given that name.
int RecognizeResetSysx(CSysxBank& bank, BOOL bName);

// Receives the controller events that a track's parameter automation renders for a file.
struct ISmfEventSink
{
    // Times in ticks at 960 per quarter note, already moved by the shift the renderer was
    // given. 0 when the event cannot be kept.
    virtual BOOL AddEvent(const CEvent& event) = 0;

protected:
    ~ISmfEventSink() = default;
};

// The automation subsystem renders a track's parameter automation as controller events from
// time 0 to the track's end; 1 on success. Installed by that subsystem; without it tracks are
// written without their automation.
struct ISmfAutomationRender
{
    virtual BOOL RenderTrack(CSeq* pSeq, CTrack* pTrack, int nShift, ISmfEventSink* pSink) = 0;

protected:
    ~ISmfAutomationRender() = default;
};

// Not owned; null removes it.
void SetSmfAutomationRender(ISmfAutomationRender* pRender);
