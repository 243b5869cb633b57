/*
 * Turns monitor input into OnEvent calls, keeping the last reported event so that a later
 * controller can amend it. Controllers go through the translator, whose result decides whether a
 * new event, the amended one or nothing is reported.
 */
#include "engine/InputObservers.h"

#include "engine/InputMessage.h"
#include "model/RpnTranslator.h"

CMidiInputMonitor::CEventObserver::CEventObserver() : m_pTranslator(std::make_unique<CRpnTranslator>()) {}

CMidiInputMonitor::CEventObserver::~CEventObserver() = default;

void CMidiInputMonitor::CEventObserver::OnShortMsg(DWORD dwMessage)
{
    CEvent event;
    switch (InputMsgToEvent(dwMessage, 0, event)) {
    case InputMsgKind::NoteOn:
    case InputMsgKind::Event:
        OnEvent(event);
        // Stored after the call, so a change the observer made to the event is kept too.
        m_last = event;
        return;
    case InputMsgKind::AllNotesOff:
        m_last = CEvent();
        return;
    case InputMsgKind::Controller: {
        CEvent translated;
        const int nResult = m_pTranslator->TranslateController(0, event.GetChannel(), event.GetControlNum(),
                                                               event.GetControlValue(), &m_last, translated);
        if (nResult == 1) {
            OnEvent(translated);
            m_last = translated;
        } else if (nResult == 2) {
            OnEvent(m_last);
            // Cleared once amended, so the next controller finds no earlier event to amend.
            m_last = CEvent();
        } else {
            m_last = CEvent();
        }
        return;
    }
    // Note-offs and program changes leave m_last alone, so one arriving between two controllers
    // does not break their link.
    default:
        return;
    }
}

void CMidiInputMonitor::CEventObserver::OnLongMsg(const BYTE* pData, DWORD dwLength)
{
    // The length test comes first, so an empty buffer is never read. A lone F0 is dropped because
    // its last byte is not F7.
    if (dwLength != 0 && (pData[0] != 0xF0 || pData[dwLength - 1] != 0xF7))
        return;
    CEvent event;
    event.InitSysxData(CEvent::SysxData, pData, static_cast<int>(dwLength));
    OnEvent(event);
}
