#include "uikit/ui/PresetAuditionPropertySheet.h"

CPresetAuditionPropertySheet::CPresetAuditionPropertySheet(CBaseDocument* pDoc, const GUID* pCategory,
                                                           CCommand* pCommand, LPCTSTR pszCaption,
                                                           CWnd* pParent, UINT iSelectPage)
    : CGenPropertySheet(pszCaption, pParent, iSelectPage),
      m_pDoc(pDoc),
      m_category(pCategory ? *pCategory : GUID_NULL),
      m_pCommand(pCommand)
{
}
