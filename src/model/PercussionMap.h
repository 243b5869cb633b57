#pragma once
// The percussion note map of a track: for each MIDI key of a drum part, the notation's binding
// of that key (a packed 32-bit value whose parts the notation interprets), with one map setting
// byte and one map value. The track owns its map; the work file stores it packed.
// Thread: user-interface thread. Owned by its track.
#include <map>

#include "platform/base/Types.h"

class CPercussionMap
{
public:
    static constexpr int kMaxKey = 127;

    CPercussionMap() = default;

    // A copy of the header values and entries; null when memory fails.
    CPercussionMap* Clone() const;

    BYTE GetSetting() const { return m_nSetting; }
    void SetSetting(BYTE nSetting) { m_nSetting = nSetting; }
    DWORD GetValue() const { return m_dwValue; }
    void SetValue(DWORD dwValue) { m_dwValue = dwValue; }
    int GetEntryCount() const { return static_cast<int>(m_entries.size()); }
    // False, nothing changed, for a key above kMaxKey or one already mapped.
    bool AddEntry(BYTE nKey, DWORD dwBinding);
    // False when nKey has no entry.
    bool GetEntry(BYTE nKey, DWORD* pdwBinding) const;
    void RemoveAll() { m_entries.clear(); }

    // The packed form: byte setting, u32 value, u16 entry count, then per entry a key byte and
    // a u32 binding in key order; little-endian, unaligned.
    int GetPackedSize() const { return 7 + 5 * GetEntryCount(); }
    // pBuffer holds GetPackedSize() bytes.
    void Pack(BYTE* pBuffer) const;
    // Empties the map and reads a packed form of nSize bytes. False when the form is short or
    // an entry is rejected; the entries before it stay.
    bool Unpack(const BYTE* pBuffer, int nSize);

private:
    BYTE m_nSetting = 0;
    DWORD m_dwValue = 0;
    std::map<BYTE, DWORD> m_entries;
};

// Destroys and frees a track's map; null is ignored.
void DeletePercussionMap(CPercussionMap* pMap);
