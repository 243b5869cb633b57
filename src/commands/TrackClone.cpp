/*
 * Clones the current track, from the menu or a script, as one undoable step. Both entries go
 * through CloneCurrentTrackWith or straight to CloneTrack, each with its own option set.
 * CloneTrack then picks the path: a free target number gets a CCloneTrack action that makes the
 * track, while an existing target takes properties and effects through a duplicate-and-swap
 * action. CCloneTrack keeps track numbers instead of track pointers, so undo and redo look the
 * tracks up afresh each time.
 */
#include "commands/TrackClone.h"

#include <climits>

#include "commands/MessageBoxes.h"
#include "commands/TrackDialogHooks.h"
#include "commands/TrackProperties.h"
#include "commands/TrackRenumbering.h"
#include "commands/resources.h"
#include "editing/BaseDocument.h"
#include "editing/EditGuard.h"
#include "editing/UndoList.h"
#include "editing/UndoStreamActions.h"
#include "foundation/ResString.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/base/MessageBox.h"

namespace {

void Warn(UINT nId)
{
    MessageBoxDefault(LoadResString(nullptr, nId), MB_ICONEXCLAMATION);
}

CTrack* CurrentTrack(CBaseDocument* pDoc)
{
    return pDoc && pDoc->GetSeq() ? pDoc->GetSeq()->GetTrack(pDoc->GetCurrentItem()) : nullptr;
}

// Without events an existing track takes the properties and effects asked, as one step.
BOOL CopyOntoExistingTrack(CBaseDocument* pDoc, CTrack* pSource, CTrack* pTarget, BOOL bProperties, BOOL bEffects)
{
    // Properties and effects are written to pCopy, and Commit is reached only when each requested
    // copy succeeded. A failure at any stage, creation included, ends in the same cleanup and a
    // single warning.
    CTrack* pCopy = nullptr;
    CUndoDupeAndSwap* pAction =
        CUndoDupeAndSwap::Create(CCloneTrack::kCommandId, pDoc->GetCommandSelection(), pTarget, &pCopy);
    BOOL bDone = pAction != nullptr;
    if (bDone && bProperties)
        bDone = SUCCEEDED(pSource->CopyPropertiesTo(pCopy));
    if (bDone && bEffects)
        bDone = pSource->CopyMidiFxTo(pCopy);
    if (bDone)
        bDone = pAction->Commit();
    if (!bDone) {
        delete pAction;
        Warn(IDS_COMMAND_OUT_OF_MEMORY);
    }
    return bDone;
}

BOOL CloneCurrentTrackWith(CBaseDocument* pDoc, CCloneOptions& options)
{
    CTrack* pSource = CurrentTrack(pDoc);
    if (!pSource)
        return FALSE;
    const BOOL bHasClips = pSource->GetStreamArray().GetCount() > 0;
    // The dialog opens with events ticked exactly when the source has clips, whatever was chosen
    // last time.
    options.events.Set(bHasClips);
    ITrackDialogs* pDialogs = GetTrackDialogs();
    // The target is sought before the dialog, so a full track range beeps without asking for
    // options in vain.
    const int nTarget = FindCloneTarget(pDoc->GetSeq(), pSource->GetNumber());
    if (nTarget < 0) {
        if (pDialogs)
            pDialogs->Beep();
        return FALSE;
    }
    if (!pDialogs || !pDialogs->AskCloneOptions(options))
        return FALSE;
    // Events ticked for a source without clips are dropped again; if properties are off too,
    // CloneTrack then refuses.
    if (!bHasClips)
        options.events.Set(FALSE);
    return CloneTrack(pDoc, options.events.Get(), options.properties.Get(), options.effects.Get(),
                      options.link.Get(), nTarget);
}

}  // namespace

CCloneOptions& GetCloneOptions()
{
    static CCloneOptions s_options;
    return s_options;
}

CCloneOptions& GetScriptCloneOptions()
{
    static CCloneOptions s_options;
    return s_options;
}

CCloneTrack::CCloneTrack(CBaseDocument* pDoc, int nSource, int nTarget, BOOL bEvents, BOOL bProperties,
                         BOOL bEffects, BOOL bLink)
    : m_pDoc(pDoc), m_nSource(nSource), m_nTarget(nTarget), m_bEvents(bEvents), m_bProperties(bProperties),
      m_bEffects(bEffects), m_bLink(bLink)
{
}

CString CCloneTrack::GetName()
{
    return GetMenuCommandName(kCommandId);
}

BOOL CCloneTrack::Redo()
{
    if (m_nState == kDone)
        return FALSE;
    CSeq* pSeq = m_pDoc->GetSeq();
    CPauseEngine guard(pSeq);
    CTrack* pSource = pSeq->GetTrack(m_nSource);
    // 0 takes no clips, 1 links them to the source's events, 2 copies them independently. The link
    // choice counts only with events on.
    const int nClipMode = !m_bEvents ? 0 : m_bLink ? 1 : 2;
    CTrack* pClone = pSource ? pSource->Duplicate(pSeq, nClipMode, m_bProperties, 0, m_nTarget, m_bEffects) : nullptr;
    if (!pClone) {
        Warn(IDS_COMMAND_OUT_OF_MEMORY);
        return FALSE;
    }
    m_pDoc->NotifyViews(nullptr, CBaseDocument::kHintTrackEvents, CBaseDocument::NumberHint(m_nTarget));
    m_nState = kDone;
    return TRUE;
}

BOOL CCloneTrack::Undo()
{
    if (m_nState != kDone)
        return FALSE;
    CSeq* pSeq = m_pDoc->GetSeq();
    CPauseEngine guard(pSeq);
    // A clone that is already gone still counts as undone. Otherwise the views hear of the removal
    // before the track is deleted.
    if (CTrack* pClone = pSeq->GetTrack(m_nTarget)) {
        m_pDoc->NotifyViews(nullptr, CBaseDocument::kHintTrackRemoved, CBaseDocument::NumberHint(m_nTarget));
        CTrack::Delete(pClone);
    }
    m_nState = kUndone;
    return TRUE;
}

int FindCloneTarget(CSeq* pSeq, int nSource)
{
    // With source 3 and tracks 4 and 5 taken the result is 6; free numbers below the source are
    // not considered. The test for 0 matters when nSource is below -1.
    for (int nTarget = nSource + 1; nTarget <= kLastOrdinaryTrack; ++nTarget)
        if (nTarget >= 0 && !pSeq->GetTrack(nTarget))
            return nTarget;
    return -1;
}

BOOL CloneTrack(CBaseDocument* pDoc, BOOL bEvents, BOOL bProperties, BOOL bEffects, BOOL bLink, int nTarget)
{
    // Effects alone are not enough to clone: with events and properties both off nothing happens.
    if (!pDoc || nTarget < 0 || nTarget > kLastOrdinaryTrack || (!bEvents && !bProperties))
        return FALSE;
    CTrack* pTarget = pDoc->GetSeq()->GetTrack(nTarget);
    if (bEvents && pTarget) {
        Warn(IDS_CLONE_NOT_EMPTY);
        return FALSE;
    }
    CTrack* pSource = CurrentTrack(pDoc);
    if (!pSource || pSource == pTarget)
        return FALSE;
    if (pTarget) {
        if (!CopyOntoExistingTrack(pDoc, pSource, pTarget, bProperties, bEffects))
            return FALSE;
    } else {
        auto* pClone = new CCloneTrack(pDoc, pSource->GetNumber(), nTarget, bEvents, bProperties, bEffects, bLink);
        // The first Redo makes the clone. If the undo list then refuses the action, Undo must
        // remove the track before the action is deleted, or the clone would stay with no way back.
        if (!pClone->Redo()) {
            delete pClone;
            return FALSE;
        }
        if (!pDoc->GetUndoList().Add(pClone)) {
            pClone->Undo();
            delete pClone;
            return FALSE;
        }
    }
    if (bProperties) {
        pDoc->NotifyViews(nullptr, CBaseDocument::kHintTrackOutput, CBaseDocument::NumberHint(nTarget));
        pDoc->NotifyViews(nullptr, CBaseDocument::kHintTrackVolPan, CBaseDocument::NumberHint(nTarget));
    }
    // Linked clips share their events with the source's, so the hint then carries -1 instead of
    // the target's number.
    pDoc->NotifyViews(nullptr, CBaseDocument::kHintTrackEvents, CBaseDocument::NumberHint(bEvents && bLink ? -1 : nTarget));
    return TRUE;
}

BOOL CloneCurrentTrack(CBaseDocument* pDoc)
{
    return CloneCurrentTrackWith(pDoc, GetCloneOptions());
}

CZelValue TrackClone(CBaseDocument* pDoc, int nWords, char** ppWords, CZelScope* pScope)
{
    CCloneOptions& options = GetScriptCloneOptions();
    if (nWords == 1) {
        CloneCurrentTrackWith(pDoc, options);
    } else if (nWords == 4) {
        CPropBool events(FALSE);
        CPropBool properties(FALSE);
        // The default of -1 is a target CloneTrack refuses.
        CPropInt target(-1, INT_MIN, INT_MAX);
        ReadZelArguments(nWords, ppWords, pScope, {&events, &properties, &target});
        CloneTrack(pDoc, events.Get(), properties.Get(), options.effects.Get(), options.link.Get(), target.Get());
    } else {
        ThrowZelArgCountError(ppWords[0]);
    }
    return ScriptDefaultResult();
}
