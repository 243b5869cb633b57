#pragma once
// The built-in synth's shadow: a second FluidSynth instance that never plays, with the synth's
// SoundFonts at the same banks. Its channels take the bank selects, program changes and system
// exclusive messages that the synth's channels take, in the order sent and ahead of them, so
// that each chooses, by FluidSynth's own rules (the bank select style, the files' offsets, the
// fallbacks, the drum parts and resets that system exclusive messages set), the preset its
// channel of the synth is about to choose, and reads that preset's samples from the disk.
// FluidSynth holds the lock that every call into an instance takes for as long as it reads
// samples; here that lock is this instance's, which neither the audio device's thread nor a
// sender ever waits for. FluidSynth keeps the samples it reads in one cache for the whole
// process, by file and place in it, so the synth, pinning the preset next, takes them from there
// in a fraction of a millisecond instead of reading the disk under its own lock. Should the two
// ever choose apart, the synth reads the samples itself: later, never wrong. The presets its
// channels choose are pinned, as the synth's are, so it frees no samples while it lives: that
// cache counts its users outside its lock, and the synth's capture (SynthCapture.h) loads from it
// on a thread of its own.
// Thread: the synth's loader; another thread of the synth only while the loader is idle and
// takes no work.
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Types.h"

struct _fluid_hashtable_t;
struct _fluid_synth_t;

class CShadowSynth
{
public:
    // A preset as a shadow channel chose it: the file of its font and the font's bank offset,
    // and the preset's bank and program within the file.
    struct CPreset
    {
        std::string strFont;
        int nBankOffset;
        int nBank;
        int nProgram;
    };

    CShadowSynth() = default;
    ~CShadowSynth();
    CShadowSynth(const CShadowSynth&) = delete;
    CShadowSynth& operator=(const CShadowSynth&) = delete;

    // Reads strSoundFont's preset tree; false, with nothing made, when the font does not load.
    bool Make(const std::string& strSoundFont);
    // Takes a message as sent to the synth: a bank select, a program change, or a piece of a
    // system exclusive message. For a program change, the preset its channel chose (its samples
    // now in memory); nothing for the others, or before Make succeeded.
    std::optional<CPreset> Take(const BYTE* pData, std::size_t nLength);
    // Every channel as after a system reset, as the synth's are when its device closes.
    void Reset();
    // As the synth's (CGmSynth::LoadBankFile and UnloadBankFile), before it: the channels that
    // choose again read their presets here first.
    void LoadBankFile(int nBank, const std::string& strPath);
    void UnloadBankFile(int nBank);

private:
    _fluid_hashtable_t* m_pSettings = nullptr;
    _fluid_synth_t* m_pSynth = nullptr;
    std::vector<BYTE> m_sysx;        // system exclusive gathered until its F7
    std::map<int, int> m_bankFiles;  // bank offset -> FluidSynth's id of the file loaded there
};
