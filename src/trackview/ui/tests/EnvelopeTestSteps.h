#pragma once
// Test support for the track view's envelope tests in the program: a project's tracks made
// afresh by their output ports, and envelopes bound to a parameter of a track.
#include <gtest/gtest.h>

#include <initializer_list>

#include "automation/ParamConnectionTemplate.h"
#include "editing/Selection.h"
#include "editing/UndoList.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/ShapeEvent.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/ui/UiTesting.h"
#include "shell/ui/ZentrickDoc.h"
#include "trackview/ui/TrackView.h"
#include "trackview/ui/TrackViewFrame.h"

// pDoc's tracks replaced by tracks 0, 1 ... on the ports given (and the bus track with
// bBusTrack); nothing selected, track 0 current, nothing to undo; the strips follow.
inline void MakeTracksOnPorts(CZentrickDoc* pDoc, CTrackViewFrame* pFrame, std::initializer_list<int> ports,
                              bool bBusTrack)
{
    pDoc->GetUndoList().Clear();
    pDoc->GetCommandSelection()->Clear();
    CSeq* pSeq = pDoc->GetSeq();
    // As the program removes a track: the views are told first, so none keeps its streams.
    for (int n = 0; n <= 2047; ++n)
        if (CTrack* pTrack = pSeq->GetTrack(n)) {
            pDoc->NotifyViews(nullptr, CBaseDocument::kHintTrackRemoved, CBaseDocument::NumberHint(n));
            CTrack::Delete(pTrack);
        }
    int nTrack = 0;
    for (int nPort : ports)
        CTrack::Create(pSeq, nTrack++, 0)->GetProps().SetPort(nPort);
    if (bBusTrack) {
        ASSERT_TRUE(pDoc->CreateBusTrack());
    }
    pDoc->RebuildTrackDict();
    // The strips follow the new tracks, so the current track keeps its strip.
    if (auto* pStrips = dynamic_cast<CTrackView*>(pFrame->GetPane(1, 0)))
        pStrips->InitStrips();
    pDoc->SetCurrentItem(0, FALSE);
    PumpUiEvents();
}

// A hidden envelope of pTrack bound to the parameter, with a node or empty.
inline CStream* AddHiddenEnvelope(CTrack* pTrack, REFGUID paramId, int nNumber, REFGUID type, bool bWithNode,
                                  REFGUID category = ParamConnectionIds::kAnyCategory)
{
    CStream* pStream = CStream::Create(pTrack, 1, TRUE);
    if (bWithNode) {
        CShapeEvent node(pTrack->GetTimeBase());
        node.m_dStartValue = node.m_dEndValue = 0.5;
        node.m_nShape = kShapeJump;
        CEvent event;
        event.InitShape(&node);
        EXPECT_TRUE(pStream->InsertEvent(0, event));
    }
    EXPECT_EQ(S_OK, pStream->AssignEnvelopeTarget(type, pTrack->GetNumber(), GUID_NULL, paramId, nNumber, category,
                                                  GUID_NULL));
    pStream->SetEnvelopeShown(FALSE);
    return pStream;
}
