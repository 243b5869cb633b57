// What input observers see: raw observers every message, event observers translated events.
#include <gtest/gtest.h>

#include <vector>

#include "engine/InputObservers.h"
#include "model/ShortMsg.h"

namespace {

// Equality covers all three fields, so comparing vectors of these checks the order of events as
// well as their content.
struct CSeen
{
    int nKind;
    int nChannel;   // 0 for system exclusive
    int nValue;     // controller value, key, pressure or wheel value; sysx length
    bool operator==(const CSeen&) const = default;
};

class CEventLog final : public CMidiInputMonitor::CEventObserver
{
public:
    void OnEvent(CEvent& event) override
    {
        int nValue = 0;
        switch (event.GetKind()) {
        case CEvent::Note: nValue = event.GetKey(); break;
        case CEvent::KeyAft:
        case CEvent::ChanAft: nValue = event.GetPressure(); break;
        case CEvent::Wheel: nValue = event.GetWheelValue(); break;
        // System exclusive data is logged by length with channel 0 and returns early, so the
        // channel is not asked for.
        case CEvent::SysxData:
            seen.push_back({CEvent::SysxData, 0, event.GetSysxLength()});
            return;
        // Remaining kinds, such as the RPN events of the test below, are logged by their control
        // value.
        default: nValue = event.GetControlValue(); break;
        }
        seen.push_back({event.GetKind(), event.GetChannel(), nValue});
    }
    std::vector<CSeen> seen;
};

class CRawLog final : public CMidiInputMonitor::CObserver
{
public:
    void OnShortMsg(DWORD dwMessage) override { messages.push_back(dwMessage); }
    void OnLongMsg(const BYTE*, DWORD dwLength) override { lengths.push_back(dwLength); }
    std::vector<DWORD> messages;
    std::vector<DWORD> lengths;
};

}   // namespace

// Thirteen short and two long messages go in; the raw log must hold them all, the event log only
// seven events. Channels come from the low four bits of the status byte, so 0x91 is logged with
// channel 1. Controllers 101 and 100 only select the parameter and give no event; controller 6
// with 64 then gives 64 * 128 = 8192.
TEST(InputObservers, EventObserversSeeTranslatedEventsAndRawObserversEveryMessage)
{
    CEventLog events;
    CRawLog raw;
    ASSERT_TRUE(CMidiInputMonitor::AddObserver(&events));
    ASSERT_TRUE(CMidiInputMonitor::AddObserver(&raw));
    const std::vector<DWORD> messages = {
        // only the note-on is an event
        PackShortMsg(0x91, 60, 100), PackShortMsg(0x81, 60, 0), PackShortMsg(0x91, 60, 0),
        PackShortMsg(0xC1, 5, 0),   // program change: none
        PackShortMsg(0xB2, 101, 0), PackShortMsg(0xB2, 100, 0), PackShortMsg(0xB2, 6, 64), PackShortMsg(0xB2, 38, 1),
        PackShortMsg(0xB2, 123, 0),   // all notes off: none
        PackShortMsg(0xA3, 61, 30), PackShortMsg(0xD4, 70, 0), PackShortMsg(0xE5, 1, 64), PackShortMsg(0xF8, 0, 0),
    };
    for (DWORD dwMessage : messages)
        CMidiInputMonitor::NotifyShortMsg(dwMessage);
    // The first message ends in 0xF7 and becomes an event of length 4, counting the 0xF0 and 0xF7.
    // The second lacks the end byte, so only the raw log sees it, with length 3.
    const BYTE whole[] = {0xF0, 0x41, 0x10, 0xF7};
    const BYTE cut[] = {0xF0, 0x41, 0x10};
    CMidiInputMonitor::NotifyLongMsg(whole, sizeof(whole));
    CMidiInputMonitor::NotifyLongMsg(cut, sizeof(cut));
    // The logs are locals registered by address, so they must be removed before they go out of
    // scope.
    ASSERT_TRUE(CMidiInputMonitor::RemoveObserver(&events));
    ASSERT_TRUE(CMidiInputMonitor::RemoveObserver(&raw));
    // Sent after the removal: a log still registered would gain an extra entry and fail the
    // comparisons below.
    CMidiInputMonitor::NotifyShortMsg(PackShortMsg(0x90, 60, 100));

    EXPECT_EQ(messages, raw.messages);
    EXPECT_EQ((std::vector<DWORD>{4, 3}), raw.lengths);
    // The data-entry LSB reports the RPN event again, amended from 8192 to 8193.
    EXPECT_EQ((std::vector<CSeen>{{CEvent::Note, 1, 60},
                                  {CEvent::Rpn, 2, 8192},
                                  {CEvent::Rpn, 2, 8193},
                                  {CEvent::KeyAft, 3, 30},
                                  {CEvent::ChanAft, 4, 70},
                                  {CEvent::Wheel, 5, 64 * 128 + 1},
                                  {CEvent::SysxData, 0, 4}}),
              events.seen);
}
