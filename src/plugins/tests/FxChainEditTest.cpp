// The chain edits of the effects bins over the audio engine's chains of state effects: where an
// edit puts an effect, the selection it leaves, the copy that carries its settings or is taken
// out again, and what the program around the bin is asked to do (hardware state, property views,
// the transport paused once).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editing/EditGuard.h"
#include "editing/tests/UndoDataFakes.h"
#include "fileio/tests/TestEffects.h"
#include "model/Seq.h"
#include "plugins/FxChainEdit.h"

namespace {

// Records what an edit asked of the program around the bin.
class CRecordingSite final : public IFxEditSite
{
public:
    void TakeHardwareState() override { m_calls.push_back("hardware"); }
    void CloseEffectProps(IFxChain*, int nIndex) override { m_calls.push_back("close " + std::to_string(nIndex)); }
    std::vector<std::string> m_calls;
};

// A chain that refuses every change and holds no effects.
class CRefusingChain final : public CUnknownImpl<IFxChain>
{
public:
    int GetCount() override { return 0; }
    HRESULT OnTrackNumberChanged(int) override { return S_OK; }
    HRESULT Insert(int, const CFxInfo*) override { return E_FAIL; }
    BOOL GetInfo(int, CFxInfo*) override { return FALSE; }
    BOOL GetUnknown(int, IUnknown** ppUnknown) override
    {
        *ppUnknown = nullptr;
        return FALSE;
    }
};

std::string StateAt(IFxChain* pChain, int nIndex)
{
    IUnknown* pEffect = nullptr;
    if (!pChain->GetUnknown(nIndex, &pEffect))
        return "<none>";
    const std::string state = static_cast<CStateEffect*>(static_cast<IPersistStream*>(pEffect))->m_state;
    pEffect->Release();
    return state;
}

// The effects' states in chain order, joined by blanks.
std::string States(IFxChain* pChain)
{
    std::string states;
    for (int i = 0; i < pChain->GetCount(); ++i)
        states += (i ? " " : "") + StateAt(pChain, i);
    return states;
}

class FxChainEditTest : public ::testing::Test
{
protected:
    FxChainEditTest()
    {
        auto* pFactory = new CClassFactory<CStateEffect>();
        CoRegisterClassObject(kEcho, pFactory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &m_dwCookie);
        pFactory->Release();
    }
    ~FxChainEditTest() override
    {
        m_pHere->Release();
        m_pThere->Release();
        CSeq::Destroy(m_pSeq);
        CoRevokeClassObject(m_dwCookie);
    }
    // Makes a chain hold effects whose states are the letters given, and nothing else.
    static void Fill(IFxChain* pChain, const std::string& letters)
    {
        while (pChain->GetCount() > 0)
            pChain->Remove(0);
        for (char ch : letters)
            Add(pChain, Info(kEcho, "Echo"), std::string(1, ch).c_str());
    }
    IFxChain* Here() { return m_pHere->GetChain(); }
    IFxChain* There() { return m_pThere->GetChain(); }
    CFxChainEdit Edit() { return CFxChainEdit(Here(), m_pSeq, m_site); }

    DWORD m_dwCookie = 0;
    CSeq* m_pSeq = CSeq::Create();
    CAudFxInsert* m_pHere = new CAudFxInsert;
    CAudFxInsert* m_pThere = new CAudFxInsert;
    CRecordingSite m_site;
};

}  // namespace

TEST_F(FxChainEditTest, InsertGoesBeforeTheEffectPointedAtOrToTheEndAndIsSelected)
{
    struct CInsertCase
    {
        const char* szName;
        int nAt;
        const char* szStates;
        int nSelection;
    };
    const CInsertCase kCases[] = {
        {"before the first", 0, "default a b", 0},
        {"before the last", 1, "a default b", 1},
        {"no effect pointed at", -1, "a b default", 2},
        {"past the last effect", 5, "a b default", 2},
    };
    for (const CInsertCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        Fill(Here(), "ab");
        m_site.m_calls.clear();
        const CFxChainEdit::CResult result = Edit().Insert(Info(kEcho, "Echo"), c.nAt, -1);
        EXPECT_EQ(CFxChainEdit::kDone, result.status);
        EXPECT_EQ(c.nSelection, result.nSelection);
        EXPECT_EQ(c.szStates, States(Here()));
        EXPECT_EQ((std::vector<std::string>{"hardware"}), m_site.m_calls);
    }
}

TEST_F(FxChainEditTest, AMoveSelectsTheEffectWhereItLanded)
{
    struct CMoveCase
    {
        const char* szName;
        bool bWithin;
        int nFrom;
        int nAt;
        const char* szHere;
        const char* szThere;
        int nSelection;
    };
    // Within one chain the index counts before the move: moved towards the end, the effect
    // lands one place before it.
    const CMoveCase kCases[] = {
        {"within, towards the end", true, 0, 2, "b a c", "x y", 1},
        {"within, to the end", true, 0, -1, "b c a", "x y", 2},
        {"within, towards the start", true, 2, 0, "c a b", "x y", 0},
        {"from another chain, before the first", false, 1, 0, "y a b c", "x", 0},
        {"from another chain, to the end", false, 0, -1, "a b c x", "y", 3},
    };
    for (const CMoveCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        Fill(Here(), "abc");
        Fill(There(), "xy");
        const CFxChainEdit::CResult result = Edit().MoveHere(c.bWithin ? Here() : There(), c.nFrom, c.nAt, 2);
        EXPECT_EQ(CFxChainEdit::kDone, result.status);
        EXPECT_EQ(c.nSelection, result.nSelection);
        EXPECT_EQ(c.szHere, States(Here()));
        EXPECT_EQ(c.szThere, States(There()));
    }
}

TEST_F(FxChainEditTest, ACopyCarriesTheSettingsUnderANewInstance)
{
    Fill(Here(), "a");
    Fill(There(), "x");
    CFxInfo info;
    ASSERT_TRUE(There()->GetInfo(0, &info));
    const CFxChainEdit::CResult result = Edit().CopyHere(There(), 0, info, 0, -1);
    EXPECT_EQ(CFxChainEdit::kDone, result.status);
    EXPECT_EQ(0, result.nSelection);
    EXPECT_EQ("x a", States(Here()));
    EXPECT_EQ("x", States(There()));
    CFxInfo copy;
    ASSERT_TRUE(Here()->GetInfo(0, &copy));
    EXPECT_NE(GUID_NULL, copy.instanceId);
    EXPECT_NE(info.instanceId, copy.instanceId);

    // Within its own chain the copy goes before the effect pointed at, the source untouched.
    const CFxChainEdit::CResult within = Edit().CopyHere(Here(), 1, info, 1, 0);
    EXPECT_EQ(1, within.nSelection);
    EXPECT_EQ("x a a", States(Here()));
}

TEST_F(FxChainEditTest, ACopyThatCannotTakeTheSettingsIsTakenOutAgain)
{
    Fill(Here(), "a");
    Fill(There(), "x");
    // A state the copy refuses to load.
    IUnknown* pEffect = nullptr;
    ASSERT_TRUE(There()->GetUnknown(0, &pEffect));
    static_cast<CStateEffect*>(static_cast<IPersistStream*>(pEffect))->m_state = "bad";
    pEffect->Release();
    const CFxChainEdit::CResult result = Edit().CopyHere(There(), 0, Info(kEcho, "Echo"), 0, 0);
    EXPECT_EQ(CFxChainEdit::kNotCarried, result.status);
    EXPECT_EQ(0, result.nSelection);
    EXPECT_EQ("a", States(Here()));
    EXPECT_EQ("bad", States(There()));
}

TEST_F(FxChainEditTest, RemovingKeepsTheSelectedEffectOrTakesTheOneInItsPlace)
{
    struct CRemoveCase
    {
        const char* szName;
        int nIndex;
        int nSelection;
        int nAfter;
    };
    const CRemoveCase kCases[] = {
        {"the selected one: the next takes its place", 1, 1, 1},
        {"the selected last one: the one before", 2, 2, 1},
        {"before the selected one", 0, 2, 1},
        {"after the selected one", 2, 0, 0},
        {"with nothing selected", 1, -1, -1},
    };
    for (const CRemoveCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        Fill(Here(), "abc");
        m_site.m_calls.clear();
        const CFxChainEdit::CResult result = Edit().Remove(c.nIndex, c.nSelection);
        EXPECT_EQ(CFxChainEdit::kDone, result.status);
        EXPECT_EQ(c.nAfter, result.nSelection);
        EXPECT_EQ(2, Here()->GetCount());
        // The property view closes while the effect is still in the chain.
        EXPECT_EQ((std::vector<std::string>{"hardware", "close " + std::to_string(c.nIndex)}), m_site.m_calls);
    }
    Edit().Remove(0, 0);
    EXPECT_EQ(-1, Edit().Remove(0, 0).nSelection) << "the last effect leaves nothing to select";
}

// What did not change keeps the selection, and says whether a chain refused.
TEST_F(FxChainEditTest, EditsThatChangeNothingKeepTheSelection)
{
    CRefusingChain refusing;
    Fill(There(), "x");
    CFxChainEdit onRefusing(&refusing, m_pSeq, m_site);
    CFxChainEdit withoutChain(nullptr, m_pSeq, m_site);
    struct CFailureCase
    {
        const char* szName;
        CFxChainEdit::CResult result;
        CFxChainEdit::EStatus status;
    };
    const CFailureCase kCases[] = {
        {"insert refused", onRefusing.Insert(Info(kEcho, "Echo"), 0, 3), CFxChainEdit::kRefused},
        {"copy refused", onRefusing.CopyHere(There(), 0, Info(kEcho, "Echo"), 0, 3), CFxChainEdit::kRefused},
        {"move refused", Edit().MoveHere(&refusing, 0, 0, 3), CFxChainEdit::kRefused},
        {"copy of nothing", Edit().CopyHere(There(), 4, Info(kEcho, "Echo"), 0, 3), CFxChainEdit::kNothing},
        {"removal past the end", Edit().Remove(0, 3), CFxChainEdit::kNothing},
        {"insert without a chain", withoutChain.Insert(Info(kEcho, "Echo"), 0, 3), CFxChainEdit::kNothing},
    };
    for (const CFailureCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(c.status, c.result.status);
        EXPECT_EQ(3, c.result.nSelection);
    }
    EXPECT_EQ(0, Here()->GetCount());
    EXPECT_EQ("x", States(There()));
}

// While the project plays, an edit stops it once and starts it again.
TEST_F(FxChainEditTest, AnEditWhilePlayingPausesTheTransportOnce)
{
    CRecordingTransport transport;
    transport.m_bPlaying = true;
    transport.m_pPlaySeq = m_pSeq;
    SetEditTransport(&transport);
    const CFxChainEdit::CResult result = Edit().Insert(Info(kEcho, "Echo"), -1, -1);
    SetEditTransport(nullptr);
    EXPECT_EQ(CFxChainEdit::kDone, result.status);
    EXPECT_EQ(1, std::count(transport.m_calls.begin(), transport.m_calls.end(), "stop"));
    EXPECT_EQ(1, std::count(transport.m_calls.begin(), transport.m_calls.end(), "play"));
    ASSERT_FALSE(transport.m_calls.empty());
    EXPECT_EQ("play", transport.m_calls.back());
}
