#pragma once
// An instrument: what a MIDI output (or one of its channels) understands, as the views and the
// engine ask it: the names of its patches, notes, controllers, RPNs and NRPNs, its drum
// patches, how it selects banks and whether it uses notes as controllers. The instrument
// definitions implement it for the instruments of their files; a soft-synth output has one of
// its own that asks the synth.
// Thread: user-interface thread. Instruments are not reference counted: their maker owns them.
#include "platform/base/Types.h"

class CNameList;
class CString;

struct IInstrument
{
    // What is sent for a bank before a patch change; kept as a 32-bit number.
    enum BankSelMethod : int
    {
        BankSelNormal = 0,         // controller 0 with the high 7 bits, then 32 with the low
        BankSelController0 = 1,    // controller 0 with the low 7 bits
        BankSelController32 = 2,   // controller 32
        BankSelPatch100 = 3,       // a patch change to 100 + bank
    };

    virtual const CString& GetName() = 0;
    // 1 for an instrument made at run time, never written to a definitions file.
    virtual BOOL IsTransient() = 0;
    virtual BankSelMethod GetBankSelMethod() = 0;
    // 1 when the instrument's notes act as controllers, so that controller chase also chases
    // notes.
    virtual BOOL UsesNotesAsControllers() = 0;
    // 1, with the banks that have patch names of their own in task memory the caller frees.
    virtual BOOL GetBanks(int** ppBanks, int* pnCount) = 0;
    // The name lists hand out one reference each, for the caller to release.
    virtual CNameList* GetPatchNames(int nBank) = 0;
    virtual CNameList* GetNoteNames(int nBank, int nPatch) = 0;
    virtual BOOL IsDrumPatch(int nBank, int nPatch) = 0;
    virtual CNameList* GetControllerNames() = 0;
    virtual CNameList* GetRpnNames() = 0;
    virtual CNameList* GetNrpnNames() = 0;

protected:
    ~IInstrument() = default;
};
