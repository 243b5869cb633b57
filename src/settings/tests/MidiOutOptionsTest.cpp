// The MIDI output page's view of a song's sync-output record.
#include <gtest/gtest.h>

#include "settings/MidiOutOptions.h"

namespace {

SyncSettings NumberedSync()
{
    SyncSettings sync;
    for (int i = 0; i < SyncSettings::kFieldCount; ++i)
        sync.aField[i] = 10 + i;
    return sync;
}

} // namespace

TEST(MidiOutValues, CarryTheWordsInPageOrderWithThePortFromOne)
{
    EXPECT_EQ((MidiOutValues{13, 14, 12, 16, 16, 17, 18, 11, 10}), MidiOutValuesFromSync(NumberedSync()));
    SyncSettings none;
    none.aField[5] = -1;
    EXPECT_EQ(0, MidiOutValuesFromSync(none)[4]);
}

// Confirming the project options takes the two switches and the port, and always clears word 7.
TEST(MidiOutValues, TheChoiceChangesOnlyTheSwitchesAndThePortAndClearsWord7)
{
    const SyncSettings current = NumberedSync();
    const MidiOutValues values = {0, 0, 0, 0, 3, 1, 0, 1, 0};
    const SyncSettings sync = SyncFromMidiOutChoice(values, current);
    const LONG expected[SyncSettings::kFieldCount] = {0, 1, 12, 13, 14, 2, 16, 0, 18};
    for (int i = 0; i < SyncSettings::kFieldCount; ++i)
        EXPECT_EQ(expected[i], sync.aField[i]) << "word " << i;
}

TEST(MidiOutValues, AScriptSetsEveryWord)
{
    const SyncSettings sync = SyncFromMidiOutValues(MidiOutValuesFromSync(NumberedSync()));
    for (int i = 0; i < SyncSettings::kFieldCount; ++i)
        EXPECT_EQ(10 + i, sync.aField[i]) << "word " << i;
}
