#include "uikit/ui/PresetAuditionPropertySheet.h"

CPresetAuditionPropertySheet::CPresetAuditionPropertySheet(CWnd* pParent, const GUID& presetKey, CCommand* pCommand,
                                                           LPCTSTR pszCaption)
    : CGenPropertySheet(pszCaption, pParent), m_presetKey(presetKey), m_pCommand(pCommand)
{
}
