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

}   // namespace

bool RunDefinitionsFuzzInput(const uint8_t* pData, size_t nSize)
{
    const std::string_view bytes(reinterpret_cast<const char*>(pData), nSize);
    const std::string strPath = GetConfigFolder() + "/fuzz.ins";
    InitInstrumentDefinitions();
    LoadInstrumentDefinitionsFromBytes(bytes);
    ReadInstrumentMapFromBytes(bytes);
    std::string first;
    bool bSame = SaveInstrumentDefinitions(strPath.c_str()) && ReadWholeFile(strPath, first);
    const bool bComparable = bSame && ReadsBackTheSame(first);
    FreeInstrumentDefinitions();
    if (!bComparable)
        return bSame;
    InitInstrumentDefinitions();
    std::string second;
    bSame = LoadInstrumentDefinitions(strPath.c_str()) && SaveInstrumentDefinitions(strPath.c_str())
        && ReadWholeFile(strPath, second) && first == second;
    FreeInstrumentDefinitions();
    return bSame;
}
