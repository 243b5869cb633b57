#pragma once
// For the bank and patch pickers' tests: an instrument that every port and channel uses while it
// lives, with banks 0 and 1 sharing the list "General", bank 300 named by a long title, and
// bank 5000 "Drums"; the list of every other bank is "General" too.
#include <map>

#include "engine/tests/LinkedTestInstrument.h"
#include "foundation/WComPtr.h"
#include "instruments/NameLists.h"
#include "platform/base/TaskMem.h"

class CBankTestInstrument final : public CLinkedTestInstrument
{
public:
    static constexpr const char* kLongBankName = "Orchestral Strings Section Deluxe";

    CBankTestInstrument()
    {
        m_strName = "Bank Test";
        Own(m_pGeneral, Names("General", {{0, "Piano"}, {5, "E.Piano 2"}, {7, "Clavi"}}));
        Own(m_pStrings, Names(kLongBankName, {{0, "Violin"}, {1, "Cello"}}));
        Own(m_pDrums, Names("Drums", {{0, "Standard Kit"}}));
    }
    ~CBankTestInstrument() = default;

    BankSelMethod GetBankSelMethod() override { return m_method; }
    BOOL GetBanks(int** ppBanks, int* pnCount) override
    {
        static constexpr int kBanks[] = {0, 1, -1, 300, 5000};
        auto* pBanks = static_cast<int*>(CoTaskMemAlloc(sizeof kBanks));
        for (size_t i = 0; i < std::size(kBanks); ++i)
            pBanks[i] = kBanks[i];
        *ppBanks = pBanks;
        *pnCount = static_cast<int>(std::size(kBanks));
        return TRUE;
    }
    CNameList* GetPatchNames(int nBank) override
    {
        CNameList* pList = nBank == 300 ? static_cast<CNameList*>(m_pStrings)
                            : nBank == 5000 ? static_cast<CNameList*>(m_pDrums)
                                            : static_cast<CNameList*>(m_pGeneral);
        pList->AddRef();
        return pList;
    }

    BankSelMethod m_method = BankSelNormal;

private:
    // The pointer keeps the list's first reference.
    static void Own(CWComPtr<CNameList>& pOwner, CNameList* pList)
    {
        pOwner = pList;
        pList->Release();
    }
    static CNameList* Names(const char* pszTitle, std::map<int, const char*> names)
    {
        auto* pList = new CRealNameList(pszTitle, 128);
        for (const auto& [nValue, pszName] : names)
            pList->SetName(nValue, pszName);
        return pList;
    }

    CWComPtr<CNameList> m_pGeneral;
    CWComPtr<CNameList> m_pStrings;
    CWComPtr<CNameList> m_pDrums;
};
