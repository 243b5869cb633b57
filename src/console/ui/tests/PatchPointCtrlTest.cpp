// The console strips' effects bins in the console of a project, over test effects (an audio and a
// MIDI kind whose state is their bytes, registered as classes and listed by the plug-in
// managers), driven by real mouse and keys: the menu that inserts plug-ins, drags that copy or
// move between the bins of two MIDI strips, drops refused by kind or by data naming no live chain,
// the bypass boxes of a main strip's audio bin, scrolling, the keyboard move, deleting, the
// notifications to the strip, and the patch point other programs read.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/ui/AudioTrackStrip.h"
#include "console/ui/MidiTrackStrip.h"
#include "console/ui/PatchPointCtrl.h"
#include "console/ui/tests/ConsoleProjectFixture.h"
#include "editing/EditGuard.h"
#include "editing/tests/UndoDataFakes.h"
#include "engine/PlxMidiEffect.h"
#include "fileio/tests/TestEffects.h"
#include "model/MidiFx.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudFx.h"
#include "platform/base/Global.h"
#include "platform/ui/CDC.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/CommCtrlDefs.h"
#include "platform/ui/FormatMimeData.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/ToolTipCtrl.h"
#include "plugins/FxDragBlock.h"
#include "plugins/PlugInManagers.h"
#include "uikit/ui/EffectPropsHooks.h"
#include "uikit/ui/resources.h"
#include "uikit/ui/tests/EffectBinTesting.h"

namespace {

constexpr CLSID kBinAudioFx = {0x4C1E0001, 0x61D2, 0x4E0F, {0x81, 0x22, 0x5B, 0x38, 0x4D, 0x21, 0x00, 0x01}};
constexpr CLSID kBinMidiFx = {0x4C1E0002, 0x61D2, 0x4E0F, {0x81, 0x22, 0x5B, 0x38, 0x4D, 0x21, 0x00, 0x02}};
constexpr CLSID kBinLongFx = {0x4C1E0003, 0x61D2, 0x4E0F, {0x81, 0x22, 0x5B, 0x38, 0x4D, 0x21, 0x00, 0x03}};
// The first plug-in of each manager's menu.
constexpr UINT kFirstMidiPlugIn = 0xDD00;

int g_nLiveEffects = 0;

// Counts its instances, so a test sees the chain let go of it.
template <class... Interfaces>
class CCountedEffect : public CStateEffectOf<Interfaces...>
{
public:
    CCountedEffect() { ++g_nLiveEffects; }
    ~CCountedEffect() override { --g_nLiveEffects; }
};

class CBinAudioEffect final : public CCountedEffect<IBaseFilter>
{
};
class CBinMidiEffect final : public CQuietMidiEffect<CCountedEffect<IPlxEventFilter>>
{
};

// What the property-view hooks were asked.
struct CPropsCalls
{
    std::vector<std::string> shown;   // the record names
    std::vector<int> owners;
    std::vector<IUnknown*> closed;
};
CPropsCalls g_props;

BOOL RecordShow(CBaseDocument*, IUnknown* pEffect, const CFxInfo& info, int nOwnerKind)
{
    g_props.shown.emplace_back(GetFxInfoName(info).c_str());
    g_props.owners.push_back(nOwnerKind);
    pEffect->Release();
    return TRUE;
}

void RecordClose(IUnknown* pEffect)
{
    g_props.closed.push_back(pEffect);
}

// A chain that cannot read the information of one of its effects, the rest as the chain given.
class CUnreadableEffectChain final : public CUnknownImpl<IFxChain>
{
public:
    CUnreadableEffectChain(IFxChain* pChain, int nUnreadable) : m_pChain(pChain), m_nUnreadable(nUnreadable) {}
    int GetCount() override { return m_pChain->GetCount(); }
    HRESULT OnTrackNumberChanged(int nTrack) override { return m_pChain->OnTrackNumberChanged(nTrack); }
    HRESULT Insert(int nIndex, const CFxInfo* pInfo) override { return m_pChain->Insert(nIndex, pInfo); }
    BOOL GetInfo(int nIndex, CFxInfo* pInfo) override
    {
        return nIndex != m_nUnreadable && m_pChain->GetInfo(nIndex, pInfo);
    }
    BOOL GetUnknown(int nIndex, IUnknown** ppUnknown) override { return m_pChain->GetUnknown(nIndex, ppUnknown); }

private:
    IFxChain* m_pChain;
    int m_nUnreadable;
};

// The drop the test's drag loop makes: onto which bin, where, with Ctrl or not.
struct CPlannedDrop
{
    CWnd* pTarget = nullptr;
    QPoint point;
    bool bCtrl = false;
    int nDrags = 0;
};

class PatchPointCtrlTest : public CConsoleProjectTest
{
protected:
    void SetUp() override
    {
        CConsoleProjectTest::SetUp();
        Register<CBinAudioEffect>(kBinAudioFx);
        Register<CBinMidiEffect>(kBinMidiFx);
        Register<CBinMidiEffect>(kBinLongFx);
        AddPlugIn<CMidiPlugIn>(CMidiPlugInManager::GetInstance(), kBinMidiFx, "Test Echo");
        AddPlugIn<CAudioPlugIn>(CAudioPlugInManager::GetInstance(), kBinAudioFx, "Test Gain");
        CMidiFxFactory::Install(&MakeMidiInsert, nullptr);
        SetPlugInPropsHooks(&RecordShow, &RecordClose);
        g_props = CPropsCalls{};
        m_pOldTransport = GetEditTransport();
        SetDragLoopHook([this](QMimeData* pData, DROPEFFECT) { return DropPlanned(pData); });
        m_pDoc->AddView(&m_hints);
    }
    void TearDown() override
    {
        m_pDoc->RemoveView(&m_hints);
        SetDragLoopHook(nullptr);
        SetEditTransport(m_pOldTransport);
        SetPlugInPropsHooks(nullptr, nullptr);
        CConsoleProjectTest::TearDown();
        CMidiFxFactory::Install(nullptr, nullptr);
        CAudioPlugInManager::GetInstance()->RemoveAll();
        CMidiPlugInManager::GetInstance()->RemoveAll();
        for (DWORD nCookie : m_cookies)
            CoRevokeClassObject(nCookie);
    }

    template <class T>
    void Register(const CLSID& clsid)
    {
        auto* pFactory = new CClassFactory<T>;
        DWORD nCookie = 0;
        ASSERT_EQ(S_OK, CoRegisterClassObject(clsid, pFactory, CLSCTX_INPROC_SERVER, 0, &nCookie));
        pFactory->Release();
        m_cookies.push_back(nCookie);
    }
    template <class TPlugIn>
    static void AddPlugIn(CPlugInManager* pManager, const CLSID& clsid, const std::string& strName)
    {
        auto pPlugIn = std::make_unique<TPlugIn>(clsid, IID_IUnknown, strName, strName, "", -1);
        pPlugIn->m_bRealTime = true;
        pManager->Add(std::move(pPlugIn));
    }

    // A song of two MIDI tracks whose main buses have master effects, in an open console.
    CZentConsoleView* OpenConsole()
    {
        MakeSong(2);
        CAudDocument* pAudio = m_pSeq->GetAudDocument();
        for (int i = 0; pAudio && i < pAudio->GetVirtualBusCount(); ++i) {
            auto* pMaster = new CAudFxMaster;
            pAudio->SetFxMaster(i, pMaster);
            pMaster->Release();
        }
        m_pView = Open();
        return m_pView;
    }
    CPatchPointCtrl* MidiBin(int nTrack)
    {
        for (CBaseConsoleStrip* pStrip : m_pView->GetLaidOutStrips())
            if (pStrip->GetKind() == kMidiTrackStrip && pStrip->GetTrackNumber() == nTrack)
                return &dynamic_cast<CMidiTrackStrip*>(pStrip)->GetEffectsBinWindow();
        return nullptr;
    }
    CPatchPointCtrl* MainBin()
    {
        for (CBaseConsoleStrip* pStrip : m_pView->GetLaidOutStrips())
            if (auto* pMain = dynamic_cast<CMainStrip*>(pStrip))
                return pMain->GetEffectsBin();
        return nullptr;
    }
    // Fills the bin's chain and shows it again.
    static void Fill(CPatchPointCtrl* pBin, const CLSID& clsid, const std::vector<std::string>& names)
    {
        IFxChain* pChain = pBin->GetChain();
        for (const std::string& strName : names) {
            const CFxInfo info = BinInfo(clsid, strName.c_str());
            ASSERT_EQ(S_OK, pChain->Insert(pChain->GetCount(), &info));
        }
        pBin->SetChain(pChain, pBin->GetKind(), true);
    }
    static QPoint ItemPoint(CPatchPointCtrl* pBin, int nIndex)
    {
        const RECT& rc = pBin->GetItem(nIndex).rc;
        return QPoint(rc.left + 6, (rc.top + rc.bottom) / 2);
    }
    static QPoint BypassPoint(CPatchPointCtrl* pBin, int nIndex)
    {
        const RECT box = pBin->GetBypassBox(nIndex);
        return QPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    }
    static QPoint EmptyPoint(CPatchPointCtrl* pBin)
    {
        CRect rc;
        pBin->GetClientRect(&rc);
        return QPoint(rc.Width() / 2, rc.bottom - 3);
    }
    // Pressing on item nIndex of the source starts a drag that the loop drops on the target at
    // drop (bin client coordinates).
    void Drag(CPatchPointCtrl* pSource, int nIndex, CPatchPointCtrl* pTarget, QPoint drop, bool bCtrl)
    {
        m_drop = {pTarget, drop, bCtrl, 0};
        const Qt::KeyboardModifiers modifiers = bCtrl ? Qt::ControlModifier : Qt::NoModifier;
        QTest::mousePress(pSource->GetSafeWidget(), Qt::LeftButton, modifiers, ItemPoint(pSource, nIndex));
        QTest::mouseRelease(pSource->GetSafeWidget(), Qt::LeftButton, modifiers, ItemPoint(pSource, nIndex));
        PumpUiEvents();
        EXPECT_EQ(1, m_drop.nDrags);
        m_drop = {};
    }
    DROPEFFECT DropPlanned(QMimeData* pData)
    {
        ++m_drop.nDrags;
        if (!m_drop.pTarget)
            return DROPEFFECT_NONE;
        m_lastDrop = DropByEvents(m_drop.pTarget->GetSafeWidget(), m_drop.point, pData, m_drop.bCtrl);
        return m_lastDrop;
    }
    // Records the next pop-up menu's enabled commands (submenus too) and chooses nId (or, with
    // a text, the item whose text starts with it) from the first submenu with the keys (0: closes
    // the menu).
    void ChooseFromPlugInMenu(std::vector<UINT>* pEnabled, UINT nId, const QString& strText = QString())
    {
        QTimer::singleShot(0, [pEnabled, nId, strText] {
            auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(nullptr, pMenu);
            std::function<void(QMenu*)> record = [&](QMenu* pLevel) {
                for (QAction* pAction : pLevel->actions()) {
                    if (pAction->menu())
                        record(pAction->menu());
                    else if (!pAction->isSeparator() && pAction->isEnabled())
                        pEnabled->push_back(pAction->data().toUInt());
                }
            };
            record(pMenu);
            if (nId == 0) {
                pMenu->close();
                return;
            }
            for (QAction* pAction : pMenu->actions())
                if (pAction->menu()) {
                    pMenu->setActiveAction(pAction);
                    QTest::keyClick(pMenu, Qt::Key_Right);
                    break;
                }
            QTimer::singleShot(0, [pMenu, nId, strText] {
                auto* pSub = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (pSub && pSub != pMenu)
                    for (QAction* pAction : pSub->actions())
                        if (strText.isEmpty() ? pAction->data().toUInt() == nId : pAction->text().startsWith(strText)) {
                            pSub->setActiveAction(pAction);
                            QTest::keyClick(pSub, Qt::Key_Return);
                            return;
                        }
                pMenu->close();
            });
        });
    }
    static COLORREF Pixel(CPatchPointCtrl* pBin, QPoint pt)
    {
        pBin->Invalidate(FALSE);
        pBin->UpdateWindow();
        CClientDC dc(pBin);
        return dc.GetPixel(pt.x(), pt.y()) & 0xFFFFFF;
    }
    static void Key(CPatchPointCtrl* pBin, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(pBin->GetSafeWidget(), key, modifiers);
        PumpUiEvents();
    }
    // Selects item nIndex by a click that drops nowhere.
    void Select(CPatchPointCtrl* pBin, int nIndex)
    {
        QTest::mouseClick(pBin->GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, ItemPoint(pBin, nIndex));
        PumpUiEvents();
        ASSERT_EQ(nIndex, pBin->GetSelectedIndex());
    }
    std::vector<int> EffectHints() const
    {
        std::vector<int> hints;
        for (const auto& [nHint, nObject] : m_hints.hints)
            if (nHint == 22 || nHint == 7)
                hints.push_back(nHint);
        return hints;
    }

    CZentConsoleView* m_pView = nullptr;
    IEditTransport* m_pOldTransport = nullptr;
    CHintRecordingView m_hints;
    std::vector<DWORD> m_cookies;
    CPlannedDrop m_drop;
    DROPEFFECT m_lastDrop = DROPEFFECT_NONE;
};

}  // namespace

TEST_F(PatchPointCtrlTest, AnEmptyBinShowsTheMenuMarkAndItsTipAndOffersOnlyMidiPlugIns)
{
    ASSERT_NE(nullptr, OpenConsole());
    CPatchPointCtrl* pBin = MidiBin(0);
    ASSERT_NE(nullptr, pBin);
    ASSERT_NE(nullptr, pBin->GetChain());
    EXPECT_EQ(CPatchPointCtrl::kMidi, pBin->GetKind());
    EXPECT_EQ(0, pBin->GetItemCount());

    // One tool over the whole bin with the hint to use the right button.
    CToolTipCtrl* pTip = pBin->GetToolTip();
    ASSERT_NE(nullptr, pTip);
    EXPECT_EQ(1, pTip->GetToolCount());
    TOOLINFO info{};
    ASSERT_TRUE(pTip->GetToolInfo(info, pBin, 1));
    CRect rcClient;
    pBin->GetClientRect(&rcClient);
    EXPECT_EQ(rcClient, CRect(info.rect));
    CString strTip;
    pTip->GetText(strTip, pBin, 1);
    EXPECT_EQ(std::string("Нажмите правую кнопку, чтобы применить эффект"), std::string(strTip.c_str()));

    // Black but for the menu mark at the top left and the sunken border.
    bool bMark = false;
    for (int x = 1; x < 15; ++x)
        for (int y = 2; y < 9; ++y)
            bMark = bMark || Pixel(pBin, QPoint(x, y)) != 0;
    EXPECT_TRUE(bMark);
    EXPECT_EQ(0u, Pixel(pBin, QPoint(rcClient.Width() / 2, rcClient.Height() / 2)));

    // The menu: no delete on empty space, the MIDI plug-ins only.
    std::vector<UINT> enabled;
    ChooseFromPlugInMenu(&enabled, 0);
    QTest::mouseClick(pBin->GetSafeWidget(), Qt::RightButton, Qt::NoModifier, EmptyPoint(pBin));
    PumpUiEvents();
    EXPECT_EQ((std::vector<UINT>{kFirstMidiPlugIn}), enabled);
    EXPECT_EQ(0, pBin->GetItemCount());
}

TEST_F(PatchPointCtrlTest, APlugInChosenFromTheMenuGoesBeforeTheItemUnderTheClick)
{
    ASSERT_NE(nullptr, OpenConsole());
    CPatchPointCtrl* pBin = MidiBin(0);
    ASSERT_NE(nullptr, pBin);
    m_pDoc->SetModifiedFlag(FALSE);
    m_hints.hints.clear();
    std::vector<UINT> enabled;
    ChooseFromPlugInMenu(&enabled, kFirstMidiPlugIn);
    QTest::mouseClick(pBin->GetSafeWidget(), Qt::RightButton, Qt::NoModifier, EmptyPoint(pBin));
    PumpUiEvents();
    IFxChain* pChain = pBin->GetChain();
    ASSERT_EQ(1, pChain->GetCount());
    EXPECT_EQ(0, pBin->GetSelectedIndex());
    EXPECT_TRUE(m_pDoc->IsModified());
    EXPECT_EQ((std::vector<int>{22, 7}), EffectHints());
    EXPECT_EQ((std::vector<std::string>{"Test Echo"}), g_props.shown);
    EXPECT_EQ((std::vector<int>{kEffectOwnerTrack}), g_props.owners);

    // On an item: before it, and the delete item is offered.
    SetStateOf(pChain, 0, "first");
    enabled.clear();
    ChooseFromPlugInMenu(&enabled, kFirstMidiPlugIn);
    QTest::mouseClick(pBin->GetSafeWidget(), Qt::RightButton, Qt::NoModifier, ItemPoint(pBin, 0));
    PumpUiEvents();
    EXPECT_EQ((std::vector<UINT>{ID_FX_BIN_DELETE, kFirstMidiPlugIn}), enabled);
    ASSERT_EQ(2, pChain->GetCount());
    EXPECT_EQ("first", StateOf(pChain, 1));
    EXPECT_EQ(0, pBin->GetSelectedIndex());
    EXPECT_EQ(2u, g_props.shown.size());
}

TEST_F(PatchPointCtrlTest, CtrlDragCopiesWithTheSettingsAndAPlainDragMoves)
{
    ASSERT_NE(nullptr, OpenConsole());
    CPatchPointCtrl* pSource = MidiBin(0);
    CPatchPointCtrl* pTarget = MidiBin(1);
    ASSERT_TRUE(pSource && pTarget);
    Fill(pSource, kBinMidiFx, {"One", "Two"});
    Fill(pTarget, kBinMidiFx, {"Three"});
    SetStateOf(pSource->GetChain(), 0, "level 0.5");

    // A copy before the item dropped on, with a new instance, the settings, and its properties.
    Drag(pSource, 0, pTarget, ItemPoint(pTarget, 0), true);
    IFxChain* pTargetChain = pTarget->GetChain();
    ASSERT_EQ(2, pTargetChain->GetCount());
    EXPECT_EQ(2, pSource->GetChain()->GetCount());
    EXPECT_EQ("level 0.5", StateOf(pTargetChain, 0));
    CFxInfo copy;
    CFxInfo original;
    ASSERT_TRUE(pTargetChain->GetInfo(0, &copy));
    ASSERT_TRUE(pSource->GetChain()->GetInfo(0, &original));
    EXPECT_NE(original.instanceId, copy.instanceId);
    EXPECT_EQ(0, pTarget->GetSelectedIndex());
    EXPECT_EQ(1u, g_props.shown.size());

    // A move to the end of the other bin: the source loses the item.
    SetStateOf(pSource->GetChain(), 1, "moved");
    Drag(pSource, 1, pTarget, EmptyPoint(pTarget), false);
    EXPECT_EQ(1, pSource->GetChain()->GetCount());
    EXPECT_EQ(1, pSource->GetItemCount());
    ASSERT_EQ(3, pTargetChain->GetCount());
    EXPECT_EQ("moved", StateOf(pTargetChain, 2));
    EXPECT_EQ(3, pTarget->GetItemCount());
    EXPECT_EQ(-1, pSource->GetSelectedIndex());
    EXPECT_EQ(1u, g_props.shown.size()) << "a move opens nothing";

    // Back onto its own row: nothing changes.
    Drag(pTarget, 1, pTarget, ItemPoint(pTarget, 1), false);
    EXPECT_EQ(3, pTargetChain->GetCount());
    EXPECT_EQ("moved", StateOf(pTargetChain, 2));
    EXPECT_EQ(1, pTarget->GetSelectedIndex());
}

TEST_F(PatchPointCtrlTest, ACopyWhoseSettingsDoNotCarryLeavesTheTargetChainAsItWas)
{
    ASSERT_NE(nullptr, OpenConsole());
    CPatchPointCtrl* pSource = MidiBin(0);
    CPatchPointCtrl* pTarget = MidiBin(1);
    ASSERT_TRUE(pSource && pTarget);
    Fill(pSource, kBinMidiFx, {"One"});
    Fill(pTarget, kBinMidiFx, {"Two"});
    // A state the copy cannot load, set past Load, which refuses it.
    IUnknown* pEffect = nullptr;
    ASSERT_TRUE(pSource->GetChain()->GetUnknown(0, &pEffect));
    IPersistStream* pPersist = nullptr;
    ASSERT_EQ(S_OK, pEffect->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&pPersist)));
    static_cast<CStateEffectOf<IPlxEventFilter>*>(pPersist)->m_state = "bad";
    pPersist->Release();
    pEffect->Release();
    const int nLiveBefore = g_nLiveEffects;

    Drag(pSource, 0, pTarget, ItemPoint(pTarget, 0), true);
    ASSERT_EQ(1, pTarget->GetChain()->GetCount());
    EXPECT_EQ(1, pTarget->GetItemCount());
    CFxInfo info;
    ASSERT_TRUE(pTarget->GetChain()->GetInfo(0, &info));
    EXPECT_EQ("Two", GetFxInfoName(info));
    EXPECT_EQ(nLiveBefore, g_nLiveEffects);
    EXPECT_TRUE(g_props.shown.empty());
}

// Each row stands for the chain's effect of the same index, so an effect that cannot be read
// ends the list rather than shifting the later rows.
TEST_F(PatchPointCtrlTest, AnUnreadableEffectEndsTheRowsSoEachRowIsItsChainsEffect)
{
    ASSERT_NE(nullptr, OpenConsole());
    CPatchPointCtrl* pBin = MidiBin(0);
    ASSERT_NE(nullptr, pBin);
    Fill(pBin, kBinMidiFx, {"One", "Two", "Three"});
    IFxChain* pChain = pBin->GetChain();
    CUnreadableEffectChain gapped(pChain, 1);
    pBin->SetChain(&gapped, pBin->GetKind(), true);
    EXPECT_EQ(1, pBin->GetItemCount());
    pBin->SetChain(pChain, pBin->GetKind(), true);
}

TEST_F(PatchPointCtrlTest, EffectsDropOnlyOnBinsOfTheirKindAndOnlyFromLiveChains)
{
    ASSERT_NE(nullptr, OpenConsole());
    CPatchPointCtrl* pMidi = MidiBin(0);
    CPatchPointCtrl* pAudio = MainBin();
    ASSERT_TRUE(pMidi && pAudio);
    EXPECT_EQ(CPatchPointCtrl::kAudio, pAudio->GetKind());
    Fill(pMidi, kBinMidiFx, {"Echo"});
    Fill(pAudio, kBinAudioFx, {"Gain"});
    struct CKindCase
    {
        const char* szName;
        CPatchPointCtrl* pFrom;
        CPatchPointCtrl* pTo;
    };
    for (const CKindCase& c : {CKindCase{"MIDI onto audio", pMidi, pAudio}, CKindCase{"audio onto MIDI", pAudio, pMidi}}) {
        SCOPED_TRACE(c.szName);
        for (bool bCtrl : {false, true}) {
            Drag(c.pFrom, 0, c.pTo, EmptyPoint(c.pTo), bCtrl);
            EXPECT_EQ(DROPEFFECT_NONE, m_lastDrop);
            EXPECT_EQ(1, c.pFrom->GetChain()->GetCount());
            EXPECT_EQ(1, c.pTo->GetChain()->GetCount());
        }
    }

    // Data naming a chain id that no drag of this process holds.
    const auto block = FxDragBlock::Write(0, 0x4711, BinInfo(kBinMidiFx, "Echo"));
    HGLOBAL hBlock = GlobalAlloc(GHND, block.size());
    std::memcpy(GlobalLock(hBlock), block.data(), block.size());
    GlobalUnlock(hBlock);
    COleDataSource source;
    source.CacheGlobalData(static_cast<CLIPFORMAT>(CPatchPointCtrl::GetDragFormat()), hBlock);
    std::unique_ptr<CFormatMimeData> pData(source.CreateMimeData());
    COleDataObject data(pData.get());
    CPatchPointCtrl* pOther = MidiBin(1);
    EXPECT_FALSE(pOther->CanAccept(&data));
    EXPECT_FALSE(pOther->Drop(&data, DROPEFFECT_MOVE, {5, 5}));
    EXPECT_EQ(0, pOther->GetChain()->GetCount());
}

TEST_F(PatchPointCtrlTest, TheBypassBoxOfAnAudioEffectTogglesBetweenGreenAndYellow)
{
    ASSERT_NE(nullptr, OpenConsole());
    CPatchPointCtrl* pBin = MainBin();
    ASSERT_NE(nullptr, pBin);
    Fill(pBin, kBinAudioFx, {"Gain"});
    const QPoint box = BypassPoint(pBin, 0);
    EXPECT_EQ(RGB(0, 255, 0), Pixel(pBin, box));
    QTest::mouseClick(pBin->GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, box);
    PumpUiEvents();
    EXPECT_TRUE(pBin->GetChain()->IsBypassed(0));
    EXPECT_EQ(RGB(255, 255, 0), Pixel(pBin, box));
    QTest::mouseClick(pBin->GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, box);
    PumpUiEvents();
    EXPECT_FALSE(pBin->GetChain()->IsBypassed(0));
    EXPECT_EQ(RGB(0, 255, 0), Pixel(pBin, box));

    // MIDI bins have no box: the row's right end is text room.
    CPatchPointCtrl* pMidi = MidiBin(0);
    Fill(pMidi, kBinMidiFx, {"Echo"});
    const RECT none = pMidi->GetBypassBox(0);
    EXPECT_EQ(none.left, none.right);
    EXPECT_NE(RGB(0, 255, 0), Pixel(pMidi, ItemPoint(pMidi, 0) + QPoint(pMidi->GetItem(0).rc.right - 12, 0)));
}

TEST_F(PatchPointCtrlTest, ScrollButtonsComeWithMoreEffectsThanRowsAndCtrlDownMovesAnEffect)
{
    ASSERT_NE(nullptr, OpenConsole());
    CPatchPointCtrl* pBin = MidiBin(0);
    ASSERT_NE(nullptr, pBin);
    Fill(pBin, kBinMidiFx, {"A"});
    EXPECT_FALSE(pBin->HasScrollButtons());
    Fill(pBin, kBinMidiFx, {"B", "C", "D"});
    EXPECT_TRUE(pBin->HasScrollButtons());
    CRect rc;
    pBin->GetWindowRect(&rc);
    pBin->GetParent()->ScreenToClient(&rc);
    const CRect rcSmall = rc;
    rc.bottom = rc.top + 4 * (pBin->GetLineHeight() + 1) + 4;
    pBin->MoveWindow(&rc);
    EXPECT_FALSE(pBin->HasScrollButtons()) << "all rows fit";
    pBin->MoveWindow(&rcSmall);
    EXPECT_TRUE(pBin->HasScrollButtons());
    // Without a selection the down button scrolls by one row.
    CWnd* pDown = pBin->GetDlgItem(CPatchPointCtrl::kScrollDownCommand);
    ASSERT_NE(nullptr, pDown);
    CRect rcDown;
    pDown->GetClientRect(&rcDown);
    QTest::mouseClick(pDown->GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(rcDown.Width() / 2, rcDown.Height() / 2));
    PumpUiEvents();
    EXPECT_EQ(1, pBin->GetFirstVisible());
    EXPECT_EQ(-1, pBin->GetSelectedIndex());
    pBin->MoveWindow(&rc);
    EXPECT_EQ(0, pBin->GetFirstVisible());

    IFxChain* pChain = pBin->GetChain();
    for (int i = 0; i < 4; ++i)
        SetStateOf(pChain, i, std::string(1, static_cast<char>('a' + i)));
    Select(pBin, 0);
    m_hints.hints.clear();
    QWidget* pWidget = pBin->GetSafeWidget();
    QTest::keyPress(pWidget, Qt::Key_Control, Qt::ControlModifier);
    for (int i = 0; i < 2; ++i) {
        // Ctrl stays down between the two presses of Down.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::ControlModifier);
        QCoreApplication::sendEvent(pWidget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::ControlModifier);
        QCoreApplication::sendEvent(pWidget, &release);
    }
    PumpUiEvents();
    EXPECT_EQ("a", StateOf(pChain, 0)) << "nothing moves before Ctrl is released";
    QTest::keyRelease(pWidget, Qt::Key_Control);
    PumpUiEvents();
    EXPECT_EQ("b", StateOf(pChain, 0));
    EXPECT_EQ("c", StateOf(pChain, 1));
    EXPECT_EQ("a", StateOf(pChain, 2));
    EXPECT_EQ("d", StateOf(pChain, 3));
    EXPECT_EQ(2, pBin->GetSelectedIndex());
    EXPECT_EQ((std::vector<int>{22, 7}), EffectHints());

    // Without Ctrl the arrows only move the selection.
    Key(pBin, Qt::Key_Up);
    EXPECT_EQ(1, pBin->GetSelectedIndex());
    EXPECT_EQ("a", StateOf(pChain, 2));
}

TEST_F(PatchPointCtrlTest, TheKeysDeleteOpenAndLeaveAndEditsWhileRecordingBeep)
{
    ASSERT_NE(nullptr, OpenConsole());
    CPatchPointCtrl* pBin = MidiBin(0);
    ASSERT_NE(nullptr, pBin);
    Fill(pBin, kBinMidiFx, {"One", "Two"});
    pBin->SetFocus();
    PumpUiEvents();

    // Delete without a selection does nothing.
    ASSERT_EQ(-1, pBin->GetSelectedIndex());
    Key(pBin, Qt::Key_Delete);
    EXPECT_EQ(2, pBin->GetChain()->GetCount());

    // While recording Delete and the menu beep and change nothing.
    Select(pBin, 0);
    CRecordingTransport busy;
    busy.m_bRecording = true;
    SetEditTransport(&busy);
    const int nBeeps = GetMessageBeepCount();
    Key(pBin, Qt::Key_Delete);
    QTest::mouseClick(pBin->GetSafeWidget(), Qt::RightButton, Qt::NoModifier, ItemPoint(pBin, 0));
    PumpUiEvents();
    EXPECT_EQ(nBeeps + 2, GetMessageBeepCount());
    EXPECT_EQ(2, pBin->GetChain()->GetCount());
    SetEditTransport(m_pOldTransport);

    // Enter opens the selected effect's properties.
    Key(pBin, Qt::Key_Return);
    EXPECT_EQ((std::vector<std::string>{"One"}), g_props.shown);

    // Tab leaves the bin for the strip's next control.
    QWidget* pWidget = pBin->GetSafeWidget();
    QTest::keyPress(pWidget, Qt::Key_Tab);
    PumpUiEvents();
    QTest::keyRelease(CWnd::GetFocus() ? CWnd::GetFocus()->GetSafeWidget() : pWidget, Qt::Key_Tab);
    PumpUiEvents();
    EXPECT_NE(pBin, CWnd::GetFocus());
}

TEST_F(PatchPointCtrlTest, DeletingAnEffectClosesItsPropertiesAndReleasesIt)
{
    ASSERT_NE(nullptr, OpenConsole());
    CPatchPointCtrl* pBin = MidiBin(0);
    ASSERT_NE(nullptr, pBin);
    const int nLiveBefore = g_nLiveEffects;
    Fill(pBin, kBinMidiFx, {"One", "Two"});
    EXPECT_EQ(nLiveBefore + 2, g_nLiveEffects);
    IUnknown* pEffect = nullptr;
    ASSERT_TRUE(pBin->GetChain()->GetUnknown(1, &pEffect));
    IUnknown* pIdentity = nullptr;
    pEffect->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&pIdentity));
    pEffect->Release();
    pIdentity->Release();

    // A chain edit while playing stops the transport for it and starts it again once.
    CRecordingTransport busy;
    busy.m_bPlaying = true;
    busy.m_pPlaySeq = m_pSeq;
    SetEditTransport(&busy);
    Select(pBin, 1);
    m_pDoc->SetModifiedFlag(FALSE);
    Key(pBin, Qt::Key_Delete);
    SetEditTransport(m_pOldTransport);
    EXPECT_EQ(1, std::count(busy.m_calls.begin(), busy.m_calls.end(), "stop"));
    EXPECT_EQ(1, std::count(busy.m_calls.begin(), busy.m_calls.end(), "play"));
    EXPECT_EQ("play", busy.m_calls.back());
    EXPECT_EQ(1, pBin->GetChain()->GetCount());
    EXPECT_EQ((std::vector<IUnknown*>{pIdentity}), g_props.closed);
    EXPECT_EQ(nLiveBefore + 1, g_nLiveEffects);
    EXPECT_EQ(0, pBin->GetSelectedIndex()) << "the previous one, as none follows";
    EXPECT_TRUE(m_pDoc->IsModified());
}

TEST_F(PatchPointCtrlTest, ALongLabelIsStoredAs127CharactersAndItsTipShows79)
{
    const std::string strLong(150, 'L');
    AddPlugIn<CMidiPlugIn>(CMidiPlugInManager::GetInstance(), kBinLongFx, strLong);
    ASSERT_NE(nullptr, OpenConsole());
    CPatchPointCtrl* pBin = MidiBin(0);
    ASSERT_NE(nullptr, pBin);
    std::vector<UINT> enabled;
    ChooseFromPlugInMenu(&enabled, kFirstMidiPlugIn, "LLLL");
    QTest::mouseClick(pBin->GetSafeWidget(), Qt::RightButton, Qt::NoModifier, EmptyPoint(pBin));
    PumpUiEvents();
    ASSERT_EQ(1, pBin->GetChain()->GetCount());
    CFxInfo info;
    ASSERT_TRUE(pBin->GetChain()->GetInfo(0, &info));
    EXPECT_EQ(kBinLongFx, info.clsid);
    EXPECT_EQ(std::string(127, 'L'), std::string(GetFxInfoName(info).c_str()));
    EXPECT_EQ(std::string(127, 'L'), std::string(GetFxInfoName(pBin->GetItem(0).info).c_str()));

    NMTTDISPINFO tip{};
    tip.hdr.hwndFrom = pBin->GetToolTip()->GetSafeHwnd();
    tip.hdr.idFrom = 0x8000;
    tip.hdr.code = TTN_GETDISPINFO;
    pBin->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&tip));
    ASSERT_NE(nullptr, tip.lpszText);
    EXPECT_EQ(std::string(79, 'L'), std::string(tip.lpszText));
}

TEST_F(PatchPointCtrlTest, OtherProgramsReadAStripsPatchPointByKindAndIndex)
{
    ASSERT_NE(nullptr, OpenConsole());
    Fill(MidiBin(1), kBinMidiFx, {"Echo", "Delay"});
    EXPECT_EQ(MidiBin(1), m_pView->FindPatchPoint(kMidiTrackStrip, 1));
    EXPECT_EQ(nullptr, m_pView->FindPatchPoint(kMidiTrackStrip, 5));
    CString strText;
    ASSERT_TRUE(m_pView->GetPatchPointText(kMidiTrackStrip, 1, strText));
    EXPECT_EQ(std::string("Test Echo, Test Echo"), std::string(strText.c_str())) << "the plug-ins' labels";
    EXPECT_TRUE(m_pView->GetPatchPointText(kMidiTrackStrip, 0, strText));
    EXPECT_EQ(std::string(), std::string(strText.c_str()));
    EXPECT_FALSE(m_pView->GetPatchPointText(kMidiTrackStrip, 5, strText));
}

namespace {

// The bins of the audio side: an audio track's strip and the aux strips of a song whose first aux
// bus has an effects loop with a chain.
class AudioSideBinsTest : public PatchPointCtrlTest
{
protected:
    CZentConsoleView* OpenAudioConsole()
    {
        MakeSong(1, {1});
        auto* pLoop = new CAudFxLoop(IFxLoop::kHasChain);
        m_pSeq->GetAudDocument()->SetFxLoop(0, pLoop);
        pLoop->Release();
        m_pView = Open();
        return m_pView;
    }
    CPatchPointCtrl* AudioBin()
    {
        for (CBaseConsoleStrip* pStrip : m_pView->GetLaidOutStrips())
            if (auto* pAudio = dynamic_cast<CAudioTrackStrip*>(pStrip))
                return pAudio->GetEffectsBin();
        return nullptr;
    }
    CAuxStripContainer* AuxGroup()
    {
        for (CBaseConsoleStrip* pStrip : m_pView->GetLaidOutStrips())
            if (auto* pGroup = dynamic_cast<CAuxStripContainer*>(pStrip))
                return pGroup;
        return nullptr;
    }
    // Whether some pixel of item nIndex's text (past the menu glint at the top left, inside the
    // selection frame, left of the bypass box) is exactly crText.
    static bool TextShows(CPatchPointCtrl* pBin, int nIndex, COLORREF crText)
    {
        pBin->Invalidate(FALSE);
        pBin->UpdateWindow();
        CClientDC dc(pBin);
        const RECT& rc = pBin->GetItem(nIndex).rc;
        const RECT box = pBin->GetBypassBox(nIndex);
        for (int x = rc.left + 16; x < box.left - 1; ++x)
            for (int y = rc.top + 1; y < rc.bottom - 1; ++y)
                if ((dc.GetPixel(x, y) & 0xFFFFFF) == crText)
                    return true;
        return false;
    }
};

}   // namespace

// An audio track's strip holds an audio bin over the track's insert: the right click offers the
// audio plug-ins only, the chosen one goes into the track's chain and opens as a track's effect;
// its bypass box toggles; the names are cyan.
TEST_F(AudioSideBinsTest, AnAudioTracksBinTakesAudioEffectsIntoTheTracksInsert)
{
    ASSERT_NE(nullptr, OpenAudioConsole());
    CPatchPointCtrl* pBin = AudioBin();
    ASSERT_NE(nullptr, pBin);
    EXPECT_EQ(CPatchPointCtrl::kAudio, pBin->GetKind());
    std::vector<UINT> enabled;
    ChooseFromPlugInMenu(&enabled, 0xDE00);
    QTest::mouseClick(pBin->GetSafeWidget(), Qt::RightButton, Qt::NoModifier, EmptyPoint(pBin));
    PumpUiEvents();
    EXPECT_EQ((std::vector<UINT>{0xDE00}), enabled);
    IFxInsert* pInsert = m_pSeq->GetAudDocument()->GetFxInsert(1, FALSE);
    ASSERT_NE(nullptr, pInsert);
    EXPECT_EQ(pInsert->GetChain(), pBin->GetChain());
    ASSERT_EQ(1, pBin->GetChain()->GetCount());
    EXPECT_EQ((std::vector<std::string>{"Test Gain"}), g_props.shown);
    EXPECT_EQ((std::vector<int>{kEffectOwnerTrack}), g_props.owners);

    const QPoint box = BypassPoint(pBin, 0);
    QTest::mouseClick(pBin->GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, box);
    PumpUiEvents();
    EXPECT_TRUE(pBin->GetChain()->IsBypassed(0));
    EXPECT_EQ(RGB(255, 255, 0), Pixel(pBin, box));
    EXPECT_TRUE(TextShows(pBin, 0, RGB(0, 255, 255)));
    EXPECT_FALSE(TextShows(pBin, 0, RGB(255, 255, 255))) << "white only while the keyboard moves it";
}

// The aux strip of a bus whose loop has a chain gets a bin over it (owner: the effects loop), one
// whose loop has none gets no bin; a MIDI effect dragged onto an aux bin is refused.
TEST_F(AudioSideBinsTest, AnAuxBusWithAnEffectsLoopShowsItsChain)
{
    MakeSong(1, {1});
    CAudDocument* pAudio = m_pSeq->GetAudDocument();
    for (const DWORD dwFlags : {IFxLoop::kHasChain, DWORD{0}}) {
        auto* pLoop = new CAudFxLoop(dwFlags);
        pAudio->SetFxLoop(dwFlags ? 0 : 1, pLoop);
        pLoop->Release();
    }
    m_pView = Open();
    ASSERT_NE(nullptr, m_pView);
    CAuxStripContainer* pGroup = AuxGroup();
    ASSERT_NE(nullptr, pGroup);
    ASSERT_GE(pGroup->GetAuxCount(), 2);
    CPatchPointCtrl* pBin = pGroup->GetAuxEffectsBin(0);
    ASSERT_NE(nullptr, pBin);
    EXPECT_EQ(nullptr, pGroup->GetAuxEffectsBin(1));
    IFxLoop* pLoop = pAudio->GetFxLoop(0);
    EXPECT_EQ(pLoop->GetChain(), pBin->GetChain());
    EXPECT_EQ(pBin, m_pView->FindPatchPoint(kAuxBusStrip, 0));

    std::vector<UINT> enabled;
    ChooseFromPlugInMenu(&enabled, 0xDE00);
    QTest::mouseClick(pBin->GetSafeWidget(), Qt::RightButton, Qt::NoModifier, EmptyPoint(pBin));
    PumpUiEvents();
    ASSERT_EQ(1, pLoop->GetChain()->GetCount());
    EXPECT_EQ((std::vector<int>{kEffectOwnerFxLoop}), g_props.owners);

    CPatchPointCtrl* pMidi = MidiBin(0);
    ASSERT_NE(nullptr, pMidi);
    Fill(pMidi, kBinMidiFx, {"Echo"});
    Drag(pMidi, 0, pBin, EmptyPoint(pBin), false);
    EXPECT_EQ(DROPEFFECT_NONE, m_lastDrop);
    EXPECT_EQ(1, pLoop->GetChain()->GetCount());
    EXPECT_EQ(1, pMidi->GetChain()->GetCount());
}
