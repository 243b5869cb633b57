/*
 * Talks to a hardware mixer over a MIDI port pair and keeps a local copy of its state. Open hands
 * out one shared link per port pair, and a new link must learn the mixer's unit and description in
 * Bind before anyone receives it. Changes go out through Request, which blocks until OnLongMsg,
 * fed by the MIDI input monitor, marks the pending entry done; reads are answered from the copy
 * without MIDI traffic. m_request lets one request run at a time, while m_cs guards the copy and
 * the pending entry and is released during sending, so that input can get through.
 */
#include "engine/QrvxMixerLink.h"

#include <algorithm>
#include <chrono>

#include "engine/MidiInDev.h"
#include "engine/MidiOutDev.h"
#include "engine/MidiPort.h"
#include "platform/base/Clock.h"
#include "platform/hwmixer/QrvxMixerState.h"

using namespace QrvxProtocol;

namespace {

// The links that exist, by port pair; a link leaves when its last system lets it go.
std::mutex g_linksMutex;
// Callers hold g_linksMutex while they use the map. It holds weak pointers, so an entry doesn't
// keep its link alive.
std::map<std::pair<std::string, std::string>, std::weak_ptr<CQrvxMixerLink>>& Links()
{
    static std::map<std::pair<std::string, std::string>, std::weak_ptr<CQrvxMixerLink>> links;
    return links;
}

}   // namespace

// Compares the whole name, skips null slots and returns the first match if two ports share a name.
CMidiOutDev* FindQrvxOutPort(const CString& strName)
{
    for (int i = 0; i < GetHardwareOutPortCount(); ++i)
        if (CMidiOutDev* pPort = GetHardwareOutPort(i); pPort && pPort->GetName() == strName)
            return pPort;
    return nullptr;
}

CMidiInDev* FindQrvxInPort(const CString& strName)
{
    for (int i = 0; i < GetInPortCount(); ++i)
        if (CMidiInDev* pPort = GetInPort(i); pPort && pPort->GetName() == strName)
            return pPort;
    return nullptr;
}

std::shared_ptr<CQrvxMixerLink> CQrvxMixerLink::Open(const CString& strOutPort, const CString& strInPort, HRESULT* phr)
{
    // Held through Bind, so two callers can't both bind the same pair. The price is that opening
    // any other pair waits too, for up to two answer timeouts.
    std::lock_guard links(g_linksMutex);
    const std::pair<std::string, std::string> key(strOutPort.c_str(), strInPort.c_str());
    // Indexing adds an empty entry for an unknown pair; lock() gives null for that just as for an
    // expired link, and both lead to a fresh one.
    if (std::shared_ptr<CQrvxMixerLink> pLink = Links()[key].lock()) {
        *phr = S_OK;
        return pLink;
    }
    CMidiOutDev* pOut = strOutPort.IsEmpty() ? nullptr : FindQrvxOutPort(strOutPort);
    CMidiInDev* pIn = strInPort.IsEmpty() ? nullptr : FindQrvxInPort(strInPort);
    if (!pOut || !pIn) {
        *phr = kQrvxNoPort;
        return nullptr;
    }
    // Remembers which ports were closed before, since the link may close only those it opened
    // itself.
    const bool bOpenOut = !pOut->IsOpen();
    const bool bOpenIn = !pIn->IsOpen();
    if ((bOpenOut && !pOut->Open()) || (bOpenIn && !pIn->Open())) {
        if (bOpenOut)
            pOut->Close();
        *phr = kQrvxNoPort;
        return nullptr;
    }
    std::shared_ptr<CQrvxMixerLink> pLink(new CQrvxMixerLink(pOut, pIn, bOpenOut, bOpenIn));
    *phr = pLink->Bind();
    if (FAILED(*phr))
        return nullptr;     // the destructor stops listening and closes what it opened
    // Stored only after Bind succeeds, so a later caller never gets a link whose mixer didn't
    // answer.
    Links()[key] = pLink;
    return pLink;
}

CQrvxMixerLink::CQrvxMixerLink(CMidiOutDev* pOut, CMidiInDev* pIn, bool bOpenedOut, bool bOpenedIn)
    : m_pOut(pOut), m_pIn(pIn), m_bOpenedOut(bOpenedOut), m_bOpenedIn(bOpenedIn)
{
    CMidiInputMonitor::AddObserver(this);
}

CQrvxMixerLink::~CQrvxMixerLink()
{
    // Comes before the ports are closed, so the monitor no longer holds this object while it is
    // taken down.
    CMidiInputMonitor::RemoveObserver(this);
    if (m_bOpenedIn)
        m_pIn->Close();
    if (m_bOpenedOut)
        m_pOut->Close();
}

HRESULT CQrvxMixerLink::Bind()
{
    // The identity must come first: its reply sets m_nUnit, which Request puts into the describe
    // message and every later one.
    CMessage identity;
    identity.nCommand = kIdentityRequest;
    identity.nUnit = kAnyUnit;
    HRESULT hr = Request(identity, kIdentityReply);
    if (FAILED(hr))
        return hr;
    CMessage describe;
    describe.nCommand = kDescribeRequest;
    return Request(describe, kDescription);
}

void CQrvxMixerLink::Send(const std::vector<BYTE>& bytes)
{
    m_pOut->SendSysx(bytes.data(), static_cast<DWORD>(bytes.size()));
}

HRESULT CQrvxMixerLink::Request(CMessage message, BYTE nReply)
{
    // There is a single pending entry, so a second caller waits here until the first has its
    // answer or times out.
    std::lock_guard request(m_request);
    {
        std::lock_guard lock(m_cs);
        if (message.nCommand != kIdentityRequest)
            message.nUnit = m_nUnit;
        message.nSeq = m_nNextSeq;
        // Set before the message is sent, or a quick answer would find nothing pending and be
        // lost. Only acknowledgements are matched by number; other replies use -1 and match by
        // command alone.
        m_pending = CPending{nReply, nReply == kAck ? m_nNextSeq : -1, false, S_OK};
    }
    // Numbers stay within 14 bits: 16383 is followed by 0.
    m_nNextSeq = (m_nNextSeq + 1) & 0x3FFF;
    Send(Build(message));
    // Waits on the tick counter, which tests move, in short real slices.
    const DWORD dwStart = GetTickCount();
    std::unique_lock lock(m_cs);
    // The unsigned difference survives a wrap of the counter: from 0xFFFFFFF0 to 0x10 gives 32 ms.
    while (!m_pending.bDone && GetTickCount() - dwStart < kQrvxAnswerTimeoutMs)
        m_answered.wait_for(lock, std::chrono::milliseconds(1));
    const HRESULT hr = m_pending.bDone ? m_pending.hr : kQrvxNoAnswer;
    // Clears the entry, so an answer that comes after the timeout completes nothing.
    m_pending = CPending();
    return hr;
}

QrvxProtocol::CDescription CQrvxMixerLink::GetDescription() const
{
    std::lock_guard lock(m_cs);
    return m_description;
}

HRESULT CQrvxMixerLink::GetValue(const CAddress& address, float* pfValue) const
{
    if (!pfValue)
        return E_POINTER;
    std::lock_guard lock(m_cs);
    return ValueAt(m_description, address, pfValue) ? S_OK : E_NOTIMPL;
}

HRESULT CQrvxMixerLink::GetRange(const CAddress& address, float* pfMin, float* pfMax) const
{
    if (!pfMin || !pfMax)
        return E_POINTER;
    std::lock_guard lock(m_cs);
    return RangeAt(m_description, address, pfMin, pfMax) ? S_OK : E_NOTIMPL;
}

HRESULT CQrvxMixerLink::ReadLevels(const CAddress& strip, int nCount, float* pfLevels, int* pnRead) const
{
    if (!pfLevels || nCount < 0)
        return E_POINTER;
    std::lock_guard lock(m_cs);
    // Levels are kept per target and index; a strip for which none have arrived since the last
    // description gives E_FAIL.
    const auto it = m_levels.find({strip.nTarget, strip.nIndex});
    if (it == m_levels.end())
        return E_FAIL;
    // Copies no more than both sides hold: room for 8 with 2 levels stored copies 2 and reports 2.
    const int nRead = std::min(nCount, static_cast<int>(it->second.size()));
    std::copy_n(it->second.begin(), nRead, pfLevels);
    if (pnRead)
        *pnRead = nRead;
    return S_OK;
}

HRESULT CQrvxMixerLink::SetValue(const CAddress& address, float fValue)
{
    float fMin = 0, fMax = 0, fOld = 0;
    bool bRanged = false;
    {
        std::lock_guard lock(m_cs);
        // Serves to refuse an address the description doesn't have, before anything is sent.
        if (!ValueAt(m_description, address, &fOld))
            return E_NOTIMPL;
        bRanged = RangeAt(m_description, address, &fMin, &fMax);
    }
    CMessage set;
    set.nCommand = kSet;
    set.address = address;
    set.fValue = fValue;
    const HRESULT hr = Request(set, kAck);
    if (FAILED(hr))
        return hr;
    {
        std::lock_guard lock(m_cs);
        // The copy changes only once the mixer has acknowledged, so a refused or unanswered set
        // leaves the old value readable.
        ApplyValue(m_description, address, fValue);
    }
    // Some values also go out as a short message, scaled over 0 to 1 when the address has no
    // range. The first byte is lowest: 0xB0, 7, 100 packs to 0x6407B0.
    if (const auto controller = ControllerFor(address, fValue, bRanged ? fMin : 0, bRanged ? fMax : 1))
        m_pOut->SendShortMsg(static_cast<DWORD>((*controller)[0] | ((*controller)[1] << 8) | ((*controller)[2] << 16)));
    return S_OK;
}

HRESULT CQrvxMixerLink::Insert(const CAddress& strip, int nPosition, const CInsert& insert)
{
    CMessage message;
    message.nCommand = kInsert;
    message.address = strip;
    message.address.nSub = nPosition;
    message.insert = insert;
    {
        std::lock_guard lock(m_cs);
        // Refused here what the mixer would refuse anyway: it has no such list or it is full.
        CDescription trial = m_description;
        if (!ApplyInsert(trial, message.address, insert))
            return E_INVALIDARG;
    }
    const HRESULT hr = Request(message, kAck);
    if (SUCCEEDED(hr)) {
        std::lock_guard lock(m_cs);
        ApplyInsert(m_description, message.address, insert);
    }
    return hr;
}

HRESULT CQrvxMixerLink::Remove(const CAddress& strip, int nIndex, int nCount)
{
    CMessage message;
    message.nCommand = kRemove;
    message.address = strip;
    message.address.nSub = nIndex;
    message.nCount = nCount;
    // Unlike Insert, nothing is tried locally first; the mixer alone decides whether the range is
    // valid.
    const HRESULT hr = Request(message, kAck);
    if (SUCCEEDED(hr)) {
        std::lock_guard lock(m_cs);
        ApplyRemove(m_description, message.address, nCount);
    }
    return hr;
}

HRESULT CQrvxMixerLink::Reset()
{
    CMessage reset;
    reset.nCommand = kReset;
    const HRESULT hr = Request(reset, kAck);
    if (FAILED(hr))
        return hr;
    // A reset leaves the local copy outdated, so the whole description is fetched again. If that
    // fails, Reset reports failure although the mixer has already acknowledged the reset.
    CMessage describe;
    describe.nCommand = kDescribeRequest;
    return Request(describe, kDescription);
}

void CQrvxMixerLink::OnShortMsg(DWORD)
{
}

void CQrvxMixerLink::OnLongMsg(const BYTE* pData, DWORD dwLength)
{
    const std::optional<CMessage> message = Read(pData, dwLength);
    if (!message)
        return;
    std::lock_guard lock(m_cs);
    // The unit is taken once, from the first reply that names a real one while an identity request
    // is pending. After that, messages from other units are dropped below.
    if (message->nCommand == kIdentityReply && m_pending.nReply == kIdentityReply && m_nUnit == kAnyUnit &&
        message->nUnit != kAnyUnit) {
        m_nUnit = message->nUnit;
        m_pending.bDone = true;
        m_answered.notify_all();
        return;
    }
    if (message->nUnit != m_nUnit)
        return;
    ApplyLocked(*message);
}

void CQrvxMixerLink::ApplyLocked(const CMessage& message)
{
    switch (message.nCommand) {
    case kDescription:
        m_description = message.description;
        // Levels belong to the strips of the previous description and may not fit the new one.
        m_levels.clear();
        if (m_pending.nReply == kDescription)
            m_pending.bDone = true;
        break;
    case kAck:
    case kRefuse:
        // The number must match too, so a late answer to a timed-out request can't complete the
        // next one.
        if (m_pending.nReply == kAck && m_pending.nSeq == message.nSeq && !m_pending.bDone) {
            m_pending.bDone = true;
            // A refusal always ends as a failure: a code of 0 or 1 would pass as success and
            // becomes E_FAIL, while 0x80070057 is passed on.
            m_pending.hr = message.nCommand == kAck ? S_OK
                                                    : (FAILED(static_cast<HRESULT>(message.dwCode))
                                                           ? static_cast<HRESULT>(message.dwCode) : E_FAIL);
        }
        break;
    case kChange:
        ApplyValue(m_description, message.address, message.fValue);
        break;
    case kLevels:
        m_levels[{message.address.nTarget, message.address.nIndex}] = message.levels;
        break;
    default:
        break;
    }
    m_answered.notify_all();
}
