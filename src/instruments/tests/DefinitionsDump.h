/*
 * Produces two line lists that a test can compare directly: one from walking the loaded name lists
 * and instruments, the other from running the Python reader on a file and splitting its output.
 * Line order and the leading blanks count in the comparison. The definitions must be started
 * before the first is made, since the collections are null otherwise.
 */
#pragma once
// The definitions as loaded, one line per fact, in the form tests/tools/insread.py prints them
// from a file: the independent reader and the program must agree on every list, name and
// instrument of every file the writer makes.
#include <cstdio>
#include <string>
#include <vector>

#include "instruments/Instruments.h"
#include "instruments/NameLists.h"
#include "platform/testing/SourceFolder.h"

inline std::vector<std::string> DumpDefinitions()
{
    std::vector<std::string> out;
    for (int kind = 0; kind < kNameListKinds; ++kind) {
        for (CNameList* pList : *GetNameLists(static_cast<ENameListKind>(kind))) {
            // Built-in lists come from the program and not from a file, so the reader could not
            // print them.
            if (pList->IsGenerated())
                continue;
            out.push_back("list " + std::to_string(kind) + " " + pList->GetTitle().str());
            // GetBasedOn hands over a reference, which is released once the title is copied.
            if (CNameList* pBase = pList->GetBasedOn()) {
                out.push_back("  base " + pBase->GetTitle().str());
                pBase->Release();
            }
            // Position -1 starts the walk. It yields the list's own names; inherited ones are
            // represented by the base line alone.
            int nPos = -1;
            int nValue = 0;
            CString strName;
            while (pList->NextEntry(&nPos, &nValue, &strName))
                out.push_back("  " + std::to_string(nValue) + "=" + strName.str());
        }
    }
    // Takes over the reference its argument carries and releases it after copying the title. The
    // list must not be null.
    auto title = [](CNameList* pCounted) {
        std::string strTitle = pCounted->GetTitle().str();
        pCounted->Release();
        return strTitle;
    };
    for (CInstrument* pInstrument : *GetInstruments()) {
        if (pInstrument == GetDefaultInstrument())
            continue;
        out.push_back("instrument " + pInstrument->GetName().str());
        out.push_back("  method " + std::to_string(pInstrument->GetBankSelMethod()) + " notes-as-controllers "
                      + std::to_string(pInstrument->UsesNotesAsControllers()));
        out.push_back("  control " + title(pInstrument->GetControllerNames()) + " rpn "
                      + title(pInstrument->GetRpnNames()) + " nrpn " + title(pInstrument->GetNrpnNames()));
        for (const auto& [key, pList] : pInstrument->GetPatchMap())
            out.push_back("  patch " + std::to_string(CInstrument::BankOfKey(key)) + " " + pList->GetTitle().str());
        for (const auto& [key, pList] : pInstrument->GetNoteMap())
            out.push_back("  key " + std::to_string(CInstrument::BankOfKey(key)) + " "
                          + std::to_string(CInstrument::PatchOfKey(key)) + " " + pList->GetTitle().str());
        // A flag that is present but cleared is printed too, as in "drum 1 5 0", because it
        // overrides a wildcard flag.
        for (const auto& [key, bDrum] : pInstrument->GetDrumMap())
            out.push_back("  drum " + std::to_string(CInstrument::BankOfKey(key)) + " "
                          + std::to_string(CInstrument::PatchOfKey(key)) + " " + std::to_string(bDrum));
    }
    return out;
}

// What the independent reader prints for the file; a line "insread failed" when it cannot run.
inline std::vector<std::string> DumpWithIndependentReader(const std::string& strPath)
{
    const std::string strCommand = "python3 '" + SourcePath("tests/tools/insread.py") + "' '" + strPath + "'";
    std::vector<std::string> out;
    FILE* pPipe = popen(strCommand.c_str(), "r");
    if (!pPipe)
        return {"insread failed"};
    std::string strLine;
    // An int keeps EOF apart from a byte of value 255.
    for (int ch; (ch = std::fgetc(pPipe)) != EOF;) {
        if (ch == '\n') {
            out.push_back(strLine);
            strLine.clear();
        } else {
            strLine += static_cast<char>(ch);
        }
    }
    // Keeps a last line that has no line break.
    if (!strLine.empty())
        out.push_back(strLine);
    // A failed run may have printed some lines already; this extra line matches nothing
    // DumpDefinitions makes, so the comparison fails.
    if (pclose(pPipe) != 0)
        out.push_back("insread failed");
    return out;
}
