/*
 * Answers which name lists and drum flags an instrument uses for a bank and patch, and owns the
 * collection the instruments live in. Lookups without an entry end at the default list of that
 * moment, so a changed default shows at once. List getters add a reference that the caller has to
 * release, while instrument pointers are handed out uncounted. Start-up makes the assignment
 * tables, then the lists, then the default instrument; without that state the collection functions
 * answer null or 0, or do nothing.
 */
#include "instruments/Instruments.h"

#include <algorithm>
#include <memory>

#include "instruments/InstrumentMap.h"
#include "instruments/InstrumentName.h"
#include "instruments/NameLists.h"
#include "platform/base/TaskMem.h"

namespace {

constexpr const char* kDefaultInstrumentName = "<default>";

struct CInstrumentState
{
    std::vector<CInstrument*> instruments;   // owned
    // RetireInstrument takes an instrument out of the first vector before it lands here, so the
    // destructor and this vector do not delete the same one.
    std::vector<std::unique_ptr<CInstrument>> retired;
    CInstrument* pDefault = nullptr;         // also in instruments

    ~CInstrumentState()
    {
        for (CInstrument* pInstrument : instruments)
            delete pInstrument;
    }
};
std::unique_ptr<CInstrumentState> g_pInstruments;

// Adds the reference that a getter's caller will release; null passes through.
CNameList* Counted(CNameList* pList)
{
    if (pList)
        pList->AddRef();
    return pList;
}

// The result carries no reference of its own; the getters add one through Counted.
CNameList* FindInMap(const CInstrument::CListMap& map, CInstrument::Key key)
{
    auto it = map.find(key);
    return it == map.end() ? nullptr : static_cast<CNameList*>(it->second);
}

}   // namespace

CInstrument::Key CInstrument::MakeKey(int nBank, int nPatch)
{
    // Narrowing to 16 bits turns -1 into 0xFFFF and keeps a wildcard bank from spilling into the
    // patch half: bank 2 with patch -1 gives 0xFFFF0002, which reads back as 2 and -1.
    return (static_cast<Key>(static_cast<uint16_t>(nPatch)) << 16) | static_cast<uint16_t>(nBank);
}

int CInstrument::BankOfKey(Key key)
{
    return static_cast<int16_t>(key & 0xFFFF);
}

int CInstrument::PatchOfKey(Key key)
{
    return static_cast<int16_t>(key >> 16);
}

CInstrument::CInstrument(const char* pszName)
{
    SetName(pszName);
    // GetDefaultNames returns counted pointers and the members take references of their own, so
    // the extra ones are released below. A later SetDefaultNames updates these members in the
    // default instrument only.
    CNameList* pDefaults[] = {GetDefaultNames(kControllerNameList), GetDefaultNames(kRpnNameList),
                              GetDefaultNames(kNrpnNameList)};
    m_pControllerNames = pDefaults[0];
    m_pRpnNames = pDefaults[1];
    m_pNrpnNames = pDefaults[2];
    for (CNameList* pList : pDefaults)
        if (pList)
            pList->Release();
}

CInstrument::~CInstrument() = default;

void CInstrument::SetName(const char* pszName)
{
    m_strName = pszName;
    CleanInstrumentName(m_strName);
}

BOOL CInstrument::GetBanks(int** ppBanks, int* pnCount)
{
    // Room for at least one number, so an instrument without banks still gets a block and a count
    // of 0. The caller frees it with CoTaskMemFree.
    const size_t nRoom = std::max<size_t>(m_patchNames.size(), 1);
    int* pBanks = static_cast<int*>(CoTaskMemAlloc(nRoom * sizeof(int)));
    if (!pBanks)
        return 0;
    int nCount = 0;
    for (const auto& [key, pList] : m_patchNames)
        if (BankOfKey(key) != -1)
            pBanks[nCount++] = BankOfKey(key);
    // The map orders banks as unsigned 16-bit numbers; sorting puts the sign-extended values in
    // ascending order.
    std::sort(pBanks, pBanks + nCount);
    *ppBanks = pBanks;
    *pnCount = nCount;
    return 1;
}

CNameList* CInstrument::GetPatchNames(int nBank)
{
    if (CNameList* pList = FindInMap(m_patchNames, MakeKey(nBank, -1)))
        return Counted(pList);
    if (CNameList* pList = FindInMap(m_patchNames, MakeKey(-1, -1)))
        return Counted(pList);
    return GetDefaultNames(kPatchNameList);
}

CNameList* CInstrument::GetNoteNames(int nBank, int nPatch)
{
    // Bank 3, patch 10 tries 0x000A0003, 0xFFFF0003 and 0xFFFFFFFF in turn.
    for (Key key : {MakeKey(nBank, nPatch), MakeKey(nBank, -1), MakeKey(-1, -1)})
        if (CNameList* pList = FindInMap(m_noteNames, key))
            return Counted(pList);
    return GetDefaultNames(kNoteNameList);
}

BOOL CInstrument::IsDrumPatch(int nBank, int nPatch)
{
    for (Key key : {MakeKey(nBank, nPatch), MakeKey(nBank, -1), MakeKey(-1, -1)}) {
        auto it = m_drums.find(key);
        // An entry holding 0 ends the search too: with (-1, -1) set to 1 and (0, 5) set to 0,
        // patch 5 of bank 0 is no drum patch while patch 6 is one.
        if (it != m_drums.end())
            return it->second;
    }
    return 0;
}

CNameList* CInstrument::GetControllerNames()
{
    return Counted(m_pControllerNames);
}

CNameList* CInstrument::GetRpnNames()
{
    return Counted(m_pRpnNames);
}

CNameList* CInstrument::GetNrpnNames()
{
    return Counted(m_pNrpnNames);
}

void CInstrument::SetPatchNames(int nBank, CNameList* pList)
{
    if (pList)
        m_patchNames[MakeKey(nBank, -1)] = pList;
    else
        m_patchNames.erase(MakeKey(nBank, -1));
}

void CInstrument::SetNoteNames(int nBank, int nPatch, CNameList* pList)
{
    if (pList)
        m_noteNames[MakeKey(nBank, nPatch)] = pList;
    else
        m_noteNames.erase(MakeKey(nBank, nPatch));
}

void CInstrument::SetDrumPatch(int nBank, int nPatch, BOOL bDrum)
{
    m_drums[MakeKey(nBank, nPatch)] = bDrum;
}

BOOL CInstrument::UsesNameList(CNameList* pList) const
{
    if (pList == m_pControllerNames || pList == m_pRpnNames || pList == m_pNrpnNames)
        return 1;
    for (const CListMap* pMap : {&m_patchNames, &m_noteNames})
        for (const auto& [key, pMember] : *pMap)
            if (pMember == pList)
                return 1;
    return 0;
}

void CInstrument::DetachNameList(CNameList* pList)
{
    const std::pair<CWComPtr<CNameList>*, ENameListKind> singles[] = {
        {&m_pControllerNames, kControllerNameList},
        {&m_pRpnNames, kRpnNameList},
        {&m_pNrpnNames, kNrpnNameList},
    };
    for (const auto& [pSlot, kind] : singles) {
        if (*pSlot == pList) {
            // The default is read now, so a list that is still the default of its kind would come
            // straight back; change the default before detaching the list.
            CNameList* pDefault = GetDefaultNames(kind);
            *pSlot = pDefault;
            if (pDefault)
                pDefault->Release();
        }
    }
    // Erasing the entry, instead of storing a default in it, lets later lookups fall through to
    // the wildcards and to whatever default is then current.
    for (CListMap* pMap : {&m_patchNames, &m_noteNames})
        std::erase_if(*pMap, [pList](const auto& entry) { return entry.second == pList; });
}

std::vector<CInstrument*>* GetInstruments()
{
    return g_pInstruments ? &g_pInstruments->instruments : nullptr;
}

CInstrument* GetDefaultInstrument()
{
    return g_pInstruments ? g_pInstruments->pDefault : nullptr;
}

BOOL FindInstrument(const char* pszName, CInstrument** ppInstrument)
{
    if (!g_pInstruments)
        return 0;
    for (CInstrument* pInstrument : g_pInstruments->instruments) {
        if (pInstrument->GetName().Compare(pszName) == 0) {
            *ppInstrument = pInstrument;
            return 1;
        }
    }
    return 0;
}

BOOL AddInstrument(CInstrument* pInstrument)
{
    CInstrument* pExisting = nullptr;
    if (!g_pInstruments || FindInstrument(pInstrument->GetName(), &pExisting))
        return 0;
    g_pInstruments->instruments.push_back(pInstrument);
    return 1;
}

BOOL RemoveInstrument(CInstrument* pInstrument)
{
    if (!g_pInstruments)
        return 0;
    auto& instruments = g_pInstruments->instruments;
    auto it = std::find(instruments.begin(), instruments.end(), pInstrument);
    if (it == instruments.end())
        return 0;
    instruments.erase(it);
    return 1;
}

void RetireInstrument(CInstrument* pInstrument)
{
    // The default instrument is refused, because pDefault must keep pointing at a member of the
    // collection.
    if (!g_pInstruments || pInstrument == g_pInstruments->pDefault)
        return;
    // Leaving the collection comes before the retired vector takes ownership, or both would delete
    // the same object.
    RemoveInstrument(pInstrument);
    UnassignInstrument(pInstrument);
    g_pInstruments->retired.emplace_back(pInstrument);
}

BOOL IsNameListUsed(CNameList* pList)
{
    if (!g_pInstruments)
        return 0;
    // Retired instruments are not asked, although they still hold references to their lists.
    return std::any_of(g_pInstruments->instruments.begin(), g_pInstruments->instruments.end(),
                       [pList](CInstrument* pInstrument) { return pInstrument->UsesNameList(pList); });
}

void DetachNameListFromInstruments(CNameList* pList)
{
    if (!g_pInstruments)
        return;
    for (CInstrument* pInstrument : g_pInstruments->instruments)
        pInstrument->DetachNameList(pList);
}

int InitInstrumentDefinitions()
{
    CreateInstrumentMap();
    // The lists have to exist before the default instrument is made: its constructor takes the
    // default controller, RPN and NRPN lists, which would otherwise be null.
    CreateNameLists();
    g_pInstruments = std::make_unique<CInstrumentState>();
    auto* pDefault = new CInstrument(kDefaultInstrumentName);
    g_pInstruments->pDefault = pDefault;
    g_pInstruments->instruments.push_back(pDefault);
    return 1;
}

int FreeInstrumentDefinitions()
{
    // The lists go before the instruments so that their rings of bases are broken while every
    // holder still exists; an instrument's references then only end the lists' lives.
    FreeNameLists();
    g_pInstruments.reset();
    FreeInstrumentMap();
    return 1;
}

int StartInstrumentDefinitions(int)
{
    return InitInstrumentDefinitions();
}

int StopInstrumentDefinitions()
{
    return FreeInstrumentDefinitions();
}
