#pragma once
// The parameter collection of an audio document: the store of every automation parameter of a
// song (track, bus, effect parameters), queried by owner and parameter, and told when the now
// time jumps. The automation document implements it.
// Thread: user-interface thread.
#include "platform/base/Unknown.h"

struct IAutomationParam;

// Owner class of track parameters.
inline constexpr GUID kTrackOwnerClass = {0xB7BDD963, 0x001C, 0x11D4,
                                          {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
// Owner classes of the parameters of an aux bus (its FX loop) and of a main bus.
inline constexpr GUID kAuxBusOwnerClass = {0xB7BDD964, 0x001C, 0x11D4,
                                           {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
inline constexpr GUID kMainBusOwnerClass = {0xB7BDD965, 0x001C, 0x11D4,
                                            {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
// Owner class and owner index of a clip's own parameters (its volume and pan); the clip's id
// tells the clips apart.
inline constexpr GUID kClipOwnerClass = {0x6FA5C1CC, 0x1C8D, 0x11D4,
                                         {0x85, 0x4E, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
inline constexpr int kClipOwnerIndex = static_cast<int>(0x80000000);

struct CParamQuery
{
    GUID ownerKind = GUID_NULL;   // GUID_NULL: any
    GUID ownerClass = GUID_NULL;
    int nOwnerIndex = -1;         // the track number for track parameters
    GUID paramId = GUID_NULL;
    int nIndex = -1;              // -1: any
};

struct IDocParamCollection;
inline constexpr IID IID_IDocParamCollection = {0x4BEDDDB3, 0x35BC, 0x43DD,
                                                {0xAA, 0xBE, 0xE4, 0x50, 0x28, 0xCA, 0x65, 0x8F}};
template <> inline constexpr IID IidOf<IDocParamCollection> = IID_IDocParamCollection;

struct IDocParamCollection : IUnknown
{
    virtual HRESULT CountMatches(const CParamQuery& query, int* pnCount) = 0;
    // Match nMatch (0..count-1) of the query, with a reference added.
    virtual HRESULT GetMatch(const CParamQuery& query, int nMatch, IAutomationParam** ppParam) = 0;
    // The now time jumped from rtFrom to rtTo (100-nanosecond units).
    virtual HRESULT OnNowMoved(LONGLONG rtFrom, LONGLONG rtTo) = 0;
    // Removes the connections of the parameters of owners of kind ownerKind with parameter id
    // paramId (GUID_NULL: any) that have a description entry whose bus index is set (not
    // 0x80000000) and at or above nBusLimit, or whose referenced bus index is not -1 and, taken
    // without sign, at or above nReferenceLimit (0xFFFFFFFF: no test). A loaded song drops so
    // the connections to buses the audio configuration no longer has.
    virtual HRESULT RemoveBusConnections(REFGUID ownerKind, REFGUID paramId, int nBusLimit,
                                         DWORD nReferenceLimit) = 0;

protected:
    ~IDocParamCollection() = default;
};
