#pragma once
// Test support: a song made with the automation subsystem installed, so that its tracks carry
// live automation sets and it has a MIDI automation host; connections made on its automation
// document; and envelope segments in the song's time.
#include <gtest/gtest.h>

#include "automation/AutomationHooks.h"
#include "automation/MidiAutomationHost.h"
#include "automation/MidiConnection.h"
#include "automation/MidiInConnection.h"
#include "automation/TrackAutomationSet.h"
#include "automation/tests/TrackControllerTarget.h"
#include "engine/tests/MidiPortFixture.h"
#include "foundation/XTime.h"
#include "model/Seq.h"
#include "model/ShapeEvent.h"
#include "model/TimeServer.h"
#include "model/Track.h"
#include "platform/audioengine/AudAutomationDoc.h"
#include "platform/audioengine/AudDocument.h"

class CAutomationSong
{
public:
    CAutomationSong()
    {
        InstallAutomationFactories();
        SetTrackEngineLink(&link);
        pSeq = CSeq::Create();
        link.pPlaySeq = pSeq;
        pSeq->GetAudDocument()->GetAutomationDocument(&pDoc);
    }
    ~CAutomationSong()
    {
        pDoc->Release();
        link.pPlaySeq = nullptr;
        CSeq::Destroy(pSeq);
        SetTrackEngineLink(nullptr);
        RemoveAutomationFactories();
    }
    CAutomationSong(const CAutomationSong&) = delete;
    CAutomationSong& operator=(const CAutomationSong&) = delete;

    static CTrackAutomationSet* SetOf(CTrack* pTrack)
    {
        return dynamic_cast<CTrackAutomationSet*>(pTrack->GetAutomationSet());
    }
    CMidiAutomationHost* Host() const { return dynamic_cast<CMidiAutomationHost*>(pSeq->GetMidiAutomationHost()); }

    // An output for controller nController of track nTrack; the caller's reference.
    CTrackMidiOutConnection* NewOutput(int nTrack, WORD nController)
    {
        CTrackMidiOutConnection* p = nullptr;
        EXPECT_EQ(S_OK, CTrackMidiOutConnection::Create(&p, pDoc));
        p->SetControllerNum(nController);
        TargetTrackController(p, nTrack, nController);
        return p;
    }
    // An input for controller nController of track nTrack's parameter of that number.
    CMidiInConnection* NewInput(int nTrack, WORD nController)
    {
        CMidiInConnection* p = nullptr;
        EXPECT_EQ(S_OK, CMidiInConnection::Create(&p, pDoc, Host()->GetMidiInConnectionMgr()));
        p->SetControllerNum(nController);
        TargetTrackController(p, nTrack, nController);
        return p;
    }
    // A segment of ticks nStart..nEnd in the song's time.
    MP_ENVELOPE_SEGMENT Segment(int nStart, int nEnd, float fStart, float fEnd, int nShape = kShapeLinear) const
    {
        ITimeServer* pServer = pSeq->GetTimeServer();
        auto RefTime = [&](int nTick) {
            return static_cast<LONGLONG>(pServer->UTicksToSeconds(CXTime::TicksToUTicks(nTick), 0) * 1e7 + 0.5);
        };
        MP_ENVELOPE_SEGMENT segment;
        segment.rtStart = RefTime(nStart);
        segment.rtEnd = RefTime(nEnd);
        segment.valStart = fStart;
        segment.valEnd = fEnd;
        segment.iCurve = static_cast<MP_CURVE_TYPE>(nShape);
        return segment;
    }

    CTestPlayLink link;
    CSeq* pSeq = nullptr;
    IAutomationDoc* pDoc = nullptr;
};

inline bool HasParam(IParamConnection* p)
{
    IAutomationParam* pParam = nullptr;
    const bool bHas = p->GetParam(&pParam) == S_OK;
    if (pParam)
        pParam->Release();
    return bHas;
}

inline int TargetIndex(IParamConnection* p)
{
    GUID type{};
    int nIndex = -1;
    p->GetTarget(&type, &nIndex, nullptr);
    return nIndex;
}
