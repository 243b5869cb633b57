#pragma once
// MIDI input for the panels: one program-wide observer of the MIDI input monitor. On the
// MIDI-input thread it only copies what arrives and posts it to the user-interface thread
// under the registered message "PanelInputMessage": events (code 0), whole system-exclusive
// messages assembled from their chunks (code 1), note-offs as the packed short message (code 2)
// and every short message again for the hardware device (code 3). On the user-interface thread
// the panels apply each message first, then the hardware device's support hears of it; while
// the device's mixer window is visible the panels get nothing but the device's own parameter
// messages.
// Thread: OnShortMsg and OnLongMsg on the MIDI-input thread (they touch only the message being
// assembled); everything else on the user-interface thread, which owns the panel set.
// Ownership: the set borrows its panels; each view removes its panel before it goes.
#include <functional>
#include <vector>

#include "engine/InputObservers.h"
#include "foundation/ThreadMsg.h"

class CPanel;

class CPanelEventObserver final : public CMidiInputMonitor::CEventObserver, public CThreadMsg
{
public:
    // The thread messages' codes.
    enum ECode : WPARAM
    {
        kCodeEvent = 0,
        kCodeSysex = 1,
        kCodeNoteOff = 2,
        kCodeDeviceShortMessage = 3
    };

    CPanelEventObserver();
    ~CPanelEventObserver() override;

    // 0 when the panel is in the set already, or when the first panel cannot register the
    // observer with the input monitor.
    BOOL AddPanel(CPanel* pPanel);
    // 0 when absent; the last panel leaving unregisters the observer.
    BOOL RemovePanel(CPanel* pPanel);
    int GetPanelCount() const { return static_cast<int>(m_panels.size()); }

    void OnShortMsg(DWORD dwMessage) override;
    void OnLongMsg(const BYTE* pData, DWORD dwLength) override;
    void OnEvent(CEvent& event) override;

protected:
    void OnMessage(WPARAM wParam, LPARAM lParam) override;

private:
    void PostSysex();
    // Calls apply with each panel of the set, as long as it is still in the set.
    void ForEachPanel(const std::function<void(CPanel&)>& apply);
    // Whether the panels get input now (the hardware mixer window takes it while shown).
    static bool IsInputForPanels();

    std::vector<CPanel*> m_panels;
    // The system-exclusive message being assembled (input thread only); empty when none.
    std::vector<BYTE> m_sysex;
};

// The program's observer, made on first use (on the user-interface thread).
CPanelEventObserver& GetPanelEventObserver();
