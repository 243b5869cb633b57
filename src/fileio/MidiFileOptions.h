#pragma once
// The settings of standard MIDI file reading and writing, from section "Options" of the engine
// INI VMRSEQ.INI. They are read once per run; the cable-meta and sysx-bank switches are
// changed at run time.
// Thread: user-interface thread (file loads and saves).

struct CSmfOptions
{
    bool bHalbrekStyleLyrics = true;   // lyric syllables carry hyphens and blanks
    bool bGeneralMidiSmfs = true;      // setup lasts until the first note; resets mean GM
    bool bUseSysxBanksInSetup = true;  // sysx at time 0 in the setup area become banks
    bool bBankSysxInSameBeat = false;  // sysx within 960 file ticks join one bank
    bool bForceGmSystem = false;       // every file counts as starting with a GM reset
    bool bUseCableMetaEvents = false;  // the writer writes port meta events
    bool bAlwaysUseSysxBanks = false;  // every sysx message becomes a bank
    int nLyricTrack = 3;               // 0-based track for the lyrics of a format-0 file
};

// The settings, read on the first call.
const CSmfOptions& GetSmfOptions();
bool GetUseCableMetaEvents();
// Each stores its switch for this run and in the INI.
void SetUseCableMetaEvents(bool bUse);
void SetAlwaysUseSysxBanks(bool bAlways);
