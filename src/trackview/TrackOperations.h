#pragma once
// The track view's operations on whole tracks, apart from its windows: inserting an empty audio
// or MIDI track, deleting the selected tracks and closing the gaps they leave, dragging a track
// to another number, choosing the strips the Hide Tracks command hides, and applying the track
// properties dialog's values. Track numbers stay dense from 0; the bus pseudo-track 2047 never
// takes part. The track strips pane owns one and adds what needs its windows (the wait cursor,
// making the current track valid, refreshing the strip).
// Thread: user-interface thread.
// Ownership: borrows its document.
#include "commands/TrackPropsValues.h"
#include "platform/base/Types.h"

class CBaseDocument;
class CCmdTrackShift;
class CTrack;
class CView;

class CTrackOperations
{
public:
    explicit CTrackOperations(CBaseDocument* pDoc) : m_pDoc(pDoc) {}
    virtual ~CTrackOperations() = default;
    CTrackOperations(const CTrackOperations&) = delete;
    CTrackOperations& operator=(const CTrackOperations&) = delete;

    // Enabling: deleting and inserting not while recording; deleting and hiding when the
    // selection touches a track or the current track exists.
    BOOL CanDeleteTracks();
    BOOL CanHideTracks();
    BOOL CanInsertTrack();

    // One more than the highest ordinary track number, 0 without tracks; past 2046 when the song
    // is full.
    int GetNumberAfterLastTrack();
    // An empty track numbered nTrack with output nPort, the tracks from nTrack on moving up by
    // one, as one undoable step; the new track becomes current. FALSE, with nothing changed and
    // nothing on the undo list, when nTrack lies outside 0..2046 or a step fails. After every
    // audio insertion a stopped song on the internal clock switches to the audio clock and the
    // project is marked modified.
    BOOL InsertAudioTrack(int nTrack, int nPort = -1);
    BOOL InsertMidiTrack(int nTrack, int nPort = 0);
    // The Insert key: a track of the current track's kind (the bus pseudo-track counts as MIDI)
    // after the last one; without a current track or without tracks the kind is asked through
    // the track dialogs hook, and Cancel inserts nothing.
    BOOL InsertTrackOfCurrentKind();

    // Deletes the selected tracks, or the current one, with their clips and renumbers the rest
    // 0..n-1, as one "Delete Track" step. While the transport plays it only beeps. FALSE, with
    // the song as before and nothing on the undo list, when any step fails. The caller makes
    // the current track valid afterwards.
    BOOL DeleteSelectedTracks();
    // Whether the Hide Tracks command hides the strip of nTrack: its track is selected or is the
    // current track.
    BOOL IsHiddenByHideTracks(int nTrack);
    // Gives track nFrom the number nTo, the tracks between moving by one to make room, as one
    // undoable step (hint 19). FALSE, nothing changed, for nTo outside 0..2046 or equal to nFrom.
    BOOL MoveTrack(int nFrom, int nTo);

    // Sets what the dialog confirmed on pTrack: port; channel, bank and patch for a MIDI port;
    // key and time offsets; the name; while stopped the audio input and input mask; the
    // bank-select method (0 for an audio track); the audio clock for an audio port as after an
    // insertion. Then hint 6 to every view and hints 7 to 11 to all but pSender. Not undoable.
    void ApplyTrackProps(CTrack* pTrack, const CTrackPropsValues& values, CView* pSender);

protected:
    // Applies one shift of an insertion or a deletion; FALSE when it did not happen.
    virtual BOOL ApplyShift(CCmdTrackShift* pShift, int nFirst, int nShift);

private:
    BOOL InsertTrack(int nTrack, int nPort, UINT nNameId);
    BOOL SelectionTouchesTrack();
    CTrack* GetCurrentTrack();

    CBaseDocument* m_pDoc;   // borrowed
};
