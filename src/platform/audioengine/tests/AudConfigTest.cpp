/*
 * Checks that the bus counts come from the "Aud" section of AUD.INI, are limited to 0 to 16, and
 * stay cached until a reload. The profile and the cached counts are shared by the whole process,
 * so a test writes its keys first and then reloads, either directly or by opening the engine.
 */
#include <gtest/gtest.h>

#include "platform/audioengine/AudConfig.h"
#include "platform/audioengine/AudioEngine.h"
#include "platform/base/Profile.h"

namespace {

// Leaves the defaults behind for the tests that run after these in one process.
class AudConfig : public testing::Test
{
protected:
    void TearDown() override
    {
        // A null key removes the whole section. The reload has to follow it, since the counts
        // already read would otherwise outlast the keys.
        WritePrivateProfileString("Aud", nullptr, nullptr, "AUD.INI");
        AudReloadBusCounts();
    }
};

} // namespace

TEST_F(AudConfig, BusCountsComeFromTheProfileWithinTheirRange)
{
    struct CCase { const char* szName; const char* szAux; const char* szVirtual; int nAux;
                   int nVirtual; };
    const CCase kCases[] = {
        {"missing keys take the defaults", nullptr, nullptr, 8, 8},
        {"counts in range are kept", "4", "12", 4, 12},
        {"zero buses", "0", "0", 0, 0},
        {"too many stop at the most", "99", "17", 16, 16},
        {"negative counts give none", "-3", "-1", 0, 0},
        {"a value without digits reads as 0", "many", "", 0, 8},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        // A null value deletes the key, so the first row really tests a missing key, whatever an
        // earlier run wrote.
        ASSERT_TRUE(WritePrivateProfileString("Aud", "AuxBusCount", c.szAux, "AUD.INI"));
        ASSERT_TRUE(WritePrivateProfileString("Aud", "VirtualBusCount", c.szVirtual, "AUD.INI"));
        AudReloadBusCounts();
        IAudConfig* pConfig = nullptr;
        ASSERT_EQ(S_OK, AudGetAudioConfig(&pConfig));
        EXPECT_EQ(c.nAux, pConfig->GetAuxBusCount());
        EXPECT_EQ(c.nVirtual, pConfig->GetVirtualBusCount());
        EXPECT_EQ(16, pConfig->GetMaxAuxBusCount());
        EXPECT_EQ(16, pConfig->GetMaxVirtualBusCount());
        pConfig->Release();
    }
}

// Counts are read once; a changed profile counts from the next time the engine opens.
TEST_F(AudConfig, OpeningTheEngineReadsTheProfileAgain)
{
    EXPECT_EQ(8, AudGetBusCounts().nVirtualBuses);
    ASSERT_TRUE(WritePrivateProfileString("Aud", "VirtualBusCount", "3", "AUD.INI"));
    // Still 8 with 3 in the profile: the write alone does not reach the cached counts.
    EXPECT_EQ(8, AudGetBusCounts().nVirtualBuses);
    AudOpen(0, 0, 0, 0, 0);
    EXPECT_EQ(3, AudGetBusCounts().nVirtualBuses);
    AudClose();
}
