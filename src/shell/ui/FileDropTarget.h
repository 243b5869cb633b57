#pragma once
// A drop target that takes lists of files (CF_HDROP) and hands their names on: the main frame
// opens them, the play list inserts them.
// Thread: user-interface thread.
#include <functional>
#include <vector>

#include "platform/base/CString.h"
#include "platform/ui/OleDropTarget.h"

class CFileDropTarget : public COleDropTarget
{
public:
    using FilesDropped = std::function<void(const std::vector<CString>& paths)>;

    explicit CFileDropTarget(FilesDropped onDrop) : m_onDrop(std::move(onDrop)) {}

    DROPEFFECT OnDragEnter(CWnd*, COleDataObject* pDataObject, DWORD, CPoint) override;
    DROPEFFECT OnDragOver(CWnd*, COleDataObject* pDataObject, DWORD, CPoint) override;
    BOOL OnDrop(CWnd*, COleDataObject* pDataObject, DROPEFFECT, CPoint) override;

private:
    FilesDropped m_onDrop;
};
