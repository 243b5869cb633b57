#pragma once
// For tests of several libraries: an instrument that every port and channel uses while it
// lives, because it installs itself as the instrument link. It answers with nothing; a test
// overrides the answers it needs.
#include "engine/Instrument.h"
#include "model/InstrumentLink.h"
#include "platform/base/CString.h"

class CLinkedTestInstrument : public IInstrument, public IInstrumentLink
{
public:
    CLinkedTestInstrument() { SetInstrumentLink(this); }
    CLinkedTestInstrument(const CLinkedTestInstrument&) = delete;
    CLinkedTestInstrument& operator=(const CLinkedTestInstrument&) = delete;

    const CString& GetName() override { return m_strName; }
    BOOL IsTransient() override { return TRUE; }
    BankSelMethod GetBankSelMethod() override { return BankSelNormal; }
    BOOL UsesNotesAsControllers() override { return FALSE; }
    BOOL GetBanks(int**, int*) override { return FALSE; }
    CNameList* GetPatchNames(int) override { return nullptr; }
    CNameList* GetNoteNames(int, int) override { return nullptr; }
    BOOL IsDrumPatch(int, int) override { return FALSE; }
    CNameList* GetControllerNames() override { return nullptr; }
    CNameList* GetRpnNames() override { return nullptr; }
    CNameList* GetNrpnNames() override { return nullptr; }

    int GetPortBankSelMethod(int, int) override { return 0; }
    void SetPortBankSelMethod(int, int, int) override {}
    IInstrument* GetPortChannelInstrument(int, int) override { return this; }

protected:
    ~CLinkedTestInstrument() { SetInstrumentLink(nullptr); }

    CString m_strName;
};
