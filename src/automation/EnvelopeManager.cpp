/*
 * Turns the parameters that the song's automation document holds for a track or bus into named,
 * coloured, sorted choices, and lays those out as envelope menus. Data runs one way: collect from
 * the document, filter and name, sort, look up the existing envelope stream, then hand out menu
 * ids. Building a menu wipes the lookup tables of the one before, so an id means something only
 * until the same manager builds again. The plug-in hooks, the profile and the pointer to the last
 * menu builder are shared by all managers and are not owned here.
 */
#include "automation/EnvelopeManager.h"

#include <algorithm>

#include "automation/ParamConnectionTemplate.h"
#include "automation/ParamLinks.h"
#include "automation/resources.h"
#include "engine/Instrument.h"
#include "engine/NameList.h"
#include "foundation/ResString.h"
#include "model/InstrumentLink.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "model/VirtualBusLink.h"
#include "platform/audioengine/AudAutomationDoc.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/base/CodePage.h"
#include "platform/base/Com.h"
#include "platform/base/TaskMem.h"
#include "uikit/ColorMath.h"
#include "uikit/ColorTable.h"

namespace {

namespace P = EnvelopeParams;
namespace T = EnvelopeTargets;

// MIDI parameter numbers are packed: the zero-based channel sits in the top 8 bits, the
// controller, RPN or NRPN number in the low 24. 0x0200000A is number 10 on channel 2, which is
// shown to the user as channel 3.
constexpr int kChannelShift = 24;
constexpr int kNumberMask = (1 << kChannelShift) - 1;
// Colour-table entries of envelopes that match no colour row, by parameter number mod 10.
constexpr int kFallbackColors[10] = {43, 40, 40, 36, 37, 36, 37, 38, 39, 38};
// Default colours are darkened by this fraction of their lightness.
constexpr double kEnvelopeDarkening = 0.15;

PFNTRACKPLUGINS g_pfnTrackPlugIns = nullptr;
PFNFINDPLUGIN g_pfnFindPlugIn = nullptr;
IEnvelopeProfile* g_pProfile = nullptr;
int g_nLeftOnTop = -1;   // not read yet

CString Str(UINT nId)
{
    return CString(LoadResString(nullptr, nId));
}

CString FormatStr(UINT nId, int nFirst, int nSecond = 0)
{
    CString text;
    text.Format(LoadResString(nullptr, nId), nFirst, nSecond);
    return text;
}

bool IsOneOf(REFGUID id, std::initializer_list<GUID> ids)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The parameter id of pStream's envelope connection; GUID_NULL without one.
GUID ParamIdOfStream(CStream* pStream, int* pnNumber = nullptr)
{
    CEnvelopeInfo bound;
    // A missing stream, a stream without a connection and an unreadable binding all end in
    // GUID_NULL. pnNumber is left untouched then, so callers must initialise it.
    if (!pStream || !pStream->HasParamConnection() || FAILED(bound.ReadFromStream(pStream)))
        return GUID_NULL;
    if (pnNumber)
        *pnNumber = bound.nParamNumber;
    return bound.paramId;
}

// The instrument's name of nValue in the list the getter gives; empty when it has none.
CString InstrumentName(CTrack* pTrack, int nChannel, CNameList* (IInstrument::*pfnList)(), int nValue)
{
    // The member pointer lets controllers, RPNs and NRPNs share one lookup. No track, no
    // instrument on the port and channel, and no list all give an empty name, which callers take
    // as the cue for their numbered text.
    if (!pTrack)
        return CString();
    IInstrument* pInstrument = GetPortChannelInstrument(pTrack->GetProps().GetPort(), nChannel);
    CNameList* pList = pInstrument ? (pInstrument->*pfnList)() : nullptr;
    if (!pList)
        return CString();
    CString strName = pList->GetName(nValue);
    // The getter hands over a reference, so the list is released here, after the name has been
    // read from it.
    pList->Release();
    return strName;
}

// Numbers the plug-in among those of the same class in the chain, counting from 1. In a chain A,
// B, A the second A gets ordinal 2 and its parameter reads "A:2 label". The ordinal is also stored
// in the choice, where AppendPlugInEntries reads it later.
CString PlugInParamName(CEnvelopeInfo& choice, CTrack* pTrack)
{
    std::vector<CTrackPlugIn> plugIns;
    if (g_pfnTrackPlugIns && pTrack)
        g_pfnTrackPlugIns(pTrack, plugIns);
    int nOrdinal = 0;
    for (const CTrackPlugIn& plugIn : plugIns) {
        if (plugIn.classId != choice.classId)
            continue;
        ++nOrdinal;
        if (plugIn.instance != choice.targetInstance)
            continue;
        // Set before the description is looked at, so that an instance without one is still
        // numbered.
        choice.nOrdinal = nOrdinal;
        if (!plugIn.pInfo)
            return CString();
        CString strName;
        CString strLabel;
        if (plugIn.pInfo->GetParamLabel(choice.nParamNumber, strLabel))
            strName.Format("%s:%d %s", plugIn.strName.c_str(), nOrdinal, strLabel.c_str());
        else
            strName.Format("%s:%d", plugIn.strName.c_str(), nOrdinal);
        return strName;
    }
    return CString();
}

struct CColorRow
{
    GUID paramId;
    int nNumber;   // -1: any
    int nColor;
};
// The first matching row wins. The number is compared whole, channel bits included, so the
// controller rows match on channel 0 alone.
const CColorRow kColorRows[] = {
    {P::kVolume, -1, 33},     {P::kController, 7, 33},  {P::kPan, -1, 34},         {P::kController, 10, 34},
    {P::kController, 91, 44}, {P::kController, 93, 43}, {P::kAudioMute, -1, 40},   {P::kMidiMute, -1, 40},
    {P::kAuxLevel, 0, 36},    {P::kAuxLevel, 1, 37},    {P::kAuxLevel, 8, 36},     {P::kAuxLevel, 9, 37},
    {P::kAuxBalance, 0, 38},  {P::kAuxBalance, 1, 39},  {P::kAuxBalance, 8, 38},   {P::kAuxBalance, 9, 39},
};

bool IsAuxBusParam(REFGUID id)
{
    return id == P::kAuxLevel || id == P::kAuxBalance;
}

// Whether a stream's binding matches; null GUIDs, kNoIndex and -1 match anything.
bool BindingMatches(const CEnvelopeInfo& bound, REFGUID paramId, int nNumber, REFGUID type, int nIndex,
                    REFGUID instance, REFGUID category)
{
    // Because -1 stands for every number, a caller cannot ask for just the bindings whose number
    // is -1.
    return (paramId == GUID_NULL || bound.paramId == paramId) && (nNumber == -1 || bound.nParamNumber == nNumber) &&
           (type == GUID_NULL || bound.targetType == type) && (nIndex == T::kNoIndex || bound.nTargetIndex == nIndex) &&
           (instance == GUID_NULL || bound.targetInstance == instance) &&
           (category == GUID_NULL || bound.category == category);
}

// pTrack must not be null. A stream without a readable parameter binding is left alone even when
// every criterion is a wildcard.
void ShowMatchingEnvelopes(CTrack* pTrack, BOOL bShown, REFGUID paramId, int nNumber, REFGUID type, int nIndex,
                           REFGUID instance, REFGUID category)
{
    CWArray<CStream*>& streams = pTrack->GetStreamArray();
    for (int i = 0; i < streams.GetCount(); ++i) {
        CStream* pStream = streams.GetAt(i);
        CEnvelopeInfo bound;
        if (pStream->HasParamConnection() && SUCCEEDED(bound.ReadFromStream(pStream)) &&
            BindingMatches(bound, paramId, nNumber, type, nIndex, instance, category))
            pStream->SetEnvelopeShown(bShown);
    }
}

}   // namespace

void SetTrackPlugInsHook(PFNTRACKPLUGINS pfn)
{
    g_pfnTrackPlugIns = pfn;
}

void SetPlugInLookupHook(PFNFINDPLUGIN pfn)
{
    g_pfnFindPlugIn = pfn;
}

void SetEnvelopeProfile(IEnvelopeProfile* pProfile)
{
    g_pProfile = pProfile;
    // Drops the cached setting so that the next read comes from the new profile.
    g_nLeftOnTop = -1;
}

CString GetParamServiceName(REFGUID id)
{
    // Made once for the run, on first use; released when the program ends.
    static CWComPtr<IParamNameService> s_pService = [] {
        IParamNameService* pService = nullptr;
        if (FAILED(CoCreateInstance(CLSID_ParamNameService, nullptr, CLSCTX_INPROC_SERVER, IID_IParamNameService,
                                    reinterpret_cast<void**>(&pService))))
            pService = nullptr;
        // The holder takes its own reference, then the one from CoCreateInstance is given back,
        // which leaves exactly one for the rest of the run.
        CWComPtr<IParamNameService> pHeld(pService);
        if (pService)
            pService->Release();
        return pHeld;
    }();
    // A failed creation is remembered as well: the static stays null and later calls return an
    // empty name without trying again. COM must therefore be initialised on the thread before the
    // first call.
    if (!s_pService)
        return CString();
    IParamDescriptor* pDescriptor = nullptr;
    if (s_pService->Describe(id, &pDescriptor) != S_OK || !pDescriptor)
        return CString();
    LPWSTR pszName = nullptr;
    CString strName;
    if (SUCCEEDED(pDescriptor->GetName(&pszName)) && pszName)
        strName = CString(Utf16ToUtf8(pszName).c_str());
    // Runs after a failed GetName too, since CoTaskMemFree accepts null. The name has already been
    // converted into strName by then.
    CoTaskMemFree(pszName);
    pDescriptor->Release();
    return strName;
}

// Picks the text by parameter id, from the most specific case to the general "category -
// parameter" form. The choice is not const because the plug-in branch writes its ordinal, so
// naming has to come before anything that reads nOrdinal.
CString FormatEnvelopeName(CEnvelopeInfo& choice, CTrack* pTrack)
{
    const GUID& id = choice.paramId;
    // The shift is done unsigned so that a number with the top bit set does not give a negative
    // channel. 0x0100004A splits into channel 1 and number 74.
    const int nChannel = static_cast<int>(static_cast<unsigned>(choice.nParamNumber) >> kChannelShift);
    const int nNumber = choice.nParamNumber & kNumberMask;
    // Tested first because a plug-in's parameter number is passed on whole, not split into channel
    // and number.
    if (choice.category == P::kPlugInCategory)
        return PlugInParamName(choice, pTrack);
    if (IsOneOf(id, {P::kVolume, P::kPan, P::kAudioMute, P::kMidiMute, P::kGain, P::kBalance})) {
        // On a main bus only volume and pan have a text. The other ids of this group come out
        // empty instead of falling back to the name service.
        if (choice.targetType == T::kMainBus)
            return id == P::kVolume ? Str(18263) : id == P::kPan ? Str(18264) : CString();
        if (choice.targetType == T::kAuxBus) {
            if (id == P::kVolume)
                return Str(18350);
            if (id == P::kPan)
                return Str(18351);
            if (id == P::kGain)
                return Str(18348);
            if (id == P::kBalance)
                return Str(18349);
            return CString();
        }
        if (choice.targetType == T::kTrack && (id == P::kVolume || id == P::kPan))
            return Str(id == P::kVolume ? 17280 : 17281);
        return GetParamServiceName(id);
    }
    // Aux numbers are zero-based and carry no channel: number 0 is shown as 1.
    if (id == P::kAuxLevel)
        return FormatStr(IDS_AUX_SEND_LEVEL_REMOTE, choice.nParamNumber + 1);
    if (id == P::kAuxBalance)
        return FormatStr(IDS_AUX_SEND_BALANCE_REMOTE, choice.nParamNumber + 1);
    if (id == P::kVelocity)
        return Str(17193);
    if (id == P::kController) {
        // These texts take no channel argument, so they serve channel 0 only, where they win over
        // the instrument's own controller names. On other channels the same controllers go through
        // the lookup below.
        if (nChannel == 0) {
            switch (nNumber) {
            case 7: return Str(18257);
            case 10: return Str(18258);
            case 91: return Str(17270);
            case 93: return Str(17269);
            default: break;
            }
        }
        CString strName = InstrumentName(pTrack, nChannel, &IInstrument::GetControllerNames, nNumber);
        // Without an instrument name, controller 74 on zero-based channel 2 is formatted with the
        // arguments 74 and 3.
        return strName.IsEmpty() ? FormatStr(18259, nNumber, nChannel + 1) : strName;
    }
    if (id == P::kRpn || id == P::kNrpn) {
        const bool bRpn = id == P::kRpn;
        CString strName =
            InstrumentName(pTrack, nChannel, bRpn ? &IInstrument::GetRpnNames : &IInstrument::GetNrpnNames, nNumber);
        return strName.IsEmpty() ? FormatStr(bRpn ? 18260 : 18261, nNumber, nChannel + 1) : strName;
    }
    if (id == P::kWheel)
        return FormatStr(18262, nChannel + 1);
    if (id == P::kAftertouch)
        return FormatStr(18297, nChannel + 1);
    // Ids not handled above are named by the service alone. With no category name the parameter
    // name stands by itself, without the dash.
    const CString strCategory = GetParamServiceName(choice.category);
    const CString strParam = GetParamServiceName(id);
    if (strCategory.IsEmpty())
        return strParam;
    CString strName;
    strName.Format("%s - %s", strCategory.c_str(), strParam.c_str());
    return strName;
}

// Table colours are darkened, palette colours are returned as they are. Controller 7 on channel 0
// takes the volume colour, entry 33. On channel 1 its number is 16777223, no row matches, and the
// remainder 3 selects palette entry 36.
COLORREF GetDefaultEnvelopeColor(REFGUID paramId, int nNumber)
{
    for (const CColorRow& row : kColorRows) {
        if (row.paramId == paramId && (row.nNumber == -1 || row.nNumber == nNumber))
            return DarkenColor(GetAppColor(row.nColor), kEnvelopeDarkening);
    }
    return GetEnvelopePaletteColor(nNumber);
}

COLORREF GetEnvelopePaletteColor(int nPosition)
{
    // The unsigned cast keeps the index within 0 to 9 for negative input: -1 becomes 4294967295,
    // whose remainder 5 gives entry 36. A signed remainder would index before the array.
    return GetAppColor(kFallbackColors[static_cast<unsigned>(nPosition) % 10]);
}

// Names must be filled in before this runs. Comparing aux choices by number avoids text order, in
// which "10" comes before "2". Choices that compare equal keep the order they were collected in.
void SortEnvelopeChoices(std::vector<CEnvelopeInfo>& choices)
{
    std::stable_sort(choices.begin(), choices.end(), [](const CEnvelopeInfo& a, const CEnvelopeInfo& b) {
        if (IsAuxBusParam(a.paramId) && IsAuxBusParam(b.paramId) && a.nParamNumber != b.nParamNumber)
            return a.nParamNumber < b.nParamNumber;
        return a.strName.CollateNoCase(b.strName) < 0;
    });
}

// Like the other "IsNot" tests below, this answers true for a null or unbound stream, because the
// id is then GUID_NULL and matches none of the listed ones.
bool EnvelopeIsNotDecibel(CStream* pStream)
{
    return !IsOneOf(ParamIdOfStream(pStream), {P::kVolume, P::kGain, P::kAuxLevel});
}

bool EnvelopeIsNotPan(CStream* pStream)
{
    int nNumber = 0;
    const GUID id = ParamIdOfStream(pStream, &nNumber);
    if (IsOneOf(id, {P::kPan, P::kBalance, P::kAuxBalance}))
        return false;
    // Controller 10 counts as pan on every channel, hence the mask: 0x0300000A is reduced to 10.
    return !(id == P::kController && (nNumber & kNumberMask) == 10);
}

bool EnvelopeIsNotController(CStream* pStream)
{
    return !IsOneOf(ParamIdOfStream(pStream), {P::kController, P::kAftertouch, P::kMidi7Bit});
}

bool EnvelopeIsNotRpn(CStream* pStream)
{
    return !IsOneOf(ParamIdOfStream(pStream), {P::kRpn, P::kNrpn});
}

bool EnvelopeIsNotWheel(CStream* pStream)
{
    return ParamIdOfStream(pStream) != P::kWheel;
}

bool EnvelopeHasOnlyEnvelopes(CStream* pStream)
{
    if (!pStream || !pStream->IsKind(CStream::kClassShape) || !pStream->HasParamConnection())
        return false;
    IParamConnection* pConnection = pStream->GetParamConnection();
    IAutomationParamLinks* pLinks = pConnection ? LinksOfParam(pConnection) : nullptr;
    // Released on both paths, whether or not links were found. From here on only pLinks is needed.
    if (pConnection)
        pConnection->Release();
    if (!pLinks)
        return false;
    // Starts true and is only ever cleared, so a parameter whose connections cannot be enumerated,
    // or that has none, also answers true.
    bool bOnlyEnvelopes = true;
    IEnumParamConnections* pEnum = nullptr;
    if (SUCCEEDED(pLinks->EnumConnections(&pEnum)) && pEnum) {
        IParamConnection* pEach = nullptr;
        ULONG nFetched = 0;
        // Runs to the end even once the answer is false. The order of the two operands does not
        // matter, but each fetched connection has to be released.
        while (pEnum->Next(1, &pEach, &nFetched) == S_OK && nFetched == 1) {
            GUID kind = GUID_NULL;
            pEach->GetKind(&kind);
            bOnlyEnvelopes = bOnlyEnvelopes && kind == kStreamEnvelopeOwner;
            pEach->Release();
        }
        pEnum->Release();
    }
    pLinks->Release();
    return bOnlyEnvelopes;
}

BOOL GetDisplayLeftOnTop()
{
    // Any stored value other than 0 is cached as 1, which lets SetDisplayLeftOnTop compare the
    // cache directly with its own 0 or 1.
    if (g_nLeftOnTop < 0)
        g_nLeftOnTop = g_pProfile ? (g_pProfile->GetInt("Envelopes", "DisplayLeftOnTopForMIDIPanEnvelopes", 1) != 0)
                                  : 1;
    return g_nLeftOnTop;
}

void SetDisplayLeftOnTop(BOOL bLeftOnTop)
{
    const int nValue = bLeftOnTop ? 1 : 0;
    // Going through the getter loads the stored value first. With 1 in the profile, a first call
    // with TRUE finds no change and writes nothing.
    if (GetDisplayLeftOnTop() == nValue)
        return;
    g_nLeftOnTop = nValue;
    if (g_pProfile)
        g_pProfile->WriteInt("Envelopes", "DisplayLeftOnTopForMIDIPanEnvelopes", nValue);
}

// Appends one choice for each usable parameter of the given target type and index. A parameter is
// described by one of its connections: the last for buses (bLastDescribes), otherwise the first of
// the own kind, or failing that the first of all. The names are left for the callers to fill in.
HRESULT CEnvelopeManager::CollectChoices(REFGUID type, int nIndex, bool bLastDescribes,
                                         std::vector<CEnvelopeInfo>& choices)
{
    CAudDocument* pDocument = m_pSeq ? m_pSeq->GetAudDocument() : nullptr;
    IAutomationDoc* pDoc = nullptr;
    if (!pDocument || FAILED(pDocument->GetAutomationDocument(&pDoc)) || !pDoc)
        return E_FAIL;
    IParamLocator* pLocator = nullptr;
    HRESULT hr = pDoc->QueryInterface(IID_IParamLocator, reinterpret_cast<void**>(&pLocator));
    pDoc->Release();
    if (FAILED(hr))
        return hr;
    IEnumAutomationParams* pParams = nullptr;
    int nCount = 0;
    hr = pLocator->FindParams(GUID_NULL, type, nIndex, GUID_NULL, GUID_NULL, GUID_NULL, GUID_NULL, -1, 0, &pParams,
                              &nCount);
    pLocator->Release();
    // A success code other than S_OK, or a null enumerator, means that nothing was found. The
    // caller then gets S_OK and an unchanged list.
    if (hr != S_OK || !pParams)
        return SUCCEEDED(hr) ? S_OK : hr;
    IAutomationParam* pParam = nullptr;
    ULONG nFetched = 0;
    while (pParams->Next(1, &pParam, &nFetched) == S_OK && nFetched == 1) {
        IAutomationParamLinks* pLinks = nullptr;
        IEnumParamConnections* pConnections = nullptr;
        if (SUCCEEDED(pParam->QueryInterface(IID_IAutomationParamLinks, reinterpret_cast<void**>(&pLinks))) &&
            SUCCEEDED(pLinks->EnumConnections(&pConnections)) && pConnections) {
            // These flags are gathered over all connections before deciding, because a single
            // kNoAutomationKind connection anywhere in the list rules the parameter out.
            bool bExcluded = false;
            bool bAllEnvelopes = true;
            bool bAny = false;
            // The holders keep the candidate connections alive after pEach is released at the end
            // of each round.
            CWComPtr<IParamConnection> pOwn;
            CWComPtr<IParamConnection> pFirst;
            CWComPtr<IParamConnection> pLast;
            IParamConnection* pEach = nullptr;
            while (pConnections->Next(1, &pEach, &nFetched) == S_OK && nFetched == 1) {
                GUID kind = GUID_NULL;
                pEach->GetKind(&kind);
                bAny = true;
                bExcluded = bExcluded || kind == T::kNoAutomationKind;
                bAllEnvelopes = bAllEnvelopes && kind == kStreamEnvelopeOwner;
                if (kind == ParamConnectionIds::kOwnKind && !pOwn)
                    pOwn = pEach;
                if (!pFirst)
                    pFirst = pEach;
                pLast = pEach;
                pEach->Release();
            }
            pConnections->Release();
            IParamConnection* pDescribes = bLastDescribes ? pLast : pOwn ? pOwn : pFirst;
            CEnvelopeInfo choice;
            // bAny is tested first: without connections pDescribes is null and must not reach
            // FillFromConnection.
            if (bAny && !bExcluded && SUCCEEDED(choice.FillFromConnection(pDescribes))) {
                // A parameter connected to nothing but envelopes is kept but marked, so that an
                // existing envelope can still be listed while no new one is offered.
                choice.bUnsupported = bAllEnvelopes;
                choices.push_back(choice);
            }
        }
        // Outside the block above because the links may have been obtained even though enumerating
        // the connections failed.
        if (pLinks)
            pLinks->Release();
        pParam->Release();
    }
    pParams->Release();
    return S_OK;
}

HRESULT CEnvelopeManager::CollectTrackChoices(CTrack* pTrack, std::vector<CEnvelopeInfo>& choices)
{
    if (!pTrack)
        return E_POINTER;
    // Collected into a local list so that the caller's list gains only choices that passed the
    // filter and have a name, and stays as it was on failure.
    std::vector<CEnvelopeInfo> found;
    const HRESULT hr = CollectChoices(T::kTrack, pTrack->GetNumber(), false, found);
    if (FAILED(hr))
        return hr;
    const bool bMidi = pTrack->IsMidiSide();
    // The number an envelope of the track's volume or pan is bound with (CStream::AssignEnvelopeTarget).
    const int nOutputBus = LookUpVirtualBus(pTrack->GetProps().GetPort());
    for (CEnvelopeInfo& choice : found) {
        const GUID& id = choice.paramId;
        // The two sides filter in opposite ways: a MIDI track keeps only the listed ids, an audio
        // track keeps whatever is not ruled out. If the output port feeds bus 2, volume, pan and
        // audio mute numbered 0 or 1 are dropped and those numbered 2 stay.
        bool bKeep;
        if (bMidi)
            bKeep = IsOneOf(id, {P::kController, P::kRpn, P::kNrpn, P::kWheel, P::kAftertouch, P::kMidiOther,
                                 P::kMidiMute, P::kMidi7Bit});
        else if (id == P::kController || id == P::kMidiMute)
            bKeep = false;
        else if (IsOneOf(id, {P::kVolume, P::kPan, P::kAudioMute}))
            bKeep = choice.nParamNumber == nOutputBus;
        else
            bKeep = true;
        if (!bKeep)
            continue;
        // Naming comes before the copy into choices, so the copy also carries the plug-in ordinal
        // that FormatEnvelopeName may set.
        choice.strName = choice.bUnsupported ? Str(110) : FormatEnvelopeName(choice, pTrack);
        choices.push_back(choice);
    }
    return S_OK;
}

HRESULT CEnvelopeManager::CollectBusChoices(int nBus, bool bAux, std::vector<CEnvelopeInfo>& choices)
{
    std::vector<CEnvelopeInfo> found;
    const HRESULT hr = CollectChoices(bAux ? T::kAuxBus : T::kMainBus, nBus, true, found);
    if (FAILED(hr))
        return hr;
    for (CEnvelopeInfo& choice : found) {
        // On an aux bus, volume and pan must carry the bus's own number: for bus 3 a volume
        // numbered 1 is skipped. Main bus choices are not filtered this way.
        if (bAux && (choice.paramId == P::kVolume || choice.paramId == P::kPan) && choice.nParamNumber != nBus)
            continue;
        choice.strName = choice.bUnsupported ? Str(110) : FormatEnvelopeName(choice, nullptr);
        choices.push_back(choice);
    }
    return S_OK;
}

void CEnvelopeManager::CollectClipChoices(CTrack* pTrack, REFGUID clipId, std::vector<CEnvelopeInfo>& choices)
{
    if (!pTrack)
        return;
    // Clip choices are made up here without asking the automation document, so they appear whether
    // or not the clip has an envelope. The clip is identified by targetInstance alone.
    std::vector<GUID> params;
    if (pTrack->IsMidiSide())
        params = {P::kVelocity};
    else
        params = {P::kVolume, P::kPan};
    for (const GUID& id : params) {
        CEnvelopeInfo choice;
        choice.targetType = T::kClip;
        choice.targetInstance = clipId;
        choice.category = ParamConnectionIds::kAnyCategory;
        choice.paramId = id;
        choice.strName = GetParamServiceName(id);
        choices.push_back(choice);
    }
}

namespace {

// Not owned. Clear sets it at the start of a build, and the destructor resets it so that it cannot
// dangle.
const CEnvelopeManager* g_pLastMenuBuilder = nullptr;

} // namespace

CEnvelopeManager::~CEnvelopeManager()
{
    // Only the manager registered here may clear the pointer. Another manager's menu keeps its
    // prompts when this one goes.
    if (g_pLastMenuBuilder == this)
        g_pLastMenuBuilder = nullptr;
}

const CEnvelopeManager* CEnvelopeManager::GetLastMenuBuilder()
{
    return g_pLastMenuBuilder;
}

// Runs first in every build, so the old ids are void even if the build then fails. An end id of 0
// makes GetChoice refuse every id.
void CEnvelopeManager::Clear()
{
    g_pLastMenuBuilder = this;
    m_choices.clear();
    m_choiceOfId.clear();
    m_entryOfId.clear();
    m_kinds.clear();
    m_nEndId = 0;
}

void CEnvelopeManager::AddItem(std::vector<CEnvelopeMenuItem>& menu, eMenuForId kind, UINT nId,
                               const CEnvelopeInfo& choice, bool bChecked)
{
    menu.push_back({nId, choice.strName, GetDefaultEnvelopeColor(choice.paramId, choice.nParamNumber), bChecked});
    m_kinds[nId] = kind;
    // Stores a copy, so pStream and the other fields of the choice must be final before the item
    // is added.
    m_choiceOfId[nId] = choice;
}

void CEnvelopeManager::FillMenus(CTrack* pTrack, UINT nFirstId, CEnvelopeMenus& menus)
{
    SortEnvelopeChoices(m_choices);
    UINT nId = nFirstId;
    bool bPlugInLeftOut = false;
    for (CEnvelopeInfo& choice : m_choices) {
        // An id is used up even by a choice that lands in no popup, so the id minus nFirstId is
        // the index into the sorted m_choices. From 0xD800 the third choice gets 0xD802.
        const UINT nChoiceId = nId++;
        CStream* pStream = FindEnvelopeStream(pTrack, choice.paramId, choice.nParamNumber, &choice.targetInstance,
                                              &choice.targetType, choice.nTargetIndex);
        bool bShown = false;
        // A stream without nodes counts as no envelope, and its parameter is offered for creation
        // like one that has no stream.
        if (pStream && pStream->GetEventCount() > 0) {
            choice.pStream = pStream;
            bShown = pStream->GetEnvelopeShown() != FALSE;
        }
        // The order of these tests matters. Clip choices go to their own popup with or without an
        // envelope, and an existing envelope is listed even for plug-in or unsupported parameters.
        // Only what remains is considered for creation.
        if (choice.IsClipChoice())
            AddItem(menus.clip, kClipItem, nChoiceId, choice, bShown);
        else if (choice.pStream)
            AddItem(menus.show, kShowItem, nChoiceId, choice, bShown);
        else if (!choice.IsPlugInParam() && choice.category != P::kPlugInCategory && !choice.bUnsupported)
            AddItem(menus.create, kCreateItem, nChoiceId, choice, false);
        else if (!choice.bUnsupported)
            bPlugInLeftOut = true;
    }
    // Must be set before AppendPlugInEntries, which takes its ids from here on.
    m_nEndId = nId;
    if (bPlugInLeftOut)
        AppendPlugInEntries(menus.create);
}

void CEnvelopeManager::AppendPlugInEntries(std::vector<CEnvelopeMenuItem>& menu)
{
    std::vector<std::pair<GUID, GUID>> listed;   // class id and instance of each entry
    for (const CEnvelopeInfo& choice : m_choices) {
        if (!choice.IsPlugInParam())
            continue;
        CString strPlugIn;
        if (!g_pfnFindPlugIn || !g_pfnFindPlugIn(choice.classId, strPlugIn))
            break;
        // A plug-in has one choice per parameter but gets one entry per instance. Two instances of
        // the same class differ in targetInstance and are listed separately.
        const std::pair<GUID, GUID> key(choice.classId, choice.targetInstance);
        if (std::find(listed.begin(), listed.end(), key) != listed.end())
            continue;
        // Added only once a first entry is certain, so the menu never ends in a bare separator.
        if (listed.empty())
            menu.push_back({0, CString(), CEnvelopeMenuItem::kNoColor, false});
        listed.push_back(key);
        CPlugInEntry entry{choice.targetType, choice.nTargetIndex, choice.classId, choice.targetInstance, CString()};
        // The ordinal comes from the earlier naming pass. The stored text is "Name 2", while the
        // menu item shows "Name 2 ...".
        entry.strText.Format("%s %d", strPlugIn.c_str(), choice.nOrdinal);
        // Raising the end id puts the entry inside GetChoice's range, but it has no choice there.
        // GetEnvelopeInfo is what resolves it.
        const UINT nId = m_nEndId++;
        m_entryOfId[nId] = entry;
        m_kinds[nId] = kCreateItem;
        menu.push_back({nId, entry.strText + " ...", CEnvelopeMenuItem::kNoColor, false});
    }
}

HRESULT CEnvelopeManager::BuildBusMenu(CTrack* pBusTrack, int nBus, bool bAux, UINT nFirstId, CEnvelopeMenus& menus)
{
    Clear();
    // Emptied before collecting, so a failed build leaves the caller with empty popups and not
    // with items whose ids are void.
    menus = CEnvelopeMenus();
    const HRESULT hr = CollectBusChoices(nBus, bAux, m_choices);
    if (FAILED(hr))
        return hr;
    FillMenus(pBusTrack, nFirstId, menus);
    return S_OK;
}

HRESULT CEnvelopeManager::BuildTrackMenu(CTrack* pTrack, bool bMidi, REFGUID clipId, UINT nFirstId,
                                         CEnvelopeMenus& menus)
{
    Clear();
    menus = CEnvelopeMenus();
    HRESULT hr = CollectTrackChoices(pTrack, m_choices);
    if (FAILED(hr))
        return hr;
    // Has to come before FillMenus, since clip and track choices are sorted together and share one
    // run of ids.
    if (clipId != GUID_NULL)
        CollectClipChoices(pTrack, clipId, m_choices);
    FillMenus(pTrack, nFirstId, menus);
    // bMidi decides only about this closing command. Which parameters are offered depends on the
    // track itself, through IsMidiSide.
    if (bMidi) {
        menus.create.push_back({0, CString(), CEnvelopeMenuItem::kNoColor, false});
        // This id is entered in none of the lookup tables, so the window layer has to handle the
        // command itself.
        menus.create.push_back({kMidiEnvelopeCommand, Str(18231), CEnvelopeMenuItem::kNoColor, false});
    }
    return S_OK;
}

HRESULT CEnvelopeManager::BuildAssignMenu(CStream* pStream, UINT nFirstId, std::vector<CEnvelopeMenuItem>& items)
{
    Clear();
    items.clear();
    CEnvelopeInfo own;
    if (!pStream || FAILED(own.ReadFromStream(pStream)))
        return E_FAIL;
    // S_FALSE tells the caller that the envelope stays with its clip. The item list is empty then.
    if (own.IsClipChoice())
        return S_FALSE;
    CTrack* pTrack = pStream->GetTrack();
    HRESULT hr = CollectTrackChoices(pTrack, m_choices);
    if (FAILED(hr))
        return hr;
    SortEnvelopeChoices(m_choices);
    UINT nId = nFirstId;
    bool bPlugIns = false;
    for (CEnvelopeInfo& choice : m_choices) {
        const UINT nChoiceId = nId++;
        bPlugIns = bPlugIns || choice.IsPlugInParam();
        // The id has already been used up, so positions still match m_choices. Plug-in parameters
        // are represented by the entries appended at the end.
        if (choice.IsPlugInParam() ||
            !IsOneOf(choice.targetType, {T::kTrack, T::kAuxBus, T::kMainBus}))
            continue;
        CStream* pExisting = FindEnvelopeStream(pTrack, choice.paramId, choice.nParamNumber, nullptr,
                                                &choice.targetType, choice.nTargetIndex);
        CString strText = choice.strName;
        if (pExisting && pExisting->GetEventCount() > 0) {
            choice.pStream = pExisting;
            strText += " *";
        }
        // The check mark depends on the stream's identity alone, so pStream's own parameter is
        // checked even before it has nodes, while " *" requires nodes.
        items.push_back({nChoiceId, strText, GetDefaultEnvelopeColor(choice.paramId, choice.nParamNumber),
                         pExisting == pStream});
        m_choiceOfId[nChoiceId] = choice;
    }
    m_nEndId = nId;
    if (bPlugIns)
        AppendPlugInEntries(items);
    return S_OK;
}

BOOL CEnvelopeManager::GetEnvelopeInfo(UINT nId, CPlugInEntry& entry) const
{
    const auto it = m_entryOfId.find(nId);
    if (it == m_entryOfId.end())
        return FALSE;
    entry = it->second;
    return TRUE;
}

BOOL CEnvelopeManager::GetChoice(UINT nId, CEnvelopeInfo& choice) const
{
    if (nId >= m_nEndId)
        return FALSE;
    const auto it = m_choiceOfId.find(nId);
    if (it == m_choiceOfId.end())
        return FALSE;
    choice = it->second;
    return TRUE;
}

BOOL CEnvelopeManager::FindChoiceOfStream(CStream* pStream, CEnvelopeInfo& choice) const
{
    for (const CEnvelopeInfo& each : m_choices) {
        // Choices without an envelope hold a null stream, so a null pStream has to be refused or
        // it would match the first of them.
        if (pStream && each.pStream == pStream) {
            choice = each;
            return TRUE;
        }
    }
    return FALSE;
}

CString CEnvelopeManager::GetMenuPrompt(UINT nId) const
{
    const auto it = m_kinds.find(nId);
    if (it == m_kinds.end())
        return CString();
    switch (it->second) {
    case kClipItem: return Str(40001);
    case kCreateItem: return Str(40002);
    case kShowItem: return Str(40003);
    }
    return CString();
}

BOOL CEnvelopeManager::IsEnvelopeShown(CTrack* pTrack, REFGUID paramId, int nNumber, REFGUID instance, REFGUID type,
                                       int nIndex, CStream** ppStream)
{
    CStream* pStream = FindEnvelopeStream(pTrack, paramId, nNumber, &instance, &type, nIndex);
    // Written only when a stream exists, even a hidden or empty one. Otherwise the caller's
    // pointer keeps its old value, so it should be initialised first.
    if (ppStream && pStream)
        *ppStream = pStream;
    return pStream && pStream->GetEventCount() > 0 && pStream->GetEnvelopeShown();
}

void CEnvelopeManager::SetEnvelopeShown(CTrack* pTrack, REFGUID paramId, int nNumber, BOOL bShown, REFGUID instance,
                                        REFGUID type, int nIndex)
{
    if (CStream* pStream = FindEnvelopeStream(pTrack, paramId, nNumber, &instance, &type, nIndex))
        pStream->SetEnvelopeShown(bShown);
}

// Changes visibility and no colour. The overload without a track applies the same match to every
// track of the song.
void CEnvelopeManager::SetEnvelopeColor(BOOL bShown, CTrack* pTrack, REFGUID paramId, int nNumber, REFGUID type,
                                        int nIndex, REFGUID instance, REFGUID category)
{
    if (pTrack)
        ShowMatchingEnvelopes(pTrack, bShown, paramId, nNumber, type, nIndex, instance, category);
}

void CEnvelopeManager::SetEnvelopeColor(BOOL bShown, REFGUID paramId, int nNumber, REFGUID type, int nIndex,
                                        REFGUID instance, REFGUID category)
{
    if (!m_pSeq)
        return;
    CDict<int, CTrack*>& tracks = m_pSeq->GetTrackDict();
    for (int t = 0; t < tracks.GetCount(); ++t)
        ShowMatchingEnvelopes(tracks.GetAt(t), bShown, paramId, nNumber, type, nIndex, instance, category);
}

BOOL CEnvelopeManager::CollectAutomationEnvelopes(CWArray<CStream*>& streams)
{
    if (!m_pSeq)
        return TRUE;
    CDict<int, CTrack*>& tracks = m_pSeq->GetTrackDict();
    for (int t = 0; t < tracks.GetCount(); ++t) {
        CWArray<CStream*>& trackStreams = tracks.GetAt(t)->GetStreamArray();
        for (int s = 0; s < trackStreams.GetCount(); ++s) {
            CStream* pStream = trackStreams.GetAt(s);
            // Index -1 appends. When that fails, the streams added so far stay in the array, so on
            // FALSE the caller holds a partial list.
            if (pStream->IsEnvelopeAssigned() && !streams.InsertAt(-1, pStream))
                return FALSE;
        }
    }
    return TRUE;
}
