#pragma once
// The base for input observers that want events rather than raw bytes: short messages become
// events at time 0 (an observer that needs a time stamps them itself), with controller traffic
// folded into RPN and NRPN events. A data-entry LSB that amends the last RPN or NRPN event
// reports that event again, amended. Note-offs, program changes and system messages give no
// event; a system-exclusive buffer gives one only when it runs from F0 to F7 (or is empty).
// Thread: called by the input monitor on the MIDI-input thread, inside its lock.
#include <memory>

#include "engine/EngineThreads.h"
#include "model/Event.h"

class CRpnTranslator;

class CMidiInputMonitor::CEventObserver : public CMidiInputMonitor::CObserver
{
public:
    CEventObserver();
    ~CEventObserver() override;
    void OnShortMsg(DWORD dwMessage) override;
    void OnLongMsg(const BYTE* pData, DWORD dwLength) override;
    // The event is the caller's and valid only during the call.
    virtual void OnEvent(CEvent& event) = 0;

private:
    std::unique_ptr<CRpnTranslator> m_pTranslator;
    CEvent m_last;   // the event last reported, amended by a following data-entry LSB
};
