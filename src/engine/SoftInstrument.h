#pragma once
// The instrument of a soft-synth output and its name lists. Tracks that play through a soft
// synth show the synth's own patch, note, controller, RPN and NRPN names, so both only forward
// to the synth and keep no names of their own. A synth without the soft-synth interface, or
// one that gives no names, yields empty lists: names fall back to numbers, searches fail and
// the instrument's queries answer 0.
// Thread: user-interface thread.
#include "engine/Instrument.h"
#include "engine/NameList.h"
#include "foundation/WComPtr.h"
#include "platform/base/CString.h"

struct IPlxSynthNameList;
struct IPlxSoftSynth;
struct IUnknown;

class CSoftNameList final : public CNameList
{
public:
    enum Kind
    {
        PatchNames = 0,        // of a bank
        NoteNames = 1,         // of a bank and patch
        ControllerNames = 2,
        RpnNames = 3,
        NrpnNames = 4,
    };

    // Asks pSynth (which may be null) for the names of nKind; nBank and nPatch are -1 where
    // the kind takes none. The title is the synth's title of the names. Another nKind makes
    // an empty list.
    CSoftNameList(IUnknown* pSynth, int nKind, int nBank, int nPatch);

    BOOL IsGenerated() override { return 0; }
    BOOL HasName(int nValue, BOOL bFollow) override;
    BOOL HasNames(BOOL bFollow) override;
    BOOL IsDiatonic() override;
    int GetRange() override;
    // Another soft list is the same when both show the very same names of the synth.
    BOOL IsSame(CNameList* pOther) override;
    BOOL FindValue(const char* pszName, int* pnValue) override;
    BOOL NextEntry(int* pnPos, int* pnValue, CString* pstrName) override;
    // The synth's name of nValue; empty when it has none.
    CString GetName(int nValue) override;

private:
    ~CSoftNameList() override;

    int m_nKind;
    int m_nBank;
    int m_nPatch;
    // One reference each, released by the destructor.
    IPlxSoftSynth* m_pSynth = nullptr;   // null when the synth lacks the interface
    IPlxSynthNameList* m_pNames = nullptr;    // null when the synth gave none
};

class CSoftInstrument final : public IInstrument
{
public:
    // Keeps a reference to pSynth, which may be null.
    CSoftInstrument(const char* pszName, IUnknown* pSynth);
    ~CSoftInstrument();
    CSoftInstrument(const CSoftInstrument&) = delete;
    CSoftInstrument& operator=(const CSoftInstrument&) = delete;

    const CString& GetName() override { return m_strName; }
    BOOL IsTransient() override { return 0; }
    BankSelMethod GetBankSelMethod() override { return BankSelController0; }
    BOOL UsesNotesAsControllers() override { return 0; }
    BOOL GetBanks(int** ppBanks, int* pnCount) override;
    CNameList* GetPatchNames(int nBank) override;
    CNameList* GetNoteNames(int nBank, int nPatch) override;
    BOOL IsDrumPatch(int nBank, int nPatch) override;
    CNameList* GetControllerNames() override;
    CNameList* GetRpnNames() override;
    CNameList* GetNrpnNames() override;

private:
    CString m_strName;
    CWComPtr<IUnknown> m_pSynth;
};
