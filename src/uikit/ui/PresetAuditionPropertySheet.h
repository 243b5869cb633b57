#pragma once
// The sheet in which a command shows its option pages, kept with the document it works on, the
// category its presets are filed under and the command itself (for its audition). It runs as
// every option sheet does (CGenPropertySheet): pages added, a title, a modal run.
// Thread: user-interface thread. Document and command are borrowed and must outlive the sheet.
#include "platform/base/Types.h"
#include "uikit/ui/GenDialog.h"

class CBaseDocument;
class CCommand;

class CPresetAuditionPropertySheet : public CGenPropertySheet
{
public:
    // pCategory null for a sheet without presets; pszCaption null for an empty caption.
    CPresetAuditionPropertySheet(CBaseDocument* pDoc, const GUID* pCategory, CCommand* pCommand,
                                 LPCTSTR pszCaption, CWnd* pParent = nullptr, UINT iSelectPage = 0);

    CBaseDocument* GetDocument() const { return m_pDoc; }
    CCommand* GetCommand() const { return m_pCommand; }
    // GUID_NULL for a sheet without presets.
    const GUID& GetPresetCategory() const { return m_category; }

private:
    CBaseDocument* m_pDoc;
    GUID m_category;
    CCommand* m_pCommand;
};
