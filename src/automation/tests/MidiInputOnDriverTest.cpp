// MIDI input connections on the whole input path: controllers played into the virtual driver's
// input reach parameters through the engine's own input thread while the user-interface thread
// files, re-files and removes connections and sets their parameters.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "automation/tests/InputConnectionKit.h"
#include "engine/tests/DriverInputTest.h"

using MidiInputOnDriver = DriverInputTest;

TEST_F(MidiInputOnDriver, InputReachesParametersWhileConnectionsAreFiledAndValuesSet)
{
    CInputWorld world;
    // Four connections on track 1's volume hear each other's values (notify-self), one of
    // them sends every value back out; four more come and go on the other tracks.
    std::vector<CMidiInConnection*> steady;
    for (int i = 0; i < 3; ++i)
        steady.push_back(world.Make(CBaseMidiConnection::kController, i, 1));
    steady.push_back(world.Make<CRemoteSyncMidiConnection>(CBaseMidiConnection::kController, 3, 1));
    std::vector<CMidiInConnection*> churning;
    for (int i = 0; i < 4; ++i)
        churning.push_back(world.Make(CBaseMidiConnection::kController, i, 2 + i));
    for (CMidiInConnection* p : steady) {
        ASSERT_NE(nullptr, p);
        ASSERT_EQ(S_OK, p->Register());
    }
    for (CMidiInConnection* p : churning)
        ASSERT_NE(nullptr, p);

    std::atomic<bool> bStop{false};
    std::thread player([&] {
        std::vector<BYTE> batch;
        for (int nPass = 0; !bStop.load(); ++nPass) {
            batch.clear();
            for (BYTE nChannel = 0; nChannel < 4; ++nChannel)
                batch.insert(batch.end(), {static_cast<BYTE>(0xB0 | nChannel), 7, static_cast<BYTE>(nPass % 128)});
            Play(batch);
        }
    });
    for (int nRound = 0; nRound < 300; ++nRound) {
        for (CMidiInConnection* p : churning) {
            EXPECT_EQ(S_OK, p->Register());
            EXPECT_EQ(S_OK, p->SetControllerNum(nRound % 2 ? 7 : 8));
        }
        SetParamValue(steady[nRound % 4], (nRound % 10) / 10.0);
        for (CMidiInConnection* p : churning) {
            SetParamValue(p, 0.5);
            EXPECT_EQ(S_OK, p->Unregister());
        }
    }
    bStop.store(true);
    player.join();

    // Still filed right: the last word goes to every connection of the message.
    ASSERT_EQ(S_OK, churning[0]->Register());
    Play({0xB0, 7, 127});
    EXPECT_DOUBLE_EQ(1.0, ParamValue(steady[0]));
    EXPECT_DOUBLE_EQ(1.0, ParamValue(churning[0]));
}
