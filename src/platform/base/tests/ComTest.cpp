/*
 * Checks the COM-style base layer through its public calls: object lifetime and QueryInterface,
 * memory streams, the class registry, and task memory with BSTRs. CCalculator is the sample
 * object, and it reports its own destruction through a flag owned by the test. The tests hold raw
 * interface pointers and release them by hand, so the expected return values of AddRef and Release
 * double as checks that no reference was lost. The stream tests compare contents through ReadAll,
 * which moves the stream's position.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/Com.h"
#include "platform/base/Persist.h"
#include "platform/base/Stream.h"
#include "platform/base/TaskMem.h"

namespace {

struct IAdder;
// The four ids in this group differ only in the last digit of their first field, so an id
// comparison that skipped or shortened that field would confuse them and the tests would notice.
constexpr IID IID_IAdder = {0x2B1E4C10, 0x7D21, 0x4F4A, {0x9C, 0x31, 0x5E, 0x0A, 0x11, 0x62, 0x83, 0x04}};
struct IAdder : IUnknown
{
    virtual int Add(int a, int b) = 0;
};

struct INamer;
constexpr IID IID_INamer = {0x2B1E4C11, 0x7D21, 0x4F4A, {0x9C, 0x31, 0x5E, 0x0A, 0x11, 0x62, 0x83, 0x04}};
struct INamer : IUnknown
{
    virtual const char* Name() = 0;
};

constexpr CLSID CLSID_Calculator = {0x2B1E4C12, 0x7D21, 0x4F4A, {0x9C, 0x31, 0x5E, 0x0A, 0x11, 0x62, 0x83, 0x04}};
constexpr CLSID CLSID_Unknown = {0x2B1E4C13, 0x7D21, 0x4F4A, {0x9C, 0x31, 0x5E, 0x0A, 0x11, 0x62, 0x83, 0x04}};

} // namespace

// An explicit specialisation of a global template cannot be declared inside the unnamed namespace,
// so that namespace closes before these two lines and reopens after them. They stand ahead of
// CCalculator so that both ids are known before CUnknownImpl is instantiated with these
// interfaces.
template <> inline constexpr IID IidOf<IAdder> = IID_IAdder;
template <> inline constexpr IID IidOf<INamer> = IID_INamer;

namespace {

// Implements two interfaces so that the tests can cross from one to the other. Reference counting
// and QueryInterface come from CUnknownImpl; only the interfaces' own methods are written here.
class CCalculator : public CUnknownImpl<IAdder, INamer>
{
public:
    CCalculator() = default;
    // The flag is borrowed, not owned: it must outlive the object, because the destructor writes
    // through it.
    explicit CCalculator(bool* pDeleted) : m_pDeleted(pDeleted) {}
    ~CCalculator() override
    {
        if (m_pDeleted)
            *m_pDeleted = true;
    }
    int Add(int a, int b) override { return a + b; }
    const char* Name() override { return "calculator"; }

private:
    bool* m_pDeleted = nullptr;
};

// Returns the whole stream, taking the size from Stat and then reading from the start. The
// stream's position is left at the end, so a caller that continues reading or writing has to seek
// first. It uses EXPECT because the ASSERT macros return without a value and do not compile in a
// function that returns one.
std::vector<BYTE> ReadAll(IStream* pStream)
{
    STATSTG stat;
    // STATFLAG_NONAME asks for no name, so there is no name string to free afterwards.
    EXPECT_EQ(S_OK, pStream->Stat(&stat, STATFLAG_NONAME));
    std::vector<BYTE> bytes(stat.cbSize.QuadPart);
    EXPECT_EQ(S_OK, pStream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr));
    ULONG cbRead = 0;
    EXPECT_EQ(S_OK, pStream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &cbRead));
    EXPECT_EQ(bytes.size(), cbRead);
    return bytes;
}

} // namespace

// The count runs 1 at creation, 2 after AddRef and 3 after QueryInterface, then 2, 1 and 0 over
// the three releases. The flag is checked at 1 and again at 0 to pin deletion to the last step.
TEST(Unknown, ObjectIsDeletedExactlyAtTheLastRelease)
{
    bool deleted = false;
    auto* pCalc = new CCalculator(&deleted);        // born with one reference
    EXPECT_EQ(2u, pCalc->AddRef());
    IAdder* pAdder = nullptr;
    ASSERT_EQ(S_OK, pCalc->QueryInterface(IID_IAdder, reinterpret_cast<void**>(&pAdder)));

    EXPECT_EQ(2u, pCalc->Release());
    EXPECT_EQ(1u, pCalc->Release());
    EXPECT_FALSE(deleted);
    EXPECT_EQ(5, pAdder->Add(2, 3));
    EXPECT_EQ(0u, pAdder->Release());
    EXPECT_TRUE(deleted);
}

// Each thread pairs an AddRef with a Release, so the count never drops below the creator's one
// reference. If the count were not atomic, lost updates among the 40,000 pairs could delete the
// object early or leave it alive at the end.
TEST(Unknown, CountsFromManyThreadsBalance)
{
    bool deleted = false;
    auto* pCalc = new CCalculator(&deleted);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([pCalc] {
            for (int i = 0; i < 10000; ++i) {
                pCalc->AddRef();
                pCalc->Release();
            }
        });
    }
    // The lambdas hold a plain pointer without a reference of their own, so all threads must have
    // finished before the last Release.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_FALSE(deleted);
    pCalc->Release();
    EXPECT_TRUE(deleted);
}

// COM identity requires that asking for IUnknown gives the same pointer whichever interface is
// asked. CCalculator contains one IUnknown under INamer and another under IAdder, so the casts
// choose two different starting points and the answers must still agree.
TEST(Unknown, QueryInterfaceAnswersTheListedInterfacesOnly)
{
    auto* pCalc = new CCalculator();
    IUnknown* pIdentity = nullptr;
    ASSERT_EQ(S_OK, static_cast<INamer*>(pCalc)->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&pIdentity)));
    IUnknown* pIdentityAgain = nullptr;
    ASSERT_EQ(S_OK, static_cast<IAdder*>(pCalc)->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&pIdentityAgain)));
    EXPECT_EQ(pIdentity, pIdentityAgain);

    INamer* pNamer = nullptr;
    ASSERT_EQ(S_OK, pIdentity->QueryInterface(IID_INamer, reinterpret_cast<void**>(&pNamer)));
    EXPECT_STREQ("calculator", pNamer->Name());

    // Starts as a non-null address so that the null found afterwards must have been written by the
    // failing call.
    void* pStream = &pCalc;
    EXPECT_EQ(E_NOINTERFACE, pCalc->QueryInterface(IID_IStream, &pStream));
    EXPECT_EQ(nullptr, pStream);
    EXPECT_EQ(E_POINTER, pCalc->QueryInterface(IID_IAdder, nullptr));

    pNamer->Release();
    pIdentityAgain->Release();
    pIdentity->Release();
    // Three successful queries added three references and the lines above gave them back. Reaching
    // 0 here also shows that the two refused queries added none.
    EXPECT_EQ(0u, pCalc->Release());
}

TEST(Stream, WriteSeekReadRoundTrip)
{
    IStream* pStream = nullptr;
    ASSERT_EQ(S_OK, CreateStreamOnMemory(nullptr, 0, &pStream));
    // Ten bytes with the terminator, so "map" starts at offset 6.
    const char kText[] = "tempo map";
    ULONG cbWritten = 0;
    ASSERT_EQ(S_OK, pStream->Write(kText, sizeof kText, &cbWritten));
    EXPECT_EQ(sizeof kText, cbWritten);

    ULARGE_INTEGER pos;
    // 10 - 4 = 6, and the four bytes read from there are "map" and the terminator.
    ASSERT_EQ(S_OK, pStream->Seek(LARGE_INTEGER{-4}, STREAM_SEEK_END, &pos));
    EXPECT_EQ(sizeof kText - 4, pos.QuadPart);
    char tail[4] = {};
    ULONG cbRead = 0;
    ASSERT_EQ(S_OK, pStream->Read(tail, sizeof tail, &cbRead));
    EXPECT_EQ(4u, cbRead);
    EXPECT_EQ(0, memcmp("map", tail, 4));

    // Going back to 0 first makes the relative seek of 6 land on 6; from the end of the previous
    // read it would land on 16.
    ASSERT_EQ(S_OK, pStream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr));
    ASSERT_EQ(S_OK, pStream->Seek(LARGE_INTEGER{6}, STREAM_SEEK_CUR, &pos));
    EXPECT_EQ(6u, pos.QuadPart);
    char word[3] = {};
    ASSERT_EQ(S_OK, pStream->Read(word, 3, &cbRead));
    EXPECT_EQ(0, memcmp("map", word, 3));
    pStream->Release();
}

TEST(Stream, ReadingPastTheEndGivesWhatIsThere)
{
    const BYTE kBytes[] = {1, 2, 3};
    IStream* pStream = nullptr;
    ASSERT_EQ(S_OK, CreateStreamOnMemory(kBytes, sizeof kBytes, &pStream));
    BYTE buffer[8] = {};
    // Preset to a wrong value so that the 3 expected below must come from Read.
    ULONG cbRead = 99;
    ASSERT_EQ(S_OK, pStream->Read(buffer, sizeof buffer, &cbRead));
    EXPECT_EQ(3u, cbRead);
    EXPECT_EQ(3, buffer[2]);
    // Reading at the end is a success with a count of 0, not an error, so callers must look at the
    // count to find the end.
    ASSERT_EQ(S_OK, pStream->Read(buffer, sizeof buffer, &cbRead));
    EXPECT_EQ(0u, cbRead);

    // A position beyond the end is allowed: 10 in a stream of 3 bytes. Seeking alone adds no data,
    // so the read gives 0 bytes.
    ASSERT_EQ(S_OK, pStream->Seek(LARGE_INTEGER{10}, STREAM_SEEK_SET, nullptr));
    ASSERT_EQ(S_OK, pStream->Read(buffer, sizeof buffer, &cbRead));
    EXPECT_EQ(0u, cbRead);
    pStream->Release();
}

TEST(Stream, WritingPastTheEndFillsTheGapWithZeros)
{
    IStream* pStream = nullptr;
    ASSERT_EQ(S_OK, CreateStreamOnMemory(nullptr, 0, &pStream));
    ASSERT_EQ(S_OK, pStream->Seek(LARGE_INTEGER{3}, STREAM_SEEK_SET, nullptr));
    const BYTE kByte = 7;
    // Writing one byte at position 3 of an empty stream makes it 4 bytes long, with offsets 0 to 2
    // zeroed. The null count pointer is accepted because the count is optional.
    ASSERT_EQ(S_OK, pStream->Write(&kByte, 1, nullptr));
    EXPECT_EQ((std::vector<BYTE>{0, 0, 0, 7}), ReadAll(pStream));
    pStream->Release();
}

// From position 2 in a 4-byte stream, the refused seeks are 2 - 3 = -1, 4 - 5 = -1, an origin
// outside the three STREAM_SEEK values, and 2 plus the largest signed 64-bit number, which would
// overflow. Reading 'c' at the end proves that the position is still 2.
TEST(Stream, SeekBeforeTheStartFailsAndKeepsThePosition)
{
    IStream* pStream = nullptr;
    ASSERT_EQ(S_OK, CreateStreamOnMemory("abcd", 4, &pStream));
    ASSERT_EQ(S_OK, pStream->Seek(LARGE_INTEGER{2}, STREAM_SEEK_SET, nullptr));
    EXPECT_EQ(STG_E_INVALIDFUNCTION, pStream->Seek(LARGE_INTEGER{-3}, STREAM_SEEK_CUR, nullptr));
    EXPECT_EQ(STG_E_INVALIDFUNCTION, pStream->Seek(LARGE_INTEGER{-5}, STREAM_SEEK_END, nullptr));
    EXPECT_EQ(STG_E_INVALIDFUNCTION, pStream->Seek(LARGE_INTEGER{0}, 3, nullptr));
    EXPECT_EQ(STG_E_INVALIDFUNCTION,
              pStream->Seek(LARGE_INTEGER{0x7FFFFFFFFFFFFFFF}, STREAM_SEEK_CUR, nullptr));
    char ch = 0;
    ASSERT_EQ(S_OK, pStream->Read(&ch, 1, nullptr));
    EXPECT_EQ('c', ch);
    pStream->Release();
}

TEST(Stream, SetSizeTruncatesAndExtendsWithZeros)
{
    IStream* pStream = nullptr;
    ASSERT_EQ(S_OK, CreateStreamOnMemory("abcd", 4, &pStream));
    ASSERT_EQ(S_OK, pStream->SetSize(ULARGE_INTEGER{2}));
    EXPECT_EQ((std::vector<BYTE>{'a', 'b'}), ReadAll(pStream));
    // Growing back from 2 to 3 must give a zero and not the 'c' that stood there before the cut.
    ASSERT_EQ(S_OK, pStream->SetSize(ULARGE_INTEGER{3}));
    EXPECT_EQ((std::vector<BYTE>{'a', 'b', 0}), ReadAll(pStream));
    pStream->Release();
}

// A clone starts at its source's position, then moves on its own, while writes through one are
// seen by the other. Here pClone starts at 1 and reads 'b'; pSecond is cloned at 2 and overwrites
// 'c' with 'X'; pClone, still at 2, then reads that 'X'.
TEST(Stream, CloneSharesTheBytesButNotThePosition)
{
    IStream* pStream = nullptr;
    ASSERT_EQ(S_OK, CreateStreamOnMemory("abcd", 4, &pStream));
    ASSERT_EQ(S_OK, pStream->Seek(LARGE_INTEGER{1}, STREAM_SEEK_SET, nullptr));
    IStream* pClone = nullptr;
    ASSERT_EQ(S_OK, pStream->Clone(&pClone));
    pStream->Release();                             // the clone keeps the bytes alive

    char ch = 0;
    ASSERT_EQ(S_OK, pClone->Read(&ch, 1, nullptr));
    EXPECT_EQ('b', ch);
    IStream* pSecond = nullptr;
    ASSERT_EQ(S_OK, pClone->Clone(&pSecond));
    ASSERT_EQ(S_OK, pSecond->Write("X", 1, nullptr));
    ASSERT_EQ(S_OK, pClone->Read(&ch, 1, nullptr));
    EXPECT_EQ('X', ch);
    pSecond->Release();
    pClone->Release();
}

// The base interface must lead to the same data: the byte written through ISequentialStream is
// read back through IStream. The query added a reference, so both pointers are released.
TEST(Stream, AnswersAsASequentialStream)
{
    IStream* pStream = nullptr;
    ASSERT_EQ(S_OK, CreateStreamOnMemory(nullptr, 0, &pStream));
    ISequentialStream* pSequential = nullptr;
    ASSERT_EQ(S_OK, pStream->QueryInterface(IID_ISequentialStream, reinterpret_cast<void**>(&pSequential)));
    EXPECT_EQ(S_OK, pSequential->Write("z", 1, nullptr));
    pSequential->Release();
    EXPECT_EQ((std::vector<BYTE>{'z'}), ReadAll(pStream));
    pStream->Release();
}

TEST(ClassRegistry, CreatesRegisteredClassesAndRefusesOthers)
{
    auto* pFactory = new CClassFactory<CCalculator>();
    DWORD dwCookie = 0;
    ASSERT_EQ(S_OK, CoRegisterClassObject(CLSID_Calculator, pFactory, CLSCTX_INPROC_SERVER,
                                          REGCLS_MULTIPLEUSE, &dwCookie));
    DWORD dwSecond = 0;
    // A class id can be registered once at a time; the second attempt is refused even with the
    // same factory.
    EXPECT_EQ(CO_E_OBJISREG, CoRegisterClassObject(CLSID_Calculator, pFactory, CLSCTX_INPROC_SERVER,
                                                   REGCLS_MULTIPLEUSE, &dwSecond));
    pFactory->Release();                            // the registry keeps its own reference

    IAdder* pAdder = nullptr;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_Calculator, nullptr, CLSCTX_ALL, IID_IAdder,
                                     reinterpret_cast<void**>(&pAdder)));
    EXPECT_EQ(9, pAdder->Add(4, 5));
    // A count of 0 shows that the caller got the only reference and the registry kept none to the
    // created object.
    EXPECT_EQ(0u, pAdder->Release());

    // Any non-null address will do: it is set again before the next failing calls so that each one
    // has to clear the output itself.
    void* pObject = &dwCookie;
    EXPECT_EQ(E_NOINTERFACE, CoCreateInstance(CLSID_Calculator, nullptr, CLSCTX_ALL, IID_IStream, &pObject));
    EXPECT_EQ(nullptr, pObject);
    pObject = &dwCookie;
    EXPECT_EQ(CLASS_E_NOAGGREGATION, CoCreateInstance(CLSID_Calculator, pAdder, CLSCTX_ALL, IID_IAdder, &pObject));
    EXPECT_EQ(nullptr, pObject);
    pObject = &dwCookie;
    EXPECT_EQ(REGDB_E_CLASSNOTREG, CoCreateInstance(CLSID_Unknown, nullptr, CLSCTX_ALL, IID_IUnknown, &pObject));
    EXPECT_EQ(nullptr, pObject);

    // Revoking uses up the cookie as well as the class: a second revoke finds nothing, and the
    // class id that worked above is now unknown.
    ASSERT_EQ(S_OK, CoRevokeClassObject(dwCookie));
    EXPECT_EQ(CO_E_OBJNOTREG, CoRevokeClassObject(dwCookie));
    EXPECT_EQ(REGDB_E_CLASSNOTREG, CoCreateInstance(CLSID_Calculator, nullptr, CLSCTX_ALL, IID_IAdder, &pObject));
}

// The first initialisation on a thread gives S_OK and a repeat gives S_FALSE, here even though it
// names another threading model. Both count, so both need a CoUninitialize. The test relies on its
// thread starting with no initialisation outstanding.
TEST(ClassRegistry, InitialisationCountsPerThread)
{
    EXPECT_EQ(S_OK, CoInitialize(nullptr));
    EXPECT_EQ(S_FALSE, CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    HRESULT hrOther = E_FAIL;
    // A new thread has its own count, so it gets S_OK while the main thread is already at two.
    // Joining at once makes hrOther ready to read.
    std::thread([&] {
        hrOther = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        CoUninitialize();
    }).join();
    EXPECT_EQ(S_OK, hrOther);
    CoUninitialize();
    CoUninitialize();
    // S_OK rather than S_FALSE proves that the two calls above brought the count back to zero.
    EXPECT_EQ(S_OK, CoInitialize(nullptr));
    CoUninitialize();
}

TEST(TaskMem, CopiesWideStringsIntoTaskMemory)
{
    LPWSTR pszCopy = CoTaskMemDupString(u"Громкость");
    ASSERT_NE(nullptr, pszCopy);
    EXPECT_EQ(u"Громкость", std::u16string(pszCopy));
    CoTaskMemFree(pszCopy);
    EXPECT_EQ(nullptr, CoTaskMemDupString(nullptr));

    // An empty string is not treated like null: it yields a real block holding just the
    // terminator, which the caller must free.
    LPWSTR pszEmpty = CoTaskMemDupString(u"");
    ASSERT_NE(nullptr, pszEmpty);
    EXPECT_EQ(0, pszEmpty[0]);
    CoTaskMemFree(pszEmpty);
}

TEST(TaskMem, ReallocKeepsTheContentsAndZeroSizeFrees)
{
    auto* p = static_cast<BYTE*>(CoTaskMemAlloc(4));
    ASSERT_NE(nullptr, p);
    std::memcpy(p, "\x01\x02\x03\x04", 4);
    // Growing may move the block, so the old pointer must be replaced by the result.
    p = static_cast<BYTE*>(CoTaskMemRealloc(p, 4096));
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(0, std::memcmp(p, "\x01\x02\x03\x04", 4));
    // Size 0 frees the block and returns null, so p must not be freed again after this.
    EXPECT_EQ(nullptr, CoTaskMemRealloc(p, 0));
    CoTaskMemFree(nullptr);
}

TEST(TaskMem, BstrKeepsItsLengthIncludingInnerZeros)
{
    BSTR bstr = SysAllocString(u"Такт");
    ASSERT_NE(nullptr, bstr);
    // The length counts UTF-16 units, not bytes: four Cyrillic letters give 4.
    EXPECT_EQ(4u, SysStringLen(bstr));
    EXPECT_EQ(u"Такт", std::u16string(bstr));
    SysFreeString(bstr);

    const OLECHAR kInner[] = {u'a', 0, u'b'};
    // The length is stored with the string, so the zero in the middle does not end it: 3 units are
    // kept and a terminator is added at index 3.
    bstr = SysAllocStringLen(kInner, 3);
    ASSERT_NE(nullptr, bstr);
    EXPECT_EQ(3u, SysStringLen(bstr));
    EXPECT_EQ(u'b', bstr[2]);
    EXPECT_EQ(0, bstr[3]);
    SysFreeString(bstr);

    // Without a source the string has the requested length and is filled with zeros. The
    // comparison passes the length explicitly, since a search for the terminator would stop at
    // once.
    bstr = SysAllocStringLen(nullptr, 2);
    ASSERT_NE(nullptr, bstr);
    EXPECT_EQ(std::u16string(2, 0), std::u16string(bstr, SysStringLen(bstr)));
    SysFreeString(bstr);

    EXPECT_EQ(0u, SysStringLen(nullptr));
    EXPECT_EQ(nullptr, SysAllocString(nullptr));
    SysFreeString(nullptr);
}
