/*
 * Carries MIDI input from the input thread to the open panels and the attached device. The
 * OnShortMsg, OnEvent and OnLongMsg callbacks run on the input thread and only pack and post;
 * OnMessage runs on the user-interface thread, takes over the posted heap objects and decides who
 * gets them. The panel set belongs to the user-interface thread and the partly collected m_sysex
 * to the input thread, so neither needs a lock. The first panel added registers the observer and
 * the last one removed unregisters it.
 */
#include "panels/ui/PanelEventObserver.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>

#include "automation/Z9Device.h"
#include "automation/Z9Interfaces.h"
#include "model/Event.h"
#include "panels/Panel.h"

namespace {

// The hardware device's data-set messages start with these 9 bytes: the system-exclusive
// status, the maker, the device and model numbers, the data-set command and the three address
// bytes. They share the first seven and differ in the last two.
constexpr int kHeaderLength = 9;
constexpr BYTE kHeaderStart[7] = {0xF0, 0x41, 0x10, 0x00, 0x21, 0x12, 0x20};
// The set-up pages' messages, the mode message and the mixer parameters' messages.
constexpr BYTE kSetupHeaders[6][2] = {{0x00, 0x00}, {0x00, 0x01}, {0x00, 0x02},
                                      {0x00, 0x03}, {0x00, 0x04}, {0x00, 0x05}};
constexpr BYTE kModeHeader[1][2] = {{0x01, 0x00}};
constexpr BYTE kParameterHeaders[7][2] = {{0x02, 0x40}, {0x02, 0x41}, {0x02, 0x42}, {0x02, 0x43},
                                          {0x02, 0x44}, {0x02, 0x45}, {0x02, 0x46}};

template <size_t N>
bool StartsWithOneOf(const std::vector<BYTE>& message, const BYTE (&endings)[N][2])
{
    // The length test comes first, since bytes 7 and 8 are read below. A message starting F0 41 10
    // 00 21 12 20 01 00 passes the seven-byte comparison and then matches kModeHeader by its last
    // two bytes.
    if (message.size() < kHeaderLength || std::memcmp(message.data(), kHeaderStart, sizeof kHeaderStart) != 0)
        return false;
    return std::any_of(std::begin(endings), std::end(endings), [&](const BYTE(&ending)[2]) {
        return message[7] == ending[0] && message[8] == ending[1];
    });
}

bool IsDeviceAttached()
{
    return IsZ9DeviceReady() != FALSE;
}

}   // namespace

CPanelEventObserver& GetPanelEventObserver()
{
    static CPanelEventObserver s_observer;
    return s_observer;
}

CPanelEventObserver::CPanelEventObserver() : CThreadMsg("PanelInputMessage")
{}

CPanelEventObserver::~CPanelEventObserver()
{
    // A non-empty set means the observer is still registered, the rule AddPanel and RemovePanel
    // keep.
    if (!m_panels.empty())
        CMidiInputMonitor::RemoveObserver(this);
}

BOOL CPanelEventObserver::AddPanel(CPanel* pPanel)
{
    if (std::find(m_panels.begin(), m_panels.end(), pPanel) != m_panels.end())
        return FALSE;
    // If registering fails the panel is not added, so the set stays empty and the next AddPanel
    // tries again.
    if (m_panels.empty() && !CMidiInputMonitor::AddObserver(this))
        return FALSE;
    m_panels.push_back(pPanel);
    return TRUE;
}

BOOL CPanelEventObserver::RemovePanel(CPanel* pPanel)
{
    const auto it = std::find(m_panels.begin(), m_panels.end(), pPanel);
    if (it == m_panels.end())
        return FALSE;
    m_panels.erase(it);
    if (m_panels.empty())
        CMidiInputMonitor::RemoveObserver(this);
    return TRUE;
}

// --- the MIDI-input thread ---------------------------------------------------------------------

void CPanelEventObserver::OnShortMsg(DWORD dwMessage)
{
    // The mask drops the channel. A note-on with velocity 0 is a note-off in MIDI: 0x00003C91 has
    // status 0x90 and velocity 0 and is posted as one, while 0x00403C91 has velocity 64 and is
    // not.
    const DWORD dwStatus = dwMessage & 0xF0;
    const DWORD dwVelocity = (dwMessage >> 16) & 0x7F;
    if (dwStatus == 0x80 || (dwStatus == 0x90 && dwVelocity == 0))
        Post(kCodeNoteOff, static_cast<LPARAM>(dwMessage));
    CMidiInputMonitor::CEventObserver::OnShortMsg(dwMessage);
    Post(kCodeDeviceShortMessage, static_cast<LPARAM>(dwMessage));
}

void CPanelEventObserver::OnEvent(CEvent& event)
{
    // An event ends any unfinished system-exclusive message; later pieces of it are then ignored
    // by OnLongMsg.
    m_sysex.clear();
    auto pCopy = std::make_unique<CEvent>(event);
    // A successful Post hands the copy to OnMessage, which may already have deleted it by now;
    // release only forgets the pointer. After a failed Post the copy is freed here.
    if (Post(kCodeEvent, reinterpret_cast<LPARAM>(pCopy.get())))
        pCopy.release();
}

void CPanelEventObserver::OnLongMsg(const BYTE* pData, DWORD dwLength)
{
    if (!pData || dwLength == 0)
        return;
    // A message may come in pieces: F0 41 10 and then 00 F7 are joined and posted as five bytes. A
    // new F0 discards an unfinished message.
    if (pData[0] == 0xF0)
        m_sysex.clear();
    else if (m_sysex.empty())
        return;   // a continuation of no message
    try {
        m_sysex.insert(m_sysex.end(), pData, pData + dwLength);
    } catch (const std::bad_alloc&) {
        // With the buffer empty, the rest of this message is skipped as a continuation of nothing.
        m_sysex.clear();
        return;
    }
    if (pData[dwLength - 1] == 0xF7)
        PostSysex();
}

void CPanelEventObserver::PostSysex()
{
    auto pMessage = std::make_unique<std::vector<BYTE>>(std::move(m_sysex));
    // A moved-from vector has no guaranteed content, and OnLongMsg relies on an empty one to mean
    // that no message is open.
    m_sysex.clear();
    if (Post(kCodeSysex, reinterpret_cast<LPARAM>(pMessage.get())))
        pMessage.release();
}

// --- the user-interface thread -----------------------------------------------------------------

bool CPanelEventObserver::IsInputForPanels()
{
    // Panels get input unless the device is attached and its window is taking it.
    return !(IsDeviceAttached() && IsZ9WindowTakingInput());
}

void CPanelEventObserver::ForEachPanel(const std::function<void(CPanel&)>& apply)
{
    // The set may change while a panel applies input: a view that closes meanwhile has taken
    // its panel out of the set, and freed it.
    const std::vector<CPanel*> panels = m_panels;
    // The pointer is only compared until it is found in the live set, so a freed panel is never
    // touched. Panels added during the loop wait for the next input.
    for (CPanel* pPanel : panels)
        if (std::find(m_panels.begin(), m_panels.end(), pPanel) != m_panels.end())
            apply(*pPanel);
}

void CPanelEventObserver::OnMessage(WPARAM wParam, LPARAM lParam)
{
    const bool bAttached = IsDeviceAttached();
    switch (wParam) {
    case kCodeEvent: {
        // Ownership is taken before any test, so the event is freed even when no panel gets it.
        std::unique_ptr<CEvent> pEvent(reinterpret_cast<CEvent*>(lParam));
        // The device's own volume controls, while one of its modes is selected.
        const bool bDeviceVolume = bAttached && GetWizardMode() != 0 && pEvent->GetKind() == CEvent::Control
                                   && pEvent->GetControlNum() == 7
                                   && (pEvent->GetChannel() == 0 || pEvent->GetChannel() == 8);
        if (IsInputForPanels() && !bDeviceVolume)
            ForEachPanel([&](CPanel& panel) { panel.ApplyInputEvent(*pEvent); });
        break;
    }
    case kCodeSysex: {
        std::unique_ptr<std::vector<BYTE>> pMessage(reinterpret_cast<std::vector<BYTE>*>(lParam));
        bool bForPanels = IsInputForPanels();
        // These tests override the general answer both ways: set-up and mode messages are withheld
        // from the panels while the matching device state is on, whereas mixer parameters reach
        // them even while the device's window takes input.
        if (bAttached) {
            if (GetZ9EffectPageFlag() && StartsWithOneOf(*pMessage, kSetupHeaders))
                bForPanels = false;
            else if (GetWizardMode() != 0 && StartsWithOneOf(*pMessage, kModeHeader))
                bForPanels = false;
            else if (StartsWithOneOf(*pMessage, kParameterHeaders))
                bForPanels = true;
        }
        if (bForPanels)
            ForEachPanel([&](CPanel& panel) {
                panel.ApplyInputSysex(pMessage->data(), static_cast<int>(pMessage->size()));
            });
        if (bAttached) {
            // The component reads the message through a MIDI buffer header.
            Z9MIDIHDR header;
            // The header borrows the vector's bytes, which are freed at the end of this case, so
            // they are valid only during the call.
            header.pData = pMessage->data();
            header.dwBufferLength = static_cast<DWORD>(pMessage->size());
            header.dwBytesRecorded = header.dwBufferLength;
            header.dwFlags = 3;
            NotifyZ9Event(kZ9EventSysx, reinterpret_cast<LPARAM>(&header), FALSE);
        }
        break;
    }
    case kCodeNoteOff: {
        // The note-off is rebuilt as a note event with velocity 0: 0x00003C91 gives channel 1 and
        // key 60.
        const auto dwMessage = static_cast<DWORD>(lParam);
        CEvent event;
        event.SetKind(CEvent::Note, 0);
        event.SetChannel(static_cast<int>(dwMessage & 0x0F));
        event.SetKey(static_cast<int>((dwMessage >> 8) & 0x7F));
        event.SetVelocity(0);
        if (IsInputForPanels())
            ForEachPanel([&](CPanel& panel) { panel.ApplyInputEvent(event); });
        break;
    }
    case kCodeDeviceShortMessage:
        // The device gets the raw message whether or not the panels are taking input.
        if (bAttached)
            NotifyZ9Event(kZ9EventShortMessage, lParam, FALSE);
        break;
    default:
        break;
    }
}
