#include "engine/MidiOutSoftware.h"

#include <mutex>
#include <new>

#include "engine/MidiDataQueue.h"
#include "engine/PlxSoftSynth.h"
#include "engine/SoftInstrument.h"

namespace {

// One queue for every live message to every soft synth, made on first use and kept for the
// process: refilling it costs nothing once it has room. The input thread (input observers) and
// the user-interface thread both send live messages, so mutex guards the queue from filling to
// emptying, the synth's hand-over included: each synth takes one message at a time.
struct CLiveQueue
{
    std::mutex mutex;
    CMidiDataQueue* p = new CMidiDataQueue;   // guarded by mutex
    ~CLiveQueue() { p->Release(); }
};

CLiveQueue& LiveQueue()
{
    static CLiveQueue queue;
    return queue;
}

}   // namespace

CMidiOutSoftware::CMidiOutSoftware(const char* pszName, IUnknown* pSynth, const GUID& id)
    : CMidiOutDev(-1, pszName), m_pSynth(pSynth), m_id(id),
      m_pInstrument(std::make_unique<CSoftInstrument>(pszName, pSynth))
{
}

CMidiOutSoftware::~CMidiOutSoftware()
{
    Close();
}

IInstrument* CMidiOutSoftware::GetInstrument()
{
    return m_pInstrument.get();
}

BOOL CMidiOutSoftware::Open()
{
    m_bOpen = 1;
    return 1;
}

void CMidiOutSoftware::Close()
{
    m_bOpen = 0;
}

BOOL CMidiOutSoftware::SendShortMsg(DWORD dwMsg)
{
    IPlxSoftSynth* pPlx = QuerySynthInterface<IPlxSoftSynth>(m_pSynth);
    if (!pPlx)
        return 1;
    bool bQueued;
    {
        CLiveQueue& live = LiveQueue();
        std::lock_guard lock(live.mutex);
        MidiDataItem item{0, dwMsg};
        bQueued = live.p->Add(&item) == S_OK;
        if (bQueued)
            pPlx->TakeLive(-1, live.p);
        live.p->RemoveAll();
    }
    pPlx->Release();
    return bQueued;
}

DWORD CMidiOutSoftware::SendTrackState(DWORD dwKind, WORD wTrack, BYTE bValue1, BYTE bValue2)
{
    if (!m_pSynth)
        return static_cast<DWORD>(E_NOINTERFACE);
    IPlxTrackState* pState = nullptr;
    const HRESULT hrQuery =
        m_pSynth->QueryInterface(IID_IPlxTrackState, reinterpret_cast<void**>(&pState));
    if (FAILED(hrQuery))
        return static_cast<DWORD>(hrQuery);
    if (!pState)
        return static_cast<DWORD>(E_NOINTERFACE);
    const SoftSynthTrackState record{dwKind, wTrack, bValue1, bValue2};
    const HRESULT hr = pState->SetTrackState(&record);
    pState->Release();
    return static_cast<DWORD>(hr);
}

DWORD CMidiOutSoftware::SetTrackState1(WORD wTrack, BYTE bSetFlags, BYTE bClearFlags)
{
    return SendTrackState(1, wTrack, bSetFlags, bClearFlags);
}

DWORD CMidiOutSoftware::SetTrackState4(WORD wTrack, int nVolume)
{
    return SendTrackState(4, wTrack, static_cast<BYTE>(nVolume), 0);
}

DWORD CMidiOutSoftware::SetTrackState5(WORD wTrack, int nKeyOffset)
{
    return SendTrackState(5, wTrack, static_cast<BYTE>(nKeyOffset), 0);
}

DWORD CMidiOutSoftware::SetTrackState2(WORD wTrack, int nPan)
{
    return SendTrackState(2, wTrack, static_cast<BYTE>(nPan), 0);
}

DWORD CMidiOutSoftware::SetTrackState3(WORD wTrack, int nVelocityOffset)
{
    return SendTrackState(3, wTrack, static_cast<BYTE>(nVelocityOffset), 0);
}

CMidiOutSoftware* CreateMidiOutSoftware(const char* pszName, IUnknown* pSynth, const GUID& id)
{
    try {
        return new CMidiOutSoftware(pszName, pSynth, id);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
