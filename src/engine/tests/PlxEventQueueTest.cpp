/*
 * Tests the event queue that a plug-in and its host exchange, and the buffer factory behind it.
 * Fixed-size records travel through Add, GetAt and InsertAt; text and system exclusive bytes don't
 * fit in them, so such a record carries a handle to a buffer of the queue's factory. A handle is
 * refused by another factory and after Reset, which is why a queue that takes over such records
 * shares the factory of the first. The tests cover field checks, order and growth, host edits,
 * error codes, handle lifetime and the conversion between song events and records.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/MidiEventQueue.h"
#include "model/Event.h"
#include "platform/base/CodePage.h"

namespace
{

// The layout the tests rely on: time at byte 0, channel at 5, type at 6, data from 10 on. The
// record starts zeroed, so a field that a test leaves alone holds a known 0.
PlxEventRecord PlxRecordOf(LONG lTime, DWORD dwType, BYTE bChannel = 0)
{
    PlxEventRecord r{};
    r.SetInt32(0, lTime);
    r.bytes[5] = bChannel;
    r.SetInt32(6, static_cast<LONG>(dwType));
    return r;
}

// A buffer of q's factory holding bytes.
PlxBufferHandle PlxBufferWith(CMidiEventQueue& q, const std::vector<BYTE>& bytes)
{
    PlxBufferHandle h = 0;
    void* pData = nullptr;
    // EXPECT rather than ASSERT, because an ASSERT returns without a value and can't be used in a
    // function that returns a handle.
    EXPECT_EQ(S_OK, q.GetHostFactory()->Create(static_cast<unsigned>(bytes.size()), &h));
    EXPECT_EQ(S_OK, q.GetHostFactory()->GetPointer(h, &pData, nullptr));
    if (!bytes.empty())
        std::memcpy(pData, bytes.data(), bytes.size());
    return h;
}

std::vector<BYTE> PlxBytesOf(IPlxBufferFactory* pFactory, PlxBufferHandle h)
{
    void* pData = nullptr;
    unsigned cb = 0;
    if (FAILED(pFactory->GetPointer(h, &pData, &cb)))
        return {};
    const BYTE* p = static_cast<const BYTE*>(pData);
    // A pointer doesn't convert to BYTE, so the braces pick the constructor that takes a range. It
    // copies the bytes, and the result stays valid after the buffer is gone.
    return {p, p + cb};
}

TEST(PlxEventQueue, AddValidatesEachTypesFields)
{
    CMidiEventQueue q;
    struct Case
    {
        const char* pszName;
        PlxEventRecord record;
        HRESULT hr;
    };
    // Works on a copy and returns it, so calls can be nested to set two fields, and mute below
    // stays unchanged from case to case.
    auto with = [](PlxEventRecord r, int nOffset, int nValue, int nSize = 1) {
        if (nSize == 1)
            r.bytes[nOffset] = static_cast<BYTE>(nValue);
        else if (nSize == 2)
            r.SetInt16(nOffset, nValue);
        else
            r.SetInt32(nOffset, nValue);
        return r;
    };
    auto sysx = [&](const std::vector<BYTE>& bytes) {
        return with(PlxRecordOf(0, kPlxSysx), 10, static_cast<int>(PlxBufferWith(q, bytes)), 4);
    };
    const std::u16string text = u"ok";
    // Text is UTF-16 with a zero unit at the end: two letters take 2 * 3 = 6 bytes, and the zero
    // fill supplies the last two.
    std::vector<BYTE> textBytes(2 * (text.size() + 1), 0);
    std::memcpy(textBytes.data(), text.data(), 2 * text.size());
    const PlxEventRecord mute = PlxRecordOf(0, kPlxTrackMute);
    // The limits in short: -1 is accepted as a bank but -2 is not, 16384 is too large for a 14-bit
    // value, and the signed wheel runs from -8192 to 8191. A track mute needs exactly one of its
    // two masks, in byte 4 or byte 5.
    const Case cases[] = {
        {"a note", with(PlxRecordOf(0, kPlxNote), 11, 127), S_OK},
        {"velocity 128", with(PlxRecordOf(0, kPlxNote), 11, 128), E_INVALIDARG},
        {"bank-select method 4", with(PlxRecordOf(0, kPlxPatch), 11, 4), E_INVALIDARG},
        {"bank -1", with(PlxRecordOf(0, kPlxPatch), 12, -1, 2), S_OK},
        {"bank -2", with(PlxRecordOf(0, kPlxPatch), 12, -2, 2), E_INVALIDARG},
        {"bank 16384", with(PlxRecordOf(0, kPlxPatch), 12, 16384, 2), E_INVALIDARG},
        {"wheel 8191", with(PlxRecordOf(0, kPlxWheel), 10, 8191, 2), S_OK},
        {"wheel 8192", with(PlxRecordOf(0, kPlxWheel), 10, 8192, 2), E_INVALIDARG},
        {"wheel -8193", with(PlxRecordOf(0, kPlxWheel), 10, -8193, 2), E_INVALIDARG},
        {"RPN value 16384", with(PlxRecordOf(0, kPlxRpn), 12, 16384, 2), E_INVALIDARG},
        {"a whole system exclusive", sysx({0xF0, 0x7E, 0xF7}), S_OK},
        {"one-byte system exclusive", sysx({0xF0}), E_INVALIDARG},
        {"unterminated system exclusive", sysx({0xF0, 0x7E, 0x01}), E_INVALIDARG},
        {"system exclusive without a buffer", PlxRecordOf(0, kPlxSysx), E_INVALIDARG},
        {"a terminated text", with(PlxRecordOf(0, kPlxText), 10, static_cast<int>(PlxBufferWith(q, textBytes)), 4),
         S_OK},
        {"an unterminated text", with(PlxRecordOf(0, kPlxLyric), 10, static_cast<int>(PlxBufferWith(q, {'a', 0, 'b', 0})), 4),
         E_INVALIDARG},
        {"channel 15", PlxRecordOf(0, kPlxController, 15), S_OK},
        {"channel 16", PlxRecordOf(0, kPlxController, 16), E_INVALIDARG},
        {"a negative time", PlxRecordOf(-1, kPlxNote), E_INVALIDARG},
        {"type 12", PlxRecordOf(0, 12), E_INVALIDARG},
        {"channel aftertouch ignores byte 10", with(PlxRecordOf(0, kPlxChannelAftertouch), 10, 0xFF), S_OK},
        {"channel aftertouch pressure 128", with(PlxRecordOf(0, kPlxChannelAftertouch), 11, 128), E_INVALIDARG},
        {"mute with the set mask", with(mute, 4, kPlxMuteBit), S_OK},
        {"mute with both masks", with(with(mute, 4, kPlxMuteBit), 5, kPlxMuteBit), E_INVALIDARG},
        {"mute with neither mask", mute, E_INVALIDARG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        // The cases share one queue, so the count is compared with the one just before: a refused
        // record must leave nothing behind.
        const int nBefore = q.GetCount();
        EXPECT_EQ(c.hr, q.Add(&c.record));
        EXPECT_EQ(nBefore + (c.hr == S_OK ? 1 : 0), q.GetCount());
    }
    EXPECT_EQ(E_POINTER, q.Add(static_cast<const PlxEventRecord*>(nullptr)));

    for (bool bMute : {true, false}) {
        CMidiEventQueue muted;
        // The 10 passed here is the time and 7 the track; the 10 in Int32(10) below is the byte
        // offset where the track is stored. For an unmute byte 4 is 0.
        ASSERT_EQ(S_OK, muted.AddTrackMuteEvent(bMute, 10, 7));
        PlxEventRecord r{};
        ASSERT_EQ(S_OK, muted.GetAt(0, &r));
        EXPECT_EQ(S_OK, q.Add(&r)) << "a built track mute is always accepted";
        EXPECT_EQ(7, r.Int32(10));
        EXPECT_EQ(bMute ? kPlxMuteBit : 0, r.bytes[4]);
    }
}

TEST(PlxEventQueue, KeepsArrivalOrderWithinATimeAndGrowsInStepsOf128)
{
    CMidiEventQueue q;
    // Times arrive as 5, 5, 1, 5, 0, 1 and come out sorted, equal ones in order of arrival: time 0
    // has key 5, time 1 keys 3 and 6, time 5 keys 1, 2 and 4.
    for (const auto& [lTime, bKey] : {std::pair<LONG, BYTE>{5, 1}, {5, 2}, {1, 3}, {5, 4}, {0, 5}, {1, 6}}) {
        PlxEventRecord r = PlxRecordOf(lTime, kPlxNote);
        r.bytes[10] = bKey;
        ASSERT_EQ(S_OK, q.Add(&r));
    }
    std::vector<int> keys;
    for (int i = 0; i < q.GetCount(); ++i)
        keys.push_back(q.GetAt(i).bData1);
    EXPECT_EQ((std::vector<int>{5, 3, 6, 1, 2, 4}), keys);

    CMidiEventQueue big;
    EXPECT_EQ(0, big.GetCapacity());
    for (int i = 0; i < 127; ++i)
        big.Add(CPlxEvent{});
    // One slot stays spare: 127 records fit a capacity of 128, and the 128th already makes the
    // queue grow by another 128.
    EXPECT_EQ(128, big.GetCapacity());
    big.Add(CPlxEvent{});
    EXPECT_EQ(256, big.GetCapacity()) << "the 128th record";
    big.RemoveRange(0, 100);
    big.RemoveIf([](const CPlxEvent&) { return true; });
    EXPECT_GE(big.GetCapacity(), 128) << "removals never give room back";
}

// The host's own edits: copies of a record written at a place, ranges taken out anywhere.
TEST(PlxEventQueue, HostInsertsCopiesAndRemovesRanges)
{
    const auto keysOf = [](CMidiEventQueue& q) {
        std::vector<int> keys;
        for (int i = 0; i < q.GetCount(); ++i)
            keys.push_back(q.GetEntry(i)->bData1);
        return keys;
    };
    const auto queueOf = [](std::initializer_list<BYTE> keys) {
        auto q = std::make_unique<CMidiEventQueue>();
        LONG lTime = 0;
        for (BYTE bKey : keys) {
            CPlxEvent item;
            item.lTime = lTime += 10;
            item.bData1 = bKey;
            q->Add(item);
        }
        return q;
    };
    PlxEventRecord r = PlxRecordOf(15, kPlxNote);
    r.bytes[10] = 9;
    struct CRemoveCase { const char* szName; int nIndex; int nCount; std::vector<int> keys; };
    // A count past the end is cut to what is there, so (3, 9) takes the last two of five. A start
    // before 0 is not cut that way: it removes nothing at all.
    const CRemoveCase kRemoves[] = {
        {"from the front", 0, 2, {3, 4, 5}},     {"from the middle", 1, 2, {1, 4, 5}},
        {"past the end stops there", 3, 9, {1, 2, 3}}, {"nothing", 2, 0, {1, 2, 3, 4, 5}},
        {"at the count", 5, 1, {1, 2, 3, 4, 5}}, {"before the start", -1, 2, {1, 2, 3, 4, 5}},
    };
    for (const CRemoveCase& c : kRemoves) {
        SCOPED_TRACE(c.szName);
        auto q = queueOf({1, 2, 3, 4, 5});
        q->RemoveRange(c.nIndex, c.nCount);
        EXPECT_EQ(c.keys, keysOf(*q));
    }
    auto q = queueOf({1, 2, 3});
    q->RemoveRange(0, 1);   // the front moves: indices count from it
    // Insertion goes by index and doesn't sort: the copies have time 15 yet land after key 2,
    // whose time is 20. Keeping the times in order is up to the caller.
    ASSERT_TRUE(q->InsertAt(1, &r, 3));
    EXPECT_EQ((std::vector<int>{2, 9, 9, 9, 3}), keysOf(*q));
    EXPECT_EQ(15, q->GetEntry(2)->lTime);
    ASSERT_TRUE(q->InsertAt(5, &r, 1));
    EXPECT_EQ(9, keysOf(*q).back()) << "at the count it appends";
    EXPECT_FALSE(q->InsertAt(7, &r, 1));
    PlxEventRecord bad = r;
    bad.bytes[11] = 128;
    EXPECT_FALSE(q->InsertAt(0, &bad, 1)) << "a velocity of 128";
    EXPECT_FALSE(q->InsertAt(0, nullptr, 1));
    EXPECT_EQ(6, q->GetCount());

    CMidiEventQueue grown;
    ASSERT_TRUE(grown.InsertAt(0, &r, 128));
    EXPECT_EQ(256, grown.GetCapacity()) << "128 records need a second step";
}

TEST(PlxEventQueue, GetAtChecksThePointerBeforeTheIndex)
{
    CMidiEventQueue q;
    q.Add(CPlxEvent{});
    PlxEventRecord r{};
    EXPECT_EQ(E_INVALIDARG, q.GetAt(1, &r));
    EXPECT_EQ(E_INVALIDARG, q.GetAt(-1, &r));
    // Both arguments are bad here, and the null pointer decides the result.
    EXPECT_EQ(E_POINTER, q.GetAt(1, nullptr));
    int nCount = 0;
    EXPECT_EQ(S_OK, q.GetCount(&nCount));
    EXPECT_EQ(1, nCount);
    EXPECT_EQ(E_POINTER, q.GetCount(nullptr));

    IPlxEventQueue* pQueue = nullptr;
    ASSERT_EQ(S_OK, q.QueryInterface(IID_IPlxEventQueue, reinterpret_cast<void**>(&pQueue)));
    IPlxEventQueue2* pQueue2 = nullptr;
    ASSERT_EQ(S_OK, pQueue->QueryInterface(IID_IPlxEventQueue2, reinterpret_cast<void**>(&pQueue2)));
    IPlxBufferFactory* pFactory = nullptr;
    ASSERT_EQ(S_OK, pQueue2->GetBufferFactory(&pFactory));
    EXPECT_EQ(static_cast<IPlxBufferFactory*>(q.GetHostFactory()), pFactory);
    // Starting from a non-null value shows that a failed QueryInterface clears the pointer. The
    // queue doesn't answer for its factory this way; GetBufferFactory is the way to it.
    void* pOther = &q;
    EXPECT_EQ(E_NOINTERFACE, q.QueryInterface(IID_IPlxBufferFactory, &pOther));
    EXPECT_EQ(nullptr, pOther);
    pFactory->Release();
    pQueue2->Release();
    pQueue->Release();
}

TEST(PlxBufferFactory, HandlesBelongToOneFactoryAndOneRound)
{
    CMidiEventQueue q;
    CMidiEventQueue other;
    CMidiEventQueue sharing(q.GetHostFactory());
    IPlxBufferFactory* pFactory = q.GetHostFactory();
    const PlxBufferHandle h = PlxBufferWith(q, {1, 2, 3, 4});
    void* pData = nullptr;
    EXPECT_EQ(E_INVALIDARG, other.GetHostFactory()->GetPointer(h, &pData, nullptr));
    EXPECT_EQ(E_INVALIDARG, pFactory->GetPointer(0, &pData, nullptr));
    EXPECT_EQ(S_OK, sharing.GetHostFactory()->GetPointer(h, &pData, nullptr)) << "a shared factory";
    EXPECT_EQ(1, static_cast<BYTE*>(pData)[0]);
    EXPECT_EQ(E_POINTER, pFactory->GetPointer(h, nullptr, nullptr));

    PlxBufferHandle hSmall = 0;
    // Resize makes a new buffer under a new handle, copies as much as fits and fills the rest with
    // zeros. The old handle keeps its old size and bytes, so a caller must go on with the new one.
    ASSERT_EQ(S_OK, pFactory->Resize(h, 2, &hSmall));
    EXPECT_EQ((std::vector<BYTE>{1, 2}), PlxBytesOf(pFactory, hSmall));
    PlxBufferHandle hLarge = 0;
    ASSERT_EQ(S_OK, pFactory->Resize(h, 6, &hLarge));
    EXPECT_EQ((std::vector<BYTE>{1, 2, 3, 4, 0, 0}), PlxBytesOf(pFactory, hLarge));
    EXPECT_EQ((std::vector<BYTE>{1, 2, 3, 4}), PlxBytesOf(pFactory, h)) << "the source stays";

    q.GetHostFactory()->Reset();
    for (PlxBufferHandle hOld : {h, hSmall, hLarge})
        EXPECT_EQ(E_INVALIDARG, pFactory->GetPointer(hOld, &pData, nullptr));
    PlxBufferHandle hNew = 0;
    ASSERT_EQ(S_OK, pFactory->Create(1, &hNew));
    // A handle kept from before the Reset must not reach a buffer created since, so the first new
    // one has to differ from h.
    EXPECT_NE(h, hNew);
}

TEST(PlxEventQueue, ConvertsEventsToRecordsAndBack)
{
    const std::string cyrillic = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";   // five letters
    std::vector<BYTE> longSysx(1000, 0x11);
    longSysx.front() = 0xF0;
    longSysx.back() = 0xF7;

    CEvent text;
    text.InitTextEvent(CEvent::Text, cyrillic.c_str());
    CEvent centre;
    // 8192 is the centre of the song's wheel range of 0 to 16383. Records hold the offset from it,
    // so the centre becomes 0.
    centre.InitValueEvent(CEvent::Wheel, 8192);
    CEvent sysx;
    sysx.InitSysxData(CEvent::SysxData, longSysx.data(), static_cast<int>(longSysx.size()));
    CEvent note;
    note.SetKind(CEvent::Note, 0);
    note.SetKey(60);
    note.SetVelocity(100);
    note.SetDuration(240);
    note.SetChannel(5);
    CEvent mci;
    mci.InitTextEvent(CEvent::MciCmd, "play");
    CEvent chord;
    chord.InitTextEvent(CEvent::Chord, "C");

    CMidiEventQueue q;
    // These kinds have no record to turn into. S_FALSE reports a skip, not a failure, and nothing
    // is added: the count below is four.
    EXPECT_EQ(S_FALSE, q.AppendEvent(mci, 0));
    EXPECT_EQ(S_FALSE, q.AppendEvent(chord, 0));
    for (const CEvent* p : {&text, &centre, &sysx, &note})
        ASSERT_EQ(S_OK, q.AppendEvent(*p, 3));
    ASSERT_EQ(4, q.GetCount());

    PlxEventRecord r{};
    ASSERT_EQ(S_OK, q.GetAt(0, &r));
    EXPECT_EQ(kPlxText, r.Type());
    const std::u16string utf16 = Utf8ToUtf16(cyrillic);
    const std::vector<BYTE> textBuffer = PlxBytesOf(q.GetHostFactory(), static_cast<PlxBufferHandle>(r.Int32(10)));
    EXPECT_EQ(2 * (utf16.size() + 1) + 2, textBuffer.size()) << "2 bytes longer than the terminated string";
    EXPECT_EQ(0, std::memcmp(textBuffer.data(), utf16.data(), 2 * utf16.size()));
    ASSERT_EQ(S_OK, q.GetAt(1, &r));
    EXPECT_EQ(0, r.Int16(10)) << "the wheel centre";
    ASSERT_EQ(S_OK, q.GetAt(2, &r));
    EXPECT_EQ(longSysx, PlxBytesOf(q.GetHostFactory(), static_cast<PlxBufferHandle>(r.Int32(10))));
    ASSERT_EQ(S_OK, q.GetAt(3, &r));
    EXPECT_EQ(5, r.bytes[5]);
    EXPECT_EQ(3, r.bytes[4]);
    // The note was given no release velocity; 64 is what the record gets in that case.
    EXPECT_EQ(64, r.bytes[12]) << "release velocity";
    EXPECT_EQ(240, r.Int32(13));

    // Back again, through records a plug-in adds.
    CMidiEventQueue out(q.GetHostFactory());
    // The queue out was built on q's factory because the text and system exclusive records carry
    // handles that another factory would refuse.
    for (int i = 0; i < q.GetCount(); ++i) {
        ASSERT_EQ(S_OK, q.GetAt(i, &r));
        ASSERT_EQ(S_OK, out.Add(&r));
    }
    PlxEventRecord low = PlxRecordOf(0, kPlxWheel, 2);
    // The lowest wheel offset: -8192 + 8192 = 0 in the song. With equal times it follows the
    // records added earlier and gets index 4.
    low.SetInt16(10, -8192);
    ASSERT_EQ(S_OK, out.Add(&low));
    CEvent e;
    out.ToSeqEvent(e, 0);
    EXPECT_EQ(CEvent::Text, e.GetKind());
    EXPECT_EQ(cyrillic, e.GetText());
    out.ToSeqEvent(e, 1);
    EXPECT_EQ(8192, e.GetWheelValue());
    out.ToSeqEvent(e, 2);
    ASSERT_EQ(CEvent::SysxData, e.GetKind());
    ASSERT_EQ(1000, e.GetSysxLength()) << "nothing is cut";
    EXPECT_EQ(0, std::memcmp(longSysx.data(), e.GetSysxBytes(), longSysx.size()));
    out.ToSeqEvent(e, 3);
    EXPECT_EQ(CEvent::Note, e.GetKind());
    EXPECT_EQ(60, e.GetKey());
    EXPECT_EQ(100, e.GetVelocity());
    EXPECT_EQ(240, e.GetDuration());
    EXPECT_EQ(5, e.GetChannel());
    out.ToSeqEvent(e, 4);
    EXPECT_EQ(CEvent::Wheel, e.GetKind());
    EXPECT_EQ(0, e.GetWheelValue()) << "-8192 is LSB 0, MSB 0";
    EXPECT_EQ(2, e.GetChannel());

    CMidiEventQueue mutes;
    mutes.AddTrackMuteEvent(true, 480, 2);
    // No event kind is given for a mute, so the result is None, yet the time is still carried
    // over.
    mutes.ToSeqEvent(e, 0);
    EXPECT_EQ(CEvent::None, e.GetKind());
    EXPECT_EQ(480, e.GetTickTime());
}

} // namespace
