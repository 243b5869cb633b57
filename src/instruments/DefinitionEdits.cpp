/*
 * Carries out the definition editor's edits on the live instruments and name lists. A label edit
 * is parsed or cleaned and checked first and changes the definitions only then, and its outcome
 * tells the editor what to show. Name lists are reference counted: the pointers returned here
 * carry no reference for the caller and live only as long as a collection, an instrument, the
 * defaults or another list keeps them. Bank or patch -1 means the wildcard entry.
 */
#include "instruments/DefinitionEdits.h"

#include "instruments/EditorNodes.h"
#include "instruments/InstrumentName.h"
#include "instruments/Instruments.h"

namespace {

constexpr int kMaxBank = 16383;
constexpr int kMaxPatch = 127;

// The list of the kind titled pszTitle ignoring case, without a reference (the collection
// keeps it); null for none.
CNameList* FindListOfKind(ENameListKind kind, const char* pszTitle)
{
    CNameListCollection* pLists = GetNameLists(kind);
    CNameList* pList = nullptr;
    if (!pLists || !FindNameList(*pLists, pszTitle, &pList))
        return nullptr;
    pList->Release();
    return pList;
}

// GetDefaultNames hands over a counted reference. The smart pointer takes its own, the call's is
// released, and the smart pointer's goes on return, so the caller gets a borrowed pointer and must
// not release it.
CNameList* DefaultOf(ENameListKind kind)
{
    CWComPtr<CNameList> pDefault;
    CNameList* pCounted = GetDefaultNames(kind);
    pDefault = pCounted;
    if (pCounted)
        pCounted->Release();
    return pDefault;   // the defaults keep it
}

}   // namespace

CInstrument* NewEditorInstrument()
{
    auto* pInstrument = new CInstrument(kNewInstrumentTitle);
    // A refused instrument was not taken over by the collection, so it is deleted here.
    if (!AddInstrument(pInstrument)) {
        delete pInstrument;
        return nullptr;
    }
    return pInstrument;
}

EEditOutcome RenameEditorInstrument(CInstrument* pInstrument, const char* pszText, BOOL bNew)
{
    // Compared as it will be stored, so two instruments never end up with one title.
    CString strTitle(pszText);
    CleanInstrumentName(strTitle);
    // A new instrument skips this shortcut. If it keeps its title, the search below finds the
    // instrument itself, and it is retired as if the name were taken.
    if (!bNew && strTitle.Compare(pInstrument->GetName()) == 0)
        return EEditOutcome::Unchanged;
    CInstrument* pExisting = nullptr;
    if (strTitle.IsEmpty() || FindInstrument(strTitle, &pExisting)) {
        // After Invalid or TitleTaken a new instrument is gone, so the caller must drop its
        // pointer; an existing one stays as it was.
        if (bNew)
            RetireInstrument(pInstrument);
        return strTitle.IsEmpty() ? EEditOutcome::Invalid : EEditOutcome::TitleTaken;
    }
    pInstrument->SetName(strTitle);
    return EEditOutcome::Done;
}

void DeleteEditorInstrument(CInstrument* pInstrument)
{
    RetireInstrument(pInstrument);
}

BOOL HasOwnPatchNames(CInstrument* pInstrument, int nBank)
{
    // A bank's patch list is stored under the bank with patch -1. Only that exact key counts, so a
    // bank served by the wildcard entry has no names of its own.
    return pInstrument->GetPatchMap().contains(CInstrument::MakeKey(nBank, -1));
}

BOOL HasOwnNoteNames(CInstrument* pInstrument, int nBank, int nPatch)
{
    return pInstrument->GetNoteMap().contains(CInstrument::MakeKey(nBank, nPatch));
}

BOOL HasAnyPatchNames(CInstrument* pInstrument)
{
    return !pInstrument->GetPatchMap().empty();
}

BOOL HasAnyNoteNames(CInstrument* pInstrument)
{
    return !pInstrument->GetNoteMap().empty();
}

EEditOutcome EditBankLabel(CInstrument* pInstrument, int nNodeBank, const char* pszText, int* pnBank)
{
    int nBank = 0;
    CString strTitle;
    // Both the number and the title must be good before anything is set, so an Invalid result
    // leaves the instrument and *pnBank untouched.
    if (!ParseListLabel(pszText, kMaxBank, &nBank, &strTitle))
        return EEditOutcome::Invalid;
    CNameList* pList = FindListOfKind(kPatchNameList, strTitle);
    if (!pList)
        return EEditOutcome::Invalid;
    pInstrument->SetPatchNames(nBank, pList);
    // Without the second test, an edit that keeps the bank would wipe the entry just set. Changing
    // node 5 to bank 7 sets 7 and clears 5; changing the wildcard node to bank 7 sets 7 and keeps
    // the wildcard.
    if (nNodeBank != -1 && nNodeBank != nBank)
        pInstrument->SetPatchNames(nNodeBank, nullptr);
    *pnBank = nBank;
    return EEditOutcome::Done;
}

EEditOutcome EditPatchLabel(CInstrument* pInstrument, int nBank, int nNodePatch, const char* pszText, int* pnPatch)
{
    int nPatch = 0;
    CString strTitle;
    if (!ParseListLabel(pszText, kMaxPatch, &nPatch, &strTitle))
        return EEditOutcome::Invalid;
    // Patches take note name lists, so a title found only among the patch name lists is Invalid
    // here.
    CNameList* pList = FindListOfKind(kNoteNameList, strTitle);
    if (!pList)
        return EEditOutcome::Invalid;
    pInstrument->SetNoteNames(nBank, nPatch, pList);
    if (nNodePatch != -1 && nNodePatch != nPatch)
        pInstrument->SetNoteNames(nBank, nNodePatch, nullptr);
    *pnPatch = nPatch;
    return EEditOutcome::Done;
}

void DeleteBankEntry(CInstrument* pInstrument, int nBank)
{
    // The wildcard entry is never just cleared but set back to the default list; for another bank
    // null removes the entry.
    pInstrument->SetPatchNames(nBank, nBank == -1 ? DefaultOf(kPatchNameList) : nullptr);
}

void DeletePatchEntry(CInstrument* pInstrument, int nBank, int nPatch)
{
    pInstrument->SetNoteNames(nBank, nPatch, nPatch == -1 ? DefaultOf(kNoteNameList) : nullptr);
}

CNameList* NewEditorNameList(ENameListKind kind)
{
    CNameListCollection* pLists = GetNameLists(kind);
    if (!pLists)
        return nullptr;
    CWComPtr<CNameList> pList;
    CNameList* pMade = new CRealNameList(kNewNameListTitle, GetNameListRange(kind));
    pList = pMade;
    // Drops the reference the list was created with, leaving the smart pointer's. If AddNameList
    // refuses the list, that last reference goes on return and the list is freed; otherwise the
    // collection keeps it.
    pMade->Release();
    return AddNameList(*pLists, pList) ? static_cast<CNameList*>(pList) : nullptr;
}

EEditOutcome RenameEditorNameList(ENameListKind kind, CNameList* pList, const char* pszText, BOOL bNew)
{
    CNameListCollection* pLists = GetNameLists(kind);
    // Only a CRealNameList can be given a title; any other list ends as Invalid before anything
    // changes.
    auto* pReal = dynamic_cast<CRealNameList*>(pList);
    if (!pLists || !pReal)
        return EEditOutcome::Invalid;
    CString strTitle(pszText);
    CleanInstrumentName(strTitle);
    if (!bNew && strTitle.Compare(pList->GetTitle()) == 0)
        return EEditOutcome::Unchanged;
    if (strTitle.IsEmpty() || FindListOfKind(kind, strTitle)) {
        if (bNew)
            RemoveNameList(*pLists, pList);
        return strTitle.IsEmpty() ? EEditOutcome::Invalid : EEditOutcome::TitleTaken;
    }
    // Out and in again, so the collection stays in title order.
    CWComPtr<CNameList> pHeld(pList);
    // Between the removal and the new insertion pHeld may own the only reference; without it the
    // list could be destroyed before SetTitle.
    RemoveNameList(*pLists, pList);
    pReal->SetTitle(strTitle);
    AddNameList(*pLists, pList);
    return EEditOutcome::Done;
}

BOOL DeleteEditorNameList(ENameListKind kind, CNameList* pList)
{
    // Holds the list to the end, since the steps below drop the references that instruments, other
    // lists and the collection have to it.
    CWComPtr<CNameList> pHeld(pList);
    // Asked before the detaching, after which no instrument would use the list any more.
    const BOOL bUsed = IsNameListUsed(pList);
    DetachNameListFromInstruments(pList);
    if (CNameListCollection* pLists = GetNameLists(kind)) {
        for (CNameList* pOther : *pLists)
            if (GetBaseOfList(pOther) == pList)
                pOther->SetBasedOn(nullptr);
        // Removed only after the loop, because taking a list out while the collection is being
        // walked could upset the iteration.
        RemoveNameList(*pLists, pList);
    }
    return bUsed;
}

CNameList* GetBaseOfList(CNameList* pList)
{
    CNameList* pBase = pList ? pList->GetBasedOn() : nullptr;
    if (pBase)
        pBase->Release();   // pList keeps its base
    return pBase;
}

BOOL HasListsBasedOn(ENameListKind kind, CNameList* pBase)
{
    const CNameListCollection* pLists = GetNameLists(kind);
    // A null base is turned away here; otherwise it would match each list that is based on none.
    if (!pLists || !pBase)
        return 0;
    for (CNameList* pList : *pLists)
        if (GetBaseOfList(pList) == pBase)
            return 1;
    return 0;
}

EEditOutcome EditNameLabel(CNameList* pList, int nNodeValue, const char* pszText, int* pnValue, CString* pstrName)
{
    int nValue = 0;
    CString strName;
    if (!ParseNameLabel(pszText, pList->GetRange(), &nValue, &strName))
        return EEditOutcome::Invalid;
    // When the number changed, the old value's name is cleared first: "12 = Kick" on the node of
    // 10 empties 10 and names 12. With the number unchanged, the name is simply replaced.
    if (nValue != nNodeValue)
        pList->SetName(nNodeValue, "");
    pList->SetName(nValue, strName);
    *pnValue = nValue;
    *pstrName = strName;
    return EEditOutcome::Done;
}
