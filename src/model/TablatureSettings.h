#pragma once
// The tablature settings of one track: the string count with each string's tuning and eight
// further values that the notation's tablature display interprets, plus a flag. Each track
// owns one, created, cloned and deleted with it; the work file stores it in its own chunk.
// Thread: user-interface thread. Owned by its track.
#include "platform/base/Types.h"

class CFile;

class CTablatureSettings
{
public:
    static constexpr int kSettingCount = 8;
    static constexpr int kMaxStrings = 8;

    // Null when memory fails.
    static CTablatureSettings* Create();
    static void Delete(CTablatureSettings* pSettings);
    // A copy of the settings, the count, the tunings and the flag; null when memory fails.
    CTablatureSettings* Clone() const;

    LONG GetSetting(int nIndex) const { return m_settings[nIndex]; }   // 0..kSettingCount-1
    void SetSetting(int nIndex, LONG nValue) { m_settings[nIndex] = nValue; }
    int GetStringCount() const { return m_nStringCount; }
    // Counts above kMaxStrings become kMaxStrings, below 0 become 0. Growing adds strings at
    // the high end with their standard tunings; shrinking drops the highest strings.
    void SetStringCount(int nCount);
    // The MIDI key of string nIndex (0..GetStringCount()-1), highest string first.
    LONG GetTuning(int nIndex) const { return m_tunings[nIndex]; }
    void SetTuning(int nIndex, LONG nKey) { m_tunings[nIndex] = nKey; }
    BOOL GetFlag() const { return m_bFlag; }
    void SetFlag(BOOL bFlag) { m_bFlag = bFlag; }

    // Writes the settings, the count and the tunings as 32-bit values; with the flag set the
    // second setting is cleared first. A file exception passes through.
    void Write(CFile& file);
    // Reads what Write wrote. A short read sets *pnStatus to 4; returns whether *pnStatus is
    // still 21 (success).
    BOOL Read(CFile& file, int* pnStatus);

private:
    CTablatureSettings();

    LONG m_settings[kSettingCount];
    int m_nStringCount = 0;
    // Every track has one, so the tunings live in the object itself.
    LONG m_tunings[kMaxStrings] = {};
    BOOL m_bFlag = FALSE;
};
