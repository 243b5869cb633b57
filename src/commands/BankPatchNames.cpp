/*
 * Looks up bank, patch and port names for display, and parses typed numbers. GetBankName relies on
 * GetInstrumentBanks to check that a bank is listed, while GetPatchName asks the instrument
 * directly. Name lists are obtained with a reference that must be released after use.
 */
#include "commands/BankPatchNames.h"

#include "engine/Instrument.h"
#include "engine/MidiPort.h"
#include "engine/NameList.h"
#include "instruments/Instruments.h"
#include "model/Seq.h"
#include "platform/base/TaskMem.h"

std::vector<int> GetInstrumentBanks(IInstrument* pInstrument)
{
    std::vector<int> banks;
    int* pBanks = nullptr;
    int nCount = 0;
    if (!pInstrument || !pInstrument->GetBanks(&pBanks, &nCount))
        return banks;
    for (int i = 0; i < nCount; ++i)
        if (pBanks[i] != -1)
            banks.push_back(pBanks[i]);
    // The array comes from the instrument but belongs to the caller, so it is freed here after
    // copying.
    CoTaskMemFree(pBanks);
    return banks;
}

CString GetBankName(IInstrument* pInstrument, int nBank)
{
    CString strName;
    if (nBank == -1)
        return strName;
    for (int nListed : GetInstrumentBanks(pInstrument))
        if (nListed == nBank) {
            if (CNameList* pList = pInstrument->GetPatchNames(nBank)) {
                strName = pList->GetTitle();
                pList->Release();
            }
            break;
        }
    return strName;
}

CString GetPatchName(IInstrument* pInstrument, int nBank, int nPatch)
{
    CNameList* pList = pInstrument ? pInstrument->GetPatchNames(nBank) : nullptr;
    if (!pList) {
        CString strNumber;
        strNumber.Format("%d", nPatch);
        return strNumber;
    }
    CString strName = pList->FormatName(nPatch);
    pList->Release();
    return strName;
}

CString FormatMidiPortLine(CSeq* pSeq, int nPort, int nChannel)
{
    CString str;
    str.Format("%d-", nPort + 1);
    const COutPortMap ports(pSeq);
    if (nPort < 0 || nPort >= ports.GetPortCount())
        return str;
    // A soft synth port skips the instrument lookup and shows its port name, as does a call with
    // channel -1.
    if (!ports.IsSoftSynthPort(nPort)) {
        IInstrument* pInstrument = nChannel != -1 ? GetPortInstrument(nPort, nChannel) : nullptr;
        if (pInstrument && pInstrument != static_cast<IInstrument*>(GetDefaultInstrument()))
            return str + pInstrument->GetName();
    }
    return str + ports.GetPortName(nPort);
}

int ReadTypedNumber(const char* pszText, int nLimit)
{
    if (!pszText || *pszText < '0' || *pszText > '9')
        return -1;
    int nValue = 0;
    for (const char* p = pszText; *p >= '0' && *p <= '9'; ++p) {
        nValue = nValue * 10 + (*p - '0');
        // Stopping at the limit keeps a long row of digits from overflowing. With a limit of
        // 16383, "99999" gives 16383, while "12abc" ends at the letter and gives 12.
        if (nValue >= nLimit)
            return nLimit;
    }
    return nValue;
}
