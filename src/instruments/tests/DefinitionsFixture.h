#pragma once
// Shared by the definitions' tests: the definitions started for each test and stopped after
// it, as the engine does, and small helpers to reach lists and read files.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "instruments/Instruments.h"
#include "instruments/NameLists.h"
#include "platform/base/Paths.h"

class DefinitionsTest : public testing::Test
{
protected:
    void SetUp() override { InitInstrumentDefinitions(); }
    void TearDown() override { FreeInstrumentDefinitions(); }

    // The list of the kind titled pszTitle (ignoring case), without a reference; null for none.
    static CNameList* List(ENameListKind kind, const char* pszTitle)
    {
        CNameList* pList = nullptr;
        if (!FindNameList(*GetNameLists(kind), pszTitle, &pList))
            return nullptr;
        pList->Release();   // the collection keeps it
        return pList;
    }
    // A read list added to the collection of its kind, which keeps it.
    static CNameList* AddList(ENameListKind kind, const char* pszTitle)
    {
        auto* pList = new CRealNameList(pszTitle, GetNameListRange(kind));
        AddNameList(*GetNameLists(kind), pList);
        pList->Release();
        return pList;
    }
    static CInstrument* Instrument(const char* pszTitle)
    {
        CInstrument* pInstrument = nullptr;
        return FindInstrument(pszTitle, &pInstrument) ? pInstrument : nullptr;
    }
    // The title of a list handed out with a reference, which is released.
    static std::string TitleOf(CNameList* pCounted)
    {
        if (!pCounted)
            return "(none)";
        std::string strTitle = pCounted->GetTitle().str();
        pCounted->Release();
        return strTitle;
    }
    static std::string ConfigFile(const char* pszName) { return GetConfigFolder() + "/" + pszName; }
    static std::string WriteFile(const char* pszName, const std::string& bytes)
    {
        const std::string strPath = ConfigFile(pszName);
        std::ofstream(strPath, std::ios::binary) << bytes;
        return strPath;
    }
    static std::string ReadFile(const std::string& strPath)
    {
        std::ifstream in(strPath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};
