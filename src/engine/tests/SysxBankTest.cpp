/*
 * Checks a system exclusive bank held in a dictionary: its number is unique there, its bytes come
 * through append, read and clone whole, and a failed read leaves the bytes it already held. Banks
 * are made by CSysxBank::Create inside a CBanks, which deletes what a test leaves behind. Message
 * builds the input, ReadFrom passes it to ReadMessage from memory, and BankBytes copies the result
 * out for comparison.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/SysxBank.h"
#include "model/Seq.h"
#include "platform/base/CFileException.h"
#include "platform/base/CMemFile.h"

namespace {

// Frees the banks left in a dictionary, as their sequence would.
struct CBanks
{
    ~CBanks()
    {
        // Delete also takes the bank out of the dictionary, so index 0 is a new bank each time
        // round and the count falls to zero.
        while (dict.GetCount() > 0)
            CSysxBank::Delete(dict.GetAt(0), dict);
    }
    CSysxBankDict dict;
};

// One message F0 .. F7 of nLength bytes with a counting body.
std::vector<BYTE> Message(int nLength, BYTE first = 0)
{
    std::vector<BYTE> bytes(nLength);
    // The mask keeps the body within 00 .. 7F, so F0 and F7 can stand only at the ends. nLength
    // must be at least 2, or the F7 would overwrite the F0.
    for (int i = 0; i < nLength; ++i)
        bytes[i] = static_cast<BYTE>((first + i) & 0x7F);
    bytes.front() = 0xF0;
    bytes.back() = 0xF7;
    return bytes;
}

// Returns a copy, which stays valid when the bank later grows; a bank with no data gives an empty
// vector.
std::vector<BYTE> BankBytes(const CSysxBank* pBank)
{
    const BYTE* p = pBank->GetData();
    return p ? std::vector<BYTE>(p, p + pBank->GetSize()) : std::vector<BYTE>();
}

// The file is taken by value to give CMemFile writable bytes that outlive it. dwCount is separate
// from the file's size so that a test can claim more or less than is there.
int ReadFrom(CSysxBank* pBank, std::vector<BYTE> file, DWORD dwCount)
{
    CMemFile mem(file.data(), static_cast<UINT>(file.size()));
    return pBank->ReadMessage(mem, dwCount);
}

TEST(SysxBank, NumbersAreUniqueInADictionary)
{
    CBanks banks;
    CSysxBank* pBank = CSysxBank::Create(nullptr, banks.dict, 300);
    ASSERT_NE(nullptr, pBank);
    EXPECT_EQ(300, pBank->GetNumber());
    EXPECT_EQ(nullptr, CSysxBank::Create(nullptr, banks.dict, 300));
    ASSERT_NE(nullptr, CSysxBank::Create(nullptr, banks.dict, 2));
    EXPECT_EQ(2, banks.dict.GetCount());

    CSysxBank::Delete(pBank, banks.dict);
    EXPECT_FALSE(banks.dict.Lookup(300));
    EXPECT_EQ(1, banks.dict.GetCount());
}

// Bank data is often a long dump: no step of append, read or clone may cut or change a byte.
TEST(SysxBank, AppendReadAndCloneKeepLongDataWhole)
{
    CBanks banks;
    CSysxBank* pBank = CSysxBank::Create(nullptr, banks.dict, 7);
    ASSERT_NE(nullptr, pBank);
    const std::vector<BYTE> first = Message(300, 1);
    const std::vector<BYTE> second = Message(70000, 2);
    // The message goes in as 200 and then 100 bytes: AppendData takes a piece that is not a whole
    // F0 .. F7 message and joins it to what is held.
    ASSERT_TRUE(pBank->AppendData(first.data(), 200));
    ASSERT_TRUE(pBank->AppendData(first.data() + 200, 100));
    ASSERT_TRUE(pBank->AppendData(nullptr, 0));
    // ReadMessage adds behind the 300 bytes already there. The 70000 bytes are more than a 16-bit
    // length can hold, so a narrowed count would show.
    ASSERT_EQ(CSysxBank::kReadOk, ReadFrom(pBank, second, static_cast<DWORD>(second.size())));
    std::vector<BYTE> expected = first;
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(expected, BankBytes(pBank));

    pBank->SetName("Reset");
    pBank->SetPort(3);
    pBank->SetAutoSend(TRUE);
    CSeq* pOtherSeq = CSeq::Create();
    CBanks other;
    // The copy keeps number, name, port, auto-send and bytes, but its owner is the sequence passed
    // in, and it is listed in the target dictionary.
    CSysxBank* pCopy = pBank->Clone(pOtherSeq, other.dict);
    ASSERT_NE(nullptr, pCopy);
    EXPECT_EQ(pOtherSeq, pCopy->GetOwner());
    EXPECT_EQ(7, pCopy->GetNumber());
    EXPECT_STREQ("Reset", pCopy->GetName());
    EXPECT_EQ(3, pCopy->GetPort());
    EXPECT_TRUE(pCopy->GetAutoSend());
    EXPECT_EQ(expected, BankBytes(pCopy));
    CSysxBank* pListed = nullptr;
    EXPECT_TRUE(other.dict.Lookup(7, &pListed));
    EXPECT_EQ(pCopy, pListed);

    // Number 7 is now taken in the target dictionary, so a second clone is refused just as Create
    // refuses a duplicate.
    EXPECT_EQ(nullptr, pBank->Clone(pOtherSeq, other.dict));
    CSeq::Destroy(pOtherSeq);
}

TEST(SysxBank, FailedReadsLeaveTheBankAsItWas)
{
    struct CCase { const char* szName; std::vector<BYTE> file; DWORD dwCount; int nResult; };
    const std::vector<BYTE> good = Message(20);
    std::vector<BYTE> noStart = good;
    noStart.front() = 0x41;
    std::vector<BYTE> noEnd = good;
    noEnd.back() = 0x00;
    const CCase kCases[] = {
        {"count 0", good, 0, CSysxBank::kReadMalformed},
        {"no F0 first", noStart, 20, CSysxBank::kReadMalformed},
        {"no F7 last", noEnd, 20, CSysxBank::kReadMalformed},
        {"a count past the end of the file", good, 21, CSysxBank::kReadShort},
        // A damaged length field: the read ends with the file, not with the memory.
        {"a count of 2 GB", good, 0x7FFFFFFF, CSysxBank::kReadShort},
        {"a count past 4 GB in all", good, 0xFFFFFFF0, CSysxBank::kReadNoMemory},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CBanks banks;
        CSysxBank* pBank = CSysxBank::Create(nullptr, banks.dict, 1);
        // The bank starts with 30 bytes so that lost or added data shows. They also matter to the
        // last case: 0xFFFFFFF0 + 30 would wrap to 14 in 32 bits.
        const std::vector<BYTE> before = Message(30);
        ASSERT_TRUE(pBank->AppendData(before.data(), 30));
        EXPECT_EQ(c.nResult, ReadFrom(pBank, c.file, c.dwCount));
        EXPECT_EQ(before, BankBytes(pBank));
    }
}

// A file that fails with an error part way: the exception goes on to the loader.
class CFailingFile : public CMemFile
{
public:
    // The first call succeeds in full, with F0 as the first byte so that the start of the message
    // looks right; the second call throws.
    UINT Read(void* lpBuf, UINT nCount) override
    {
        if (m_bFailed)
            AfxThrowFileException(CFileException::hardIO);
        m_bFailed = true;
        std::fill_n(static_cast<BYTE*>(lpBuf), nCount, BYTE{0xF0});
        return nCount;
    }

private:
    bool m_bFailed = false;
};

TEST(SysxBank, AFileErrorPassesOnWithTheBankAsItWas)
{
    CBanks banks;
    CSysxBank* pBank = CSysxBank::Create(nullptr, banks.dict, 1);
    CFailingFile file;
    bool bThrown = false;
    try {
        // The count must be large enough for ReadMessage to need more than one Read, since only
        // the second one fails.
        pBank->ReadMessage(file, 200000);
    } catch (CFileException* e) {
        bThrown = true;
        // MFC exceptions are thrown by pointer, and the one who catches them must delete them.
        e->Delete();
    }
    EXPECT_TRUE(bThrown);
    // The piece that was read before the error must not stay in the bank.
    EXPECT_EQ(0u, pBank->GetSize());
}

}   // namespace
