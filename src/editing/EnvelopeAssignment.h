#pragma once
// Moving an envelope to another parameter as one undoable "Assign Envelope" command: the
// envelope's nodes go into the envelope of the chosen parameter (made, with a first node holding
// the parameter's value, when it has none) and the moved envelope goes away. The envelope
// menus reach it through the manager's ids; a plug-in's parameters through a choice dialog.
// Thread: user-interface thread.
#include "automation/EnvelopeInfo.h"
#include "automation/EnvelopePicks.h"
#include "editing/Command.h"

class CBaseDocument;
class CSeq;
class CEnvelopeManager;

class CCmdAssignEnvelope final : public CCommand
{
public:
    // source names the envelope stream to move; target the parameter it moves to, with its
    // envelope stream when it has one.
    CCmdAssignEnvelope(const CEnvelopeInfo& source, const CEnvelopeInfo& target);

    CString GetName() override;
    CString GetScriptKeyword() override { return "N/A"; }
    UINT GetCommandId() override { return 0; }
    // Executes; TRUE only when the command is then done.
    BOOL RunWithOptions(CSelection* pSelection) override;
    // Each swap leaves the envelopes that are then in the song driving their parameters.
    BOOL Execute(CSelection* pSelection) override;
    BOOL Undo() override;
    BOOL Redo() override;
    BOOL Prepare(CSelection* pSelection, CDuperSwapper* pUndoData) override;
    BOOL DoIt(CSelection* pWorking) override;

private:
    // A new stream of pTrack bound to the target, with bFirstNode one jump node at its start
    // holding the parameter's current value; null when it cannot be made.
    CStream* MakeTargetStream(CTrack* pTrack, bool bFirstNode);
    // pDuplicate's original leaves the song with the swap.
    void LeaveSong(CStream* pDuplicate);
    // The swap brings envelopes into the song without their parameters: binds them again.
    void ConnectEnvelopesInSong();

    CEnvelopeInfo m_source;
    CEnvelopeInfo m_target;
    // The song's envelope that moves, the chosen parameter's envelope it replaces (null when
    // it had none) and the new one that holds the nodes of both.
    CStream* m_pSongSource = nullptr;
    CStream* m_pSongReplaced = nullptr;
    CStream* m_pSongTarget = nullptr;
};

// Connects pStream's envelope to its parameter again when pStream is in pSeq and the connection
// lost its parameter while the stream was out of the song (a swap brings it back unbound).
void ConnectEnvelopeInSong(CStream* pStream, CSeq* pSeq);

// Both name the same parameter of the same target.
bool IsSameEnvelopeTarget(const CEnvelopeInfo& a, const CEnvelopeInfo& b);

// Moves pStream's envelope to the parameter of menu id nId of manager's assign menu as one
// undo step; nothing when the id is the stream's own parameter. FALSE for the MIDI item or an
// id that names no choice.
bool AssignEnvelope(CBaseDocument* pDoc, CEnvelopeManager& manager, UINT nId, CStream* pStream);

// Asks which parameter of entry's plug-in pStream's envelope moves to, the parameters that have
// envelopes marked " *", and moves it there as one undo step. FALSE when nothing was moved.
bool ReassignPlugInParam(CBaseDocument* pDoc, CEnvelopeManager& manager, const CPlugInEntry& entry,
                         CStream* pStream);
