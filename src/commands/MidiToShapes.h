#pragma once
// Convert MIDI to Shapes: the pitch-wheel, channel-aftertouch, controller, RPN or NRPN events of
// the selected tracks (or the current track) inside the selection's range leave their clips and
// become the nodes of an envelope of the matching MIDI parameter of the track: merged into the
// track's envelope of that parameter when it has one, else a new envelope that the track's
// automation set plays.
// Thread: user-interface thread.
#include <vector>

#include "editing/Command.h"
#include "editing/ForEach.h"
#include "foundation/XTime.h"
#include "shell/EditCommandIds.h"

class CStream;

// An event's value as a node's (0..1): 14-bit values (wheel, RPN, NRPN) over 16384 up to the
// centre and over 16383 above it, 7-bit values over 128 up to 64 and times the single-precision
// 1/127 above, so that both centres give exactly 0.5.
double NormalizeMidiValue(int nValue, bool b14Bit);

class CCmdMidiToShapes final : public CCommand, public IForEachTrack
{
public:
    static constexpr UINT kCommandId = ID_EDIT_MIDI_TO_SHAPES;

    // Types of MIDI data.
    static constexpr int kWheel = 1;
    static constexpr int kAftertouch = 2;
    static constexpr int kController = 3;
    static constexpr int kRpn = 4;
    static constexpr int kNrpn = 5;

    UINT GetCommandId() override { return kCommandId; }
    // Needs the current track; asks for the type, number and channel through the options hook.
    BOOL RunWithOptions(CSelection* pSelection) override;
    BOOL Prepare(CSelection* pSelection, CDuperSwapper* pUndoData) override;
    BOOL DoIt(CSelection* pWorking) override;
    // Each swap leaves the envelopes that are then in the song driving their parameters.
    BOOL Execute(CSelection* pSelection) override;
    BOOL Undo() override;
    BOOL Redo() override;
    int Visit(CSelection* pSelection, CTrack* pTrack) override;

    // nChannel -1 takes every channel.
    void SetOptions(int nType, int nNumber, int nChannel);
    int GetType() const { return m_nType; }

private:
    // Moves the matching events of pTrack's MIDI streams into a new stream of the track; null
    // when there were none (or memory failed: *pbFailed).
    CStream* ExtractEvents(CTrack* pTrack, std::vector<CStream*>& emptied, bool* pbFailed);
    // Gives pEnvelope's track a playback connection to the envelope's parameter when it has none.
    bool EnsurePlayback(CTrack* pTrack);
    void ConnectEnvelopesInSong();

    int m_nType = kController;
    int m_nNumber = 0;
    int m_nChannel = -1;
    CXTime m_from;
    CXTime m_thru;
    bool m_bCurrentTrackOnly = false;
    std::vector<CStream*> m_envelopes;   // the envelopes made, for their connections
};
