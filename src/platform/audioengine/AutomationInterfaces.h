#pragma once
// The automation document's side of parameter connections: the registrar connections register
// with, the locator that finds and creates parameters by what a connection names, the
// parameter's links to its connections, groups (gangs) of parameters and the enumerators that
// hand all of them out, and the parameter-name service.
// Every object handed out carries a reference for the caller. Thread: any; see
// AudAutomationDoc.h for the document's rules.
#include "platform/audioengine/AutomationParam.h"
#include "platform/audioengine/ParamConnection.h"

// A walk over items of one kind. Next hands out up to nCount items (each with a reference) and
// gives S_OK when it filled them all, S_FALSE when the walk ended first; pnFetched may be null.
template <class Item>
struct IEnumItems : IUnknown
{
    virtual HRESULT Next(ULONG nCount, Item** ppItems, ULONG* pnFetched) = 0;
    virtual HRESULT Skip(ULONG nCount) = 0;
    virtual HRESULT Reset() = 0;

protected:
    ~IEnumItems() = default;
};

struct IEnumParamConnections : IEnumItems<IParamConnection> {};
inline constexpr IID IID_IEnumParamConnections = {0xC29333BE, 0x0130, 0x46DA,
                                                  {0x90, 0x52, 0x71, 0x31, 0xBB, 0xA5, 0xB5, 0xE3}};
template <> inline constexpr IID IidOf<IEnumParamConnections> = IID_IEnumParamConnections;

struct IEnumAutomationParams : IEnumItems<IAutomationParam> {};
inline constexpr IID IID_IEnumAutomationParams = {0xBCD2D498, 0x9321, 0x47A2,
                                                  {0xBD, 0xB6, 0x52, 0x24, 0xA8, 0xF6, 0x4A, 0xDC}};
template <> inline constexpr IID IidOf<IEnumAutomationParams> = IID_IEnumAutomationParams;

struct IEnumAutomationGangs : IEnumItems<IAutomationGang> {};
inline constexpr IID IID_IEnumAutomationGangs = {0xBFC48AFD, 0x657A, 0x44B5,
                                                 {0xB0, 0xEE, 0x85, 0xF0, 0xFD, 0x6D, 0x11, 0x6E}};
template <> inline constexpr IID IidOf<IEnumAutomationGangs> = IID_IEnumAutomationGangs;

// A parameter as its connections and groups use it; every parameter of the automation
// document answers it beside IAutomationParam.
struct IAutomationParamLinks;
inline constexpr IID IID_IAutomationParamLinks = {0x831C89D1, 0x0D20, 0x4C13,
                                                  {0x99, 0xB7, 0x05, 0x47, 0xB5, 0x57, 0x46, 0x14}};
template <> inline constexpr IID IidOf<IAutomationParamLinks> = IID_IAutomationParamLinks;

struct IAutomationParamLinks : IUnknown
{
    virtual HRESULT GetId(GUID* pId) = 0;
    // Attaches pConnection: the parameter calls its SetParam (itself) and then OnAdvise. S_FALSE
    // when it is attached already.
    virtual HRESULT Advise(IParamConnection* pConnection) = 0;
    // Detaches it: SetParam (null) and OnUnadvise. S_FALSE when it was not attached.
    virtual HRESULT Unadvise(IParamConnection* pConnection) = 0;
    virtual HRESULT EnumConnections(IEnumParamConnections** ppEnum) = 0;
    // Sets the normalised value (0..1, E_INVALIDARG outside) and notifies every attached
    // connection but pSender (null: all of them) through OnNotify, then the other members of
    // its group as the group's mode says.
    virtual HRESULT SetValueFrom(IParamConnection* pSender, double dValue) = 0;
    virtual HRESULT SetActive(BOOL bActive) = 0;
    // S_OK when active, S_FALSE when not.
    virtual HRESULT IsActive() = 0;
    // The range the parameter moves in as a member of a group of mode 2; 0 and 1 when none
    // was set. E_INVALIDARG for limits outside 0..1.
    virtual HRESULT GetLimits(double* pLow, double* pHigh) = 0;
    virtual HRESULT SetLimits(double dLow, double dHigh) = 0;
    // The group the parameter belongs to; S_FALSE and null when none.
    virtual HRESULT GetGang(IAutomationGang** ppGang) = 0;
    // Armed for automation recording: every connection hears OnEnableRecord when it changes.
    // S_FALSE when it was so already.
    virtual HRESULT SetRecordArm(BOOL bArm) = 0;
    // S_OK when armed, S_FALSE when not.
    virtual HRESULT IsRecordArmed() = 0;
    // Whether envelope playback moves the parameter (on for a new parameter); a control that
    // is moved to another parameter switches it off while it is away. S_FALSE when it was so
    // already.
    virtual HRESULT SetPlaybackEnabled(BOOL bOn) = 0;
    // S_OK when on, S_FALSE when off.
    virtual HRESULT IsPlaybackEnabled() = 0;

protected:
    ~IAutomationParamLinks() = default;
};

// A group of parameters that move together. Modes: 0 every member takes the value that one
// is given; 1 every member moves by the same step; 2 every member takes the same position
// within its own limits.
struct IAutomationGang;
inline constexpr IID IID_IAutomationGang = {0xB7D64FCD, 0x6C51, 0x4439,
                                            {0x8E, 0x06, 0x8A, 0x7A, 0xB6, 0x2A, 0x39, 0x56}};
template <> inline constexpr IID IidOf<IAutomationGang> = IID_IAutomationGang;

struct IAutomationGang : IUnknown
{
    virtual HRESULT GetNumber(int* pnNumber) = 0;
    // The name handed out is allocated with the task allocator; the caller frees it.
    virtual HRESULT GetName(LPWSTR* ppszName) = 0;
    virtual HRESULT SetName(LPCWSTR pszName) = 0;
    virtual HRESULT GetColor(COLORREF* pColor) = 0;
    virtual HRESULT SetColor(COLORREF color) = 0;
    virtual HRESULT GetMode(LONG* pnMode) = 0;
    // E_INVALIDARG for a mode other than 0, 1 or 2.
    virtual HRESULT SetMode(LONG nMode) = 0;
    // A parameter belongs to one group at most: adding it moves it here from its group.
    // Its connections hear OnGangUnadvise from the group it leaves and OnGangAdvise from this.
    // S_FALSE when it is a member already.
    virtual HRESULT AddParam(IAutomationParam* pParam) = 0;
    // S_FALSE when it is no member.
    virtual HRESULT RemoveParam(IAutomationParam* pParam) = 0;
    virtual HRESULT EnumParams(IEnumAutomationParams** ppEnum) = 0;

protected:
    ~IAutomationGang() = default;
};

// The groups of an automation document, in the order they were made.
struct IAutomationGangList;
inline constexpr IID IID_IAutomationGangList = {0xAB2F8731, 0x3627, 0x4E24,
                                                {0xA2, 0x38, 0x03, 0x0B, 0xFB, 0xBF, 0x58, 0x80}};
template <> inline constexpr IID IidOf<IAutomationGangList> = IID_IAutomationGangList;

struct IAutomationGangList : IUnknown
{
    virtual HRESULT EnumGangs(IEnumAutomationGangs** ppEnum) = 0;
    // A new group of mode 0 with no colour (0xFF000000); E_INVALIDARG when nNumber is below 1
    // or a group has that number already.
    virtual HRESULT CreateGang(int nNumber, LPCWSTR pszName, IAutomationGang** ppGang) = 0;

protected:
    ~IAutomationGangList() = default;
};

// The connections known to an automation document.
struct IParamRegistrar;
inline constexpr IID IID_IParamRegistrar = {0x8138FB09, 0xFAAE, 0x11D3,
                                            {0x85, 0x43, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
template <> inline constexpr IID IidOf<IParamRegistrar> = IID_IParamRegistrar;

struct IParamRegistrar : IUnknown
{
    // The document keeps no reference: a connection unregisters before it is gone.
    // S_FALSE when it is registered already.
    virtual HRESULT Register(IParamConnection* pConnection) = 0;
    // Detaches the connection from its parameter and forgets it; S_FALSE when unknown.
    virtual HRESULT Unregister(IParamConnection* pConnection) = 0;
    // Around an edit phase of the connection's target. E_ACCESSDENIED for a connection in an
    // edit phase already; an unknown connection (unregistered to be re-targeted) is taken
    // back when its edit phase ends.
    virtual HRESULT RemoveForEdit(IParamConnection* pConnection) = 0;
    virtual HRESULT ReinsertAfterEdit(IParamConnection* pConnection) = 0;

protected:
    ~IParamRegistrar() = default;
};

// Finds parameters by what a connection names and makes new ones.
struct IParamLocator;
inline constexpr IID IID_IParamLocator = {0x803E1228, 0xF850, 0x11D3,
                                          {0xAD, 0x35, 0x97, 0xFB, 0x22, 0x63, 0x31, 0x63}};
template <> inline constexpr IID IidOf<IParamLocator> = IID_IParamLocator;

inline constexpr int kAnyTargetIndex = static_cast<int>(0x80000000);
inline constexpr int kAnyParamNumber = -1;

struct IParamLocator : IUnknown
{
    // The parameters whose description matches: the parameter's own id, target type, index
    // and instance, category, class id, parameter id and number. A null GUID, the index
    // 0x80000000 and the number -1 match anything; dwFlags must be 0. S_OK with the
    // enumerator and the count, S_FALSE with neither (null and 0) when nothing matches.
    virtual HRESULT FindParams(REFGUID id, REFGUID type, int nIndex, REFGUID instance,
                               REFGUID category, REFGUID classId, REFGUID paramId, int nNumber,
                               DWORD dwFlags, IEnumAutomationParams** ppEnum, int* pnCount) = 0;
    // A new active parameter without value or description; the id given, or a new one for
    // the null GUID. The first connection advised to it gives it its description.
    virtual HRESULT CreateParam(REFGUID id, DWORD dwFlags, IAutomationParam** ppParam) = 0;

protected:
    ~IParamLocator() = default;
};

// The parameter-name service: a COM class of the engine (CLSID_ParamNameService, registered by
// RegisterParamNameService) that names the parameter ids, target types and kinds the program
// uses. Describe gives a descriptor for a GUID (S_FALSE and null for a GUID it does not know);
// the descriptor's GetName hands out the name allocated with the task allocator.
struct IParamDescriptor;
inline constexpr IID IID_IParamDescriptor = {0xC867A60F, 0x2A02, 0x4C98,
                                             {0x96, 0xDA, 0x69, 0x79, 0xD3, 0xCF, 0xBC, 0x8D}};
template <> inline constexpr IID IidOf<IParamDescriptor> = IID_IParamDescriptor;

struct IParamDescriptor : IUnknown
{
    virtual HRESULT GetName(LPWSTR* ppszName) = 0;

protected:
    ~IParamDescriptor() = default;
};

struct IParamNameService;
inline constexpr IID IID_IParamNameService = {0x803E1222, 0xF850, 0x11D3,
                                              {0xAD, 0x35, 0x97, 0xFB, 0x22, 0x63, 0x31, 0x63}};
template <> inline constexpr IID IidOf<IParamNameService> = IID_IParamNameService;

struct IParamNameService : IUnknown
{
    virtual HRESULT Describe(REFGUID id, IParamDescriptor** ppDescriptor) = 0;

protected:
    ~IParamNameService() = default;
};

inline constexpr CLSID CLSID_ParamNameService = {0x67E5646A, 0x000C, 0x11D4,
                                                 {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
