/*
 * Builds a QMessageBox from a Win32-style call, runs it in the modal dialog loop and turns the way
 * it closed back into a Win32 answer. Each button carries its answer in a dynamic property, so the
 * result is read from the button itself and no second table from Qt buttons to answers has to be
 * kept in step. The box is made, run and read on the application's thread; a call from another
 * thread is handed over there and blocks until the answer is back.
 */
#include "platform/ui/QtMessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

#include <vector>

#include "platform/base/InterfaceLanguage.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/QtDialogLoop.h"

namespace {

const char kAnswerProperty[] = "zkAnswer";

struct CButtonSpec
{
    int nAnswer;
    QMessageBox::StandardButton standard;   // NoButton: a button with its own text
    // Null for a standard button, whose label comes from Qt. Otherwise UTF-8 text that is not
    // owned here.
    const char* pszText;
};

std::vector<CButtonSpec> ButtonsOf(UINT nType)
{
    // Masking drops the icon and default-button bits that share nType. A type not listed falls
    // through to a single OK button.
    switch (nType & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, QMessageBox::Ok, nullptr}, {IDCANCEL, QMessageBox::Cancel, nullptr}};
    case MB_ABORTRETRYIGNORE:
        return {{IDABORT, QMessageBox::Abort, nullptr}, {IDRETRY, QMessageBox::Retry, nullptr},
                {IDIGNORE, QMessageBox::Ignore, nullptr}};
    case MB_YESNOCANCEL:
        return {{IDYES, QMessageBox::Yes, nullptr}, {IDNO, QMessageBox::No, nullptr},
                {IDCANCEL, QMessageBox::Cancel, nullptr}};
    case MB_YESNO: return {{IDYES, QMessageBox::Yes, nullptr}, {IDNO, QMessageBox::No, nullptr}};
    case MB_RETRYCANCEL: return {{IDRETRY, QMessageBox::Retry, nullptr}, {IDCANCEL, QMessageBox::Cancel, nullptr}};
    case MB_CANCELTRYCONTINUE:
        // QMessageBox has no standard buttons for these two answers, so they bring their own text.
        return {{IDCANCEL, QMessageBox::Cancel, nullptr}, {IDTRYAGAIN, QMessageBox::NoButton, InterfaceText("Повторить", "Try Again")},
                {IDCONTINUE, QMessageBox::NoButton, InterfaceText("Продолжить", "Continue")}};
    default: return {{IDOK, QMessageBox::Ok, nullptr}};
    }
}

QMessageBox::Icon IconOf(UINT nType)
{
    switch (nType & MB_ICONMASK) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONASTERISK: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// The executable's file name only when the program has not named itself.
QString AppNameForCaption()
{
    const CWinApp* pApp = AfxGetApp();
    return pApp && pApp->m_pszAppName ? QString::fromUtf8(pApp->m_pszAppName) : QApplication::applicationName();
}

} // namespace

std::unique_ptr<QMessageBox> MakeQtMessageBox(const CMessageBoxCall& call)
{
    auto pBox = std::make_unique<QMessageBox>();
    pBox->setIcon(IconOf(call.nType));
    pBox->setText(QString::fromUtf8(call.strText.c_str()));
    pBox->setWindowTitle(call.strCaption.empty() ? AppNameForCaption() : QString::fromUtf8(call.strCaption.c_str()));
    const std::vector<CButtonSpec> buttons = ButtonsOf(call.nType);
    const int nDefaultAnswer = DefaultMessageBoxAnswer(call.nType);
    for (const CButtonSpec& spec : buttons) {
        QAbstractButton* pButton = spec.standard != QMessageBox::NoButton
            ? static_cast<QAbstractButton*>(pBox->addButton(spec.standard))
            : pBox->addButton(QString::fromUtf8(spec.pszText), QMessageBox::AcceptRole);
        // AnswerOfQtMessageBox reads this property back; a button added without it would answer 0.
        pButton->setProperty(kAnswerProperty, spec.nAnswer);
        if (spec.nAnswer == nDefaultAnswer)
            pBox->setDefaultButton(qobject_cast<QPushButton*>(pButton));
        // Escape answers Cancel where there is one, and OK on a box with only OK.
        if (spec.nAnswer == IDCANCEL || buttons.size() == 1)
            pBox->setEscapeButton(pButton);
    }
    return pBox;
}

int AnswerOfQtMessageBox(const QMessageBox& box)
{
    // No button is recorded when the loop ended without a click. The escape button then stands in,
    // and IDCANCEL where none was set, as with Yes/No.
    const QAbstractButton* pButton = box.clickedButton();
    if (!pButton)
        pButton = box.escapeButton();
    return pButton ? pButton->property(kAnswerProperty).toInt() : IDCANCEL;
}

int PresentQtMessageBox(const CMessageBoxCall& call)
{
    // Capturing call by reference holds on both paths, because the caller does not return before
    // show has finished.
    auto show = [&call] {
        std::unique_ptr<QMessageBox> pBox = MakeQtMessageBox(call);
        // Owned and modal as the program's dialogs are: over the window the user works in.
        RunQtDialogInLoop(*pBox, nullptr);
        return AnswerOfQtMessageBox(*pBox);
    };
    QCoreApplication* pApp = QCoreApplication::instance();
    // A blocking queued call to the current thread would wait for itself forever, so this thread
    // runs the box directly.
    if (QThread::currentThread() == pApp->thread())
        return show();
    // Stays the answer if the call cannot be delivered.
    int nAnswer = IDCANCEL;
    QMetaObject::invokeMethod(pApp, show, Qt::BlockingQueuedConnection, &nAnswer);
    return nAnswer;
}
