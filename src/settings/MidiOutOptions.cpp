/*
 * Translates between the sync record's words and the options page's values, which come in another
 * order, with the port counted from 1 on the page and from 0 in the record.
 */
#include "settings/MidiOutOptions.h"

namespace {

// The sync word each page value carries, in page order.
constexpr int kWordOfValue[SyncSettings::kFieldCount] = {3, 4, 2, 6, 5, 7, 8, 1, 0};
constexpr int kPortValue = 4;
constexpr int kPortWord = 5;
constexpr int kClearedWord = 7;
constexpr int kZeroControllersValue = 7;
constexpr int kChaseValue = 8;

} // namespace

MidiOutValues MidiOutValuesFromSync(const SyncSettings& sync)
{
    MidiOutValues values{};
    for (int i = 0; i < SyncSettings::kFieldCount; ++i)
        values[i] = sync.aField[kWordOfValue[i]];
    values[kPortValue] += 1;
    return values;
}

SyncSettings SyncFromMidiOutChoice(const MidiOutValues& values, const SyncSettings& current)
{
    // Only words 1, 0 and 5 come from the page and word 7 becomes 0; the rest stay as in current.
    SyncSettings sync = current;
    for (int nValue : {kZeroControllersValue, kChaseValue})
        sync.aField[kWordOfValue[nValue]] = values[nValue];
    sync.aField[kPortWord] = values[kPortValue] - 1;
    sync.aField[kClearedWord] = 0;
    return sync;
}

SyncSettings SyncFromMidiOutValues(const MidiOutValues& values)
{
    SyncSettings sync;
    // The table names each of words 0 to 8 once, so no two values land in the same word.
    for (int i = 0; i < SyncSettings::kFieldCount; ++i)
        sync.aField[kWordOfValue[i]] = values[i];
    sync.aField[kPortWord] -= 1;
    return sync;
}
