/*
 * Keeps the process-wide engine link; release and acquire ordering lets a reader that sees the
 * pointer also see the link's earlier set-up.
 */
#include "model/TrackEngineLink.h"

#include <atomic>

namespace {

std::atomic<ITrackEngineLink*> g_pTrackEngineLink{nullptr};

}   // namespace

void SetTrackEngineLink(ITrackEngineLink* pLink)
{
    g_pTrackEngineLink.store(pLink, std::memory_order_release);
}

ITrackEngineLink* GetTrackEngineLink()
{
    return g_pTrackEngineLink.load(std::memory_order_acquire);
}

CSeq* GetEnginePlaySequence()
{
    ITrackEngineLink* pLink = GetTrackEngineLink();
    return pLink ? pLink->GetPlaySequence() : nullptr;
}

bool IsPlayingSequence(const CSeq* pSeq)
{
    // One load serves all the tests, so none can meet a changed pointer.
    ITrackEngineLink* pLink = GetTrackEngineLink();
    return pLink && pSeq && pLink->GetPlaySequence() == pSeq && pLink->IsPlaying();
}
