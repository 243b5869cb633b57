/*
 * Rewrites a song's audio through the compactor at a chosen bit depth. RewriteSongAudio asks the
 * user, clears what refers to the old audio, opens the compactor and passes the song to
 * WriteAllAudioToCompactor, which closes it on success and failure alike. The document takes the
 * new depth after the audio has been written.
 */
#include "commands/AudioDataRewrite.h"

#include "audio/AudioEngineErrors.h"
#include "audio/resources.h"
#include "editing/BaseDocument.h"
#include "editing/UndoList.h"
#include "fileio/WorkFileAudioArchive.h"
#include "foundation/ResString.h"
#include "model/Seq.h"
#include "platform/audioengine/AudDataCompactor.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudFilterGraph.h"
#include "platform/base/MessageBox.h"
#include "shell/SeqClipboard.h"

BOOL WriteAllAudioToCompactor(CSeq* pSeq)
{
    for (CAudEvent* pEvent : CollectAudioEvents(pSeq)) {
        if (!CAudDataCompactor::Write(pEvent)) {
            // The compactor is closed without writing: nothing of a half-taken song changes.
            CAudDataCompactor::Close();
            return FALSE;
        }
    }
    return CAudDataCompactor::Close();
}

BOOL RewriteSongAudio(CBaseDocument* pDoc, int nBits, BOOL bDither)
{
    CSeq* pSeq = pDoc ? pDoc->GetSeq() : nullptr;
    CAudDocument* pAudio = pSeq ? pSeq->GetAudDocument() : nullptr;
    if (!pAudio)
        return FALSE;
    if (AfxMessageBox(LoadResString(nullptr, IDS_AUDIO_CLEARS_UNDO_WARNING), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return TRUE;
    // Cleared before the compactor is opened, so the history and clipboard are gone even when the
    // rewrite then fails.
    pDoc->GetUndoList().Clear();
    GetSeqClipboard().Release();
    pDoc->SetModifiedFlag(TRUE);
    const BOOL bWritten = CAudDataCompactor::CreateForBitDepth(nBits, bDither) && WriteAllAudioToCompactor(pSeq);
    if (bWritten && pAudio->SetBitDepth(nBits)) {
        IAudFilterGraph* pGraph = nullptr;
        // GetFilterGraph hands over a reference, released below. Failing to get the graph does not
        // change the result.
        if (SUCCEEDED(pAudio->GetFilterGraph(&pGraph))) {
            pGraph->RequestRebuild();
            pGraph->Release();
        }
    }
    pDoc->NotifyViews(nullptr, CBaseDocument::kHintRedraw, nullptr);
    return bWritten ? TRUE : ReportAudioEngineError();
}
