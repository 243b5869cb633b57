#include "instruments/tests/DefinitionsFuzzInput.h"

#include <string>
#include <string_view>

#include "instruments/DefinitionsFile.h"
#include "instruments/InstrumentMap.h"
#include "instruments/Instruments.h"
#include "instruments/NameLists.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Paths.h"

namespace {

// Lines longer than the reader's 255-byte pieces come back cut, and names inherited through
// more lists than a chain is followed come back one list further each time: files with either
// do not read back the same, by the format's design.
bool ReadsBackTheSame(const std::string& saved)
{
    size_t nStart = 0;
    for (size_t nEnd; (nEnd = saved.find("\r\n", nStart)) != std::string::npos; nStart = nEnd + 2)
        if (nEnd - nStart >= 255)
            return false;
    for (int kind = 0; kind < kNameListKinds; ++kind) {
        for (CNameList* pList : *GetNameLists(static_cast<ENameListKind>(kind))) {
            int nLength = 1;
            CNameList* pBase = pList->GetBasedOn();
            while (pBase && nLength < CNameList::kMaxChainLists) {
                CNameList* pNext = pBase->GetBasedOn();
                pBase->Release();
                pBase = pNext;
                ++nLength;
            }
            if (pBase) {
                pBase->Release();
                return false;
            }
        }
    }
    return true;
}

// Reads bytes into fresh definitions, or the file when bytes is null, and saves them; false
// when the save fails. *pbComparable tells whether the saved file must read back the same.
bool ReadAndSave(const std::string_view* pBytes, const std::string& strPath, std::string& saved, bool* pbComparable)
{
    InitInstrumentDefinitions();
    if (pBytes) {
        LoadInstrumentDefinitionsFromBytes(*pBytes);
        ReadInstrumentMapFromBytes(*pBytes);
    } else {
        LoadInstrumentDefinitions(strPath.c_str());
    }
    const bool bSaved = SaveInstrumentDefinitions(strPath.c_str()) && ReadWholeFile(strPath, saved);
    if (pbComparable)
        *pbComparable = bSaved && ReadsBackTheSame(saved);
    FreeInstrumentDefinitions();
    return bSaved;
}

}   // namespace

bool RunDefinitionsFuzzInput(const uint8_t* pData, size_t nSize)
{
    // The first save may still change what it read: bytes the code page lacks become "?",
    // which sorts otherwise. From the second save on, a file must read back as it was written.
    const std::string_view bytes(reinterpret_cast<const char*>(pData), nSize);
    const std::string strPath = GetConfigFolder() + "/fuzz.ins";
    std::string first;
    std::string second;
    std::string third;
    bool bComparable = false;
    if (!ReadAndSave(&bytes, strPath, first, nullptr) || !ReadAndSave(nullptr, strPath, second, &bComparable))
        return false;
    return !bComparable || (ReadAndSave(nullptr, strPath, third, nullptr) && second == third);
}
