// The system-exclusive bank chunks of every form.
#include <gtest/gtest.h>

#include "WorkFileBytes.h"
#include "fileio/WorkFileStatus.h"
#include "model/SysxBank.h"

namespace {

// Ten bytes in two complete messages, six and four long, each running from F0 to F7. The chunk
// bodies below write this length as a literal 10, so a change here has to be made there too.
const Bytes kTwoMessages = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7, 0xF0, 0x41, 0x10, 0xF7};

Bytes BankBytes(const CSysxBank* pBank)
{
    return Bytes(pBank->GetData(), pBank->GetData() + pBank->GetSize());
}

}   // namespace

// The forms differ in field widths. Chunk 6 has a one-byte number and a two-byte length, chunk 20
// widens both and packs port and auto-send into one byte, and chunks 44 and 79 give the port two
// bytes of its own. In the packed byte 0x31 the high half is port 3 and the low bit turns
// auto-send on. A port of 0xFFFF reads back as -1.
TEST(WorkFileSysxChunks, EveryFormMakesItsBank)
{
    struct CCase { const char* pszName; int nId; CBytes body; int nNumber; int nPort; BOOL bAuto; };
    const CCase cases[] = {
        {"first form", 6, CBytes().U8(63).U16(10).U8(1).Str("GM Reset").Append(kTwoMessages),
         63, 0, TRUE},
        {"second form", 20, CBytes().U16(255).U32(10).U8(0x31).Str("GM Reset").Append(kTwoMessages),
         255, 3, TRUE},
        {"second form, no flags", 20, CBytes().U16(7).U32(10).U8(0).Str("GM Reset").Append(kTwoMessages),
         7, 0, FALSE},
        {"current form", 44, CBytes().U16(12).U32(10).U16(0xFFFF).U8(0).Str("GM Reset")
             .Append(kTwoMessages), 12, -1, FALSE},
        {"large number", 79, CBytes().U16(8191).U32(10).U16(5).U8(1).Str("GM Reset")
             .Append(kTwoMessages), 8191, 5, TRUE},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        SeqPtr pSeq = NewSeq();
        ASSERT_EQ(kWfOk, LoadBytes(pSeq.get(), CurrentFileWith(c.nId, c.body)));
        CSysxBank* pBank = nullptr;
        // A fatal assertion leaves the test here, so the null pointer is not dereferenced when the
        // bank is absent.
        ASSERT_TRUE(pSeq->GetSysxBanks().Lookup(c.nNumber, &pBank));
        EXPECT_STREQ("GM Reset", pBank->GetName());
        EXPECT_EQ(c.nPort, pBank->GetPort());
        EXPECT_EQ(c.bAuto, pBank->GetAutoSend());
        EXPECT_EQ(kTwoMessages, BankBytes(pBank));
    }
}

TEST(WorkFileSysxChunks, RefusedBanks)
{
    struct CCase { const char* pszName; int nId; CBytes body; int nStatus; };
    // Numbers one past the highest accepted above (63, 255, 8191) give the general error, while
    // bad contents give the read error. In the case without F7 the length 3 matches its three
    // bytes, so only the missing end byte is wrong. In the last case the name's length byte
    // promises 40 characters and none follow.
    const CCase cases[] = {
        {"no data makes no bank", 44, CBytes().U16(1).U32(0).U16(0).U8(0).Str("Empty"), kWfOk},
        {"first form, bank 64", 6, CBytes().U8(64).U16(10).U8(0).Str("x").Append(kTwoMessages),
         kWfGeneralError},
        {"second form, bank 256", 20, CBytes().U16(256).U32(10).U8(0).Str("x").Append(kTwoMessages),
         kWfGeneralError},
        {"current form, bank 8192", 79, CBytes().U16(8192).U32(10).U16(0).U8(0).Str("x")
             .Append(kTwoMessages), kWfGeneralError},
        {"negative bank", 44, CBytes().U16(0xFFFF).U32(10).U16(0).U8(0).Str("x")
             .Append(kTwoMessages), kWfGeneralError},
        {"data without the closing F7", 44, CBytes().U16(1).U32(3).U16(0).U8(0).Str("x")
             .U8(0xF0).U8(1).U8(2), kWfReadError},
        {"data not starting with F0", 44, CBytes().U16(1).U32(2).U16(0).U8(0).Str("x")
             .U8(0x90).U8(0xF7), kWfReadError},
        {"data longer than the file", 44, CBytes().U16(1).U32(0xFFFFFFFF).U16(0).U8(0).Str("x")
             .U8(0xF0).U8(0xF7), kWfReadError},
        {"name cut short", 44, CBytes().U16(1).U32(2).U16(0).U8(0).U8(40), kWfReadError},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        SeqPtr pSeq = NewSeq();
        EXPECT_EQ(c.nStatus, LoadBytes(pSeq.get(), CurrentFileWith(c.nId, c.body)));
        // A refused load may still leave a bank behind, which is accepted as long as it holds no
        // data.
        const CSysxBank* pBank = pSeq->GetSysxBanks().GetCount() ? pSeq->GetSysxBanks().GetAt(0)
                                                                  : nullptr;
        EXPECT_TRUE(!pBank || pBank->GetSize() == 0);
    }
}

TEST(WorkFileSysxChunks, ABankNumberTwiceIsDamagedData)
{
    const CBytes body = CBytes().U16(3).U32(10).U16(0).U8(0).Str("x").Append(kTwoMessages);
    SeqPtr pSeq = NewSeq();
    EXPECT_EQ(kWfReadError,
              LoadBytes(pSeq.get(), CBytes().Header().Chunk(44, body).Chunk(44, body).End().Get()));
}

TEST(WorkFileSysxChunks, BanksSaveLoadAndSaveToTheSameBytes)
{
    SeqPtr pSeq = NewSeq();
    // The higher number is created first. Bank 5 has to be saved in chunk 44 and bank 300 in chunk
    // 79, with the same field layout.
    for (int nNumber : {300, 5}) {
        CSysxBank* pBank = CSysxBank::Create(pSeq.get(), pSeq->GetSysxBanks(), nNumber);
        ASSERT_TRUE(pBank);
        // The five Cyrillic letters are saved as one byte each, D1 E1 F0 EE F1, which are their
        // Windows-1251 codes.
        pBank->SetName("Сброс");
        pBank->SetPort(nNumber == 5 ? -1 : 2);
        pBank->SetAutoSend(nNumber == 5);
        ASSERT_TRUE(pBank->AppendData(kTwoMessages.data(), static_cast<DWORD>(kTwoMessages.size())));
    }
    const Bytes first = SaveBytes(pSeq.get());
    EXPECT_EQ(CBytes().U16(5).U32(10).U16(0xFFFF).U8(1).Str("\xD1\xE1\xF0\xEE\xF1")
                  .Append(kTwoMessages).Get(),
              FindChunk(first, 44));
    EXPECT_EQ(CBytes().U16(300).U32(10).U16(2).U8(0).Str("\xD1\xE1\xF0\xEE\xF1")
                  .Append(kTwoMessages).Get(),
              FindChunk(first, 79));

    SeqPtr pLoaded = NewSeq();
    ASSERT_EQ(kWfOk, LoadBytes(pLoaded.get(), first));
    ASSERT_EQ(2, pLoaded->GetSysxBanks().GetCount());
    EXPECT_EQ(first, SaveBytes(pLoaded.get()));
}
