#pragma once
// Creating and deleting envelopes as undoable steps: a new envelope stream for an envelope choice, bound to
// the choice's parameter and given its first node, filed into a composite the caller puts on
// the undo list.
// Thread: user-interface thread; the stream is made under the edit guard.
#include <vector>

#include "automation/EnvelopePicks.h"

class CBaseDocument;
class CEnvelopeInfo;
class CEnvelopeManager;
class CStream;
class CTrack;
class CUndoComposite;

// A new envelope stream of pTrack for choice (which takes the stream), with its first node;
// its creation and the node's insertion are added to pComposite. A clip choice's envelope
// takes the window and clip of the clip's streams. bLinear: the first node of a track
// envelope ramps to the song's end instead of jumping. Null, nothing filed, on failure.
CStream* CreateEnvelope(CBaseDocument* pDoc, CTrack* pTrack, CEnvelopeInfo& choice, CUndoComposite* pComposite,
                        bool bLinear);
// The same for a bus's envelope stream, which belongs to no clip.
CStream* CreateBusEnvelope(CBaseDocument* pDoc, CTrack* pBusTrack, CEnvelopeInfo& choice,
                           CUndoComposite* pComposite, bool bLinear);
// Adds the first node to pStream as an undoable insertion filed in pComposite: over a clip
// envelope's window (volume at 101/127, otherwise the middle), else at the stream's start
// holding the parameter's current value. FALSE when it cannot be inserted.
bool InsertInitialNode(CBaseDocument* pDoc, CStream* pStream, CUndoComposite* pComposite, bool bLinear);
// The current value of the parameter pStream's envelope drives; the middle (0.5) when it drives
// none.
double CurrentParamValue(CStream* pStream);
// Gives choice's parameter of pTrack an envelope with nodes as one "Create Envelope" step on the
// undo list: a new envelope when pEmpty is null, else pEmpty (an envelope of the parameter
// without nodes) shown and given its first node. The envelope, or null with nothing filed when
// it cannot be made.
CStream* StartEnvelope(CBaseDocument* pDoc, CTrack* pTrack, CEnvelopeInfo& choice, CStream* pEmpty, bool bLinear);
// Deletes pStream's envelope as one "Delete Envelope" step on the document's undo list, the
// stream kept aside so that undo brings it back connected. FALSE, the envelope in place and
// nothing filed, when the deletion cannot run.
bool DeleteEnvelope(CBaseDocument* pDoc, CStream* pStream);

// Carries out the picker's choices for entry's parameters on pTrack: a wanted parameter gets
// an envelope (or a first node for an empty one) in a "Create Envelope" step, and takes the
// pick's colour, shown; an unwanted envelope is deleted in a "Delete Envelope" step. FALSE
// when a deletion cannot run, which ends the walk.
bool ApplyPlugInPicks(CBaseDocument* pDoc, CTrack* pTrack, const CPlugInEntry& entry,
                      const std::vector<CPlugInPick>& picks, bool bLinear);

// The envelope picker over entry's parameters among manager's current choices: each listed with
// whether it has an envelope and its colour (the envelope's, else a palette colour by position);
// on OK the choices are carried out as ApplyPlugInPicks does. FALSE on Cancel, without a picker
// or track, or when a deletion cannot run.
bool PickPlugInEnvelopes(CBaseDocument* pDoc, const CEnvelopeManager& manager, const CPlugInEntry& entry,
                         CTrack* pTrack, bool bLinear);
