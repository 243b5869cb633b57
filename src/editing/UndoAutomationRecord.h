#pragma once
// The undo step of automation recording (and of a snapshot, recording one instant): begun as
// the transport starts, it sets aside the envelopes recording may write, so that the whole
// pass comes back with one undo. An armed parameter's envelope stream is duplicated (with the
// clip copies linked to it) and gets events of its own, so that recording leaves the linked
// copies alone; an armed parameter without an envelope stream on its track gets a new one,
// which undo takes out of the song again (and which goes at the end when the pass wrote
// nothing into it). Ended as the transport stops, the step goes on the
// document's undo list, or is left to its owner to delete when the pass was cancelled.
// Thread: user-interface thread; the song changes under the edit guard.
// Ownership: the caller owns a record until End puts it on the undo list.
#include <vector>

#include "editing/Command.h"

class CBaseDocument;
class CDuperSwapper;
class CAudAutomationParam;
class CStream;
struct IAutomationParamLinks;

class CUndoAutomationRecord final : public CUndoAction
{
public:
    CUndoAutomationRecord() = default;
    ~CUndoAutomationRecord() override;

    // Prepares the envelopes of the armed track and bus parameters of pDoc's song (of its
    // audio document's automation document) and swaps them into the song. 1 when it prepared
    // any; 0 when none was armed or the undo data could not be made; a failure code (below
    // 0) when an envelope could not be set aside or made, nothing swapped. bSnapshot names the
    // step "AUTOMATION SNAPSHOT" instead of "Automation Record".
    LONG Begin(CBaseDocument* pDoc, BOOL bSnapshot);
    // Ends the pass: the recordings that ended and wait to be written are written first; then
    // the envelope streams Begin made that stayed empty leave the song. 1 when
    // the caller is to delete the record: bCancelled (the envelopes stay as recording left
    // them), or Begin prepared nothing. Else 0: the record went on the document's undo list
    // and every track it holds was told its events changed (hint 14).
    BOOL End(BOOL bCancelled);

    CString GetName() override;
    BOOL IsDone() override { return m_nState == kRecorded; }
    BOOL IsUndone() override { return m_nState == kTakenBack; }
    // Exchange the envelopes with those kept; 0, nothing changed, in the wrong state.
    BOOL Undo() override;
    BOOL Redo() override;

private:
    enum ERecordState { kNew = 0, kBegun = 1, kRecorded = 2, kTakenBack = 3 };

    // Sets aside the envelope streams of pParam on its track, or makes it one; counts them in
    // *pnPrepared. A failure code when a stream cannot be duplicated, made or bound.
    HRESULT Prepare(CAudAutomationParam* pParam, int* pnPrepared);
    BOOL SwapFromTo(int nFrom, int nTo);
    // The streams made for parameters without an envelope bind to their parameters while in
    // the song (bBind) and let go of them while set aside: the swap binds only streams that
    // hold nodes, and a new one may have recorded none.
    void BindCreated(bool bBind);
    // The streams made for parameters the pass wrote nothing into go again: arming alone
    // leaves no empty envelopes behind.
    void DropUnwritten();

    CBaseDocument* m_pDoc = nullptr;            // borrowed
    CDuperSwapper* m_pUndoData = nullptr;       // owned
    UINT m_nNameId = 0;
    std::vector<CStream*> m_created;            // owned by the song or the undo data's duplicate
};

// Writes the value of pParam alone at the now time as one step "AUTOMATION SNAPSHOT" on pDoc's
// undo list: the parameters armed for recording are disarmed for it and armed again
// afterwards, also when a step fails. S_OK when the step was filed; S_FALSE when nothing was
// written; a failure code when the song has no automation document or the snapshot failed.
HRESULT SnapshotOneParam(CBaseDocument* pDoc, IAutomationParamLinks* pParam);
