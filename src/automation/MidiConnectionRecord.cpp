/*
 * Stores a MIDI connection record field by field in one fixed order, with no tags between the
 * fields, so Save and Load must list the same fields with the same widths. Variable-length parts
 * are a 32-bit count followed by the items, and reading checks that count against the rest of the
 * file before it sizes a container. The connection class is not written either: the caller names
 * it in both directions, and it decides which tail follows the shared fields.
 */
#include "automation/MidiConnectionRecord.h"

#include <cstring>

#include "fileio/WorkFileEventRecords.h"
#include "fileio/WorkFileIo.h"
#include "fileio/WorkFileStatus.h"
#include "platform/base/CFile.h"

namespace {

// Bytes between the read position and the end; a position at or past the end gives 0 instead of an
// unsigned wrap to a huge number.
ULONGLONG Remaining(CFile* pFile)
{
    const ULONGLONG nLength = pFile->GetLength();
    const ULONGLONG nPosition = pFile->GetPosition();
    return nPosition < nLength ? nLength - nPosition : 0;
}

// A count of nSize-byte items, refused (status 4) when the rest of the file cannot hold them.
bool ReadCount(CFile* pFile, ULONGLONG nSize, DWORD& nCount, int* pStatus)
{
    if (!ReadU32(pFile, nCount, pStatus))
        return false;
    // The product is taken in 64 bits, so a count of 0x80000000 two-byte items comes to 4 GB and
    // does not wrap to 0. With 10 bytes left, 5 such items pass and 6 are refused.
    if (static_cast<ULONGLONG>(nCount) * nSize > Remaining(pFile)) {
        *pStatus = kWfReadError;
        return false;
    }
    return true;
}

void WriteBytes(CFile* pFile, const std::vector<BYTE>& bytes)
{
    WriteU32(pFile, static_cast<DWORD>(bytes.size()));
    if (!bytes.empty())
        pFile->Write(bytes.data(), static_cast<UINT>(bytes.size()));
}

bool ReadByteList(CFile* pFile, std::vector<BYTE>& bytes, int* pStatus)
{
    DWORD nCount = 0;
    if (!ReadCount(pFile, 1, nCount, pStatus))
        return false;
    bytes.assign(nCount, 0);
    // An empty list succeeds without a read, since data() of an empty vector need not point at
    // anything.
    return nCount == 0 || ReadBytes(pFile, bytes.data(), nCount, pStatus);
}

void WriteText(CFile* pFile, const std::u16string& text)
{
    // The count is in UTF-16 units, not bytes or characters: a surrogate pair counts as 2, and
    // ReadText checks for 2 bytes per unit.
    WriteU32(pFile, static_cast<DWORD>(text.size()));
    for (char16_t c : text)
        WriteU16(pFile, static_cast<WORD>(c));
}

bool ReadText(CFile* pFile, std::u16string& text, int* pStatus)
{
    DWORD nCount = 0;
    if (!ReadCount(pFile, 2, nCount, pStatus))
        return false;
    text.assign(nCount, u'\0');
    for (char16_t& c : text) {
        WORD nUnit = 0;
        if (!ReadU16(pFile, nUnit, pStatus))
            return false;
        c = static_cast<char16_t>(nUnit);
    }
    return true;
}

void WriteTable(CFile* pFile, const std::vector<CMidiConnectionRecord::CTableEntry>& table)
{
    WriteU32(pFile, static_cast<DWORD>(table.size()));
    for (const CMidiConnectionRecord::CTableEntry& entry : table) {
        WriteU16(pFile, entry.nData);
        DWORD nBits = 0;
        // The float travels as its 32-bit pattern, so it comes back bit for bit; memcpy does this
        // without the aliasing breach of a pointer cast.
        std::memcpy(&nBits, &entry.fValue, 4);
        WriteU32(pFile, nBits);
    }
}

bool ReadTable(CFile* pFile, std::vector<CMidiConnectionRecord::CTableEntry>& table, int* pStatus)
{
    DWORD nCount = 0;
    // 6 is the stored size of an entry, 2 bytes of data and 4 of float, not sizeof(CTableEntry),
    // which may include padding.
    if (!ReadCount(pFile, 6, nCount, pStatus))
        return false;
    table.assign(nCount, {});
    for (CMidiConnectionRecord::CTableEntry& entry : table) {
        DWORD nBits = 0;
        if (!ReadU16(pFile, entry.nData, pStatus) || !ReadU32(pFile, nBits, pStatus))
            return false;
        std::memcpy(&entry.fValue, &nBits, 4);
    }
    return true;
}

// Signed fields are stored as their unsigned pattern, and the cast back restores the sign: -96 is
// written as 0xFFFFFFA0 and read as -96. nValue keeps its old content when the read fails.
bool ReadLong(CFile* pFile, LONG& nValue, int* pStatus)
{
    DWORD nRaw = 0;
    if (!ReadU32(pFile, nRaw, pStatus))
        return false;
    nValue = static_cast<LONG>(nRaw);
    return true;
}

}   // namespace

void CMidiConnectionRecord::Save(CFile* pFile, EMidiConnectionClass eClass) const
{
    WriteU32(pFile, static_cast<DWORD>(nMsgType));
    WriteU16(pFile, nControllerNum);
    WriteU16(pFile, nRpnNum);
    WriteU16(pFile, nNrpnNum);
    WriteBytes(pFile, sysxPrefix);
    WriteBytes(pFile, sysxSuffix);
    WriteU16(pFile, nChannel);
    WriteU16(pFile, nPort);
    WriteU16(pFile, nNoteKey);
    WriteU32(pFile, bSuspended);
    WriteF64(pFile, dLastValue);
    WriteU32(pFile, static_cast<DWORD>(nCurve));
    WriteU32(pFile, static_cast<DWORD>(nDbFloor));
    WriteU32(pFile, static_cast<DWORD>(nDbCeiling));
    WriteU32(pFile, static_cast<DWORD>(nTriggerValue));
    WriteF64(pFile, dInset);
    WriteText(pFile, name);
    WriteGuid(pFile, kind);
    WriteGuid(pFile, targetType);
    WriteU32(pFile, static_cast<DWORD>(nTargetIndex));
    WriteGuid(pFile, targetInstance);
    WriteGuid(pFile, category);
    WriteGuid(pFile, classId);
    WriteGuid(pFile, paramId);
    WriteU32(pFile, static_cast<DWORD>(nParamNumber));
    WriteText(pFile, label);
    WriteF64(pFile, dValue);
    if (eClass == EMidiConnectionClass::kBase)
        return;
    // bBuiltIn is in both tails, but last in this one and ahead of the aux value and tables in the
    // other, so the two cannot share code without changing the format.
    if (eClass == EMidiConnectionClass::kTrackOutput) {
        WriteI64(pFile, nReserved);
        WriteU32(pFile, bPunchedIn);
        WriteU32(pFile, static_cast<DWORD>(nTimeOffset));
        WriteU32(pFile, bBuiltIn);
    } else {
        WriteU32(pFile, bRegistered);
        WriteU32(pFile, static_cast<DWORD>(nInputMode));
        WriteU32(pFile, bAllChannels);
        WriteU32(pFile, bBuiltIn);
        WriteF64(pFile, dAux);
        WriteTable(pFile, steps);
        WriteTable(pFile, factors);
    }
}

HRESULT CMidiConnectionRecord::Load(CFile* pFile, EMidiConnectionClass eClass, int* pStatus)
{
    // && runs left to right and stops at the first failed read, which keeps the file order; the
    // fields behind the failure keep what they held before.
    const bool bBase =
        ReadLong(pFile, nMsgType, pStatus) && ReadU16(pFile, nControllerNum, pStatus) &&
        ReadU16(pFile, nRpnNum, pStatus) && ReadU16(pFile, nNrpnNum, pStatus) &&
        ReadByteList(pFile, sysxPrefix, pStatus) && ReadByteList(pFile, sysxSuffix, pStatus) &&
        ReadU16(pFile, nChannel, pStatus) && ReadU16(pFile, nPort, pStatus) &&
        ReadU16(pFile, nNoteKey, pStatus) && ReadU32(pFile, bSuspended, pStatus) &&
        ReadF64(pFile, dLastValue, pStatus) && ReadLong(pFile, nCurve, pStatus) &&
        ReadLong(pFile, nDbFloor, pStatus) && ReadLong(pFile, nDbCeiling, pStatus) &&
        ReadLong(pFile, nTriggerValue, pStatus) && ReadF64(pFile, dInset, pStatus) &&
        ReadText(pFile, name, pStatus) && ReadGuid(pFile, kind, pStatus) &&
        ReadGuid(pFile, targetType, pStatus) && ReadLong(pFile, nTargetIndex, pStatus) &&
        ReadGuid(pFile, targetInstance, pStatus) && ReadGuid(pFile, category, pStatus) &&
        ReadGuid(pFile, classId, pStatus) && ReadGuid(pFile, paramId, pStatus) &&
        ReadLong(pFile, nParamNumber, pStatus) && ReadText(pFile, label, pStatus) &&
        ReadF64(pFile, dValue, pStatus);
    if (!bBase)
        return E_FAIL;
    // Done ahead of the class check, so a plain output gets the default category too.
    if (category == GUID_NULL)
        category = kMidiConnectionCategory;
    if (eClass == EMidiConnectionClass::kBase)
        return S_OK;
    bool bRest = false;
    if (eClass == EMidiConnectionClass::kTrackOutput) {
        bRest = ReadI64(pFile, nReserved, pStatus) && ReadU32(pFile, bPunchedIn, pStatus) &&
                ReadLong(pFile, nTimeOffset, pStatus) && ReadU32(pFile, bBuiltIn, pStatus);
    } else {
        bRest = ReadU32(pFile, bRegistered, pStatus) && ReadLong(pFile, nInputMode, pStatus) &&
                ReadU32(pFile, bAllChannels, pStatus) && ReadU32(pFile, bBuiltIn, pStatus) &&
                ReadF64(pFile, dAux, pStatus) && ReadTable(pFile, steps, pStatus) &&
                ReadTable(pFile, factors, pStatus);
        // Cleared whatever the file says, even after a short read: a 1 carried into a connection
        // would make its Register return S_FALSE without filing it.
        bRegistered = 0;
    }
    return bRest ? S_OK : E_FAIL;
}
