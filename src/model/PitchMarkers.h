#pragma once
// The pitch view of a song's markers, handed to the audio engine, which transposes
// pitch-following loops by the project pitch in effect at a sample position. The sequence
// creates one for its marker list and hands it to its audio document.
// Thread: GetPitchAt reads the marker list without a lock. The audio engine may call it from
// its own threads only while no marker edit runs (markers change on the user-interface thread
// without the edit guard); the audio engine here keeps the interface and does not call it.
// Owns nothing: whoever owns the list keeps it alive while the audio engine may still call.
#include "platform/base/Unknown.h"

class CMarkerList;

struct IPitchMarkers;
inline constexpr IID IID_IPitchMarkers = {0x75944AA0, 0x8569, 0x11D4,
                                          {0x91, 0xC4, 0x00, 0x50, 0xDA, 0xC3, 0x0E, 0xF6}};
template <> inline constexpr IID IidOf<IPitchMarkers> = IID_IPitchMarkers;

struct IPitchMarkers : IUnknown
{
    // The pitch (0..11) in effect at the sample position: the marker key pitch, replaced by
    // each pitch marker before the position. E_POINTER for a null out pointer.
    virtual HRESULT GetPitchAt(LONGLONG nSample, int* pPitch) = 0;

protected:
    ~IPitchMarkers() = default;
};

class CPitchMarkers final : public CUnknownImpl<IPitchMarkers>
{
public:
    // *ppPitchMarkers gets a new object with one reference, the caller's: S_OK, or
    // E_OUTOFMEMORY with a null pointer.
    static HRESULT Create(IPitchMarkers** ppPitchMarkers, const CMarkerList* pList);

    HRESULT GetPitchAt(LONGLONG nSample, int* pPitch) override;

private:
    explicit CPitchMarkers(const CMarkerList* pList) : m_pList(pList) {}
    ~CPitchMarkers() override = default;

    const CMarkerList* m_pList;
};
