#include "commands/ClipCropFade.h"

#include <new>

#include "commands/resources.h"
#include "editing/BaseDocument.h"
#include "editing/EditGuard.h"
#include "editing/UndoList.h"
#include "foundation/ResString.h"
#include "model/Clip.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudFilterGraph.h"

namespace {

bool IsAudioClip(CStream* pStream)
{
    return pStream->GetKind() == CStream::kClassAudio;
}

CClipFades ReadClipFades(CStream* pStream)
{
    CClipFades fades;
    if (IClip* pClip = pStream->GetClip()) {
        pClip->GetFades(&fades.nIn, &fades.nOut);
        pClip->Release();
    }
    return fades;
}

// Sets the fades on the clip (which halves an overlap within its window) and gives every
// stream of the clip the fade times; FALSE when the stream has no clip or the clip refused.
bool WriteClipFades(CStream* pStream, const CClipFades& fades)
{
    IClip* pClip = pStream->GetClip();
    const bool bSet = pClip && SUCCEEDED(pClip->SetFades(fades.nIn, fades.nOut));
    if (pClip)
        pClip->Release();
    pStream->SyncFadesFromClip(true);
    return bSet;
}

LONG ReadClipAnchor(CStream* pStream)
{
    LONG nAnchor = 0;
    if (IClip* pClip = pStream->GetClip()) {
        pClip->GetAnchorOffset(&nAnchor);
        pClip->Release();
    }
    return nAnchor;
}

void WriteClipAnchor(CStream* pStream, LONG nAnchor)
{
    if (IClip* pClip = pStream->GetClip()) {
        pClip->SetAnchorOffset(nAnchor);
        pClip->Release();
    }
}

// The audio graph builds fade processing in only when asked after a fade appeared.
void RefreshAudioGraph(CStream* pStream)
{
    CSeq* pSeq = pStream->GetSeq();
    CAudDocument* pAudio = pSeq ? pSeq->GetAudDocument() : nullptr;
    IAudFilterGraph* pGraph = nullptr;
    if (pAudio && SUCCEEDED(pAudio->GetFilterGraph(&pGraph))) {
        pGraph->Refresh();
        pGraph->Release();
    }
}

bool FadeAppears(const CClipFades& from, const CClipFades& to)
{
    return (from.nIn == 0 && to.nIn != 0) || (from.nOut == 0 && to.nOut != 0);
}

void NotifyTrackEvents(CStream* pStream, CView* pSender)
{
    CTrack* pTrack = pStream->GetTrack();
    CBaseDocument* pDoc = FindDocumentOfSeq(pStream->GetSeq());
    if (pTrack && pDoc)
        pDoc->NotifyViews(pSender, CBaseDocument::kHintTrackEvents, CBaseDocument::NumberHint(pTrack->GetNumber()));
}

// Files pAction, done, on the document's undo list; an action the list refuses is undone and
// deleted.
BOOL FileOnUndoList(CStream* pStream, CUndoAction* pAction)
{
    CBaseDocument* pDoc = FindDocumentOfSeq(pStream->GetSeq());
    if (pDoc && pDoc->GetUndoList().Add(pAction))
        return TRUE;
    pAction->Undo();
    delete pAction;
    return FALSE;
}

}  // namespace

// CCmdCropStream

CString CCmdCropStream::GetName()
{
    return LoadResString(nullptr, IDS_CROP_CLIP_NAME);
}

void CCmdCropStream::ToClipForm(CXTime& offset, CXTime& length, const CXTime& start) const
{
    CXTime clipStart = CXTime::Add(start, offset);
    if (IsAudioClip(m_pStream) && !m_pStream->IsLoopEnabled()) {
        offset.ConvertToAbsolute(&start);
        length.ConvertToAbsolute(&clipStart);
    } else {
        offset.ConvertToMusical(&start);
        length.ConvertToMusical(&clipStart);
    }
}

void CCmdCropStream::SetTimes(const CXTime& start, const CXTime& offset, const CXTime& length)
{
    m_pStream->SetOwnStart(start);
    m_pStream->SetOffset(offset);
    m_pStream->SetLength(length);
}

void CCmdCropStream::SetAudioValues(const CClipFades& fades, LONG nAnchor, const CClipFades& neighbourFades)
{
    if (!IsAudioClip(m_pStream))
        return;
    WriteClipFades(m_pStream, fades);
    if (m_pNeighbour)
        WriteClipFades(m_pNeighbour, neighbourFades);
    WriteClipAnchor(m_pStream, nAnchor);
}

void CCmdCropStream::Notify(CView* pSender)
{
    NotifyTrackEvents(m_pStream, pSender);
    if (m_pNeighbour && m_pNeighbour->GetTrack() != m_pStream->GetTrack())
        NotifyTrackEvents(m_pNeighbour, pSender);
}

BOOL CCmdCropStream::Apply(const CClipCrop& crop, CView* pSender)
{
    CPauseEngine guard(m_pStream->GetSeq());
    m_pNeighbour = IsAudioClip(m_pStream) ? crop.pNeighbour : nullptr;
    m_oldStart = m_pStream->GetStart();
    m_oldOffset = m_pStream->GetOffset();
    m_oldLength = m_pStream->GetLength();
    m_newStart = crop.start;
    m_newOffset = crop.offset;
    m_newLength = crop.length;
    ToClipForm(m_oldOffset, m_oldLength, m_oldStart);
    ToClipForm(m_newOffset, m_newLength, m_newStart);
    if (IsAudioClip(m_pStream)) {
        m_oldFades = ReadClipFades(m_pStream);
        m_newFades = crop.fades;
        m_nOldAnchor = ReadClipAnchor(m_pStream);
        const CXTime clipStart = CXTime::Add(m_newStart, m_newOffset);
        // The anchor lies within the clip: one past the new length is dropped.
        m_nNewAnchor = crop.nAnchor > m_newLength.GetSamples(&clipStart, 0) ? 0 : crop.nAnchor;
        if (m_pNeighbour) {
            m_oldNeighbourFades = ReadClipFades(m_pNeighbour);
            m_newNeighbourFades = crop.neighbourFades;
        }
    }
    SetTimes(m_newStart, m_newOffset, m_newLength);
    SetAudioValues(m_newFades, m_nNewAnchor, m_newNeighbourFades);
    Notify(pSender);
    m_nState = kDone;
    return TRUE;
}

BOOL CCmdCropStream::Undo()
{
    if (m_nState != kDone)
        return FALSE;
    CPauseEngine guard(m_pStream->GetSeq());
    SetTimes(m_oldStart, m_oldOffset, m_oldLength);
    SetAudioValues(m_oldFades, m_nOldAnchor, m_oldNeighbourFades);
    Notify(nullptr);
    m_nState = kUndone;
    return TRUE;
}

BOOL CCmdCropStream::Redo()
{
    if (m_nState != kUndone)
        return FALSE;
    CPauseEngine guard(m_pStream->GetSeq());
    SetTimes(m_newStart, m_newOffset, m_newLength);
    SetAudioValues(m_newFades, m_nNewAnchor, m_newNeighbourFades);
    Notify(nullptr);
    m_nState = kDone;
    return TRUE;
}

// CCmdFadeStream

CString CCmdFadeStream::GetName()
{
    return LoadResString(nullptr, IDS_CLIP_FADE_TIMES_NAME);
}

BOOL CCmdFadeStream::SetFades(const CClipFades& fades, CView* pSender)
{
    const BOOL bSet = WriteClipFades(m_pStream, fades);
    NotifyTrackEvents(m_pStream, pSender);
    return bSet;
}

BOOL CCmdFadeStream::Apply(const CClipFades& fades, CView* pSender)
{
    CPauseEngine guard(m_pStream->GetSeq());
    m_old = ReadClipFades(m_pStream);
    m_new = fades;
    const BOOL bSet = SetFades(m_new, pSender);
    if (FadeAppears(m_old, m_new))
        RefreshAudioGraph(m_pStream);
    m_nState = kDone;
    return bSet;
}

BOOL CCmdFadeStream::Undo()
{
    if (m_nState != kDone)
        return FALSE;
    CPauseEngine guard(m_pStream->GetSeq());
    SetFades(m_old, nullptr);
    if (FadeAppears(m_new, m_old))
        RefreshAudioGraph(m_pStream);
    m_nState = kUndone;
    return TRUE;
}

BOOL CCmdFadeStream::Redo()
{
    if (m_nState != kUndone)
        return FALSE;
    CPauseEngine guard(m_pStream->GetSeq());
    SetFades(m_new, nullptr);
    if (FadeAppears(m_old, m_new))
        RefreshAudioGraph(m_pStream);
    m_nState = kDone;
    return TRUE;
}

BOOL CropClip(CStream* pStream, const CClipCrop& crop, CView* pSender)
{
    auto* pAction = pStream ? new (std::nothrow) CCmdCropStream(pStream) : nullptr;
    if (!pAction)
        return FALSE;
    if (!pAction->Apply(crop, pSender)) {
        delete pAction;
        return FALSE;
    }
    return FileOnUndoList(pStream, pAction);
}

BOOL ChangeClipFades(CStream* pStream, const CClipFades& fades, CView* pSender)
{
    auto* pAction = pStream ? new (std::nothrow) CCmdFadeStream(pStream) : nullptr;
    if (!pAction)
        return FALSE;
    if (!pAction->Apply(fades, pSender)) {
        pAction->Undo();
        delete pAction;
        return FALSE;
    }
    return FileOnUndoList(pStream, pAction);
}
