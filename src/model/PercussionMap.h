#pragma once
// The percussion map of a track: for each MIDI key of a drum part, the staff position (a display
// pitch spelt in C major), notehead shape, articulation symbol and circle the notation draws it
// with, plus a default key and binding for keys and positions that nothing is bound to. A
// reverse index from display pitch to the keys bound there serves note entry on a percussion
// staff, which looks a staff position up the other way. The track owns its map; the work file
// and the bindings page's presets store it packed.
// Thread: user-interface thread. Owned by its track.
#include "foundation/Dict.h"
#include "foundation/WArray.h"
#include "platform/base/Types.h"

struct IStream;

class CPercussionMap
{
public:
    static constexpr int kMaxKey = 127;

    // Notehead shapes and articulation symbols of a binding.
    enum Head { kHeadStandard = 0, kHeadX = 1, kHeadTriangle = 2, kHeadSquare = 3, kHeadDiamond = 4 };
    enum Articulation { kArticNone = 0, kArticCircle = 1, kArticPlus = 2, kArticArc = 3 };

    // A binding as stored: display pitch in bits 0-7, head in 8-15, articulation in 16-23 and
    // the circle in bit 24. Reverse-index entries hold the input key in bits 0-7 instead.
    static DWORD MakeBinding(int nPitch, int nHead, int nArtic, BOOL bCircle);

    // Empty, default key 58 shown as a triangle head at pitch 60.
    CPercussionMap();
    ~CPercussionMap();
    CPercussionMap(const CPercussionMap&) = delete;
    CPercussionMap& operator=(const CPercussionMap&) = delete;

    // Same defaults and bindings; null when memory or a binding fails (nothing is left over).
    CPercussionMap* Clone() const;

    // Key and pitch 0..127, else FALSE with nothing changed. An earlier binding of the key is
    // removed first; the key goes to the front of its pitch's keys. FALSE when memory fails.
    BOOL Bind(int nKey, int nPitch, int nHead, int nArtic, BOOL bCircle);
    // Whether the key was bound; removes it from both tables.
    BOOL Unbind(int nKey);
    // Removes every binding; the defaults stay.
    void Clear();

    BOOL IsKeyBound(int nKey) const;
    BOOL IsPitchUsed(int nPitch) const;
    // The number of keys bound to the position, 1 when none (the default key stands there).
    int GetKeyCountAt(int nPitch) const;
    int GetBindingCount() const { return m_bindings.GetCount(); }

    void SetDefault(int nKey, int nPitch, int nHead, int nArtic, BOOL bCircle);
    void SetDefaultKey(int nKey) { m_nDefaultKey = nKey; }
    int GetDefaultKey() const { return static_cast<BYTE>(m_nDefaultKey); }
    // The default binding's display pitch; its fields go to the out values.
    int GetDefaultBinding(int* pnHead, int* pnArtic, BOOL* pbCircle) const;

    // The key's display pitch and fields, or the default binding's when it is unbound.
    int LookupKey(int nKey, int* pnHead, int* pnArtic, BOOL* pbCircle) const;
    // The nIndex-th key bound to the position (front first) with its fields, or the default key
    // with the default binding's fields when none is bound there (or nIndex is past the last).
    int LookupPitch(int nPitch, int nIndex, int* pnHead, int* pnArtic, BOOL* pbCircle) const;

    // The packed form: default key byte, u32 default binding, u16 count, then per binding a key
    // byte and a u32 binding in key order; little-endian, unaligned. Always 7 + 5 x count.
    int GetPackedSize() const { return 7 + 5 * GetBindingCount(); }
    // pBuffer holds GetPackedSize() bytes.
    void Pack(BYTE* pBuffer) const;
    // Clears the map and reads a packed form of nSize bytes: FALSE when the header or the count's
    // bindings do not fit in nSize (nothing is bound then), or at the first binding that Bind
    // refuses, keeping the ones before it.
    BOOL Unpack(const BYTE* pBuffer, int nSize);

private:
    using CKeyList = CWArray<DWORD>;   // reverse-index entries of one pitch, newest first

    CDict<int, DWORD> m_bindings;          // input key -> binding
    CDict<int, CKeyList*> m_reverse;       // display pitch -> its keys, owned
    int m_nDefaultKey = 58;
    DWORD m_dwDefaultBinding;
};

// A new empty map; null when memory fails.
CPercussionMap* CreatePercussionMap();
// Destroys and frees a track's map; null is ignored.
void DeletePercussionMap(CPercussionMap* pMap);
// The default map of a one-line percussion row (nLines 1) or of a five-line percussion staff
// (any other count); null when memory fails.
CPercussionMap* CreateDefaultPercussionMap(int nLines);

// The percussion bindings page's preset after the page's own data: a u32 byte count, then the
// packed map. Loading checks the count against the bytes left in the stream before it reads
// or allocates anything; E_FAIL for a count beyond them, a short read or a refused binding
// (the map then holds what Unpack kept). Saving returns the stream's failure.
HRESULT SavePercussionMapPreset(IStream* pStm, const CPercussionMap& map);
HRESULT LoadPercussionMapPreset(IStream* pStm, CPercussionMap* pMap);
