#include "platform/ui/QtDialogLoop.h"

#include <QDialog>
#include <QWidget>

#include "platform/ui/CWinThread.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/ModalLoop.h"
#include "platform/ui/ModalOwner.h"

int RunQtDialogInLoop(QDialog& dialog, CWnd* pParentWnd)
{
    CModalOwner owner(pParentWnd);
    CWnd* pOwner = owner.Get();
    if (QWidget* pOwnerWidget = pOwner ? pOwner->GetSafeWidget() : nullptr) {
        // Owned, so the window manager keeps it above its owner; still a dialog of its own.
        dialog.setParent(pOwnerWidget, dialog.windowFlags() | Qt::Dialog);
    }
    dialog.adjustSize();
    const CRect rcPlaced = CenteredOnOwner(CSize(dialog.width(), dialog.height()), pOwner);
    dialog.move(rcPlaced.left, rcPlaced.top);

    CModalLoop loop;
    loop.AddBusyOwner(pOwner);
    const auto connection = QObject::connect(&dialog, &QDialog::finished, [&loop](int nResult) { loop.End(nResult); });
    dialog.show();
    const int nResult = loop.Run();
    QObject::disconnect(connection);
    dialog.hide();
    owner.Release();
    return nResult;
}
