#include "engine/InputObservers.h"

#include "engine/RpnTranslator.h"

namespace {

constexpr int kAllNotesOff = 123;

}   // namespace

CMidiInputMonitor::CEventObserver::CEventObserver() : m_pTranslator(std::make_unique<CRpnTranslator>()) {}

CMidiInputMonitor::CEventObserver::~CEventObserver() = default;

void CMidiInputMonitor::CEventObserver::OnShortMsg(DWORD dwMessage)
{
    const int nStatus = dwMessage & 0xF0;
    const int nChannel = dwMessage & 0x0F;
    const int nData1 = (dwMessage >> 8) & 0x7F;
    const int nData2 = (dwMessage >> 16) & 0x7F;
    CEvent event;
    switch (nStatus) {
    case 0x90:
        if (nData2 == 0)
            return;
        event.SetKind(CEvent::Note, 0);
        event.SetKey(nData1);
        event.SetVelocity(nData2);
        event.SetDuration(0);
        break;
    case 0xA0:
        event.InitChannelEvent(CEvent::KeyAft, nData1, nData2);
        break;
    case 0xB0: {
        if (nData1 == kAllNotesOff) {
            m_last = CEvent();
            return;
        }
        const int nResult = m_pTranslator->TranslateController(0, nChannel, nData1, nData2, &m_last, event);
        if (nResult == 1) {
            OnEvent(event);
            m_last = event;
        } else if (nResult == 2) {
            OnEvent(m_last);
            m_last = CEvent();
        } else {
            m_last = CEvent();
        }
        return;
    }
    case 0xD0:
        event.InitValueEvent(CEvent::ChanAft, nData1);
        break;
    case 0xE0:
        event.InitValueEvent(CEvent::Wheel, nData2 << 7 | nData1);
        break;
    default:
        return;
    }
    event.SetChannel(nChannel);
    event.SetTimeFromTickValue(0);
    OnEvent(event);
    m_last = event;
}

void CMidiInputMonitor::CEventObserver::OnLongMsg(const BYTE* pData, DWORD dwLength)
{
    if (dwLength != 0 && (pData[0] != 0xF0 || pData[dwLength - 1] != 0xF7))
        return;
    CEvent event;
    event.InitSysxData(CEvent::SysxData, pData, static_cast<int>(dwLength));
    OnEvent(event);
}
