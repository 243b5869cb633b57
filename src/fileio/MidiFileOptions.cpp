/*
 * Loads the MIDI file options from the INI on first use into one shared object, which the getters
 * read and the setters change in memory and in the INI.
 */
#include "fileio/MidiFileOptions.h"

#include <algorithm>

#include "platform/base/Profile.h"

namespace {

// With no path given, Windows looks for this file in its own directory.
constexpr const char* kIni = "VMRSEQ.INI";
constexpr const char* kSection = "Options";

bool ReadFlag(const char* pszKey, int nDefault)
{
    // A missing key gives nDefault; any nonzero number counts as on.
    return GetPrivateProfileInt(kSection, pszKey, nDefault, kIni) != 0;
}

CSmfOptions& Options()
{
    // The initializer runs on the first call only, so later edits to the INI are not seen.
    static CSmfOptions options = [] {
        CSmfOptions o;
        o.bHalbrekStyleLyrics = ReadFlag("HalbrekStyleLyrics", 1);
        o.bGeneralMidiSmfs = ReadFlag("GeneralMidiSMFs", 1);
        o.bUseSysxBanksInSetup = ReadFlag("UseSysxBanksInSetup", 1);
        o.bBankSysxInSameBeat = ReadFlag("BankSysxInSameBeat", 0);
        o.bForceGmSystem = ReadFlag("ForceGMSystem", 0);
        o.bUseCableMetaEvents = ReadFlag("UseCableMetaEvents", 0);
        o.bAlwaysUseSysxBanks = ReadFlag("AlwaysUseSysxBanks", 0);
        // The INI value is 1-based; stored 0-based and kept to the tracks a load can make.
        const int nTrack = static_cast<int>(GetPrivateProfileInt(kSection, "LyricTrack", 4, kIni));
        // The default 4 becomes 3; 0 is raised to 0 from -1, and 300 ends at 255.
        o.nLyricTrack = std::clamp(nTrack - 1, 0, 255);
        return o;
    }();
    return options;
}

} // namespace

const CSmfOptions& GetSmfOptions()
{
    return Options();
}

bool GetUseCableMetaEvents()
{
    return Options().bUseCableMetaEvents;
}

void SetUseCableMetaEvents(bool bUse)
{
    // If this is the first use, Options() loads the INI before the switch is overwritten.
    Options().bUseCableMetaEvents = bUse;
    WritePrivateProfileString(kSection, "UseCableMetaEvents", bUse ? "1" : "0", kIni);
}

void SetAlwaysUseSysxBanks(bool bAlways)
{
    Options().bAlwaysUseSysxBanks = bAlways;
    WritePrivateProfileString(kSection, "AlwaysUseSysxBanks", bAlways ? "1" : "0", kIni);
}
