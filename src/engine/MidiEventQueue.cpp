#include "engine/MidiEventQueue.h"

#include <algorithm>
#include <new>

#include "model/Event.h"

namespace {

// The plug-in type of an event kind, or -1 when no plug-in event carries it.
int PlxTypeOf(int nKind)
{
    switch (nKind) {
    case CEvent::Note: return kPlxNote;
    case CEvent::KeyAft: return kPlxKeyAftertouch;
    case CEvent::Control: return kPlxController;
    case CEvent::Patch: return kPlxPatch;
    case CEvent::ChanAft: return kPlxChannelAftertouch;
    case CEvent::Wheel: return kPlxWheel;
    case CEvent::Rpn: return kPlxRpn;
    case CEvent::Nrpn: return kPlxNrpn;
    case CEvent::SysxData: return kPlxSysx;
    default: return -1;
    }
}

} // namespace

HRESULT CMidiEventQueue::AppendEvent(const CEvent& event, int nPort)
{
    const int nType = PlxTypeOf(event.GetKind());
    if (nType < 0)
        return S_FALSE;
    CPlxEvent item;
    item.lTime = event.GetTickTime();
    item.bPort = static_cast<BYTE>(nPort);
    item.bChannel = event.IsChannelEvent() ? static_cast<BYTE>(event.GetChannel()) : 0;
    item.dwType = static_cast<DWORD>(nType);
    switch (nType) {
    case kPlxNote:
        item.bData1 = static_cast<BYTE>(event.GetKey());
        item.bData2 = static_cast<BYTE>(event.GetVelocity());
        item.dwDuration = static_cast<DWORD>(std::max(0, event.GetDuration()));
        break;
    case kPlxKeyAftertouch:
        item.bData1 = static_cast<BYTE>(event.GetKey());
        item.bData2 = static_cast<BYTE>(event.GetPressure());
        break;
    case kPlxController:
        item.bData1 = static_cast<BYTE>(event.GetControlNum());
        item.bData2 = static_cast<BYTE>(event.GetControlValue());
        break;
    case kPlxPatch:
        item.bData1 = static_cast<BYTE>(event.GetPatch());
        item.bData2 = static_cast<BYTE>(event.GetBankSelMethod());
        item.wValue1 = static_cast<WORD>(event.GetBank());
        break;
    case kPlxChannelAftertouch: item.bData1 = static_cast<BYTE>(event.GetPressure()); break;
    case kPlxWheel: item.nValue2 = static_cast<short>(event.GetWheelValue() - 8192); break;
    case kPlxRpn:
    case kPlxNrpn:
        item.wValue1 = static_cast<WORD>(event.GetControlNum());
        item.nValue2 = static_cast<short>(event.GetControlValue());
        break;
    case kPlxSysx:
        try {
            const BYTE* pBytes = event.GetSysxBytes();
            item.pSysx = std::make_shared<const std::vector<BYTE>>(
                pBytes, pBytes ? pBytes + event.GetSysxLength() : pBytes);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        break;
    default: break;
    }
    return Add(item);
}

HRESULT CMidiEventQueue::Add(const CPlxEvent& item)
{
    try {
        if (IsEmpty() || m_items.back().lTime <= item.lTime) {
            m_items.push_back(item);
            return S_OK;
        }
        const auto it = std::upper_bound(m_items.begin() + static_cast<std::ptrdiff_t>(m_nFront),
                                         m_items.end(), item.lTime,
                                         [](LONG lTime, const CPlxEvent& e) { return lTime < e.lTime; });
        m_items.insert(it, item);
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

void CMidiEventQueue::RemoveFront(int nCount)
{
    if (nCount >= GetCount()) {
        RemoveAll();
        return;
    }
    if (nCount <= 0)
        return;
    m_nFront += static_cast<size_t>(nCount);
    // A queue that never runs dry (the output queues run ahead of the buffers) would grow
    // without end; once the removed part outweighs the rest, close the gap.
    if (m_nFront >= 64 && m_nFront * 2 >= m_items.size()) {
        m_items.erase(m_items.begin(), m_items.begin() + static_cast<std::ptrdiff_t>(m_nFront));
        m_nFront = 0;
    }
}

void CMidiEventQueue::RemoveIf(const std::function<bool(const CPlxEvent&)>& pred)
{
    const auto first = m_items.begin() + static_cast<std::ptrdiff_t>(m_nFront);
    m_items.erase(std::remove_if(first, m_items.end(), pred), m_items.end());
}

void CMidiEventQueue::RemoveAll()
{
    m_items.clear();
    m_nFront = 0;
}

void CMidiEventQueue::Swap(CMidiEventQueue& other)
{
    m_items.swap(other.m_items);
    std::swap(m_nFront, other.m_nFront);
}
