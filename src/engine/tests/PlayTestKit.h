#pragma once
// Fixtures for the rendering tests: a song built in code (tracks by number and port, one
// stream each, events added at song ticks), a port map whose hardware ports have fixed driver
// handles and whose soft-synth ports hold test objects.
#include <map>
#include <string>
#include <vector>

#include "engine/PlayLinks.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/base/Unknown.h"
#include "platform/seqdriver/SeqCore.h"
#include "platform/seqdriver/tests/SteppedVirtualDriver.h"

// A 4/4 bar in ticks (960 to the quarter note).
constexpr int kBar = 3840;

class CPlaySong
{
public:
    CPlaySong() : m_pSeq(CSeq::Create()) {}
    ~CPlaySong() { CSeq::Destroy(m_pSeq); }
    CPlaySong(const CPlaySong&) = delete;
    CPlaySong& operator=(const CPlaySong&) = delete;

    CSeq* Seq() const { return m_pSeq; }
    // Track nTrack on nPort with one stream starting at nStreamStart; made on first use.
    CTrack* Track(int nTrack, int nPort = 0)
    {
        CTrack* pTrack = m_pSeq->GetTrack(nTrack);
        if (!pTrack) {
            pTrack = CTrack::Create(m_pSeq, nTrack, nPort);
            CStream::Create(pTrack, 0, TRUE);
        }
        return pTrack;
    }
    CStream* Stream(int nTrack) { return Track(nTrack)->GetStreamArray().GetAt(0); }

    void Add(int nTrack, CEvent event, int nTick)
    {
        event.SetTimeFromTickValue(nTick);
        CStream* pStream = Stream(nTrack);
        pStream->InsertEventAt(pStream->FindEventAfterTick(nTick), event);
    }
    void Note(int nTrack, int nTick, int nChannel, int nKey, int nVelocity, int nDuration)
    {
        CEvent e;
        e.SetKind(CEvent::Note, 0);
        e.SetKey(nKey);
        e.SetVelocity(nVelocity);
        e.SetDuration(nDuration);
        e.SetChannel(nChannel);
        Add(nTrack, e, nTick);
    }
    // InitChannelEvent's a and b.
    void Channel(int nTrack, int nKind, int nTick, int nChannel, int a, int b)
    {
        CEvent e;
        e.InitChannelEvent(nKind, a, b);
        e.SetChannel(nChannel);
        Add(nTrack, e, nTick);
    }

private:
    CSeq* m_pSeq;
};

class CTestPortMap final : public IPlayPortMap
{
public:
    CTestPortMap() { SetPlayPortMap(this); }
    ~CTestPortMap() { SetPlayPortMap(nullptr); }

    CMidiOutDev* GetPort(int) override { return nullptr; }
    DWORD GetHardwareOutHandle(int nPort) override
    {
        const auto it = handles.find(nPort);
        return it == handles.end() ? 0 : it->second;
    }
    bool IsSoftSynthPort(int nPort) override { return synths.count(nPort) != 0; }
    IUnknown* GetSoftSynth(int nPort) override
    {
        const auto it = synths.find(nPort);
        return it == synths.end() ? nullptr : it->second;
    }

    std::map<int, DWORD> handles;
    std::map<int, IUnknown*> synths;   // not counted
};
