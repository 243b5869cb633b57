#pragma once
// The track view's envelope commands: showing every envelope of one kind (volume, pan, aux,
// plug-in, automated mute, MIDI), giving the current and selected tracks a volume or pan
// envelope as one "Create Envelope" step, and the envelope popup of the panes' context menus
// (the clips pane's for a track, the bus pane's for a bus) with its commands.
// Thread: user-interface thread.
#include <functional>

#include "platform/base/Types.h"

class CBaseDocument;
class CEnvelopeInfo;
class CEnvelopeManager;
class CMenu;
struct CEnvelopeMenus;
class CSeq;
class CTrack;

// The track's own volume or pan: MIDI controller 7 or 10 on a MIDI track, the audio volume or
// pan of the bus an audio track's output port feeds.
CEnvelopeInfo TrackEnvelopeChoice(CTrack* pTrack, bool bPan);

// Marks shown every envelope of pSeq of the kind show command nID (one of the six show commands)
// names; onEachKind runs after each parameter kind the command covers (the panes repaint there).
void ShowEnvelopesOfKind(CSeq* pSeq, UINT nID, const std::function<void()>& onEachKind);

// Walks the tracks in number order, the current one and the selected ones: a track without the
// envelope gets one (an envelope without nodes counts as missing); the first track that has one
// with nodes has it shown, repaintRow(track number) runs, and the walk ends there. What was
// created goes on the undo list as one step; nothing when nothing was. Answers how many envelopes
// were created.
int CreateTrackEnvelopes(CBaseDocument* pDoc, bool bPan, const std::function<void(int)>& repaintRow);

// Fills the envelope popup from the manager's menus: the show list, the create list and, when
// the clip under the pointer offers parameters, the clip list after a separator.
void FillEnvelopePopup(CMenu& envelopes, const CEnvelopeMenus& menus);

// What an envelope popup command did.
enum class EEnvelopePopupResult
{
    kNothing,     // the id names nothing of the menus, or there is no track
    kPlugIn,      // the envelope picker of a plug-in's parameters ran
    kEnvelope,    // an envelope was shown, hidden or created
};
// Command nID of the popup that menus built for pTrack: a plug-in entry opens the envelope
// picker; an envelope with nodes is shown or hidden through show (with the choice and whether
// to show); a missing or empty one gets its first node as one "Create Envelope" step and is
// shown.
EEnvelopePopupResult RunEnvelopePopupCommand(CBaseDocument* pDoc, CEnvelopeManager& menus, UINT nID, CTrack* pTrack,
                                             const std::function<void(const CEnvelopeInfo&, BOOL)>& show);
