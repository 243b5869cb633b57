#pragma once
// Hardware-mixer system objects: external mixers and audio interfaces register classes that
// the engine creates at start-up. Each created system offers transports. The engine keeps the
// systems and their transports in two process-wide lists for as long as it is open and lets
// them go at shut-down. The hardware-mixer console supplies the registered classes; until it
// installs its list there are none, and both lists stay empty.
// Thread: user-interface thread (engine start-up and shut-down).
// Ownership: each list holds one reference on each of its entries.
#include "foundation/WArray.h"
#include "platform/base/Unknown.h"

struct IQrvxTransport;
inline constexpr IID IID_IQrvxTransport = {0x5E0D3A71, 0x2B8C, 0x4F19,
                                           {0x9A, 0x4E, 0x61, 0x0C, 0x7D, 0x2F, 0x88, 0x13}};
template <> inline constexpr IID IidOf<IQrvxTransport> = IID_IQrvxTransport;

// One transport of a hardware mixer; the engine only holds it.
struct IQrvxTransport : IUnknown
{
protected:
    ~IQrvxTransport() = default;
};

struct IEnumQrvxTransports;
inline constexpr IID IID_IEnumQrvxTransports = {0x5E0D3A72, 0x2B8C, 0x4F19,
                                                {0x9A, 0x4E, 0x61, 0x0C, 0x7D, 0x2F, 0x88, 0x13}};
template <> inline constexpr IID IidOf<IEnumQrvxTransports> = IID_IEnumQrvxTransports;

struct IEnumQrvxTransports : IUnknown
{
    // Up to nCount transports into ppTransports, each with a reference for the caller, and
    // their number into *pnFetched (may be null when nCount is 1). S_OK when all nCount came,
    // S_FALSE when the enumeration ended first.
    virtual HRESULT Next(ULONG nCount, IQrvxTransport** ppTransports, ULONG* pnFetched) = 0;
    virtual HRESULT Reset() = 0;

protected:
    ~IEnumQrvxTransports() = default;
};

struct IQrvxSystem2;
inline constexpr IID IID_IQrvxSystem2 = {0xAAF3DBC0, 0xC683, 0x11D3,
                                         {0xAB, 0x94, 0x84, 0xED, 0x52, 0x90, 0xA3, 0x7B}};
template <> inline constexpr IID IidOf<IQrvxSystem2> = IID_IQrvxSystem2;

struct IQrvxSystem2 : IUnknown
{
    // A new enumerator of the system's transports, with a reference for the caller.
    virtual HRESULT EnumTransports(IEnumQrvxTransports** ppEnum) = 0;

protected:
    ~IQrvxSystem2() = default;
};

// The classes registered by hardware mixers, as the console reads them from the system.
struct IQrvxClassList
{
    virtual int GetClassCount() = 0;
    // FALSE when entry nIndex cannot be read.
    virtual BOOL GetClassId(int nIndex, CLSID* pClsid) = 0;

protected:
    ~IQrvxClassList() = default;
};

// pList stays the caller's; null removes it.
void SetQrvxClassList(IQrvxClassList* pList);

// Creates a system of every registered class and collects the transports each enumerates. A
// class that cannot be read or created, and a system without an enumerator, are skipped (the
// latter stays in the systems list); start-up goes on. Returns 0.
int CreateQrvxSystems();
// Releases every transport, then every system, and empties both lists. Returns 0.
int ReleaseQrvxSystems();

const CWArray<IQrvxSystem2*>& GetQrvxSystems();
const CWArray<IQrvxTransport*>& GetQrvxTransports();
