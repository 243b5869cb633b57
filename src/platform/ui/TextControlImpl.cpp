#include "platform/ui/QtControl.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <algorithm>

#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/WndWidget.h"

namespace {

// --- Edit ----------------------------------------------------------------------------------

class CEditImpl final : public CQtControl
{
public:
    static std::unique_ptr<CEditImpl> Make(HWND hWnd, DWORD dwStyle, QWidget* pHost)
    {
        auto* pEdit = new QLineEdit;
        if (dwStyle & ES_PASSWORD)
            pEdit->setEchoMode(QLineEdit::Password);
        pEdit->setReadOnly((dwStyle & ES_READONLY) != 0);
        if (dwStyle & ES_NUMBER)
            pEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), pEdit));
        if (dwStyle & ES_RIGHT)
            pEdit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        else if (dwStyle & ES_CENTER)
            pEdit->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        pEdit->setFrame(true);
        auto pImpl = std::unique_ptr<CEditImpl>(new CEditImpl(hWnd, pHost, pEdit));
        pImpl->m_pEdit = pEdit;
        CEditImpl* pSelf = pImpl.get();
        // Win32 edits report WM_SETTEXT's change too, so this is not silenced.
        QObject::connect(pEdit, &QLineEdit::textChanged, pImpl.get(), [pSelf] {
            pSelf->Notify(EN_UPDATE);
            pSelf->Notify(EN_CHANGE);
        });
        return pImpl;
    }

protected:
    bool HandleClass(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& lResult) override
    {
        lResult = 0;
        if (!m_pEdit)
            return false;
        switch (message) {
        case WM_SETTEXT:
            m_pEdit->setText(FromUtf8(reinterpret_cast<LPCTSTR>(lParam)));
            lResult = TRUE;
            return true;
        case WM_GETTEXT:
            lResult = CopyText(m_pEdit->text(), wParam, lParam);
            return true;
        case WM_GETTEXTLENGTH:
            lResult = TextLength(m_pEdit->text());
            return true;
        case WM_SETFOCUS:
            Notify(EN_SETFOCUS);
            return false;
        case WM_KILLFOCUS:
            Notify(EN_KILLFOCUS);
            return false;
        case EM_SETSEL: {
            const int nLength = static_cast<int>(m_pEdit->text().size());
            const int nStart = static_cast<int>(static_cast<INT_PTR>(wParam));
            const int nEnd = static_cast<int>(lParam);
            if (nStart < 0) {
                m_pEdit->deselect();
                return true;
            }
            const int nTo = nEnd < 0 ? nLength : std::min(nEnd, nLength);
            const int nFrom = std::min(nStart, nLength);
            m_pEdit->setSelection(nFrom, nTo - nFrom);
            return true;
        }
        case EM_GETSEL: {
            const int nStart = m_pEdit->hasSelectedText() ? m_pEdit->selectionStart() : m_pEdit->cursorPosition();
            const int nEnd = m_pEdit->hasSelectedText() ? m_pEdit->selectionEnd() : nStart;
            if (auto* pStart = reinterpret_cast<DWORD*>(wParam))
                *pStart = static_cast<DWORD>(nStart);
            if (auto* pEnd = reinterpret_cast<DWORD*>(lParam))
                *pEnd = static_cast<DWORD>(nEnd);
            lResult = MAKELONG(static_cast<WORD>(nStart), static_cast<WORD>(nEnd));
            return true;
        }
        case EM_REPLACESEL:
            m_pEdit->insert(FromUtf8(reinterpret_cast<LPCTSTR>(lParam)));
            return true;
        case EM_LIMITTEXT:
            m_pEdit->setMaxLength(wParam == 0 ? 32767 : static_cast<int>(std::min<WPARAM>(wParam, 32767)));
            return true;
        case EM_SETREADONLY:
            m_pEdit->setReadOnly(wParam != 0);
            lResult = TRUE;
            return true;
        default:
            return false;
        }
    }

private:
    using CQtControl::CQtControl;
    QPointer<QLineEdit> m_pEdit;
};

// --- Static --------------------------------------------------------------------------------

class CStaticImpl final : public CQtControl
{
public:
    static std::unique_ptr<CStaticImpl> Make(HWND hWnd, DWORD dwStyle, QWidget* pHost)
    {
        const DWORD dwType = dwStyle & SS_TYPEMASK;
        QLabel* pLabel = new QLabel;
        pLabel->setTextFormat(Qt::PlainText);
        if (dwType == SS_ETCHEDHORZ || dwType == SS_ETCHEDVERT || dwType == SS_ETCHEDFRAME
            || dwType == SS_BLACKFRAME || dwType == SS_GRAYFRAME || dwType == SS_WHITEFRAME) {
            pLabel->setFrameShape(dwType == SS_ETCHEDHORZ ? QFrame::HLine : dwType == SS_ETCHEDVERT ? QFrame::VLine : QFrame::Box);
            pLabel->setFrameShadow(dwType == SS_BLACKFRAME ? QFrame::Plain : QFrame::Sunken);
        }
        if (dwStyle & SS_SUNKEN)
            pLabel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        const Qt::Alignment vertical = (dwStyle & SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop;
        pLabel->setAlignment((dwType == SS_CENTER ? Qt::AlignHCenter : dwType == SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft) | vertical);
        pLabel->setWordWrap(dwType <= SS_RIGHT);
        auto pImpl = std::unique_ptr<CStaticImpl>(new CStaticImpl(hWnd, pHost, pLabel));
        pImpl->m_pLabel = pLabel;
        return pImpl;
    }

protected:
    bool HandleClass(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& lResult) override
    {
        lResult = 0;
        if (!m_pLabel)
            return false;
        switch (message) {
        case WM_SETTEXT:
            m_pLabel->setText(FromUtf8(reinterpret_cast<LPCTSTR>(lParam)));
            lResult = TRUE;
            return true;
        case WM_GETTEXT:
            lResult = CopyText(m_pLabel->text(), wParam, lParam);
            return true;
        case WM_GETTEXTLENGTH:
            lResult = TextLength(m_pLabel->text());
            return true;
        case WM_LBUTTONUP:
            if (Style() & SS_NOTIFY)
                Notify(STN_CLICKED);
            return false;
        case WM_LBUTTONDBLCLK:
            if (Style() & SS_NOTIFY)
                Notify(STN_DBLCLK);
            return false;
        default:
            return false;
        }
    }

private:
    using CQtControl::CQtControl;
    QPointer<QLabel> m_pLabel;
};

} // namespace

std::unique_ptr<CControlImpl> MakeEditImpl(HWND hWnd, DWORD dwStyle, QWidget* pHost)
{
    return CEditImpl::Make(hWnd, dwStyle, pHost);
}

std::unique_ptr<CControlImpl> MakeStaticImpl(HWND hWnd, DWORD dwStyle, QWidget* pHost)
{
    return CStaticImpl::Make(hWnd, dwStyle, pHost);
}
