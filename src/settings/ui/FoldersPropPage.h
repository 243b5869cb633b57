#pragma once
// The "Каталоги" page of the global options: the folders file dialogs open in for songs,
// templates, window layouts, wave files and video files, each with a browse button. The page
// cannot be left while one of them names no existing folder: it offers to browse for each, and
// after a correction it stays open once more so that the user sees what was put in.
// Thread: user-interface thread. The page owns its properties; its sheet loads and reads them.
#include <array>
#include <limits>

#include "uikit/PropText.h"
#include "uikit/ui/GenDialog.h"

class CFoldersPropPage : public CGenPropertyPage
{
public:
    // In the order they are checked.
    enum EFolder { kSongs, kTemplates, kLayouts, kWaves, kVideos, kFolderCount };

    CFoldersPropPage();

    BOOL OnKillActive() override;

    CPropText& Folder(EFolder nFolder) { return m_folders[nFolder]; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    // The browse button's work: the focus to the folder's edit, then the folder browser from
    // the folder's text; a chosen folder becomes the property's and the edit's text.
    void BrowseFor(EFolder nFolder);

    static constexpr UINT kNoLimit = std::numeric_limits<UINT>::max();
    std::array<CPropText, kFolderCount> m_folders{CPropText("", kNoLimit), CPropText("", kNoLimit),
                                                  CPropText("", kNoLimit), CPropText("", kNoLimit),
                                                  CPropText("", kNoLimit)};
};
