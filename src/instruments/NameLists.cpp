/*
 * Keeps the name lists of each kind, sorted by title without regard to case, together with one
 * default list per kind. Read lists store their own names and put the texts in a shared pool,
 * while generated lists work a name out from its value. CreateNameLists makes the built-in lists
 * and has to run before instruments are constructed. Lists are reference counted, so one list can
 * sit in several collections and outlive them in an instrument; the pool is emptied when the last
 * read list is destroyed.
 */
#include "instruments/NameLists.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "foundation/PitchStr.h"
#include "instruments/InstrumentName.h"
#include "instruments/Instruments.h"
#include "platform/base/TextCase.h"

namespace {

// The shared pool of name texts: blocks of kBlockBytes taking texts one after another. A text
// is never freed on its own; the blocks go when the last read list goes.
class CNameStringPool
{
public:
    static constexpr int kBlockBytes = 8192;
    // The first bytes of a block link to the previous block in the original layout; the room
    // left for texts is kept the same, so a text fits exactly when it did there.
    static constexpr int kTextBytes = kBlockBytes - 4;

    // A copy of the text with its terminator; null when it cannot fit a block or no block can
    // be had.
    const char* Add(const char* pszText)
    {
        const size_t nBytes = std::strlen(pszText) + 1;
        if (nBytes >= static_cast<size_t>(kTextBytes))
            return nullptr;
        // The sum has to stay below kTextBytes, 8188: with 8180 bytes used, a text of 6 characters
        // still fits (8187) and one of 7 starts a new block. The rest of the old block stays
        // unused.
        if (m_blocks.empty() || m_nUsed + nBytes >= static_cast<size_t>(kTextBytes)) {
            std::unique_ptr<char[]> pBlock(new (std::nothrow) char[kTextBytes]);
            if (!pBlock)
                return nullptr;
            m_blocks.push_back(std::move(pBlock));
            m_nUsed = 0;
        }
        // Growing the vector moves only the block pointers, so texts handed out earlier keep their
        // addresses.
        char* pText = m_blocks.back().get() + m_nUsed;
        std::memcpy(pText, pszText, nBytes);
        m_nUsed += nBytes;
        return pText;
    }

    // Ends every pointer Add has returned, so no read list may still be using its names.
    void Clear()
    {
        m_blocks.clear();
        m_nUsed = 0;
    }

private:
    std::vector<std::unique_ptr<char[]>> m_blocks;
    size_t m_nUsed = 0;   // bytes taken in the last block
};

CNameStringPool g_namePool;
int g_nLiveReadLists = 0;   // the pool is freed when this comes back to 0

// Not owned: the speller has to outlive its use here or be replaced through SetDiatonicSpeller
// first.
IDiatonicString* g_pSpeller = nullptr;

struct CNameListState
{
    std::array<CNameListCollection, kNameListKinds> collections;
    std::array<CWComPtr<CNameList>, kNameListKinds> defaults;
};
std::unique_ptr<CNameListState> g_pNameLists;

CString Decimal(int nValue)
{
    CString strText;
    strText.Format("%d", nValue);
    return strText;
}

// The text's leading integer as atoi reads it (white space, a sign, digits, without atoi's
// overflow): found when it is nFirst..nLast, the value counted from nFirst.
BOOL FindLeadingInteger(const char* pszText, int nFirst, int nLast, int* pnValue)
{
    // A text without digits reads as 0, which is in range for 0..127 but not for 1..128. Numbers
    // too large for the type are clamped by strtoll and so fall outside nLast.
    const long long n = std::strtoll(pszText, nullptr, 10);
    if (n < nFirst || n > nLast)
        return 0;
    *pnValue = static_cast<int>(n - nFirst);
    return 1;
}

}   // namespace

int GetNameListRange(ENameListKind kind)
{
    // RPN and NRPN numbers are made of two 7-bit MIDI data bytes, 128 x 128 = 16384; the other
    // kinds use one.
    return kind == kRpnNameList || kind == kNrpnNameList ? 16384 : 128;
}

CRealNameList::CRealNameList(const char* pszTitle, int nRange)
    : CNameList("", nullptr), m_nRange(nRange)
{
    // The base starts with an empty title so that the real one goes through the cleaner.
    SetTitle(pszTitle);
    ++g_nLiveReadLists;
}

CRealNameList::~CRealNameList()
{
    // Clones and lists outside the collections count too, so the pool is not emptied while any
    // read list is alive.
    if (--g_nLiveReadLists == 0)
        g_namePool.Clear();
}

// Collections are ordered by title and are not sorted again here. A list already in one has to be
// taken out before a rename and added afterwards, or the binary search may miss it.
void CRealNameList::SetTitle(const char* pszTitle)
{
    m_strTitle = pszTitle;
    CleanInstrumentName(m_strTitle);
}

// The copy shares the list it is based on but gets its own texts in the pool. It joins no
// collection, and the caller owns the reference it starts with.
CNameList* CRealNameList::Clone(const char* pszTitle)
{
    auto* pCopy = new CRealNameList(pszTitle, m_nRange);
    CNameList* pBasedOn = GetBasedOn();
    pCopy->SetBasedOn(pBasedOn);
    if (pBasedOn)
        pBasedOn->Release();
    for (int i = 0; i < m_names.GetCount(); ++i) {
        int nValue = 0;
        const char* pszName = nullptr;
        m_names.GetEntryAt(i, nValue, pszName);
        pCopy->SetName(nValue, pszName);
    }
    return pCopy;
}

BOOL CRealNameList::HasName(int nValue, BOOL bFollow)
{
    if (m_names.Lookup(nValue))
        return 1;
    // Lists in the chain are asked with 0, so they are not told to follow the chain again
    // themselves.
    return bFollow && AnyInChain([&](CNameList* pList) { return pList->HasName(nValue, 0) != 0; });
}

BOOL CRealNameList::HasNames(BOOL bFollow)
{
    if (m_names.GetCount() > 0)
        return 1;
    return bFollow && AnyInChain([](CNameList* pList) { return pList->HasNames(0) != 0; });
}

const char* CRealNameList::SetName(int nValue, const char* pszName)
{
    // The old name goes first, so a null or empty name means removal, and a name the pool cannot
    // take leaves the value without one. The old text stays in the pool, which is why pszName may
    // itself be a stored name.
    m_names.RemoveKey(nValue);
    if (!pszName || !*pszName)
        return nullptr;
    const char* pszStored = g_namePool.Add(pszName);
    if (pszStored)
        m_names.Insert(nValue, pszStored);
    return pszStored;
}

BOOL CRealNameList::FindValue(const char* pszName, int* pnValue)
{
    // Only the list's own names are searched, not those of the list it is based on; if two values
    // share a name, the first in table order wins.
    for (int i = 0; i < m_names.GetCount(); ++i) {
        int nValue = 0;
        const char* pszOwn = nullptr;
        m_names.GetEntryAt(i, nValue, pszOwn);
        if (NamesEqualNoCase(pszOwn, pszName)) {
            *pnValue = nValue;
            return 1;
        }
    }
    return 0;
}

BOOL CRealNameList::NextEntry(int* pnPos, int* pnValue, CString* pstrName)
{
    if (*pnPos < -1)
        return 0;
    // A walk starts with -1. With two names the position goes 0, 1, then 2, where the call returns
    // 0 and leaves the value and name untouched.
    const int nPos = *pnPos + 1;
    *pnPos = nPos;
    if (nPos >= m_names.GetCount())
        return 0;
    int nValue = 0;
    const char* pszName = nullptr;
    m_names.GetEntryAt(nPos, nValue, pszName);
    *pnValue = nValue;
    *pstrName = pszName;
    return 1;
}

void CRealNameList::RemoveAll()
{
    // Only the table is emptied; the texts keep their room in the pool until the last read list
    // goes.
    m_names.RemoveAll();
}

CString CRealNameList::GetName(int nValue)
{
    const char* pszName = nullptr;
    return m_names.Lookup(nValue, &pszName) ? CString(pszName) : CString();
}

CGeneratedNameList::CGeneratedNameList(const char* pszTitle) : CNameList(pszTitle, nullptr) {}

BOOL CGeneratedNameList::FindValue(const char* pszName, int* pnValue)
{
    const int nRange = GetRange();
    // Formats the values one by one until a name matches, up to the whole range; the numeric lists
    // avoid this by parsing the text.
    for (int nValue = 0; nValue < nRange; ++nValue) {
        if (NamesEqualNoCase(FormatName(nValue).str(), pszName)) {
            *pnValue = nValue;
            return 1;
        }
    }
    return 0;
}

CString CDiatonicNoteNames::GetName(int nValue)
{
    // Without a speller the name is empty here, whereas FormatPitch falls back to the decimal
    // number.
    if (!g_pSpeller)
        return CString();
    return FormatPitch(nValue, IDiatonicString::esKeyTable, 0);
}

CString CDiatonicNoteNames::FormatPitch(int nValue, int nSpelling, int nKey)
{
    if (!g_pSpeller)
        return Decimal(nValue);
    // Convert is not told the size, so a spelling has to fit 32 bytes with its terminator.
    char szText[32] = {};
    g_pSpeller->Convert(nValue, static_cast<IDiatonicString::EnharmonicSpelling>(nSpelling), nKey, szText);
    return CString(szText);
}

CString CNumericNames0to127::GetName(int nValue)
{
    return Decimal(nValue);
}

BOOL CNumericNames0to127::FindValue(const char* pszName, int* pnValue)
{
    return FindLeadingInteger(pszName, 0, 127, pnValue);
}

CString CNumericNames1to128::GetName(int nValue)
{
    return Decimal(nValue + 1);
}

BOOL CNumericNames1to128::FindValue(const char* pszName, int* pnValue)
{
    // Names count from 1 and values from 0: "1" gives 0 and "128" gives 127.
    return FindLeadingInteger(pszName, 1, 128, pnValue);
}

CString CNumericNames0to16383::GetName(int nValue)
{
    return Decimal(nValue);
}

BOOL CNumericNames0to16383::FindValue(const char* pszName, int* pnValue)
{
    char* pEnd = nullptr;
    const long long n = std::strtoll(pszName, &pEnd, 10);
    // Stricter than the 7-bit lists: digits are required and must be followed by a blank or the
    // end, so "100 x" gives 100 while "100x" and "x" are not found.
    if (pEnd == pszName || (*pEnd != '\0' && *pEnd != ' ') || n < 0 || n > 16383)
        return 0;
    *pnValue = static_cast<int>(n);
    return 1;
}

CNameListCollection* GetNameLists(ENameListKind kind)
{
    return g_pNameLists ? &g_pNameLists->collections[kind] : nullptr;
}

namespace {

// The first list whose title is not below pszTitle ignoring case: collections are kept in that
// order, so a search costs a few comparisons however many lists a definitions file brings.
CNameListCollection::const_iterator FirstListNotBelow(const CNameListCollection& lists, const std::string& strFolded)
{
    return std::lower_bound(lists.begin(), lists.end(), strFolded, [](const CWComPtr<CNameList>& pList, const std::string& strKey) {
        return UpperCaseUtf8(pList->GetTitle().str()) < strKey;
    });
}

}   // namespace

BOOL FindNameList(const CNameListCollection& lists, const char* pszTitle, CNameList** ppList)
{
    const std::string strFolded = UpperCaseUtf8(pszTitle);
    const auto it = FirstListNotBelow(lists, strFolded);
    if (it == lists.end() || UpperCaseUtf8((*it)->GetTitle().str()) != strFolded)
        return 0;
    // A null ppList only asks whether the title exists; otherwise the caller gets a reference to
    // release.
    if (ppList) {
        (*it)->AddRef();
        *ppList = *it;
    }
    return 1;
}

BOOL AddNameList(CNameListCollection& lists, CNameList* pList)
{
    const std::string strFolded = UpperCaseUtf8(pList->GetTitle().str());
    const auto it = FirstListNotBelow(lists, strFolded);
    // Titles differing only in case count as the same, so "Bass" is refused where "BASS" exists.
    // Otherwise the insertion point found above keeps the order.
    if (it != lists.end() && UpperCaseUtf8((*it)->GetTitle().str()) == strFolded)
        return 0;
    lists.insert(it, CWComPtr<CNameList>(pList));
    return 1;
}

BOOL RemoveNameList(CNameListCollection& lists, CNameList* pList)
{
    // Compares pointers, not titles, so it works even when the title no longer matches the sort
    // order. Erasing drops the collection's reference, which may be the list's last.
    for (auto it = lists.begin(); it != lists.end(); ++it) {
        if (*it == pList) {
            lists.erase(it);
            return 1;
        }
    }
    return 0;
}

CNameList* GetDefaultNames(ENameListKind kind)
{
    if (!g_pNameLists)
        return nullptr;
    CNameList* pList = g_pNameLists->defaults[kind];
    if (pList)
        pList->AddRef();
    return pList;
}

void SetDefaultNames(ENameListKind kind, CNameList* pList)
{
    if (!g_pNameLists)
        return;
    g_pNameLists->defaults[kind] = pList;
    CInstrument* pDefault = GetDefaultInstrument();
    if (!pDefault)
        return;
    // Patch and note defaults need no copy, because instruments ask for them at each lookup that
    // finds no entry. Other instruments keep the single lists they already have.
    switch (kind) {
    case kControllerNameList: pDefault->SetControllerNames(pList); break;
    case kRpnNameList: pDefault->SetRpnNames(pList); break;
    case kNrpnNameList: pDefault->SetNrpnNames(pList); break;
    default: break;
    }
}

BOOL IsDefaultNames(ENameListKind kind, CNameList* pList)
{
    return g_pNameLists && g_pNameLists->defaults[kind] == pList;
}

void SetDiatonicSpeller(IDiatonicString* pSpeller)
{
    g_pSpeller = pSpeller;
}

void CreateNameLists()
{
    g_pNameLists = std::make_unique<CNameListState>();
    CNameList* pDiatonic = new CDiatonicNoteNames;
    CNameList* p0to127 = new CNumericNames0to127;
    CNameList* p1to128 = new CNumericNames1to128;
    CNameList* p0to16383 = new CNumericNames0to16383;
    auto& lists = g_pNameLists->collections;
    // The same 0..127 list serves patches, notes and controllers, and one 0..16383 list serves RPN
    // and NRPN. AddNameList places them by title, so the order of these calls does not matter.
    AddNameList(lists[kPatchNameList], p0to127);
    AddNameList(lists[kPatchNameList], p1to128);
    AddNameList(lists[kNoteNameList], pDiatonic);
    AddNameList(lists[kNoteNameList], p0to127);
    AddNameList(lists[kControllerNameList], p0to127);
    AddNameList(lists[kRpnNameList], p0to16383);
    AddNameList(lists[kNrpnNameList], p0to16383);
    auto& defaults = g_pNameLists->defaults;
    // The defaults hold references of their own, so removing a list from its collection does not
    // end it while it is a default.
    defaults[kPatchNameList] = p0to127;
    defaults[kNoteNameList] = pDiatonic;
    defaults[kControllerNameList] = p0to127;
    defaults[kRpnNameList] = p0to16383;
    defaults[kNrpnNameList] = p0to16383;
    for (CNameList* pList : {pDiatonic, p0to127, p1to128, p0to16383})
        pList->Release();   // the collections hold them now
}

void FreeNameLists()
{
    if (!g_pNameLists)
        return;
    // Lists based on each other in a ring would keep each other alive: break every link first.
    for (const CNameListCollection& lists : g_pNameLists->collections)
        for (CNameList* pList : lists)
            pList->SetBasedOn(nullptr);
    // Lists that instruments still hold live on until those instruments are deleted.
    g_pNameLists.reset();
}
