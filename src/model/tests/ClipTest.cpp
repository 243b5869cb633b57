/*
 * Checks the clip object through its IClip interface: defaults, fade trimming, swapping, interface
 * queries and the creation of its automation parameters. The tests get their clips from CClipRef,
 * which owns the single reference made by CreateClip, so any further reference a test takes must
 * be given back before it ends. The parameter test also installs CreateFake as the collection
 * factory, and the global g_pFake decides whether that factory fails or hands out a recording
 * fake.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/AudParams.h"
#include "model/Clip.h"

namespace {

// Releases the clip when the test ends.
struct CClipRef
{
    // p is already null when this body runs, since member initializers come first, so the pointer
    // from CreateClip is kept.
    CClipRef() { EXPECT_EQ(S_OK, CreateClip(&p)); }
    ~CClipRef() { p->Release(); }
    IClip* operator->() const { return p; }
    IClip* p = nullptr;
};

TEST(Clip, NewClipHasTheDefaults)
{
    CClipRef clip;
    // Starting from -1 shows that the getters really write the zeros expected below.
    LONG a = -1, b = -1;
    EXPECT_EQ(S_OK, clip->GetRange(&a, &b));
    EXPECT_EQ(0, a);
    EXPECT_EQ(2147483647, b);
    EXPECT_EQ(S_OK, clip->GetFades(&a, &b));
    EXPECT_EQ(0, a);
    EXPECT_EQ(0, b);
    EXPECT_EQ(S_OK, clip->GetAnchorOffset(&a));
    EXPECT_EQ(0, a);
    EXPECT_FALSE(clip->GetLoop());
    EXPECT_EQ(1, clip->LacksParams());
    IAudParamCollection* pParams = nullptr;
    EXPECT_EQ(S_FALSE, clip->GetParams(&pParams));
    EXPECT_EQ(nullptr, pParams);
    GUID guid{};
    EXPECT_EQ(S_OK, clip->GetGuid(&guid));
    EXPECT_NE(GUID{}, guid);
}

struct CFadeCase
{
    const char* szName;
    LONG nRangeEnd;
    LONG nIn, nOut;
    LONG nWantIn, nWantOut;
};

// The overlap is nIn + nOut minus the range length, and each fade gives up half of it, rounded up.
// For 700 and 500 in 999 the overlap is 201, so each loses 101, leaving 599 and 399, one short of
// the range.
const CFadeCase kFadeCases[] = {
    {"fades fit", 1000, 300, 300, 300, 300},
    {"even overlap split", 500, 300, 300, 250, 250},
    {"odd overlap rounded up", 499, 300, 300, 249, 249},
    {"uneven fades keep their difference", 1000, 700, 500, 600, 400},
    {"overlap of 201 leaves a gap", 999, 700, 500, 599, 399},
};

TEST(Clip, FadesLongerThanTheRangeShareTheOverlap)
{
    for (const CFadeCase& c : kFadeCases) {
        SCOPED_TRACE(c.szName);
        CClipRef clip;
        // Set before the fades, which are trimmed against this length; in a new clip's range they
        // would all fit.
        clip->SetRange(0, c.nRangeEnd);
        EXPECT_EQ(S_OK, clip->SetFades(c.nIn, c.nOut));
        LONG nIn = 0, nOut = 0;
        clip->GetFades(&nIn, &nOut);
        EXPECT_EQ(c.nWantIn, nIn);
        EXPECT_EQ(c.nWantOut, nOut);
    }
}

TEST(Clip, FadePointsAreMeasuredFromTheRangeEdges)
{
    CClipRef clip;
    clip->SetRange(100, 1100);
    clip->SetFades(200, 300);
    LONG nInEnd = 0, nOutStart = 0;
    EXPECT_EQ(S_OK, clip->GetFadePoints(&nInEnd, &nOutStart));
    // 100 + 200 for the fade-in's end; the fade-out starts at 1100 - 300 = 800.
    EXPECT_EQ(300, nInEnd);
    EXPECT_EQ(800, nOutStart);
    EXPECT_EQ(E_INVALIDARG, clip->GetFadePoints(&nInEnd, nullptr));
    EXPECT_EQ(E_INVALIDARG, clip->GetRange(nullptr, &nInEnd));
    EXPECT_EQ(E_POINTER, clip->GetAnchorOffset(nullptr));
}

TEST(Clip, SwapExchangesEverythingButTheReferenceCounts)
{
    CClipRef a, b;
    // Unequal counts make a swap that also exchanged them visible in the results of Release and
    // AddRef below.
    a->AddRef();   // a holds two references, b one
    a->SetRange(10, 20);
    a->SetFades(3, 4);
    a->SetLoop(TRUE);
    a->SetAnchorOffset(7);
    GUID guidA{}, guidB{};
    a->GetGuid(&guidA);
    b->GetGuid(&guidB);

    EXPECT_EQ(S_OK, b->SwapWith(a.p));

    GUID guid{};
    b->GetGuid(&guid);
    EXPECT_EQ(guidA, guid);
    a->GetGuid(&guid);
    EXPECT_EQ(guidB, guid);
    LONG x = 0, y = 0;
    b->GetRange(&x, &y);
    EXPECT_EQ(10, x);
    EXPECT_EQ(20, y);
    b->GetFades(&x, &y);
    EXPECT_EQ(3, x);
    EXPECT_EQ(4, y);
    EXPECT_TRUE(b->GetLoop());
    EXPECT_FALSE(a->GetLoop());
    b->GetAnchorOffset(&x);
    EXPECT_EQ(7, x);
    // Had the counts moved with the content, this would return 0 and destroy a clip that CClipRef
    // still has to release.
    EXPECT_EQ(1u, a->Release());   // a keeps its own count
    EXPECT_EQ(2u, b->AddRef());
    b->Release();
}

TEST(Clip, AnswersOnlyItsOwnInterfaces)
{
    CClipRef clip;
    // Any non-null value will do: the failed query must overwrite it with null.
    void* pv = &pv;
    constexpr IID kOther = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
    EXPECT_EQ(E_NOINTERFACE, clip->QueryInterface(kOther, &pv));
    EXPECT_EQ(nullptr, pv);
    EXPECT_EQ(E_POINTER, clip->QueryInterface(IID_IClip, nullptr));
    ASSERT_EQ(S_OK, clip->QueryInterface(IID_IClip, &pv));
    EXPECT_EQ(clip.p, pv);
    EXPECT_EQ(1u, clip->Release());   // the query added exactly one reference
}

// Records the targets added and whether the owner closed it.
class CFakeClipParams final : public IAudParamCollection
{
public:
    HRESULT QueryInterface(REFIID, void** ppv) override
    {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++nRef; }
    // Only counts and never deletes, because the fake lives on the test's stack.
    ULONG Release() override { return --nRef; }
    HRESULT AddTarget(const char* pszName, double dDefault, REFGUID, REFGUID, DWORD dwIndex,
                      REFGUID ownerId, REFGUID, const GUID*, REFGUID, DWORD, LONG) override
    {
        names.push_back(pszName);
        defaults.push_back(dDefault);
        EXPECT_EQ(0x80000000u, dwIndex);
        owner = ownerId;
        return S_OK;
    }
    HRESULT Close() override
    {
        ++nClosed;
        return S_OK;
    }

    ULONG nRef = 0;
    int nClosed = 0;
    GUID owner{};
    std::vector<std::string> names;
    std::vector<double> defaults;
};

// While this is null CreateFake reports E_OUTOFMEMORY, which lets one test cover both the failing
// and the working factory.
CFakeClipParams* g_pFake = nullptr;

HRESULT CreateFake(IUnknown*, CAudDocument*, IAudParamCollection** pp)
{
    if (!g_pFake)
        return E_OUTOFMEMORY;
    // This reference belongs to the caller; the clip must release it for nRef to return to 0.
    g_pFake->AddRef();
    *pp = g_pFake;
    return S_OK;
}

TEST(Clip, CreateParamsAddsTheVolumeAndPanTargetsOnce)
{
    CFakeClipParams fake;
    CAudDocument* pDoc = reinterpret_cast<CAudDocument*>(&fake);   // only passed through
    CAudParamCollectionFactory::Install(CreateFake);
    {
        CClipRef clip;
        EXPECT_EQ(E_INVALIDARG, clip->CreateParams(nullptr));
        EXPECT_EQ(E_OUTOFMEMORY, clip->CreateParams(pDoc));   // the factory fails
        // A failed creation leaves the clip without parameters, so a later call can still succeed.
        EXPECT_EQ(1, clip->LacksParams());

        g_pFake = &fake;
        EXPECT_EQ(S_OK, clip->CreateParams(pDoc));
        // The repeated call succeeds but adds nothing: the fake still holds two names.
        EXPECT_EQ(S_OK, clip->CreateParams(pDoc));
        EXPECT_EQ(0, clip->LacksParams());
        ASSERT_EQ(2u, fake.names.size());
        EXPECT_EQ("Clip Volume Automation Target", fake.names[0]);
        EXPECT_DOUBLE_EQ(101.0 / 127.0, fake.defaults[0]);
        EXPECT_EQ("Clip Pan Automation Target", fake.names[1]);
        EXPECT_DOUBLE_EQ(0.5, fake.defaults[1]);
        GUID guid{};
        clip->GetGuid(&guid);
        EXPECT_EQ(guid, fake.owner);
    }
    // Checked after the inner scope, because the clip lets go of its collection only when CClipRef
    // drops the last reference.
    EXPECT_EQ(1, fake.nClosed);   // the last release closed and released it
    EXPECT_EQ(0u, fake.nRef);
    // The factory and g_pFake outlive this test while the fake does not, so both are reset.
    CAudParamCollectionFactory::Install(nullptr);
    g_pFake = nullptr;
}

}  // namespace
