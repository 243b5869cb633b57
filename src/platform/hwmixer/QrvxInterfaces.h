#pragma once
// The interfaces of a hardware-mixer system: the system object a hardware console binds to, its
// input channels and mix buses with their level sources, effect inserts, input sources, clock
// sources and physical outputs. The slot order of every interface is fixed (callers count
// slots), so operations are never reordered; where a caller needs only some slots, the others
// still hold the operations a system offers.
// Values are linear gains, pans from -1 to 1 and flags 0 or 1 unless said otherwise. A failure
// code means nothing changed. Strings handed out are task memory (CoTaskMemAlloc) for the
// caller to free; interface pointers handed out carry a reference for the caller.
// Thread: a system's objects may be called from any thread; reads never wait on the hardware.
#include "platform/base/Persist.h"
#include "platform/base/Types.h"
#include "platform/base/Unknown.h"

struct IQrvxBus;
struct IQrvxChannel;
struct IQrvxClockSource;
struct IQrvxIO;
struct IQrvxPatchGroup;

#define QRVX_DECLARE_IID(Interface, ...)                          \
    struct Interface;                                             \
    inline constexpr IID IID_##Interface = __VA_ARGS__;           \
    template <> inline constexpr IID IidOf<Interface> = IID_##Interface

QRVX_DECLARE_IID(IQrvxPatchPoint, {0x50A10900, 0x4BF4, 0x11D2, {0x9A, 0x72, 0x00, 0xA0, 0xC9, 0x8A, 0xC0, 0x18}});
QRVX_DECLARE_IID(IQrvxSystem, {0x50A10901, 0x4BF4, 0x11D2, {0x9A, 0x72, 0x00, 0xA0, 0xC9, 0x8A, 0xC0, 0x18}});
QRVX_DECLARE_IID(IQrvxBalance, {0x50A10902, 0x4BF4, 0x11D2, {0x9A, 0x72, 0x00, 0xA0, 0xC9, 0x8A, 0xC0, 0x18}});
QRVX_DECLARE_IID(IQrvxChannel, {0x50A10903, 0x4BF4, 0x11D2, {0x9A, 0x72, 0x00, 0xA0, 0xC9, 0x8A, 0xC0, 0x18}});
QRVX_DECLARE_IID(IQrvxBus, {0x50A10904, 0x4BF4, 0x11D2, {0x9A, 0x72, 0x00, 0xA0, 0xC9, 0x8A, 0xC0, 0x18}});
QRVX_DECLARE_IID(IQrvxPatchGroup, {0x50A10905, 0x4BF4, 0x11D2, {0x9A, 0x72, 0x00, 0xA0, 0xC9, 0x8A, 0xC0, 0x18}});
QRVX_DECLARE_IID(IQrvxClockSource, {0x50A10906, 0x4BF4, 0x11D2, {0x9A, 0x72, 0x00, 0xA0, 0xC9, 0x8A, 0xC0, 0x18}});
QRVX_DECLARE_IID(IQrvxIO, {0x50A10907, 0x4BF4, 0x11D2, {0x9A, 0x72, 0x00, 0xA0, 0xC9, 0x8A, 0xC0, 0x18}});
QRVX_DECLARE_IID(IQrvxSourceSelect, {0x50A1090A, 0x4BF4, 0x11D2, {0x9A, 0x72, 0x00, 0xA0, 0xC9, 0x8A, 0xC0, 0x18}});
QRVX_DECLARE_IID(IQrvxMeterSource, {0x50A1090B, 0x4BF4, 0x11D2, {0x9A, 0x72, 0x00, 0xA0, 0xC9, 0x8A, 0xC0, 0x18}});
QRVX_DECLARE_IID(IEnumQrvxChannels, {0x50A10910, 0x4BF4, 0x11D2, {0x9A, 0x72, 0x00, 0xA0, 0xC9, 0x8A, 0xC0, 0x18}});
QRVX_DECLARE_IID(IEnumQrvxBuses, {0x50A10911, 0x4BF4, 0x11D2, {0x9A, 0x72, 0x00, 0xA0, 0xC9, 0x8A, 0xC0, 0x18}});
QRVX_DECLARE_IID(IEnumQrvxClockSources, {0x50A10912, 0x4BF4, 0x11D2, {0x9A, 0x72, 0x00, 0xA0, 0xC9, 0x8A, 0xC0, 0x18}});
QRVX_DECLARE_IID(IEnumQrvxIO, {0x50A10913, 0x4BF4, 0x11D2, {0x9A, 0x72, 0x00, 0xA0, 0xC9, 0x8A, 0xC0, 0x18}});
QRVX_DECLARE_IID(IEnumQrvxPatchGroups, {0x50A10914, 0x4BF4, 0x11D2, {0x9A, 0x72, 0x00, 0xA0, 0xC9, 0x8A, 0xC0, 0x18}});
QRVX_DECLARE_IID(IQrvxNamed, {0x5BB36520, 0x7EF0, 0x11D2, {0xBA, 0x97, 0x00, 0x10, 0x4B, 0xC9, 0x25, 0x03}});
QRVX_DECLARE_IID(IQrvxProperties, {0x6A82F980, 0xBB72, 0x11D2, {0xB5, 0xCD, 0x00, 0x10, 0x4B, 0xC9, 0x25, 0x03}});
#undef QRVX_DECLARE_IID

// The property set of a system's own properties; property 0 is the sample rate (a DWORD, Hz).
inline constexpr GUID QRVXPROPSETID_System = {0x40490120, 0x4E42, 0x11D2, {0x9A, 0x72, 0x00, 0xA0, 0xC9, 0x8A, 0xC0, 0x18}};
constexpr DWORD QRVXPROPERTY_SampleRate = 0;

// An enumerator of one kind of item (slot 3 Next, 4 Skip, 5 Reset, 6 Clone).
template <class Item, class Self>
struct IEnumQrvx : IUnknown
{
    // Up to nCount items, each with a reference; *pnFetched (may be null) gets how many came.
    // S_OK when all nCount came, S_FALSE when the enumeration ended first.
    virtual HRESULT Next(ULONG nCount, Item** ppItems, ULONG* pnFetched) = 0;
    virtual HRESULT Skip(ULONG nCount) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(Self** ppEnum) = 0;

protected:
    ~IEnumQrvx() = default;
};
struct IEnumQrvxChannels : IEnumQrvx<IQrvxChannel, IEnumQrvxChannels> {};
struct IEnumQrvxBuses : IEnumQrvx<IQrvxBus, IEnumQrvxBuses> {};
struct IEnumQrvxClockSources : IEnumQrvx<IQrvxClockSource, IEnumQrvxClockSources> {};
struct IEnumQrvxIO : IEnumQrvx<IQrvxIO, IEnumQrvxIO> {};
struct IEnumQrvxPatchGroups : IEnumQrvx<IQrvxPatchGroup, IEnumQrvxPatchGroups> {};

// The name and id of a channel, bus, source, clock source or output.
struct IQrvxNamed : IUnknown
{
    virtual HRESULT GetName(LPWSTR* ppszName) = 0;                  // 3
    virtual HRESULT GetIndex(int* pnIndex) = 0;                     // 4: position in its list
    virtual HRESULT GetId(GUID* pId) = 0;                           // 5

protected:
    ~IQrvxNamed() = default;
};

// What a channel and a bus share: their levels and their main controls. Ranges are (minimum,
// maximum) gains.
struct IQrvxMeterSource : IUnknown
{
    virtual HRESULT GetState(DWORD* pdwState) = 0;                  // 3: S_OK for a usable strip
    virtual HRESULT GetIndex(int* pnIndex) = 0;                     // 4
    virtual HRESULT GetId(GUID* pId) = 0;                           // 5
    virtual HRESULT GetChannelCount(int* pnChannels) = 0;           // 6: 1 mono, 2 stereo
    virtual HRESULT SetPan(float fPan) = 0;                         // 7
    virtual HRESULT GetPan(float* pfPan) = 0;                       // 8
    virtual HRESULT GetVolumeRange(float* pfMin, float* pfMax) = 0; // 9
    virtual HRESULT GetVolume(float* pfGain) = 0;                   // 10
    virtual HRESULT SetVolume(float fGain) = 0;                     // 11
    virtual HRESULT GetMute(int* pnMute) = 0;                       // 12: E_NOTIMPL without one
    virtual HRESULT SetMute(int nMute) = 0;                         // 13
    virtual HRESULT GetPhase(int* pnPhase) = 0;                     // 14: E_NOTIMPL without one
    virtual HRESULT SetPhase(int nPhase) = 0;                       // 15
    virtual HRESULT GetAttenuatorRange(float* pfMin, float* pfMax) = 0;   // 16
    virtual HRESULT GetAttenuator(float* pfGain) = 0;               // 17
    virtual HRESULT SetAttenuator(float fGain) = 0;                 // 18
    // Level reports are sent by the hardware only while metering is on (system-wide).
    virtual HRESULT SetMetering(BOOL bOn) = 0;                      // 19
    virtual HRESULT GetMetering(BOOL* pbOn) = 0;                    // 20
    // The last reported linear level of the first nCount channels; *pnRead (may be null) gets
    // how many were written. A failure when no report came yet.
    virtual HRESULT ReadLevels(int nCount, float* pfLevels, int* pnRead) = 0;   // 21

protected:
    ~IQrvxMeterSource() = default;
};

// An input channel; its sends address buses from its own bus enumeration.
struct IQrvxChannel : IQrvxMeterSource
{
    virtual HRESULT GetSendRange(IQrvxBus* pBus, float* pfMin, float* pfMax) = 0;   // 22
    virtual HRESULT GetSendLevel(IQrvxBus* pBus, float* pfGain) = 0;                // 23
    virtual HRESULT SetSendLevel(IQrvxBus* pBus, float fGain) = 0;                  // 24
    virtual HRESULT GetSendMute(IQrvxBus* pBus, int* pnMute) = 0;                   // 25
    virtual HRESULT SetSendMute(IQrvxBus* pBus, int nMute) = 0;                     // 26
    virtual HRESULT GetSendPan(IQrvxBus* pBus, float* pfPan) = 0;                   // 27
    virtual HRESULT SetSendPan(IQrvxBus* pBus, float fPan) = 0;                     // 28
    virtual HRESULT GetSendPrePost(IQrvxBus* pBus, int* pnPost) = 0;                // 29
    virtual HRESULT SetSendPrePost(IQrvxBus* pBus, int nPost) = 0;                  // 30
    virtual HRESULT EnumBuses(IEnumQrvxBuses** ppEnum) = 0;                         // 31

protected:
    ~IQrvxChannel() = default;
};

// A mix bus; the same object is its control interface (IQrvxMeterSource).
struct IQrvxBus : IQrvxMeterSource
{
protected:
    ~IQrvxBus() = default;
};

// The balance of a stereo bus, -1 (left) to 1 (right).
struct IQrvxBalance : IUnknown
{
    virtual HRESULT GetBalanceRange(float* pfMin, float* pfMax) = 0;   // 3
    virtual HRESULT GetChannelCount(int* pnChannels) = 0;              // 4
    virtual HRESULT GetIndex(int* pnIndex) = 0;                        // 5
    virtual HRESULT GetId(GUID* pId) = 0;                              // 6
    virtual HRESULT SetBalance(float fBalance) = 0;                    // 7
    virtual HRESULT GetBalance(float* pfBalance) = 0;                  // 8

protected:
    ~IQrvxBalance() = default;
};

// One effect insert as an insert list describes it. Both strings are task memory.
struct QRVXINSERTINFO
{
    CLSID clsid;
    LPWSTR pszDescription;          // string A: shown as the tool tip
    LPWSTR pszName;                 // string B: the insert's name
    DWORD bFixed;                   // non-zero: cannot be deleted
};

// The effect inserts of a channel or bus, in processing order. Each insert's object answers
// IMediaParams and IMediaParamInfo over the insert's parameters, and ISpecifyPropertyPages.
struct IQrvxPatchPoint : IUnknown
{
    virtual HRESULT GetMaxCount(int* pnMax) = 0;                                  // 3
    // Puts a copy of *pInfo before position nPosition (the count: at the end).
    virtual HRESULT Insert(int nPosition, const QRVXINSERTINFO* pInfo) = 0;       // 4
    virtual HRESULT Remove(int nIndex, int nCount) = 0;                           // 5
    virtual HRESULT GetCount(int* pnCount) = 0;                                   // 6
    virtual HRESULT GetIndex(int* pnIndex) = 0;                                   // 7: the strip's
    // *ppInfo is task memory, its strings too, for the caller to free.
    virtual HRESULT GetInfo(int nIndex, QRVXINSERTINFO** ppInfo) = 0;             // 8
    virtual HRESULT GetObject(int nIndex, IUnknown** ppObject) = 0;               // 9

protected:
    ~IQrvxPatchPoint() = default;
};

// Chooses one patch group as the input of a channel or the signal of an output.
struct IQrvxSourceSelect : IUnknown
{
    virtual HRESULT EnumSources(IEnumQrvxPatchGroups** ppEnum) = 0;               // 3
    virtual HRESULT TestSource(IQrvxPatchGroup* pGroup) = 0;                      // 4: S_OK when taken
    virtual HRESULT GetSourceCount(int* pnCount) = 0;                             // 5
    virtual HRESULT GetSource(IQrvxPatchGroup** ppGroup) = 0;                     // 6: S_FALSE, null: none
    virtual HRESULT SetSource(IQrvxPatchGroup* pGroup) = 0;                       // 7: null: none

protected:
    ~IQrvxSourceSelect() = default;
};

// A group of hardware signals (inputs, bus outputs) that can feed a channel or an output.
struct IQrvxPatchGroup : IUnknown
{
    virtual HRESULT GetIndex(int* pnIndex) = 0;                                   // 3

protected:
    ~IQrvxPatchGroup() = default;
};

// A clock source; speeds are factors (1.0: nominal).
struct IQrvxClockSource : IUnknown
{
    virtual HRESULT GetIndex(int* pnIndex) = 0;                                   // 3
    virtual HRESULT GetId(GUID* pId) = 0;                                         // 4
    virtual HRESULT GetState(DWORD* pdwState) = 0;                                // 5
    virtual HRESULT GetActive(int* pnActive) = 0;                                 // 6
    virtual HRESULT SetActive(int nActive) = 0;                                   // 7
    // A failure means the source has no varispeed.
    virtual HRESULT GetVarispeedRange(float* pfFirst, float* pfSecond) = 0;       // 8
    virtual HRESULT GetSpeed(float* pfSpeed) = 0;                                 // 9
    virtual HRESULT SetSpeed(float fSpeed) = 0;                                   // 10
    virtual HRESULT GetSampleRate(DWORD* pdwRate) = 0;                            // 11

protected:
    ~IQrvxClockSource() = default;
};

// A physical output; its signal is chosen through IQrvxSourceSelect.
struct IQrvxIO : IUnknown
{
    virtual HRESULT GetIndex(int* pnIndex) = 0;                                   // 3
    virtual HRESULT GetChannelCount(int* pnChannels) = 0;                         // 4

protected:
    ~IQrvxIO() = default;
};

// Properties of a system by property set and id.
struct IQrvxProperties : IUnknown
{
    virtual HRESULT Set(REFGUID set, DWORD dwId, const void* pInstance, DWORD cbInstance,
                        const void* pData, DWORD cbData) = 0;                    // 3
    // *pcbReturned gets the bytes written; E_NOTIMPL for an unknown property.
    virtual HRESULT Get(REFGUID set, DWORD dwId, const void* pInstance, DWORD cbInstance,
                        void* pData, DWORD cbData, DWORD* pcbReturned) = 0;     // 4
    virtual HRESULT QuerySupported(REFGUID set, DWORD dwId, DWORD* pdwSupport) = 0;   // 5

protected:
    ~IQrvxProperties() = default;
};

// A hardware system. It also answers IQrvxProperties, IPersistStream (its values; IsDirty
// S_FALSE when clean) and IPersistStreamInit (InitNew resets the hardware).
struct IQrvxSystem : IUnknown
{
    virtual HRESULT GetVersion(DWORD* pdwVersion) = 0;                            // 3
    virtual HRESULT EnumBuses(IEnumQrvxBuses** ppEnum) = 0;                       // 4
    virtual HRESULT EnumChannels(IEnumQrvxChannels** ppEnum) = 0;                 // 5
    virtual HRESULT EnumClockSources(IEnumQrvxClockSources** ppEnum) = 0;         // 6
    virtual HRESULT EnumPatchGroups(IEnumQrvxPatchGroups** ppEnum) = 0;           // 7
    virtual HRESULT GetChannelCount(int* pnCount) = 0;                            // 8
    virtual HRESULT GetBusCount(int* pnCount) = 0;                                // 9
    virtual HRESULT GetSampleRate(DWORD* pdwRate) = 0;                            // 10
    virtual HRESULT GetStatus(DWORD* pdwStatus) = 0;                              // 11: kQrvxStatus...
    virtual HRESULT EnumOutputs(IEnumQrvxIO** ppEnum) = 0;                        // 12

protected:
    ~IQrvxSystem() = default;
};

constexpr DWORD kQrvxStatusDirty = 0x1;         // changed since the values were last saved
constexpr DWORD kQrvxStatusMetering = 0x2;
