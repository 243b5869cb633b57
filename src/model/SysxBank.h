#pragma once
// One numbered system-exclusive bank of a song: a name, an output port, whether it is sent at
// play start, and the bytes of one or more complete F0 ... F7 messages. A sysx bank event names
// a bank by number; the work file and standard MIDI files store the banks.
// The sequence keeps its banks in a dictionary by bank number; the operations that add or take
// a bank are given that dictionary along with the owning sequence.
// Sending a bank to its port is the engine's (engine/SysxBank.h).
// Thread: user-interface thread, under the edit guard that pauses playback.
// Ownership: the dictionary's owner owns its banks (Delete frees one); a bank owns its bytes.
#include <vector>

#include "foundation/Dict.h"
#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CFile;
class CSeq;
class CSysxBank;

using CSysxBankDict = CDict<int, CSysxBank*>;

class CSysxBank
{
public:
    // The number of a bank not yet entered in a dictionary.
    static constexpr int kUnnumbered = -666;

    // ReadMessage results.
    static constexpr int kReadOk = 0;
    static constexpr int kReadNoMemory = 1;
    static constexpr int kReadShort = 2;
    static constexpr int kReadMalformed = 3;

    // A new empty bank of pSeq entered in banks as nNumber (port 0, not sent automatically);
    // null when nNumber is taken already or memory fails.
    static CSysxBank* Create(CSeq* pSeq, CSysxBankDict& banks, int nNumber);
    // Takes pBank out of banks and frees it; null is ignored.
    static void Delete(CSysxBank* pBank, CSysxBankDict& banks);
    // A copy of this bank (number, name, port, flag, bytes) made by Create in pOther's banks;
    // null when the number is taken there or memory fails.
    CSysxBank* Clone(CSeq* pOther, CSysxBankDict& otherBanks) const;

    CSeq* GetOwner() const { return m_pOwner; }
    const CString& GetName() const { return m_strName; }
    void SetName(const char* pszName) { m_strName = pszName; }
    int GetNumber() const { return m_nNumber; }
    BOOL GetAutoSend() const { return m_bAutoSend; }
    void SetAutoSend(BOOL bAutoSend) { m_bAutoSend = bAutoSend; }
    // An output port number; negative means none.
    int GetPort() const { return m_nPort; }
    void SetPort(int nPort) { m_nPort = nPort; }
    DWORD GetSize() const { return static_cast<DWORD>(m_data.size()); }
    // Null while the bank is empty.
    const BYTE* GetData() const { return m_data.empty() ? nullptr : m_data.data(); }

    // Appends dwCount bytes as they are. 0, the bank unchanged, when it cannot grow; a count of
    // 0 succeeds at once.
    BOOL AppendData(const BYTE* pBytes, DWORD dwCount);
    // Appends dwCount bytes read from file, which must form a block beginning with F0 and
    // ending with F7. Returns kReadOk, or kReadNoMemory, kReadShort (the file ended first) or
    // kReadMalformed (an empty or misframed block), each with the bank as it was. A file
    // exception passes on to the caller, the bank again as it was.
    int ReadMessage(CFile& file, DWORD dwCount);

private:
    CSysxBank(CSeq* pOwner, int nNumber) : m_pOwner(pOwner), m_nNumber(nNumber) {}
    ~CSysxBank() = default;
    CSysxBank(const CSysxBank&) = delete;
    CSysxBank& operator=(const CSysxBank&) = delete;

    // Grows the bytes to nSize; false, nothing changed, when memory fails.
    bool Resize(size_t nSize);

    CSeq* m_pOwner;
    CString m_strName;
    int m_nNumber = kUnnumbered;
    BOOL m_bAutoSend = FALSE;
    int m_nPort = 0;
    std::vector<BYTE> m_data;
};
