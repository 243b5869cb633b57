// Following: the widgets show the latest events of their tracks as the now time moves, take
// matching MIDI input, and read changed track properties.
#include <climits>

#include "foundation/Dict.h"
#include "model/Event.h"
#include "model/MergedEventList.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "panels/Action.h"
#include "panels/Cluster.h"
#include "panels/Panel.h"
#include "panels/TrkStreams.h"
#include "panels/Widget.h"

// Records are keyed by track number, which GetTrkStreams looks up. Each holds a plain CTrack
// pointer, so UpdateTrkStreams compares it with the sequence's track before using the record.
void CPanel::BuildTrkStreams()
{
    ClearTrkStreams();
    if (!m_pSeq)
        return;
    CDict<int, CTrack*>& tracks = m_pSeq->GetTrackDict();
    for (int i = 0; i < tracks.GetCount(); ++i) {
        CTrack* pTrack = tracks.GetAt(i);
        m_trkStreams[pTrack->GetNumber()] = std::make_unique<CTrkStreams>(pTrack);
    }
}

void CPanel::ClearTrkStreams()
{
    m_trkStreams.clear();
}

void CPanel::UpdateTrkStreams(int nNow, BOOL bFull)
{
    for (auto it = m_trkStreams.begin(); it != m_trkStreams.end();) {
        CTrkStreams* pRecord = it->second.get();
        // A track deleted since the records were built loses its record; one whose streams
        // changed gets its walk built again.
        if (!m_pSeq || m_pSeq->GetTrack(it->first) != pRecord->pTrack) {
            it = m_trkStreams.erase(it);
            continue;
        }
        if (pRecord->IsStale())
            pRecord->Rebuild();
        // Advanced here, not in the loop header, because the erase above already yields the next
        // position.
        ++it;
        const int nCount = pRecord->list.FindIndexAfterTick(nNow);
        // A different count means that the now time passed events, in either direction, or that
        // the list itself changed.
        int bChanged = bFull || nCount != pRecord->nCount;
        if (!bChanged && nCount >= 1) {
            // An event at exactly the last follow time may have been joined by others there.
            int nTicks = 0;
            bChanged = pRecord->list.GetEventTicksAt(nCount - 1, &nTicks) &&
                       nTicks == pRecord->nLastTime;
        }
        pRecord->bChanged = bChanged;
        pRecord->nCount = nCount;
        pRecord->nLastTime = nNow;
    }
}

BOOL CPanel::GetTrkStreams(int nTrackIndex, CMergedEventList** ppList, int* pnCount)
{
    const auto it = m_trkStreams.find(nTrackIndex);
    if (it == m_trkStreams.end())
        return FALSE;
    if (ppList)
        *ppList = &it->second->list;
    if (pnCount)
        *pnCount = it->second->bChanged ? it->second->nCount : -1;
    return TRUE;
}

void CPanel::Follow(int nNow, BOOL bFull)
{
    if (!IsFollowing())
        return;
    // Going back, or a full update, starts from 0 so that widgets search all the way back for
    // their latest event: at 480 after 960 the range is 0 to 480, not 960 to 480.
    if (nNow < m_nLastFollowTime || bFull)
        m_nLastFollowTime = 0;
    // The records must be brought up to date first, because the widgets take their event list and
    // count from them.
    UpdateTrkStreams(nNow, bFull);
    if (m_root)
        m_root->UpdateFromDocument(nNow, m_nLastFollowTime);
    m_nLastFollowTime = nNow;
}

void CPanel::ApplyInputEvent(const CEvent& event)
{
    if (!IsFollowing())
        return;
    for (int i = 0; i < m_actions.GetCount(); ++i) {
        auto* pAction = static_cast<CAction*>(m_actions.GetAt(i));
        if (pAction->Matches(event, -1))
            pAction->ApplyEvent(event);
    }
}

void CPanel::ApplyInputSysex(const BYTE* pBytes, int nLength)
{
    if (!IsFollowing() || !pBytes || nLength <= 0)
        return;
    CEvent event;
    event.InitSysxData(CEvent::SysxData, pBytes, nLength);
    ApplyInputEvent(event);
}

void CPanel::NotifyTrackChanged(int nTrackIndex)
{
    if (!IsFollowing())
        return;
    for (int i = 0; i < m_actions.GetCount(); ++i) {
        auto* pAction = static_cast<CAction*>(m_actions.GetAt(i));
        if (pAction->IsTrackPropertyFor(nTrackIndex))
            pAction->UpdateFromTrack();
    }
}

// --- the widget's side --------------------------------------------------------------------

void CWidget::UpdateFromDocument(int nTo, int nFrom)
{
    CPanel* pPanel = GetPanel();
    if (!pPanel || !IsEffectivelyVisible() || !GetControl() || !GetControl()->IsEnabled())
        return;
    // The captured widget and those grouped with it are left alone, so following does not change
    // their values meanwhile.
    CWidget* pHeld = pPanel->GetCapturedWidget();
    if (pHeld && (pHeld == this || IsInGroup(pHeld)))
        return;
    CTrack* pTrack = GetTargetTrack();
    CMergedEventList* pList = nullptr;
    int nCount = -1;
    if (!pTrack || !pPanel->GetTrkStreams(GetTrackIndex(), &pList, &nCount) || nCount < 0)
        return;
    const int nChannel = pTrack->GetProps().GetChannel();
    CAction& action1 = GetAction1();
    CAction& action2 = GetAction2();
    // Only kinds 1 to 255 are looked for among the events; with neither action in that range the
    // search is skipped.
    const bool bAction1 = action1.GetActionKind() > 0 && action1.GetActionKind() < 256;
    const bool bAction2 = action2.GetActionKind() > 0 && action2.GetActionKind() < 256;
    if (bAction1 || bAction2) {
        // Goes from newest to oldest, so the first match is the latest one and ends the search.
        // For the same event, action 1 is tried before action 2.
        for (int i = nCount - 1; i >= 0; --i) {
            int nTicks = 0;
            const CEvent* pEvent = pList->GetEventTicksAt(i, &nTicks);
            // The list runs in tick order, so the remaining events are older still.
            if (!pEvent || nTicks < nFrom)
                break;
            if (nTicks > nTo)
                continue;
            if (bAction1 && action1.Matches(*pEvent, nChannel)) {
                action1.ApplyEvent(*pEvent);
                return;
            }
            if (bAction2 && action2.Matches(*pEvent, nChannel)) {
                action2.ApplyEvent(*pEvent);
                return;
            }
        }
    }
    int nValue = 0;
    // Reached when no event matched. The track's own volume or pan stands in, but only for a range
    // that starts at 0; in a later range without a match the widget keeps its value.
    if (nFrom == 0 && GetTrackControllerValue(nValue) && nValue != GetValue())
        SetValue(ClampToControl(nValue), TRUE, nullptr, FALSE);
}

int CWidget::GetTrackControllerValue(int& nValue)
{
    CTrack* pTrack = GetTargetTrack();
    CAction& action = GetAction1();
    if (!pTrack || action.GetActionKind() != kActionController || !action.GetData1Node())
        return 0;
    const int nController = action.GetData1Node()->GetValue();
    // MIDI controller 7 is volume and 10 is pan. Both are scaled by 127 and rounded: a volume of
    // 0.5 gives 63.5 + 0.5 = 64.
    if (nController == 7)
        nValue = static_cast<int>(pTrack->GetProps().GetVolume() * 127 + 0.5);
    else if (nController == 10)
        nValue = static_cast<int>(pTrack->GetProps().GetPan() * 127 + 0.501);
    else
        return 0;
    // nValue may have been written even when this returns 0, so callers must test the result
    // first.
    return nValue >= 0 && nValue <= 127;
}
