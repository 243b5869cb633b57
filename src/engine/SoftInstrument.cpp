/*
 * Answers name, bank and drum queries by passing them on to the synth and reading its result
 * codes. The instrument hands out a new name list for each request; the list fetches the synth's
 * name object once, in its constructor, and every later lookup, count, search or walk goes through
 * that object. Where the fetch fails, the pointer stays null and each of those methods tests it
 * first. Searches and walks rewind with Reset and then step with Next from position -1.
 */
#include "engine/SoftInstrument.h"

#include "engine/PlxSoftSynth.h"

namespace {

// Names and titles are read into buffers of this many characters and a terminator.
constexpr int kMaxNameChars = 256;

struct CNameBuffer
{
    // Zero-filled, so a call that succeeds without writing anything reads as an empty text.
    char sz[kMaxNameChars + 1] = {};

    char* Get() { return sz; }
    // The size handed to the synth counts the terminator: 257 for 256 characters.
    static constexpr int Size() { return kMaxNameChars + 1; }
    // What the synth wrote, cut at the buffer's end should it not terminate the text.
    CString Text()
    {
        sz[kMaxNameChars] = '\0';
        return CString(sz);
    }
};

// How many numbers a list of the kind covers: patch, RPN and NRPN lists answer 16383.
int RangeOfKind(int nKind)
{
    // Depends on the kind alone, so a list the synth gave no names for still reports its full
    // range; a kind outside the enum covers nothing.
    switch (nKind) {
    case CSoftNameList::PatchNames:
    case CSoftNameList::RpnNames:
    case CSoftNameList::NrpnNames:
        return 16383;
    case CSoftNameList::NoteNames:
    case CSoftNameList::ControllerNames:
        return 128;
    default:
        return 0;
    }
}

}   // namespace

CSoftNameList::CSoftNameList(IUnknown* pSynth, int nKind, int nBank, int nPatch)
    : CNameList("", nullptr), m_nKind(nKind), m_nBank(nBank), m_nPatch(nPatch),
      m_pSynth(QuerySynthInterface<IPlxSoftSynth>(pSynth))
{
    if (!m_pSynth)
        return;
    IPlxSynthNameList* pNames = nullptr;
    // Starts as a failure so that an unknown kind, which asks the synth nothing, leaves at the
    // check below.
    HRESULT hr = E_INVALIDARG;
    switch (nKind) {
    case PatchNames: hr = m_pSynth->GetPatchNames(nBank, &pNames); break;
    case NoteNames: hr = m_pSynth->GetNoteNames(nBank, nPatch, &pNames); break;
    case ControllerNames: hr = m_pSynth->GetControllerNames(&pNames); break;
    case RpnNames: hr = m_pSynth->GetRpnNames(&pNames); break;
    case NrpnNames: hr = m_pSynth->GetNrpnNames(&pNames); break;
    default: break;
    }
    // Only S_OK counts; another success code such as S_FALSE is treated as no names.
    if (hr != S_OK || !pNames)
        return;
    m_pNames = pNames;
    CNameBuffer title;
    // A failure here costs only the title, which stays empty; the names remain usable.
    if (m_pNames->GetTitle(title.Get(), title.Size()) == S_OK)
        m_strTitle = title.Text();
}

CSoftNameList::~CSoftNameList()
{
    if (m_pNames)
        m_pNames->Release();
    if (m_pSynth)
        m_pSynth->Release();
}

CString CSoftNameList::GetName(int nValue)
{
    CNameBuffer name;
    if (!m_pNames || m_pNames->GetName(nValue, name.Get(), name.Size()) != S_OK)
        return CString();
    return name.Text();
}

BOOL CSoftNameList::HasName(int nValue, BOOL)
{
    // An empty name counts as none, even when the synth reported success for it.
    return !GetName(nValue).IsEmpty();
}

BOOL CSoftNameList::HasNames(BOOL)
{
    int nCount = 0;
    return m_pNames && m_pNames->GetCount(&nCount) == S_OK && nCount > 0;
}

BOOL CSoftNameList::IsDiatonic()
{
    return m_nKind == NoteNames && m_pSynth && m_pSynth->TestNoteNames(m_nBank, m_nPatch) == S_OK;
}

int CSoftNameList::GetRange()
{
    return RangeOfKind(m_nKind);
}

BOOL CSoftNameList::IsSame(CNameList* pOther)
{
    // Tested first so that a list without names still equals itself.
    if (pOther == this)
        return 1;
    // Two lists without names of the synth show nothing alike: the kinds may differ.
    const CSoftNameList* pSoft = dynamic_cast<const CSoftNameList*>(pOther);
    // The cast gives null for a null pOther or another class of list. Name objects are compared by
    // pointer, so equal texts held in two objects do not match.
    return pSoft && m_pNames && pSoft->m_pNames == m_pNames;
}

BOOL CSoftNameList::FindValue(const char* pszName, int* pnValue)
{
    if (!m_pNames || m_pNames->Reset() != S_OK)
        return 0;
    // Position -1 asks for the first entry; Next moves it on with each call.
    int nPos = -1;
    int nNumber = 0;
    CNameBuffer name;
    while (m_pNames->Next(&nPos, &nNumber, name.Get(), name.Size()) == S_OK) {
        // Compares whole names without regard to case. The first match wins, and *pnValue is left
        // alone when nothing matches.
        if (name.Text().CompareNoCase(pszName) == 0) {
            *pnValue = nNumber;
            return 1;
        }
    }
    return 0;
}

BOOL CSoftNameList::NextEntry(int* pnPos, int* pnValue, CString* pstrName)
{
    if (!m_pNames)
        return 0;
    // Only a walk's first call, with *pnPos at -1, rewinds; later calls pass back the position
    // they were given.
    if (*pnPos == -1 && m_pNames->Reset() != S_OK)
        return 0;
    // Works on copies, so the caller's three values stay unchanged when the walk ends or fails.
    int nPos = *pnPos;
    int nNumber = 0;
    CNameBuffer name;
    if (m_pNames->Next(&nPos, &nNumber, name.Get(), name.Size()) != S_OK)
        return 0;
    *pnPos = nPos;
    *pnValue = nNumber;
    *pstrName = name.Text();
    return 1;
}

CSoftInstrument::CSoftInstrument(const char* pszName, IUnknown* pSynth)
    : m_strName(pszName), m_pSynth(pSynth)
{
}

CSoftInstrument::~CSoftInstrument() = default;

BOOL CSoftInstrument::GetBanks(int** ppBanks, int* pnCount)
{
    // Asked afresh each time: the instrument keeps nothing of the synth but the object.
    IPlxSoftSynth* pPlx = QuerySynthInterface<IPlxSoftSynth>(m_pSynth);
    if (!pPlx)
        return 0;
    const BOOL bOk = pPlx->GetBanks(ppBanks, pnCount) == S_OK;
    // Balances the reference the query above returned; the instrument keeps only its own on the
    // synth object.
    pPlx->Release();
    return bOk;
}

BOOL CSoftInstrument::IsDrumPatch(int nBank, int nPatch)
{
    IPlxSoftSynth* pPlx = QuerySynthInterface<IPlxSoftSynth>(m_pSynth);
    if (!pPlx)
        return 0;
    const BOOL bDrum = pPlx->IsDrumPatch(nBank, nPatch) == S_OK;
    pPlx->Release();
    return bDrum;
}

CNameList* CSoftInstrument::GetPatchNames(int nBank)
{
    // Never null: without names from the synth the caller gets an empty list. The patch is -1
    // because the list covers the whole bank.
    return new CSoftNameList(m_pSynth, CSoftNameList::PatchNames, nBank, -1);
}

CNameList* CSoftInstrument::GetNoteNames(int nBank, int nPatch)
{
    return new CSoftNameList(m_pSynth, CSoftNameList::NoteNames, nBank, nPatch);
}

CNameList* CSoftInstrument::GetControllerNames()
{
    return new CSoftNameList(m_pSynth, CSoftNameList::ControllerNames, -1, -1);
}

CNameList* CSoftInstrument::GetRpnNames()
{
    return new CSoftNameList(m_pSynth, CSoftNameList::RpnNames, -1, -1);
}

CNameList* CSoftInstrument::GetNrpnNames()
{
    return new CSoftNameList(m_pSynth, CSoftNameList::NrpnNames, -1, -1);
}
