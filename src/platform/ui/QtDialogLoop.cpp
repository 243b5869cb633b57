#include "platform/ui/QtDialogLoop.h"

#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QWidget>

#include "platform/ui/CWinThread.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/KeyMap.h"
#include "platform/ui/ModalLoop.h"
#include "platform/ui/ModalOwner.h"

namespace {

// Keys typed into a Qt dialog move the layer's key state too: a key pressed in a window of ours
// and let go in the dialog would otherwise stay down for GetKeyState.
class CDialogKeyState final : public QObject
{
public:
    explicit CDialogKeyState(QDialog& dialog) : m_dialog(dialog) { QCoreApplication::instance()->installEventFilter(this); }
    ~CDialogKeyState() override { QCoreApplication::instance()->removeEventFilter(this); }

    // The receiver is looked at first: the filter sees every event of the application, those
    // other threads post to the layer's own receiver too, which only that receiver may open.
    bool eventFilter(QObject* pReceiver, QEvent* pEvent) override
    {
        auto* pWidget = qobject_cast<QWidget*>(pReceiver);
        if (!pWidget || (pWidget != &m_dialog && !m_dialog.isAncestorOf(pWidget)))
            return false;
        const QEvent::Type type = pEvent->type();
        if (type == QEvent::KeyPress || type == QEvent::KeyRelease)
            RecordKeyState(KeyStrokeOf(*static_cast<QKeyEvent*>(pEvent)).nVirtKey, type == QEvent::KeyPress);
        return false;
    }

private:
    QDialog& m_dialog;
};

} // namespace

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

    CDialogKeyState keys(dialog);
    CModalLoop loop;
    loop.AddBusyOwner(pOwner);
    const auto connection = QObject::connect(&dialog, &QDialog::finished, [&loop](int nResult) { loop.End(nResult); });
    dialog.show();
    owner.SetModalWidget(&dialog);
    const int nResult = loop.Run();
    QObject::disconnect(connection);
    dialog.hide();
    owner.Release();
    return nResult;
}
