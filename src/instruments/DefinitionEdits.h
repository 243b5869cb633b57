#pragma once
// The edits the definitions editor makes on the live collections: new, renamed and deleted
// instruments and name lists, the patch and note name lists of banks and patches set from
// label texts, names of a list set from label texts, and lists based on others. Each edit
// takes effect at once; the editor only mirrors the outcome in its trees.
// Thread: user-interface thread only.
#include "instruments/NameLists.h"
#include "platform/base/CString.h"

class CInstrument;

// How an edit ended, for the editor to mirror.
enum class EEditOutcome
{
    Done,         // the definitions changed
    Unchanged,    // nothing to do: the edit just ends
    Invalid,      // the text does not read as it must: warning sound, edit cancelled
    TitleTaken,   // another has that title: edit cancelled, the title warning shown
};

constexpr UINT IDS_INSTRUMENT_EXISTS = 28001;
constexpr UINT IDS_NAME_LIST_EXISTS = 28002;

// The title a new instrument or list carries until the user names it.
inline constexpr const char* kNewInstrumentTitle = "<type new name>";
inline constexpr const char* kNewNameListTitle = "<type new title>";

// A new instrument titled kNewInstrumentTitle in the collection; null when one has that title.
CInstrument* NewEditorInstrument();
// The title from a label edit, cleaned. An unchanged title of an instrument that is not new
// ends the edit; a title another instrument has (a new one counts itself) is refused, and a
// new instrument is then deleted.
EEditOutcome RenameEditorInstrument(CInstrument* pInstrument, const char* pszText, BOOL bNew);
// Out of the collection; its port/channels fall back to "<default>".
void DeleteEditorInstrument(CInstrument* pInstrument);

BOOL HasOwnPatchNames(CInstrument* pInstrument, int nBank);
BOOL HasOwnNoteNames(CInstrument* pInstrument, int nBank, int nPatch);
BOOL HasAnyPatchNames(CInstrument* pInstrument);
BOOL HasAnyNoteNames(CInstrument* pInstrument);

// A bank label "bank = patch list title" edited on the node of nNodeBank (-1: the wildcard
// node). The list is set for the bank read; a node other than the wildcard's that had another
// bank gives its entry up. *pnBank receives the bank read.
EEditOutcome EditBankLabel(CInstrument* pInstrument, int nNodeBank, const char* pszText, int* pnBank);
// The same for "patch = note list title" on the node of (nBank, nNodePatch).
EEditOutcome EditPatchLabel(CInstrument* pInstrument, int nBank, int nNodePatch, const char* pszText, int* pnPatch);
// The wildcard bank goes back to the current default patch names; another bank's entry goes.
void DeleteBankEntry(CInstrument* pInstrument, int nBank);
// The wildcard patch of nBank goes back to the current default note names; another goes.
void DeletePatchEntry(CInstrument* pInstrument, int nBank, int nPatch);

// A new read list titled kNewNameListTitle of the kind's range in its collection, without a
// reference for the caller; null when a list has that title.
CNameList* NewEditorNameList(ENameListKind kind);
// The title from a label edit, cleaned; refused when a list of the kind has it ignoring case
// (a new list is then removed from the collection). The collection keeps its title order.
EEditOutcome RenameEditorNameList(ENameListKind kind, CNameList* pList, const char* pszText, BOOL bNew);
// Out of every instrument, of the lists based on it and of its collection. Returns whether
// an instrument used it.
BOOL DeleteEditorNameList(ENameListKind kind, CNameList* pList);
// The list pList is based on, without a reference (pList holds one); null for none.
CNameList* GetBaseOfList(CNameList* pList);
BOOL HasListsBasedOn(ENameListKind kind, CNameList* pBase);

// A name label "value = name" edited on the node of nNodeValue of a read list. The value's
// name is set (an empty name removes it); when the value changed, the old value's name goes.
// *pnValue and *pstrName receive what was read.
EEditOutcome EditNameLabel(CNameList* pList, int nNodeValue, const char* pszText, int* pnValue, CString* pstrName);
