/*
 * Loads and saves the song's system-exclusive banks. Each of the three readers opens a chunk
 * scope, checks the bank number against its form's limit and fills a CBankHead from its own field
 * layout. ReadBankNameAndData then does the part they share: name, duplicate check, creating the
 * bank and filling it. The writer walks the song's bank dictionary and writes one chunk per bank.
 * A reader stops at the first failure and leaves the reason in *pStatus.
 */
#include "fileio/WorkFileSysxChunks.h"

#include "fileio/WorkFileIo.h"
#include "fileio/WorkFileStatus.h"
#include "model/Seq.h"
#include "model/SysxBank.h"
#include "platform/base/CFile.h"

namespace {

constexpr BYTE kIdSysxBank = 44;
constexpr BYTE kIdSysxBankLarge = 79;
constexpr int kLargestSmallBank = 255;
constexpr int kBankLimit6 = 64;
constexpr int kBankLimit20 = 256;
constexpr int kBankLimit = 8192;

// The fields before a bank's data, in whichever form they were stored.
struct CBankHead
{
    int nNumber = 0;
    DWORD nSize = 0;
    // Chunk 6 stores no port, so its banks keep this 0.
    int nPort = 0;
    BOOL bAutoSend = FALSE;
    CString strName;
};

// Sysx bank events refer to banks 0 and up; a number outside the form's range is refused.
bool IsBankInRange(int nNumber, int nLimit, int* pStatus)
{
    if (nNumber < 0 || nNumber >= nLimit) {
        *pStatus = kWfGeneralError;
        return false;
    }
    return true;
}

// Reads the name and, when the chunk has data, makes the bank and fills it from the rest of
// the body. A chunk without data makes no bank.
void ReadBankNameAndData(CChunkScope& scope, CFile* pFile, CSeq* pSeq, CBankHead& head,
                         int* pStatus)
{
    // The name lies between the fixed fields and the data, so it is read before the size decides
    // whether there is a bank to make.
    head.strName = ReadShortString(pFile, pStatus);
    if (head.nSize == 0 || *pStatus != kWfOk || !scope.Holds(head.nSize, 1))
        return;
    CSysxBankDict& banks = pSeq->GetSysxBanks();
    // A file holding a bank number twice contradicts itself.
    if (banks.Lookup(head.nNumber, nullptr)) {
        *pStatus = kWfReadError;
        return;
    }
    // The bank exists before its data is read. When ReadMessage fails, nothing here takes the bank
    // back; only the status reports the failure.
    CSysxBank* pBank = CSysxBank::Create(pSeq, banks, head.nNumber);
    if (!pBank) {
        *pStatus = kWfOutOfMemory;
        return;
    }
    pBank->SetName(head.strName);
    pBank->SetPort(head.nPort);
    pBank->SetAutoSend(head.bAutoSend);
    switch (pBank->ReadMessage(*pFile, head.nSize)) {
    case CSysxBank::kReadOk:
        break;
    case CSysxBank::kReadNoMemory:
        *pStatus = kWfOutOfMemory;
        break;
    // Whatever ReadMessage answers besides success and lack of memory counts as damaged data.
    default:
        *pStatus = kWfReadError;
        break;
    }
}

}   // namespace

void ReadSysxBankChunk6(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CChunkScope scope(pFile, pStatus);
    BYTE nNumber = 0;
    if (!scope.Open() || !ReadU8(pFile, nNumber, pStatus) ||
        !IsBankInRange(nNumber, kBankLimit6, pStatus))
        return;
    // The size has 16 bits here, so a bank in this form holds at most 65535 bytes; the later forms
    // store 32 bits.
    WORD nSize = 0;
    BYTE nAutoSend = 0;
    if (!ReadU16(pFile, nSize, pStatus) || !ReadU8(pFile, nAutoSend, pStatus))
        return;
    CBankHead head;
    head.nNumber = nNumber;
    head.nSize = nSize;
    head.bAutoSend = nAutoSend != 0;
    ReadBankNameAndData(scope, pFile, pSeq, head, pStatus);
}

void ReadSysxBankChunk20(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CChunkScope scope(pFile, pStatus);
    short nNumber = 0;
    if (!scope.Open() || !ReadI16(pFile, nNumber, pStatus) ||
        !IsBankInRange(nNumber, kBankLimit20, pStatus))
        return;
    CBankHead head;
    BYTE nFlags = 0;
    if (!ReadU32(pFile, head.nSize, pStatus) || !ReadU8(pFile, nFlags, pStatus))
        return;
    head.nNumber = nNumber;
    // Bit 0 is auto-send and the high four bits are the port, 0 to 15: flags 0x31 give auto-send
    // on and port 3. Bits 1 to 3 are ignored.
    head.bAutoSend = (nFlags & 1) != 0;
    head.nPort = nFlags >> 4;
    ReadBankNameAndData(scope, pFile, pSeq, head, pStatus);
}

void ReadSysxBankChunk(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CChunkScope scope(pFile, pStatus);
    // Read as signed, so a stored 0xFFFF becomes -1 and is refused by the range check.
    short nNumber = 0;
    if (!scope.Open() || !ReadI16(pFile, nNumber, pStatus) ||
        !IsBankInRange(nNumber, kBankLimit, pStatus))
        return;
    CBankHead head;
    short nPort = 0;
    BYTE nAutoSend = 0;
    if (!ReadU32(pFile, head.nSize, pStatus) || !ReadI16(pFile, nPort, pStatus) ||
        !ReadU8(pFile, nAutoSend, pStatus))
        return;
    head.nNumber = nNumber;
    head.nPort = nPort;
    head.bAutoSend = nAutoSend != 0;
    ReadBankNameAndData(scope, pFile, pSeq, head, pStatus);
}

void WriteSysxBankChunks(CFile* pFile, CSeq* pSeq, int*)
{
    CSysxBankDict& banks = pSeq->GetSysxBanks();
    for (int i = 0; i < banks.GetCount(); ++i) {
        const CSysxBank* pBank = banks.GetAt(i);
        // Both ids carry the same body and differ only by number: bank 255 goes out as 44, bank
        // 256 as 79.
        WriteU8(pFile, pBank->GetNumber() > kLargestSmallBank ? kIdSysxBankLarge : kIdSysxBank);
        const ULONGLONG nLength = BeginChunk(pFile);
        WriteU16(pFile, static_cast<WORD>(pBank->GetNumber()));
        WriteU32(pFile, pBank->GetSize());
        WriteU16(pFile, static_cast<WORD>(pBank->GetPort()));
        WriteU8(pFile, pBank->GetAutoSend() ? 1 : 0);
        WriteShortString(pFile, pBank->GetName());
        // A bank without data still gets a chunk with size 0, from which the readers make no bank.
        if (pBank->GetSize() > 0)
            pFile->Write(pBank->GetData(), pBank->GetSize());
        EndChunk(pFile, nLength);
    }
}
