/*
 * Checks how runs of MIDI controllers that select a registered or non-registered parameter (RPN,
 * NRPN) and enter data for it are folded into single events. A table of cases goes through a
 * translator into a song's stream, which is read back as plain records and compared whole. Further
 * tests call the translation one controller at a time and check its result code, its reset and its
 * behaviour when switched off. The last one needs a process of its own, because the setting is
 * read once per run.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/tests/EngineTestSong.h"
#include "model/RpnTranslator.h"
#include "platform/base/Profile.h"

namespace {

struct CCtrl
{
    int nTick;
    int nChannel;
    int nNumber;
    int nValue;
};

// kind, tick, channel, number, value, flag (RPN/NRPN: the value is not yet amended)
struct CExpected
{
    int nKind;
    int nTick;
    int nChannel;
    // For RPN and NRPN events this is the 14-bit parameter, high part * 128 + low part; for a
    // plain controller it is the controller's number. The value follows the same split.
    int nNumber;
    int nValue;
    BOOL bFlag;
    bool operator==(const CExpected&) const = default;
};

// Lets a failed comparison print readable records. The kind is in hex, and the stream must be set
// back to decimal because that setting sticks.
std::ostream& operator<<(std::ostream& os, const CExpected& e)
{
    return os << "{kind " << std::hex << e.nKind << std::dec << " tick " << e.nTick << " ch " << e.nChannel << " #"
              << e.nNumber << " = " << e.nValue << " flag " << e.bFlag << "}";
}

std::vector<CExpected> Events(CStream* pStream)
{
    std::vector<CExpected> events;
    for (int i = 0; i < pStream->GetEventCount(); ++i) {
        CEvent e;
        pStream->GetEventAbs(e, i);
        // Starts as FALSE so that plain controllers compare with a definite flag.
        BOOL bFlag = FALSE;
        const int nValue = e.GetControlValue(&bFlag);
        events.push_back({e.GetKind(), e.GetTickTime(), e.GetChannel(), e.GetControlNum(), nValue, bFlag});
    }
    return events;
}

constexpr int kRpn = CEvent::Rpn;
constexpr int kNrpn = CEvent::Nrpn;
constexpr int kCtrl = CEvent::Control;

struct CTranslateCase
{
    const char* szName;
    // Selecting controllers make no event, so the expected list is often shorter than this one.
    std::vector<CCtrl> in;
    std::vector<CExpected> out;
};

// Controllers 101/100 select an RPN and 99/98 an NRPN, high part first; 6 and 38 enter the high
// and low part of the value, 96 and 97 step it. So 6 with 2 gives 2 * 128 = 256, and 38 with 5
// amends it to 261. A further 38 with 7 builds on 256 again and makes 263. The amending limit is
// counted from the event: 970 - 10 = 960 still amends, 961 doesn't. Steps stay within 0 and 127 *
// 128 + 127 = 16383, and a step that can't move makes no event.
const CTranslateCase kCases[] = {
    {"data LSB amends the MSB event: 256 becomes 261",
     {{0, 3, 101, 0}, {0, 3, 100, 0}, {10, 3, 6, 2}, {20, 3, 38, 5}},
     {{kRpn, 10, 3, 0, 261, FALSE}}},
    {"a second data LSB makes a new event on the MSB",
     {{0, 3, 101, 0}, {0, 3, 100, 0}, {10, 3, 6, 2}, {20, 3, 38, 5}, {30, 3, 38, 7}},
     {{kRpn, 10, 3, 0, 261, FALSE}, {kRpn, 30, 3, 0, 263, TRUE}}},
    {"a data LSB more than 960 ticks later makes a new event",
     {{0, 3, 101, 0}, {0, 3, 100, 0}, {10, 3, 6, 2}, {971, 3, 38, 5}},
     {{kRpn, 10, 3, 0, 256, TRUE}, {kRpn, 971, 3, 0, 261, TRUE}}},
    {"a data LSB exactly 960 ticks later still amends",
     {{0, 3, 101, 0}, {0, 3, 100, 0}, {10, 3, 6, 2}, {970, 3, 38, 5}},
     {{kRpn, 10, 3, 0, 261, FALSE}}},
    {"parameter 257 from its four controllers is one event",
     {{0, 0, 101, 2}, {0, 0, 100, 1}, {0, 0, 6, 64}, {0, 0, 38, 9}},
     {{kRpn, 0, 0, 257, 64 * 128 + 9, FALSE}}},
    {"NRPN select and data",
     {{0, 1, 99, 1}, {0, 1, 98, 2}, {5, 1, 6, 10}},
     {{kNrpn, 5, 1, 130, 1280, TRUE}}},
    {"an RPN LSB after an NRPN select drops the NRPN MSB",
     {{0, 1, 99, 1}, {0, 1, 100, 3}, {5, 1, 6, 1}},
     {{kRpn, 5, 1, 3, 128, TRUE}}},
    {"the null parameter is an ordinary number",
     {{0, 2, 101, 127}, {0, 2, 100, 127}, {5, 2, 6, 1}},
     {{kRpn, 5, 2, 16383, 128, TRUE}}},
    {"data entry with nothing selected is a plain controller",
     {{0, 4, 6, 2}, {1, 4, 38, 3}, {2, 4, 96, 0}, {3, 4, 97, 0}},
     {{kCtrl, 0, 4, 6, 2, FALSE}, {kCtrl, 1, 4, 38, 3, FALSE}, {kCtrl, 2, 4, 96, 0, FALSE},
      {kCtrl, 3, 4, 97, 0, FALSE}}},
    {"a data LSB on another channel does not amend",
     {{0, 3, 101, 0}, {0, 3, 100, 0}, {10, 3, 6, 2}, {20, 4, 38, 5}},
     {{kRpn, 10, 3, 0, 256, TRUE}, {kCtrl, 20, 4, 38, 5, FALSE}}},
    {"other controllers and channel mode messages pass through",
     {{0, 0, 7, 100}, {1, 0, 121, 0}, {2, 0, 123, 0}},
     {{kCtrl, 0, 0, 7, 100, FALSE}, {kCtrl, 1, 0, 121, 0, FALSE}, {kCtrl, 2, 0, 123, 0, FALSE}}},
    {"increment reaches 16383 and then stops",
     {{0, 0, 101, 0}, {0, 0, 100, 0}, {1, 0, 6, 127}, {1, 0, 38, 126}, {2, 0, 96, 0}, {3, 0, 96, 0}},
     {{kRpn, 1, 0, 0, 16382, FALSE}, {kRpn, 2, 0, 0, 16383, TRUE}}},
    {"decrement at zero is consumed, above zero steps down",
     {{0, 0, 101, 0}, {0, 0, 100, 0}, {1, 0, 97, 0}, {2, 0, 6, 1}, {3, 0, 97, 0}},
     {{kRpn, 2, 0, 0, 128, TRUE}, {kRpn, 3, 0, 0, 127, TRUE}}},
    {"a new select clears the data value",
     {{0, 0, 101, 0}, {0, 0, 100, 0}, {1, 0, 6, 5}, {2, 0, 100, 1}, {3, 0, 96, 0}},
     {{kRpn, 1, 0, 0, 640, TRUE}, {kRpn, 3, 0, 1, 1, TRUE}}},
};

TEST(RpnTranslator, FoldsControllerRunsIntoEvents)
{
    for (const CTranslateCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        // Song and translator are new for each case, since a selected parameter would otherwise
        // live on into the next one.
        CTestSong song;
        CRpnTranslator translator;
        // The event count as position appends each new event. The call must succeed for selecting
        // controllers too, although they add nothing.
        for (const CCtrl& m : c.in)
            ASSERT_TRUE(translator.TranslateIntoStream(m.nTick, m.nChannel, m.nNumber, m.nValue, song.pStream,
                                                       song.pStream->GetEventCount()));
        EXPECT_EQ(c.out, Events(song.pStream));
    }
}

// The input monitor keeps the last event itself and is told by the result what happened.
TEST(RpnTranslator, ControllerResultsTellWhatWasMade)
{
    CRpnTranslator translator;
    CEvent last;
    CEvent made;
    // The result is 0 when the controller was taken in without an event, 1 when a new event was
    // made, and 2 when the caller's last event was amended in place. A null last event means there
    // is nothing to amend.
    EXPECT_EQ(0, translator.TranslateController(0, 9, 101, 0, nullptr, made));
    EXPECT_EQ(0, translator.TranslateController(0, 9, 100, 7, nullptr, made));
    ASSERT_EQ(1, translator.TranslateController(0, 9, 6, 1, nullptr, made));
    last = made;
    EXPECT_EQ(2, translator.TranslateController(0, 9, 38, 1, &last, made));
    // The high part 1 gave 128, and the low part 1 was added to the caller's own copy.
    EXPECT_EQ(129, last.GetControlValue());

    // The reset forgets the selected parameter, so the same data entry now comes out as a plain
    // controller.
    translator.Reset();
    ASSERT_EQ(1, translator.TranslateController(0, 9, 6, 1, nullptr, made));
    EXPECT_EQ(CEvent::Control, made.GetKind());
}

TEST(RpnTranslator, WithTranslationOffEveryControllerIsPlain)
{
    // The channel state is used directly because it takes the on/off switch as an argument,
    // independent of the setting. With it on, 101 and 100 would be swallowed as a selection.
    RpnChannelState state;
    CEvent made;
    for (int nNumber : {101, 100, 6, 38}) {
        SCOPED_TRACE(nNumber);
        ASSERT_EQ(1, state.Translate(0, 0, nNumber, 1, nullptr, made, false));
        EXPECT_EQ(CEvent::Control, made.GetKind());
        EXPECT_EQ(nNumber, made.GetControlNum());
    }
}

// The setting is read once per run, so it is checked in a fresh run of this executable.
TEST(RpnTranslator, TranslationFollowsTheEngineIni)
{
    // This style starts the executable anew for the child instead of only forking, so a setting
    // already read here isn't inherited.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The setting is written before the child makes its translator. Exit code 0 needs both: the
    // setting reads as off, and controller 101 came out as a plain event.
    EXPECT_EXIT(
        {
            WritePrivateProfileString("Options", "TranslateRPN", "0", "VMRSEQ.INI");
            CRpnTranslator translator;
            CEvent made;
            translator.TranslateController(0, 0, 101, 0, nullptr, made);
            const int nCode = IsTranslateRpnOn() || made.GetKind() != CEvent::Control ? 1 : 0;
            // The fresh run ends here, before its main() could remove its settings folder.
            std::filesystem::remove_all(std::getenv("TONVALE_CONFIG_DIR"));
            std::exit(nCode);
        },
        testing::ExitedWithCode(0), "");
    // The 0 was written in the child's run only; this process still translates.
    EXPECT_TRUE(IsTranslateRpnOn());
}

}   // namespace
