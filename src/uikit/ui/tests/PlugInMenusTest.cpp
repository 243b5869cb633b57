// The plug-in submenus built from a manager's list in place of their placeholder, and the enable
// state of plug-in commands.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editing/BaseDocument.h"
#include "editing/Command.h"
#include "editing/Selection.h"
#include "editing/UndoList.h"
#include "engine/PlxMidiEffect.h"
#include "platform/audioengine/AudFx.h"
#include "platform/ui/CMenu.h"
#include "plugins/PlugInManager.h"
#include "uikit/ui/PlugInMenus.h"
#include "uikit/ui/resources.h"

namespace {

// The caption names the submenu to build and also marks it, so a later insertion can find the
// submenu once the placeholder text is gone.
constexpr char kCaption[] = "Аудио эффекты";
constexpr char kRootTag[] = "AUDIO PLUGIN ROOT";

// A menu item as the tests compare it: its text, or "-" for a separator, with its items when
// it is a popup.
struct CItem
{
    std::string strText;
    std::vector<CItem> items;
    // The defaulted comparison recurses through the nested items, so one EXPECT_EQ on a list
    // checks the texts, order and nesting of a whole menu tree.
    bool operator==(const CItem&) const = default;
};

// Walks the menu by position, because separators and popups have no command id to look them up by,
// and calls itself for a popup. A menu of "Beta" and a popup "Alpha" holding "One" gives {"Beta",
// {}}, {"Alpha", {{"One", {}}}}.
std::vector<CItem> Items(HMENU hMenu)
{
    std::vector<CItem> items;
    CMenu* pMenu = CMenu::FromHandle(hMenu);
    for (UINT i = 0; i < pMenu->GetMenuItemCount(); ++i) {
        const UINT nState = pMenu->GetMenuState(i, MF_BYPOSITION);
        CString strText;
        pMenu->GetMenuString(i, strText, MF_BYPOSITION);
        CItem item{(nState & MF_SEPARATOR) ? "-" : strText.c_str(), {}};
        if (nState & MF_POPUP)
            item.items = Items(GetSubMenu(hMenu, static_cast<int>(i)));
        items.push_back(item);
    }
    return items;
}

class PlugInMenus : public testing::Test
{
protected:
    // The placeholder stands between two ordinary items, so a test can see that its neighbours
    // keep their places when it goes.
    PlugInMenus()
    {
        m_menu.CreatePopupMenu();
        m_menu.AppendMenu(MF_STRING, 100, "Before");
        m_menu.AppendMenu(MF_STRING, 101, kRootTag);
        m_menu.AppendMenu(MF_STRING, 102, "After");
    }
    void Add(const std::string& strName, bool bRealTime, bool bOffLine, const IID& iid = IID_IBaseFilter)
    {
        // The count is read before the new entry goes in, so successive plug-ins get distinct
        // class ids: 0x7C000000 for the first, 0x7C000001 for the second.
        const CLSID clsid = {static_cast<DWORD>(0x7C000000 + m_manager.GetCount()), 0, 0x4000, {1, 2, 3, 4, 5, 6, 7, 8}};
        auto pPlugIn = std::make_unique<CAudioPlugIn>(clsid, iid, strName, "", "", -1);
        pPlugIn->m_bRealTime = bRealTime;
        pPlugIn->m_bOffLine = bOffLine;
        // Ownership passes to the manager here, so the flags are set before this line and pPlugIn
        // must not be used after it.
        m_manager.Add(std::move(pPlugIn));
    }
    void Build(bool bRealTime) { InsertPlugInMenu(m_manager, m_menu, bRealTime, kCaption, kRootTag); }

    // Command ids start at 0xDE00 and follow the list, so entry 2 answers to 0xDE02; the tests use
    // such ids directly.
    CPlugInManager m_manager{0xDE00, 0xDEFF, IDS_AUDIO_PLUGIN_ROOT};
    CMenu m_menu;
};

// Real time items carry the bare name. Off-line items end in "..." and leave out "Synth", whose
// m_bOffLine is false.
TEST_F(PlugInMenus, PlainPlugInsComeBeforeTheGroupsInBothFlavours)
{
    for (const char* pszName : {"Alpha One", "Alpha Two", "Beta"})
        Add(pszName, true, true);
    Add("Synth", true, false);   // real time only, as soft synths are
    // The two names that begin with "Alpha" become a group with the items "One" and "Two"; "Beta"
    // and "Synth" share their first word with no other entry and stay plain.
    m_manager.GroupByPrefix();
    struct Case
    {
        bool bRealTime;
        std::vector<CItem> submenu;
    };
    const Case cases[] = {
        {true, {{"Beta", {}}, {"Synth", {}}, {"-", {}}, {"Alpha", {{"One", {}}, {"Two", {}}}}}},
        {false, {{"Beta...", {}}, {"-", {}}, {"Alpha", {{"One...", {}}, {"Two...", {}}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bRealTime);
        CMenu menu;
        menu.CreatePopupMenu();
        menu.AppendMenu(MF_STRING, 101, kRootTag);
        InsertPlugInMenu(m_manager, menu, c.bRealTime, kCaption, kRootTag);
        InsertPlugInMenu(m_manager, menu, c.bRealTime, kCaption, kRootTag);   // finds its caption
        // The second insertion must duplicate neither the submenu, nor its entries, nor the
        // separator behind it.
        EXPECT_EQ((std::vector<CItem>{{kCaption, c.submenu}, {"-", {}}}), Items(menu.GetSafeHmenu()));
    }
    // The commands are the list's: "Beta" is entry 2.
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, 101, kRootTag);
    InsertPlugInMenu(m_manager, menu, true, kCaption, kRootTag);
    // The list runs Alpha One, Alpha Two, Beta, Synth. "Beta" is shown first because groups come
    // last, yet its id still counts from the list: 0xDE00 + 2.
    EXPECT_EQ(0xDE02u, GetMenuItemID(GetSubMenu(menu.GetSafeHmenu(), 0), 0));
}

// The first Build has no plug-ins to show and takes the placeholder out. The second has one, but
// finds neither placeholder nor caption in the menu and so has no place to put it.
TEST_F(PlugInMenus, AnEmptyListRemovesThePlaceholderAndAMenuWithoutOneStays)
{
    Build(true);
    EXPECT_EQ((std::vector<CItem>{{"Before", {}}, {"After", {}}}), Items(m_menu.GetSafeHmenu()));
    Add("Beta", true, true);
    Build(true);
    EXPECT_EQ((std::vector<CItem>{{"Before", {}}, {"After", {}}}), Items(m_menu.GetSafeHmenu()));
}

// The three plug-ins get 0xDE00 to 0xDE02 in the order added, and 0xDE03 lies past the end of the
// list. "Synth" has neither filter interface, so its command stays disabled in every case.
TEST_F(PlugInMenus, CommandsRunOnTheirSelectionAndNeverWhileRecording)
{
    Add("Audio", true, true, IID_IBaseFilter);
    Add("Midi", true, true, IID_IPlxEventFilter);
    Add("Synth", true, false, IID_IUnknown);
    struct Case
    {
        CPlugInCommandContext context;
        bool bAudio, bMidi;
    };
    // The first two rows differ only in the last flag, which alone decides whether the audio
    // command is enabled. In the last row the first flag overrules the other three.
    const Case cases[] = {
        {{false, true, false, true}, true, true},
        {{false, true, false, false}, false, true},   // MIDI events only
        {{false, false, true, false}, false, true},
        {{false, false, false, false}, false, false},
        {{true, true, true, true}, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.bAudio, OnUpdatePlugInCommand(m_manager, 0xDE00, c.context));
        EXPECT_EQ(c.bMidi, OnUpdatePlugInCommand(m_manager, 0xDE01, c.context));
        EXPECT_FALSE(OnUpdatePlugInCommand(m_manager, 0xDE02, c.context));
        EXPECT_FALSE(OnUpdatePlugInCommand(m_manager, 0xDE03, c.context));
    }
}

// A command that ends as the test says and tells when it goes.
class CProbeCommand final : public CCommand
{
public:
    CProbeCommand(UINT nId, bool bRuns, bool bDone, std::vector<UINT>& deleted)
        : m_nId(nId), m_bRuns(bRuns), m_bDone(bDone), m_deleted(deleted)
    {
    }
    // Deletion is the only trace a rejected command leaves, so the destructor logs the id. The
    // vector is held by reference and must outlive the command.
    ~CProbeCommand() override { m_deleted.push_back(m_nId); }
    UINT GetCommandId() override { return m_nId; }
    BOOL RunWithOptions(CSelection*) override
    {
        // The state and the return value are set independently, so a probe can return TRUE and
        // still not count as done.
        if (m_bDone)
            m_nState = kDone;
        return m_bRuns;
    }

private:
    UINT m_nId;
    bool m_bRuns;
    bool m_bDone;
    std::vector<UINT>& m_deleted;
};

class CUndoOnlyDocument final : public CBaseDocument
{
public:
    // Clearing deletes the commands the list still holds, which makes probes write to their vector
    // at this moment.
    ~CUndoOnlyDocument() { m_undoList.Clear(); }
    CSeq* GetSeq() override { return nullptr; }
    CUndoList& GetUndoList() override { return m_undoList; }
    CSelection* GetCommandSelection() override { return nullptr; }
    BOOL NotifyViews(CView*, int, void*) override { return TRUE; }
    void NotifySelectionChanged() override {}
    void SetModifiedFlag(BOOL) override {}
    int GetCurrentItem() const override { return -1; }
    int SetCurrentItem(int, BOOL) override { return -1; }

private:
    CUndoList m_undoList;
};

// What the next command the makers make does: run (its options confirmed) and end done.
bool g_bRuns = true;
bool g_bDone = true;
// The maker is a plain function and can't capture a test's locals, so its inputs are globals.
// MakeProbe dereferences this pointer unchecked; it has to be set before a command is made.
std::vector<UINT>* g_pDeleted = nullptr;

CCommand* MakeProbe(const CPlugIn&, UINT nCommandId)
{
    return new CProbeCommand(nCommandId, g_bRuns, g_bDone, *g_pDeleted);
}

// The rows share one document and one log, so each expectation includes what earlier rows left:
// the undo count stays 1 after the first row, and the log grows by one id for each probe that was
// rejected.
TEST_F(PlugInMenus, ACommandThatRanToTheEndGoesToTheUndoListAnyOtherIsDeleted)
{
    std::vector<UINT> deleted;
    g_pDeleted = &deleted;
    // The maker is set for the class, not for one plug-in, and would carry over into later tests
    // if it were not reset below.
    CAudioPlugIn::SetCommandMaker(&MakeProbe);
    Add("Audio", false, true);
    auto pSynth = std::make_unique<CSynthPlugIn>(CLSID{0x7D000000, 0, 0x4000, {1, 2, 3, 4, 5, 6, 7, 8}},
                                                 IID_IBaseFilter, "Synth", "", "", -1);
    m_manager.Add(std::move(pSynth));   // sorts after "Audio": 0xDE01
    // Declared after the log, so it is destroyed first and its commands can still record their
    // deletion.
    CUndoOnlyDocument doc;
    struct Case
    {
        const char* szName;
        UINT nId;
        bool bRuns, bDone;
        int nUndoSteps;
        std::vector<UINT> deleted;
    };
    const Case cases[] = {
        {"done: the undo list takes it", 0xDE00, true, true, 1, {}},
        {"cancelled", 0xDE00, false, false, 1, {0xDE00}},
        {"ran but not done", 0xDE00, true, false, 1, {0xDE00, 0xDE00}},
        {"a soft synth makes none", 0xDE01, true, true, 1, {0xDE00, 0xDE00}},
        {"outside the list", 0xDE02, true, true, 1, {0xDE00, 0xDE00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        g_bRuns = c.bRuns;
        g_bDone = c.bDone;
        OnPlugInCommand(m_manager, c.nId, &doc);
        EXPECT_EQ(c.nUndoSteps, doc.GetUndoList().GetCount());
        EXPECT_EQ(c.deleted, deleted);
    }
    CAudioPlugIn::SetCommandMaker(nullptr);
    OnPlugInCommand(m_manager, 0xDE00, &doc);   // without a maker nothing is made
    EXPECT_EQ(1, doc.GetUndoList().GetCount());
    doc.GetUndoList().Clear();
    // Two probes were rejected in the loop and the third was deleted by clearing the undo list.
    EXPECT_EQ(3u, deleted.size());
    g_pDeleted = nullptr;
}

} // namespace
