/*
 * Fills menus with plug-in commands and turns a chosen command back into a plug-in.
 * InsertPlugInMenu builds the submenus for command menus and effects bins alike, giving each
 * plug-in an id from its place in the manager's list. A chosen id then takes one of two ways:
 * MakeEffectOfPlugInCommand makes a record for an effect chain, while OnUpdatePlugInCommand and
 * OnPlugInCommand enable and run the plug-in over the selection. Since ids are list positions, the
 * list must not change between building a menu and handling its command.
 */
#include "uikit/ui/PlugInMenus.h"

#include "editing/BaseDocument.h"
#include "editing/Command.h"
#include "editing/Selection.h"
#include "engine/PlxMidiEffect.h"
#include "foundation/ResString.h"
#include "platform/audioengine/AudFx.h"
#include "platform/ui/CMenu.h"
#include "plugins/FxDragBlock.h"
#include "plugins/PlugInManager.h"
#include "plugins/PlugInManagers.h"
#include "uikit/ui/resources.h"

namespace {

// The submenu caption of the manager with that root tag.
UINT CaptionIdOfRootTag(UINT nRootTagId)
{
    switch (nRootTagId) {
    case IDS_AUDIO_PLUGIN_ROOT: return IDS_AUDIO_PLUGIN_CAPTION;
    case IDS_MIDI_PLUGIN_ROOT: return IDS_MIDI_PLUGIN_CAPTION;
    case IDS_SYNTH_PLUGIN_ROOT: return IDS_SYNTH_PLUGIN_CAPTION;
    default: return 0;
    }
}

// Whether entry i and its neighbour share one caption object: grouping made them one group.
bool SameGroup(const CPlugInManager& manager, int i, int nOther)
{
    // Only neighbours are compared, so the members of a group must stand together in the list. The
    // caption objects are compared, not their texts.
    return nOther >= 0 && nOther < manager.GetCount() && manager.GetAt(i)->m_pName == manager.GetAt(nOther)->m_pName;
}

} // namespace

void InsertPlugInMenu(const CPlugInManager& manager, CMenu& menu, bool bRealTime, const CString& strCaption,
                      const CString& strRootTag)
{
    const int nItems = static_cast<int>(menu.GetMenuItemCount());
    int nPlaceholder = -1;
    // The scan ends at the first item bearing either text; reaching the caption first means the
    // submenu is already there.
    for (int nPos = 0; nPos < nItems && nPlaceholder < 0; ++nPos) {
        CString strText;
        menu.GetMenuString(static_cast<UINT>(nPos), strText, MF_BYPOSITION);
        if (strText == strCaption)
            return;
        if (strText == strRootTag)
            nPlaceholder = nPos;
    }
    if (nPlaceholder < 0)
        return;
    const UINT nPlaceholderPos = static_cast<UINT>(nPlaceholder);
    if (manager.GetCount() == 0) {
        menu.DeleteMenu(nPlaceholderPos, MF_BYPOSITION);
        return;
    }
    const HMENU hPopup = CreatePopupMenu();
    if (!hPopup)
        return;
    UINT nPlain = 0;
    bool bGroups = false;
    HMENU hGroup = nullptr;
    for (int i = 0; i < manager.GetCount(); ++i) {
        // Entries filtered out below still use up their id: with a first id of 1000, entry 3 is
        // 1003 whether or not entry 1 is shown. Entries beyond the last id are left out.
        const UINT nId = manager.GetFirstCommandId() + static_cast<UINT>(i);
        if (nId > manager.GetLastCommandId())
            break;
        const CPlugIn& plugIn = *manager.GetAt(i);
        // In a list A, B1, B2, C where B1 and B2 share a caption, B1 joins only the next and opens
        // the popup, B2 joins only the previous and closes it, and A and C are plain.
        const bool bJoinsPrevious = SameGroup(manager, i, i - 1);
        const bool bJoinsNext = SameGroup(manager, i, i + 1);
        const bool bInGroup = bJoinsPrevious || bJoinsNext;
        if (bInGroup && !bJoinsPrevious)
            hGroup = CreatePopupMenu();
        // Only the item depends on this filter. Opening and closing a group stay outside it, so a
        // group still works when its first or last entry is not listed.
        if (bRealTime ? plugIn.m_bRealTime : plugIn.m_bOffLine) {
            std::string strText = bInGroup ? plugIn.m_strLabel : plugIn.GetName();
            if (!bRealTime)
                strText += "...";
            // Plain items go in at nPlain, ahead of any group already appended: plug-ins met as
            // group G, plain P, plain Q end up as P, Q, G.
            if (bInGroup)
                AppendMenu(hGroup, MF_STRING, nId, strText.c_str());
            else
                InsertMenu(hPopup, nPlain++, MF_BYPOSITION | MF_STRING, nId, strText.c_str());
        }
        // The attached group belongs to hPopup from here on; clearing hGroup keeps the cleanup
        // after the loop from destroying it.
        if (bInGroup && !bJoinsNext && hGroup) {
            AppendMenu(hPopup, MF_POPUP, reinterpret_cast<UINT_PTR>(hGroup), plugIn.GetName().c_str());
            hGroup = nullptr;
            bGroups = true;
        }
    }
    if (hGroup)
        DestroyMenu(hGroup);   // a group cut short by the end of the command ids
    // Position nPlain is just behind the last plain item, and the separator is needed only when
    // both kinds are present.
    if (nPlain > 0 && bGroups)
        InsertMenu(hPopup, nPlain, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
    // The placeholder becomes the submenu, and menu now owns hPopup and destroys it along with
    // itself.
    menu.ModifyMenu(nPlaceholderPos, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(hPopup), strCaption.c_str());
    menu.InsertMenu(nPlaceholderPos + 1, MF_BYPOSITION | MF_SEPARATOR);
}

void BuildPlugInMenu(const CPlugInManager& manager, CMenu& menu, bool bRealTime)
{
    InsertPlugInMenu(manager, menu, bRealTime, LoadResString(nullptr, CaptionIdOfRootTag(manager.GetRootTagId())),
                     LoadResString(nullptr, manager.GetRootTagId()));
}

bool CreateEffectsBinMenu(CMenu& menu)
{
    if (!menu.CreatePopupMenu())
        return false;
    menu.AppendMenu(MF_STRING, ID_FX_BIN_DELETE, LoadResString(nullptr, IDS_FX_BIN_DELETE));
    menu.AppendMenu(MF_SEPARATOR);
    return true;
}

void AppendEffectsBinPlugInMenus(CMenu& menu, bool bAudio)
{
    if (bAudio) {
        // The placeholders fix the order of the submenus; each build then finds its own by text,
        // or removes it when its manager lists nothing.
        menu.AppendMenu(MF_STRING, 0, LoadResString(nullptr, IDS_AUDIO_PLUGIN_ROOT));
        menu.AppendMenu(MF_STRING, 0, LoadResString(nullptr, IDS_SYNTH_PLUGIN_ROOT));
        BuildPlugInMenu(*CAudioPlugInManager::GetInstance(), menu, true);
        BuildPlugInMenu(*CSynthPlugInManager::GetInstance(), menu, true);
    } else {
        menu.AppendMenu(MF_STRING, 0, LoadResString(nullptr, IDS_MIDI_PLUGIN_ROOT));
        BuildPlugInMenu(*CMidiPlugInManager::GetInstance(), menu, true);
    }
    // Each submenu brings its separator: the last one has nothing to separate.
    const UINT nItems = menu.GetMenuItemCount();
    // A separator reports id 0 and a submenu -1. When no plug-in was listed, this removes the
    // separator that CreateEffectsBinMenu put after its first item.
    if (nItems > 0 && menu.GetMenuItemID(static_cast<int>(nItems - 1)) == 0)
        menu.DeleteMenu(nItems - 1, MF_BYPOSITION);
}

bool MakeEffectOfPlugInCommand(const CMenu& menu, UINT nId, CFxInfo* pInfo)
{
    const CPlugInManager* pManagers[] = {CMidiPlugInManager::GetInstance(), CAudioPlugInManager::GetInstance(),
                                         CSynthPlugInManager::GetInstance()};
    for (const CPlugInManager* pManager : pManagers) {
        // The first manager that knows the id wins; pInfo is left untouched when none does.
        const CPlugIn* pPlugIn = pManager->IsPlugInCommand(nId) ? pManager->GetPlugIn(nId) : nullptr;
        if (!pPlugIn)
            continue;
        *pInfo = CFxInfo{};
        pInfo->dwVersion = 2;
        pInfo->clsid = pPlugIn->m_clsid;
        CString strText;
        // A lookup by command also searches the submenus. For a plug-in inside a group the item's
        // text is its label, so that becomes the effect's name.
        menu.GetMenuString(nId, strText, MF_BYCOMMAND);
        SetFxInfoName(pInfo, strText);
        return true;
    }
    return false;
}

bool OnUpdatePlugInCommand(const CPlugInManager& manager, UINT nCommandId, const CPlugInCommandContext& context)
{
    if (!manager.IsPlugInCommand(nCommandId) || context.bRecording)
        return false;
    const CPlugIn* pPlugIn = manager.GetPlugIn(nCommandId);
    if (pPlugIn->m_iid == IID_IBaseFilter)
        return context.bSelectedAudio;
    if (pPlugIn->m_iid == IID_IPlxEventFilter)
        return context.bSelectedEvents || context.bSelectedTracks;
    return false;
}

CPlugInCommandContext MakePlugInCommandContext(CSelection* pSelection, bool bRecording)
{
    CPlugInCommandContext context;
    context.bRecording = bRecording;
    context.bSelectedEvents = pSelection && pSelection->HasSelectedEvents();
    context.bSelectedTracks = pSelection && pSelection->HasSelection();
    context.bSelectedAudio = pSelection && pSelection->HasSelectedAudioEvents();
    return context;
}

void OnPlugInCommand(const CPlugInManager& manager, UINT nCommandId, CBaseDocument* pDoc)
{
    CPlugIn* pPlugIn = manager.GetPlugIn(nCommandId);
    CCommand* pCommand = nullptr;
    // The new command passes to RunDocumentCommand, which settles what becomes of it, so it must
    // not be deleted here.
    if (pPlugIn && pPlugIn->CreateInstance(nCommandId, &pCommand))
        RunDocumentCommand(pDoc, pCommand);
}
