#include "platform/ui/QtDialogLoop.h"

#include <QDialog>
#include <QWidget>

#include "platform/ui/CWinThread.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/ModalLoop.h"

int RunQtDialogInLoop(QDialog& dialog, CWnd* pParentWnd)
{
    CWnd* pOwner = pParentWnd ? pParentWnd : AfxGetMainWnd();
    while (pOwner && (pOwner->GetStyle() & WS_CHILD) && pOwner->GetParent())
        pOwner = pOwner->GetParent();
    const HWND hOwner = pOwner ? pOwner->m_hWnd : nullptr;
    const bool bDisableOwner = pOwner && pOwner->IsWindowEnabled();
    if (bDisableOwner)
        pOwner->EnableWindow(FALSE);
    if (QWidget* pOwnerWidget = pOwner ? pOwner->GetSafeWidget() : nullptr) {
        const QRect rcOwner = pOwnerWidget->window()->frameGeometry();
        dialog.adjustSize();
        dialog.move(rcOwner.center() - dialog.rect().center());
    }

    CModalLoop loop;
    loop.AddBusyOwner(pOwner);
    const auto connection = QObject::connect(&dialog, &QDialog::finished, [&loop](int nResult) { loop.End(nResult); });
    dialog.show();
    const int nResult = loop.Run();
    QObject::disconnect(connection);
    dialog.hide();
    if (bDisableOwner && IsWindow(hOwner))
        CWnd::FromHandle(hOwner)->EnableWindow(TRUE);
    return nResult;
}
