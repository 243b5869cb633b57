#pragma once
// The undo action of inserting a MIDI envelope into a track's automation set: an input
// connection (the envelope) and/or an output connection to a parameter. Undo takes them out of
// the set and out of the automation document; redo puts them back. The automation side of the
// undo data's seam (IUndoAutomation) lives here too, over the same set operations.
// Thread: user-interface thread; the set changes under the edit guard of the track's song.
// Ownership: the action holds one reference to each connection it was given.
#include "editing/Command.h"

class CMidiInConnection;
class CTrack;
class CTrackMidiOutConnection;

class CInsertTrackMidiConnection final : public CUndoAction
{
public:
    // A performed insertion, or null. Either connection may be null.
    static CInsertTrackMidiConnection* Create(CTrack* pTrack, CMidiInConnection* pEnvelope,
                                              CTrackMidiOutConnection* pConnection);
    ~CInsertTrackMidiConnection() override;

    CString GetName() override;
    BOOL Undo() override;
    BOOL Redo() override;

private:
    CInsertTrackMidiConnection(CTrack* pTrack, CMidiInConnection* pEnvelope, CTrackMidiOutConnection* pConnection);
    // Adds both to the set, registered and active; 0 when the set refuses.
    BOOL Insert();

    CTrack* m_pTrack;                        // borrowed
    CMidiInConnection* m_pEnvelope;          // one reference; may be null
    CTrackMidiOutConnection* m_pConnection;  // one reference; may be null
};

// Installs the automation side of the undo data's seam; RemoveUndoAutomation takes it away.
// The program calls them with the automation factories.
void InstallUndoAutomation();
void RemoveUndoAutomation();
