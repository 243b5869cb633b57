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

void CCmdCropStream::ToClipForm(CClipCrop& values) const
{
    const CXTime clipStart = CXTime::Add(values.start, values.offset);
    if (IsAudioClip(m_pStream) && !m_pStream->IsLoopEnabled()) {
        values.offset.ConvertToAbsolute(&values.start);
        values.length.ConvertToAbsolute(&clipStart);
    } else {
        values.offset.ConvertToMusical(&values.start);
        values.length.ConvertToMusical(&clipStart);
    }
}

void CCmdCropStream::Write(const CClipCrop& from, const CClipCrop& to, CView* pSender)
{
    m_pStream->SetOwnStart(to.start);
    m_pStream->SetOffset(to.offset);
    m_pStream->SetLength(to.length);
    if (IsAudioClip(m_pStream)) {
        WriteClipFades(m_pStream, to.fades);
        if (to.pNeighbour)
            WriteClipFades(to.pNeighbour, to.neighbourFades);
        WriteClipAnchor(m_pStream, to.nAnchor);
        if (FadeAppears(from.fades, to.fades)
            || (to.pNeighbour && FadeAppears(from.neighbourFades, to.neighbourFades)))
            RefreshAudioGraph(m_pStream);
    }
    NotifyTrackEvents(m_pStream, pSender);
    if (to.pNeighbour && to.pNeighbour->GetTrack() != m_pStream->GetTrack())
        NotifyTrackEvents(to.pNeighbour, pSender);
}

BOOL CCmdCropStream::Apply(const CClipCrop& crop, CView* pSender)
{
    CPauseEngine guard(m_pStream->GetSeq());
    m_new = crop;
    m_old.start = m_pStream->GetStart();
    m_old.offset = m_pStream->GetOffset();
    m_old.length = m_pStream->GetLength();
    ToClipForm(m_old);
    ToClipForm(m_new);
    if (IsAudioClip(m_pStream)) {
        m_old.fades = ReadClipFades(m_pStream);
        m_old.nAnchor = ReadClipAnchor(m_pStream);
        const CXTime clipStart = CXTime::Add(m_new.start, m_new.offset);
        // The anchor lies within the clip: one past the new length is dropped.
        if (m_new.nAnchor > m_new.length.GetSamples(&clipStart, 0))
            m_new.nAnchor = 0;
        if (m_new.pNeighbour)
            m_old.neighbourFades = ReadClipFades(m_new.pNeighbour);
    } else {
        m_new.pNeighbour = nullptr;
    }
    m_old.pNeighbour = m_new.pNeighbour;
    Write(m_old, m_new, pSender);
    m_nState = kDone;
    return TRUE;
}

BOOL CCmdCropStream::Step(bool bUndo)
{
    if (m_nState != (bUndo ? kDone : kUndone))
        return FALSE;
    CPauseEngine guard(m_pStream->GetSeq());
    Write(bUndo ? m_new : m_old, bUndo ? m_old : m_new, nullptr);
    m_nState = bUndo ? kUndone : kDone;
    return TRUE;
}

BOOL CCmdCropStream::Undo()
{
    return Step(true);
}

BOOL CCmdCropStream::Redo()
{
    return Step(false);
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

BOOL CCmdFadeStream::Step(bool bUndo)
{
    if (m_nState != (bUndo ? kDone : kUndone))
        return FALSE;
    CPauseEngine guard(m_pStream->GetSeq());
    const CClipFades& from = bUndo ? m_new : m_old;
    const CClipFades& to = bUndo ? m_old : m_new;
    SetFades(to, nullptr);
    if (FadeAppears(from, to))
        RefreshAudioGraph(m_pStream);
    m_nState = bUndo ? kUndone : kDone;
    return TRUE;
}

BOOL CCmdFadeStream::Undo()
{
    return Step(true);
}

BOOL CCmdFadeStream::Redo()
{
    return Step(false);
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
