#pragma once
// What a track strip asks of the track view that shows it: the selection from a number-box click,
// a double click or the right button, the current track, inserting a track at a strip, and the
// count of strips that meter their track's input. The
// track strips pane implements it; a strip finds it on its pane.
// Thread: user-interface thread.
#include "platform/base/Types.h"

class CTVStripBase;

class ITrackViewServices
{
public:
    virtual ~ITrackViewServices() = default;
    // Changes the track selection from a click on pStrip's number box (Ctrl 8 and Shift 4 flags).
    virtual void OnNumberBoxClick(CTVStripBase* pStrip, UINT nKeyFlags) = 0;
    // Selects all tracks or none, alternately.
    virtual void ToggleSelectAllTracks() = 0;
    // When pStrip's track is not the current track: makes it current and sends hint 21.
    virtual void MakeCurrentTrack(CTVStripBase* pStrip) = 0;
    // The right button pressed on pStrip: an unselected track clears the selection; the track
    // becomes the current one (hint 21).
    virtual void OnStripRightButton(CTVStripBase* pStrip) = 0;
    // A new track at nTrack as one undoable step; FALSE when nothing was inserted.
    virtual BOOL InsertAudioTrack(int nTrack, int nPort) = 0;
    virtual BOOL InsertMidiTrack(int nTrack, int nPort) = 0;
    // A strip began or stopped metering its track's input: the track view meters while one does.
    virtual void AddRecordMeter() = 0;
    virtual void RemoveRecordMeter() = 0;
    // The track view's record meters on (a strip's record meter was shown again).
    virtual void TurnRecordMetersOn() = 0;
};
