#pragma once
// The instruments of the definitions: per bank and patch the name lists and drum flags, the
// single controller, RPN and NRPN lists, the bank select method and whether notes act as
// controllers. A bank or patch of -1 is a wildcard; lookups fall back from the exact key to the
// wildcards and then to the default lists, so every question has a list for its answer.
// The collection keeps instruments in the order they were added, titles unique (exact case),
// with "<default>" first: the instrument of every port/channel without an assignment.
// Thread: user-interface thread only.
// Ownership: the collection owns its instruments. An instrument that the definitions drop
// (a redefined title, the editor's delete) is retired: out of the collection and every
// assignment, but kept until the definitions stop, so that a view still holding it reads a
// live object until hint 23 makes it ask again.
#include <cstdint>
#include <map>
#include <vector>

#include "engine/Instrument.h"
#include "engine/NameList.h"
#include "foundation/WComPtr.h"
#include "platform/base/CString.h"

class CInstrument final : public IInstrument
{
public:
    // A map key: bank in the low 16 bits, patch (0xFFFF for the wildcard) in the high 16.
    using Key = uint32_t;
    using CListMap = std::map<Key, CWComPtr<CNameList>>;
    using CDrumMap = std::map<Key, BOOL>;

    static Key MakeKey(int nBank, int nPatch);
    // Sign-extended 16-bit parts of a key: -1 is the wildcard.
    static int BankOfKey(Key key);
    static int PatchOfKey(Key key);

    // The title is cleaned (CleanInstrumentName). The single lists start as the current
    // defaults of their kinds.
    explicit CInstrument(const char* pszName);
    ~CInstrument();
    CInstrument(const CInstrument&) = delete;
    CInstrument& operator=(const CInstrument&) = delete;

    const CString& GetName() override { return m_strName; }
    BOOL IsTransient() override { return m_bTransient; }
    BankSelMethod GetBankSelMethod() override { return m_bankSelMethod; }
    BOOL UsesNotesAsControllers() override { return m_bNotesAsControllers; }
    BOOL GetBanks(int** ppBanks, int* pnCount) override;
    // For (bank, any patch), else the wildcard bank, else the default patch names.
    CNameList* GetPatchNames(int nBank) override;
    // For (bank, patch), (bank, any), (any, any), else the default note names; a list kept
    // for (any bank, patch) is never answered.
    CNameList* GetNoteNames(int nBank, int nPatch) override;
    BOOL IsDrumPatch(int nBank, int nPatch) override;
    CNameList* GetControllerNames() override;
    CNameList* GetRpnNames() override;
    CNameList* GetNrpnNames() override;

    void SetName(const char* pszName);
    void SetTransient(BOOL bTransient) { m_bTransient = bTransient; }
    // A null list removes the entry.
    void SetPatchNames(int nBank, CNameList* pList);
    void SetNoteNames(int nBank, int nPatch, CNameList* pList);
    // A 0 flag is kept as an entry too.
    void SetDrumPatch(int nBank, int nPatch, BOOL bDrum);
    void SetControllerNames(CNameList* pList) { m_pControllerNames = pList; }
    void SetRpnNames(CNameList* pList) { m_pRpnNames = pList; }
    void SetNrpnNames(CNameList* pList) { m_pNrpnNames = pList; }
    void SetBankSelMethod(BankSelMethod method) { m_bankSelMethod = method; }
    void SetUsesNotesAsControllers(BOOL bUses) { m_bNotesAsControllers = bUses; }

    BOOL UsesNameList(CNameList* pList) const;
    // Single lists that are pList go back to the defaults; map entries holding it go.
    void DetachNameList(CNameList* pList);

    const CListMap& GetPatchMap() const { return m_patchNames; }
    const CListMap& GetNoteMap() const { return m_noteNames; }
    const CDrumMap& GetDrumMap() const { return m_drums; }

private:
    CString m_strName;
    BOOL m_bTransient = 0;
    CListMap m_patchNames;   // keys of (bank, any patch)
    CListMap m_noteNames;
    CDrumMap m_drums;
    CWComPtr<CNameList> m_pControllerNames;
    CWComPtr<CNameList> m_pRpnNames;
    CWComPtr<CNameList> m_pNrpnNames;
    BankSelMethod m_bankSelMethod = BankSelNormal;
    BOOL m_bNotesAsControllers = 0;
};

// Null before the definitions start and after they stop.
std::vector<CInstrument*>* GetInstruments();
CInstrument* GetDefaultInstrument();

// 1, with the instrument in *ppInstrument, for the one titled exactly pszName.
BOOL FindInstrument(const char* pszName, CInstrument** ppInstrument);
// Appends and takes ownership; 0, the caller keeping pInstrument, when the title is taken.
BOOL AddInstrument(CInstrument* pInstrument);
// Out of the collection without deleting; the caller owns it from then on.
BOOL RemoveInstrument(CInstrument* pInstrument);
// Out of the collection and of every assignment, kept alive until the definitions stop.
void RetireInstrument(CInstrument* pInstrument);
BOOL IsNameListUsed(CNameList* pList);
void DetachNameListFromInstruments(CNameList* pList);

// The engine's start-up and shut-down: the assignment tables, the lists, the collection and
// "<default>", and the model's link to them. Both return 1.
int InitInstrumentDefinitions();
int FreeInstrumentDefinitions();
// The forms the engine start-up hooks take.
int StartInstrumentDefinitions(int nArg);
int StopInstrumentDefinitions();
