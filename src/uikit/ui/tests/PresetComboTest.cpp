#include "uikit/ui/PresetCombo.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <filesystem>
#include <vector>

#include "platform/base/MessageBox.h"
#include "platform/base/Registry.h"
#include "platform/resources/Resources.h"
#include "platform/ui/Controls.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/UiTesting.h"
#include "uikit/ui/resources.h"
#include "plugins/tests/PresetTestPlugIn.h"

namespace {

class CCountingAdvise final : public IAdviseNewPreset
{
public:
    void OnNewPreset() override { ++nCalls; }
    int nCalls = 0;
};

class PresetCombo : public testing::Test
{
protected:
    void SetUp() override
    {
        InitUiForTesting();
        RegisterUikitUiResources();
        // The run's memory outlives each test; every test starts without a choice.
        *FindPresetMemory(kPresetTestClass) = CPresetMemory{kPresetTestClass};
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "presets", WS_POPUP | WS_VISIBLE, CRect(100, 100, 400, 300), nullptr, 0));
        ASSERT_TRUE(m_combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | CBS_SORT, CRect(10, 10, 200, 150), &m_parent,
                                   IDC_PRESET_COMBO));
    }
    void TearDown() override
    {
        m_parent.DestroyWindow();
        PumpUiEvents();
        for (CPresetTestPlugIn* pPlugIn : m_plugIns)
            pPlugIn->Release();
    }
    CPresetTestPlugIn* MakePlugIn(int nFactory)
    {
        m_plugIns.push_back(new CPresetTestPlugIn(nFactory));
        return m_plugIns.back();
    }
    // Stores a user preset of the test class with the given state, as a save from another
    // dialog would.
    void StoreUserPreset(const char* pszName, std::vector<BYTE> state)
    {
        CPresetTestPlugIn* pPlugIn = MakePlugIn(0);
        pPlugIn->state = std::move(state);
        ASSERT_TRUE(CPresetStore(kPresetTestClass, pPlugIn, pPlugIn->AsUnknown()).SaveUserPreset(pszName));
    }
    CString ItemTextAt(int nItem)
    {
        CString text;
        m_combo.GetLBText(nItem, text);
        return text;
    }

    CWnd m_parent;
    CComboBox m_combo;
    std::vector<CPresetTestPlugIn*> m_plugIns;
};

} // namespace

// Factory presets are listed by their index (at most 1024 of them), user presets after them
// marked -1; the sorted box keeps each item's data with its name.
TEST_F(PresetCombo, ListsAtMost1024FactoryPresetsAndTheUserPresets)
{
    StoreUserPreset("Mine", {1, 2, 3});
    CPresetTestPlugIn* pPlugIn = MakePlugIn(2000);
    CPresetCombo presets(&m_combo, kPresetTestClass, nullptr, pPlugIn, pPlugIn->AsUnknown());
    presets.Fill(FALSE);
    EXPECT_EQ(1024, presets.GetFactoryCount());
    ASSERT_EQ(1025, m_combo.GetCount());
    EXPECT_EQ(-1, m_combo.GetCurSel());
    const int nMine = m_combo.FindStringExact(-1, "Mine");
    ASSERT_GE(nMine, 0);
    EXPECT_EQ(-1, static_cast<INT_PTR>(m_combo.GetItemData(nMine)));
    const int nLast = m_combo.FindStringExact(-1, "Factory 1023");
    ASSERT_GE(nLast, 0);
    EXPECT_EQ(1023, static_cast<INT_PTR>(m_combo.GetItemData(nLast)));
    EXPECT_LT(m_combo.FindStringExact(-1, "Factory 1024"), 0);
}

// Loading a factory preset goes through the plug-in, a user preset through its stored state;
// each tells the advise sink. Without a persistence object nothing is listed or loaded.
TEST_F(PresetCombo, LoadsTheChosenPresetAndTellsTheSink)
{
    StoreUserPreset("Mine", {7, 7});
    CPresetTestPlugIn* pPlugIn = MakePlugIn(4);
    CCountingAdvise advise;
    CPresetCombo presets(&m_combo, kPresetTestClass, &advise, pPlugIn, pPlugIn->AsUnknown());
    presets.Fill(FALSE);
    m_combo.SetCurSel(m_combo.FindStringExact(-1, "Factory 3"));
    ASSERT_TRUE(presets.LoadSelected());
    EXPECT_EQ(std::vector<BYTE>(3, 3), pPlugIn->state);
    m_combo.SetCurSel(m_combo.FindStringExact(-1, "Mine"));
    ASSERT_TRUE(presets.LoadSelected());
    EXPECT_EQ((std::vector<BYTE>{7, 7}), pPlugIn->state);
    EXPECT_EQ(2, advise.nCalls);

    CPresetCombo unusable(&m_combo, kPresetTestClass, &advise, nullptr, pPlugIn->AsUnknown());
    EXPECT_FALSE(unusable.LoadSelected());
    EXPECT_FALSE(unusable.SaveCurrent());
    EXPECT_EQ(2, advise.nCalls);
}

// Saving under an existing name asks first; Cancel stores nothing. Saving under a factory
// preset's name makes a user preset of that name, and the item counts as a user preset.
TEST_F(PresetCombo, SavingOverAnExistingNameAsksFirst)
{
    CPresetTestPlugIn* pPlugIn = MakePlugIn(4);
    CPresetCombo presets(&m_combo, kPresetTestClass, nullptr, pPlugIn, pPlugIn->AsUnknown());
    CPresetStore store(kPresetTestClass, pPlugIn, pPlugIn->AsUnknown());
    presets.Fill(FALSE);
    pPlugIn->state = {4, 5, 6};
    m_combo.SetWindowText("Factory 2");
    {
        CMessageBoxScript script({IDCANCEL});
        EXPECT_FALSE(presets.SaveCurrent());
        ASSERT_EQ(1u, script.GetCalls().size());
        EXPECT_EQ(IDS_OVERWRITE_PRESET, script.GetCalls()[0].nIDPrompt);
        EXPECT_EQ("Overwrite existing preset?", *GetResources().FindString(script.GetCalls()[0].nIDPrompt));
        EXPECT_EQ(static_cast<UINT>(MB_OKCANCEL), script.GetCalls()[0].nType & MB_TYPEMASK);
        EXPECT_EQ(106u, script.GetCalls()[0].nIDHelp);
        EXPECT_FALSE(store.IsUserPreset("Factory 2"));
    }
    CMessageBoxScript script({IDOK});
    ASSERT_TRUE(presets.SaveCurrent());
    EXPECT_TRUE(store.IsUserPreset("Factory 2"));
    EXPECT_EQ(4, m_combo.GetCount());
    const int nItem = m_combo.FindStringExact(-1, "Factory 2");
    EXPECT_EQ(nItem, m_combo.GetCurSel());
    EXPECT_EQ(-1, static_cast<INT_PTR>(m_combo.GetItemData(nItem)));
    pPlugIn->state.clear();
    ASSERT_TRUE(presets.LoadSelected());
    EXPECT_EQ((std::vector<BYTE>{4, 5, 6}), pPlugIn->state);
}

// A long state goes to a file; deleting the preset by its name removes value, file and item. A
// factory preset cannot be deleted: the box beeps and keeps it.
TEST_F(PresetCombo, DeletingAUserPresetRemovesItsFileAndAFactoryPresetOnlyBeeps)
{
    CPresetTestPlugIn* pPlugIn = MakePlugIn(2);
    CPresetCombo presets(&m_combo, kPresetTestClass, nullptr, pPlugIn, pPlugIn->AsUnknown());
    CPresetStore store(kPresetTestClass, pPlugIn, pPlugIn->AsUnknown());
    presets.Fill(FALSE);
    for (const size_t nBytes : {size_t{1023}, size_t{1024}}) {
        pPlugIn->state.assign(nBytes, 1);
        m_combo.SetWindowText(("Size " + std::to_string(nBytes)).c_str());
        ASSERT_TRUE(presets.SaveCurrent());
    }
    EXPECT_EQ(static_cast<DWORD>(REG_BINARY), StoredPresetType(store, "Size 1023"));
    EXPECT_EQ(static_cast<DWORD>(REG_SZ), StoredPresetType(store, "Size 1024"));
    const std::string strFile = store.GetPresetFilePath("Size 1024");
    ASSERT_TRUE(std::filesystem::exists(strFile));

    m_combo.SetWindowText("Size 1024");
    EXPECT_TRUE(presets.DeleteSelected());
    EXPECT_FALSE(std::filesystem::exists(strFile));
    EXPECT_EQ(static_cast<DWORD>(REG_NONE), StoredPresetType(store, "Size 1024"));
    EXPECT_LT(m_combo.FindStringExact(-1, "Size 1024"), 0);
    EXPECT_EQ(-1, m_combo.GetCurSel());

    const int nBeeps = GetMessageBeepCount();
    m_combo.SetWindowText("Factory 1");
    EXPECT_FALSE(presets.DeleteSelected());
    EXPECT_EQ(nBeeps + 1, GetMessageBeepCount());
    EXPECT_GE(m_combo.FindStringExact(-1, "Factory 1"), 0);
    EXPECT_EQ(3, m_combo.GetCount());
}

// The preset and tab chosen last are chosen again when a dialog of the same class opens later
// in the run; a new run (another process on the same settings) starts without a choice.
TEST_F(PresetCombo, TheRunRemembersTheLastChoiceAndARestartForgetsIt)
{
    StoreUserPreset("Bright", {9});
    StoreUserPreset("Dark", {1});
    {
        CPresetTestPlugIn* pPlugIn = MakePlugIn(0);
        CPresetCombo presets(&m_combo, kPresetTestClass, nullptr, pPlugIn, pPlugIn->AsUnknown());
        presets.Fill(TRUE);
        EXPECT_EQ(-1, m_combo.GetCurSel());
        m_combo.SetCurSel(m_combo.FindStringExact(-1, "Dark"));
        ASSERT_TRUE(presets.LoadSelected());
        presets.RememberTab(2);
        presets.RememberTab(-1);
    }
    CPresetTestPlugIn* pPlugIn = MakePlugIn(0);
    CPresetCombo again(&m_combo, kPresetTestClass, nullptr, pPlugIn, pPlugIn->AsUnknown());
    again.Fill(TRUE);
    EXPECT_EQ(m_combo.FindStringExact(-1, "Dark"), m_combo.GetCurSel());
    EXPECT_EQ((std::vector<BYTE>{1}), pPlugIn->state);
    EXPECT_EQ(2, again.AttachRecord()->nTab);

    QProcess restart;
    restart.start(QStringLiteral(ZK_PRESET_PROBE), {});
    ASSERT_TRUE(restart.waitForFinished(60000));
    EXPECT_EQ(0, restart.exitCode());
    EXPECT_EQ("2 -1", restart.readAllStandardOutput().trimmed().toStdString());
}
