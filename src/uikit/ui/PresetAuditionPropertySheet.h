#pragma once
// The sheet that shows a command's option page with the command's presets and its audition.
// It carries the command and the 16-byte key under which the command's presets are kept;
// for now it shows its one page with OK and Cancel, as CGenPropertySheet does.
// Thread: user-interface thread. The command belongs to the caller and outlives the sheet.
#include "uikit/ui/GenDialog.h"

class CCommand;

class CPresetAuditionPropertySheet : public CGenPropertySheet
{
public:
    CPresetAuditionPropertySheet(CWnd* pParent, const GUID& presetKey, CCommand* pCommand, LPCTSTR pszCaption);

    const GUID& GetPresetKey() const { return m_presetKey; }
    CCommand* GetCommand() const { return m_pCommand; }

private:
    GUID m_presetKey;
    CCommand* m_pCommand;
};
