/*
 * Runs Win32 edit and static controls on Qt widgets: each Make function builds the widget its
 * style asks for, and HandleClass then translates window messages into calls on it. Edit text
 * lives in Qt with one character per line break, while callers count bytes with CR LF, so offsets
 * are converted on the way in and out. Changes travel back through Qt's textChanged signal as
 * EN_UPDATE and EN_CHANGE. A multi-line edit also lets its CEdit object draw over the finished
 * text, on a separate surface that is laid over the viewport.
 */
#include "platform/ui/QtControl.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextCursor>
#include <QRegularExpressionValidator>

#include <algorithm>

#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/Controls.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/Surface.h"
#include "platform/ui/WndWidget.h"

namespace {

// The multi-line edit's Qt widget: once it has painted its text, its window's C++ object draws
// an overlay over the text area (CEdit::OnDrawOverlay), in the window's client coordinates.
class COverlaidTextEdit final : public QPlainTextEdit
{
public:
    explicit COverlaidTextEdit(HWND hWnd) : m_hWnd(hWnd)
    {
        m_pOverlay->bTransparent = true;
        // Scrolling moves the pixels shown, the overlay's with them: the whole text area is
        // painted again instead, so the overlay stays where its window draws it.
        const auto repaintOverlaid = [this] {
            // An edit whose last paint showed no overlay keeps Qt's ordinary scrolling.
            if (m_bOverlaid)
                viewport()->update();
        };
        connect(verticalScrollBar(), &QScrollBar::valueChanged, this, repaintOverlaid);
        connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, repaintOverlaid);
    }

protected:
    void paintEvent(QPaintEvent* pEvent) override
    {
        QPlainTextEdit::paintEvent(pEvent);
        // Looked up again for each paint. When the window's object is not a CEdit, or there is
        // none, the plain text painted above is all that shows.
        auto* pEdit = dynamic_cast<CEdit*>(CWnd::FromHandle(m_hWnd));
        if (!pEdit)
            return;
        // The viewport's place inside the window's widget, since frame and scroll bars shift it
        // from the client origin. The surface covers just the viewport, so its pixel (0, 0) is
        // this rectangle's top left.
        const QRect rcText(viewport()->mapTo(parentWidget(), QPoint(0, 0)), viewport()->size());
        m_pOverlay->Resize(rcText.size());
        {
            COverlayDC dc(m_pOverlay, rcText.topLeft());
            // QRect's right() and bottom() name the last pixel inside, CRect's the first one
            // outside, hence the + 1: a viewport 100 wide at x 1 has right() 100 and becomes 1 to
            // 101. The block ends the drawing context before the surface's image is used.
            pEdit->OnDrawOverlay(&dc, CRect(rcText.left(), rcText.top(), rcText.right() + 1, rcText.bottom() + 1));
        }
        m_bOverlaid = m_pOverlay->IsImageMade();
        if (m_bOverlaid) {
            QPainter painter(viewport());
            // Surface and viewport share their origin, so the same rectangle serves as target and
            // source, and only the part being repainted is laid over.
            painter.drawImage(pEvent->rect(), m_pOverlay->Image(), pEvent->rect());
        }
    }

private:
    class COverlayDC final : public CDC
    {
    public:
        // Shifts the origin so that the window's client coordinates fit the smaller surface: with
        // the viewport at (1, 1), drawing at client point (1, 1) lands on pixel (0, 0).
        COverlayDC(std::shared_ptr<CDrawSurface> pSurface, QPoint ptOrigin)
        {
            AttachSurface(std::move(pSurface));
            SetViewportOrg(-ptOrigin.x(), -ptOrigin.y());
        }
    };

    const HWND m_hWnd;
    const std::shared_ptr<CDrawSurface> m_pOverlay = std::make_shared<CDrawSurface>();
    bool m_bOverlaid = false;           // the last paint showed an overlay
};

// --- Edit ----------------------------------------------------------------------------------

// An edit control: a QLineEdit, or a QPlainTextEdit for ES_MULTILINE, whose text Win32 code
// sees with CR LF line breaks. Positions (EM_SETSEL, EM_GETSEL) count bytes of that text, as
// CString does; the text limit counts characters, the capacity the user sees.
class CEditImpl final : public CQtControl
{
public:
    // Builds one of the two widgets and leaves the other pointer null, which is how the rest of
    // the class tells the kinds apart. ES_MULTILINE is read here only, so a later style change
    // does not swap the widget.
    static std::unique_ptr<CEditImpl> Make(HWND hWnd, DWORD dwStyle, QWidget* pHost)
    {
        QWidget* pInner = nullptr;
        QLineEdit* pLine = nullptr;
        QPlainTextEdit* pText = nullptr;
        if (dwStyle & ES_MULTILINE) {
            pText = new COverlaidTextEdit(hWnd);
            // Either horizontal scrolling style turns wrapping off; without them, lines wrap at
            // the widget's width.
            pText->setLineWrapMode((dwStyle & (ES_AUTOHSCROLL | WS_HSCROLL)) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
            pText->setVerticalScrollBarPolicy((dwStyle & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
            pText->setHorizontalScrollBarPolicy((dwStyle & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
            // The Tab key moves on to the next control instead of putting a tab into the text.
            pText->setTabChangesFocus(true);
            pText->setReadOnly((dwStyle & ES_READONLY) != 0);
            pInner = pText;
        } else {
            pLine = new QLineEdit;
            if (dwStyle & ES_PASSWORD)
                pLine->setEchoMode(QLineEdit::Password);
            pLine->setReadOnly((dwStyle & ES_READONLY) != 0);
            // Lets through digits and the empty text, but no sign or decimal point. The validator
            // is the line edit's child and is deleted with it.
            if (dwStyle & ES_NUMBER)
                pLine->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), pLine));
            if (dwStyle & ES_RIGHT)
                pLine->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            else if (dwStyle & ES_CENTER)
                pLine->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
            pInner = pLine;
        }
        auto pImpl = std::unique_ptr<CEditImpl>(new CEditImpl(hWnd, pHost, pInner));
        pImpl->m_pLine = pLine;
        pImpl->m_pText = pText;
        // The lambda holds a bare pointer. That works because the connections below name the same
        // object as their context, so Qt cuts them when it is destroyed.
        CEditImpl* pSelf = pImpl.get();
        // Win32 edits report WM_SETTEXT's change too, so this is not silenced.
        auto onChange = [pSelf] {
            if (pSelf->m_nSilent == 0) {
                pSelf->Notify(EN_UPDATE);
                pSelf->Notify(EN_CHANGE);
            }
        };
        if (pLine)
            QObject::connect(pLine, &QLineEdit::textChanged, pImpl.get(), onChange);
        else
            QObject::connect(pText, &QPlainTextEdit::textChanged, pImpl.get(), onChange);
        return pImpl;
    }

protected:
    // True means lResult is the final answer; false passes the message on for its further
    // handling, as the focus messages do after their notice is sent.
    bool HandleClass(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& lResult) override
    {
        lResult = 0;
        // Both pointers are null once Qt has deleted the widget. The helpers below use them
        // without asking again, so this test must come before any of them.
        if (!m_pLine && !m_pText)
            return false;
        // Tells the conversions to count a line break as two. In a multi-line "ab", break, "cd",
        // the "c" is Qt index 3 but offset 4.
        const bool bCrLf = m_pText != nullptr;
        switch (message) {
        case WM_SETTEXT:
            SetText(FromUtf8(reinterpret_cast<LPCTSTR>(lParam)));
            lResult = TRUE;
            return true;
        case WM_GETTEXT:
            lResult = CopyText(ToWin32Text(Text(), bCrLf), wParam, lParam);
            return true;
        // Uses the same conversion as WM_GETTEXT, so a buffer sized from this answer plus the
        // terminating null holds the whole text.
        case WM_GETTEXTLENGTH:
            lResult = TextLength(ToWin32Text(Text(), bCrLf));
            return true;
        case WM_SETFOCUS:
            Notify(EN_SETFOCUS);
            return false;
        case WM_KILLFOCUS:
            Notify(EN_KILLFOCUS);
            return false;
        case EM_SETSEL: {
            const auto nStart = static_cast<int>(static_cast<INT_PTR>(wParam));
            const auto nEnd = static_cast<int>(lParam);
            const QString text = Text();
            // A negative start drops the selection and leaves the caret where it is. A negative
            // end means the end of the text, so 0 and -1 select everything.
            if (nStart < 0) {
                Select(Cursor(), Cursor());
                return true;
            }
            Select(OffsetToQtIndex(text, nStart, bCrLf), nEnd < 0 ? static_cast<int>(text.size()) : OffsetToQtIndex(text, nEnd, bCrLf));
            return true;
        }
        case EM_GETSEL: {
            const QString text = Text();
            const int nStart = QtIndexToOffset(text, SelectionStart(), bCrLf);
            const int nEnd = QtIndexToOffset(text, SelectionEnd(), bCrLf);
            if (auto* pStart = reinterpret_cast<DWORD*>(wParam))
                *pStart = static_cast<DWORD>(nStart);
            if (auto* pEnd = reinterpret_cast<DWORD*>(lParam))
                *pEnd = static_cast<DWORD>(nEnd);
            // The packed answer holds only the low 16 bits of each offset: 70000 comes back as
            // 4464. Longer texts need the two pointers, either of which may be null.
            lResult = MAKELONG(static_cast<WORD>(nStart), static_cast<WORD>(nEnd));
            return true;
        }
        // Replaces the selection, or inserts at the caret when there is none; both Qt calls do
        // this themselves. CR LF is folded to the single break that the stored text uses.
        case EM_REPLACESEL: {
            QString insert = FromUtf8(reinterpret_cast<LPCTSTR>(lParam));
            if (m_pLine) {
                m_pLine->insert(insert);
            } else {
                insert.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
                m_pText->insertPlainText(insert);
            }
            return true;
        }
        case EM_LINESCROLL:
            if (m_pText)
                m_pText->verticalScrollBar()->setValue(m_pText->verticalScrollBar()->value() + static_cast<int>(lParam));
            lResult = m_pText != nullptr;
            return true;
        case EM_SCROLLCARET:
            if (m_pText)
                m_pText->ensureCursorVisible();
            lResult = TRUE;
            return true;
        case EM_GETFIRSTVISIBLELINE:
            lResult = m_pText ? m_pText->verticalScrollBar()->value() : 0;
            return true;
        case EM_POSFROMCHAR:
            lResult = PosFromOffset(static_cast<int>(static_cast<INT_PTR>(wParam)), bCrLf);
            return true;
        case EM_LINEFROMCHAR:
            lResult = LineFromOffset(static_cast<int>(static_cast<INT_PTR>(wParam)), bCrLf);
            return true;
        case EM_LIMITTEXT:
            // Capped so that it fits an int; 0 stands for no limit. The line edit has no such
            // setting and gets 32767, its largest length, instead. Qt cuts a text that is already
            // longer than a new maximum.
            m_nLimit = wParam == 0 ? 0 : static_cast<int>(std::min<WPARAM>(wParam, 0x7FFFFFFE));
            if (m_pLine)
                m_pLine->setMaxLength(m_nLimit == 0 ? 32767 : std::min(m_nLimit, 32767));
            return true;
        case WM_CUT:
        case WM_COPY:
        case WM_PASTE:
        case WM_UNDO:
            Clipboard(message);
            return true;
        case EM_SETTABSTOPS: {
            // One stop for all (wParam 1) or none (the default of 32 units); a dialog unit
            // is a quarter of the font's average character width.
            if (!m_pText)
                return true;
            // With an average character 8 pixels wide, 16 units give 16 * 8 / 4 = 32 pixels and
            // the default 32 units give 64. The distance is stored in pixels from the font of this
            // moment, so after a font change the message must be sent again.
            const int nUnits = wParam >= 1 && lParam ? *reinterpret_cast<const int*>(lParam) : 32;
            const QFontMetricsF metrics(m_pText->font());
            m_pText->setTabStopDistance(nUnits * metrics.averageCharWidth() / 4);
            lResult = TRUE;
            return true;
        }
        case EM_SETREADONLY:
            if (m_pLine)
                m_pLine->setReadOnly(wParam != 0);
            else
                m_pText->setReadOnly(wParam != 0);
            lResult = TRUE;
            return true;
        case WM_SYSKEYDOWN:
            // Shift+F10 opens the text's own menu at the caret, as the Menu key does.
            if (IsContextMenuKey(message, wParam) && m_pInner) {
                // The input method's cursor rectangle is a query both widget kinds answer, so the
                // caret is found without telling them apart. The event can live on the stack
                // because sendEvent returns only after it was handled.
                const QPoint pt = m_pInner->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
                QContextMenuEvent menu(QContextMenuEvent::Keyboard, pt, m_pInner->mapToGlobal(pt));
                QCoreApplication::sendEvent(m_pInner, &menu);
                return true;
            }
            return false;
        // With a limit of 6, the text "ab", break, "cd" counts 6, and the next character is
        // swallowed by returning true. Codes below 0x20, such as Backspace, pass so that a full
        // text can still be shortened, and so does typing over a selection, which replaces text.
        case WM_CHAR:
            // A multi-line edit refuses what would go past its limit (a line break counts
            // two); a one-line edit's Qt widget does that itself.
            if (m_pText && m_nLimit > 0 && wParam >= 0x20 && !m_pText->textCursor().hasSelection()
                && ToWin32Text(Text(), true).size() >= m_nLimit)
                return true;
            return false;
        default:
            return false;
        }
    }

    // A read-only or disabled edit asks as a static, as on Win32.
    UINT CtlColorMessage() const override
    {
        const bool bReadOnly = m_pLine ? m_pLine->isReadOnly() : m_pText && m_pText->isReadOnly();
        return bReadOnly || (Style() & WS_DISABLED) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
    }

private:
    using CQtControl::CQtControl;

    // The text as Qt holds it, with a single line feed per break. Indexes into it are Qt positions
    // and must be converted before callers see them.
    QString Text() const { return m_pLine ? m_pLine->text() : m_pText->toPlainText(); }

    // The shown line (wrapped lines counted) that holds the offset; -1: the caret's.
    int LineFromOffset(int nOffset, bool bCrLf) const
    {
        if (!m_pText)
            return 0;
        QTextCursor cursor = m_pText->textCursor();
        // Works on a copy of the cursor, so the user's caret and selection stay put.
        if (nOffset >= 0)
            cursor.setPosition(std::clamp(OffsetToQtIndex(Text(), nOffset, bCrLf), 0, static_cast<int>(Text().size())));
        const QTextBlock block = cursor.block();
        const QTextLayout* pLayout = block.layout();
        const int nInBlock = pLayout && pLayout->lineCount() > 0
                                 ? std::max(0, pLayout->lineForTextPosition(cursor.positionInBlock()).lineNumber())
                                 : 0;
        return block.firstLineNumber() + nInBlock;
    }

    // EM_POSFROMCHAR's answer: the top left of the character's cell in client coordinates;
    // -1 past the end (and for a one-line edit, which nothing here asks).
    LRESULT PosFromOffset(int nOffset, bool bCrLf) const
    {
        const QString text = Text();
        // The offset just behind the last character is still accepted and gives the place where
        // the caret would stand there.
        if (!m_pText || nOffset < 0 || nOffset > QtIndexToOffset(text, static_cast<int>(text.size()), bCrLf))
            return -1;
        QTextCursor cursor = m_pText->textCursor();
        cursor.setPosition(OffsetToQtIndex(text, nOffset, bCrLf));
        // cursorRect answers in viewport coordinates; mapping to the host widget adds the frame
        // around it. A character scrolled out above has a negative y, for example -20, which
        // travels as 0xFFEC, so the receiver must read each half as a signed 16-bit number.
        const QPoint pt = m_pText->viewport()->mapTo(m_pHost, m_pText->cursorRect(cursor).topLeft());
        return MAKELONG(static_cast<WORD>(pt.x()), static_cast<WORD>(pt.y()));
    }

    void SetText(QString text)
    {
        if (m_pLine) {
            m_pLine->setText(text);
            return;
        }
        // Leaves one character per break, which reading the text widens to CR LF again.
        // setPlainText also clears the undo history and puts the caret at the start.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        m_pText->setPlainText(text);
    }

    void Clipboard(UINT message)
    {
        // The last branch of both chains is undo, so any message other than cut, copy or paste
        // would undo; HandleClass passes on just these four.
        if (m_pLine) {
            message == WM_CUT ? m_pLine->cut() : message == WM_COPY ? m_pLine->copy()
                : message == WM_PASTE ? m_pLine->paste() : m_pLine->undo();
            return;
        }
        message == WM_CUT ? m_pText->cut() : message == WM_COPY ? m_pText->copy()
            : message == WM_PASTE ? m_pText->paste() : m_pText->undo();
    }

    int Cursor() const { return m_pLine ? m_pLine->cursorPosition() : m_pText->textCursor().position(); }

    int SelectionStart() const
    {
        // QLineEdit reports -1 as the start when nothing is selected, so the caret stands in, and
        // EM_GETSEL then gives equal start and end. The text cursor already answers that way.
        if (m_pLine)
            return m_pLine->hasSelectedText() ? m_pLine->selectionStart() : m_pLine->cursorPosition();
        return m_pText->textCursor().selectionStart();
    }

    int SelectionEnd() const
    {
        if (m_pLine)
            return m_pLine->hasSelectedText() ? m_pLine->selectionEnd() : m_pLine->cursorPosition();
        return m_pText->textCursor().selectionEnd();
    }

    // Takes Qt positions and limits them to the text. nFrom becomes the fixed end and nTo the
    // caret, so a selection may run backwards: from 5 to 2 passes the line edit start 5 and length
    // -3. Equal values just place the caret.
    void Select(int nFrom, int nTo)
    {
        const int nLength = static_cast<int>(Text().size());
        nFrom = std::clamp(nFrom, 0, nLength);
        nTo = std::clamp(nTo, 0, nLength);
        if (m_pLine) {
            m_pLine->setSelection(nFrom, nTo - nFrom);
            return;
        }
        QTextCursor cursor = m_pText->textCursor();
        cursor.setPosition(nFrom);
        cursor.setPosition(nTo, QTextCursor::KeepAnchor);
        m_pText->setTextCursor(cursor);
    }

    // Make sets exactly one of the two. QPointer turns null by itself when Qt deletes the widget,
    // which is what HandleClass tests for.
    QPointer<QLineEdit> m_pLine;
    QPointer<QPlainTextEdit> m_pText;
    int m_nLimit = 0;           // characters, as the user sees them; 0 for none
};

// --- Static --------------------------------------------------------------------------------

class CStaticImpl final : public CQtControl
{
public:
    static std::unique_ptr<CStaticImpl> Make(HWND hWnd, DWORD dwStyle, QWidget* pHost)
    {
        // The type is a number in the low bits, not a set of flags, so it is masked out and
        // compared as a whole; SS_SUNKEN, SS_CENTERIMAGE and SS_NOTIFY lie outside the mask and
        // combine with it.
        const DWORD dwType = dwStyle & SS_TYPEMASK;
        QLabel* pLabel = new QLabel;
        // Without this, QLabel would guess the format and could show a text such as "<b>" as
        // markup.
        pLabel->setTextFormat(Qt::PlainText);
        if (dwType == SS_ETCHEDHORZ || dwType == SS_ETCHEDVERT || dwType == SS_ETCHEDFRAME
            || dwType == SS_BLACKFRAME || dwType == SS_GRAYFRAME || dwType == SS_WHITEFRAME) {
            pLabel->setFrameShape(dwType == SS_ETCHEDHORZ ? QFrame::HLine : dwType == SS_ETCHEDVERT ? QFrame::VLine : QFrame::Box);
            pLabel->setFrameShadow(dwType == SS_BLACKFRAME ? QFrame::Plain : QFrame::Sunken);
        }
        // Comes after the type's own frame because setFrameStyle replaces both shape and shadow.
        if (dwStyle & SS_SUNKEN)
            pLabel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        const Qt::Alignment vertical = (dwStyle & SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop;
        pLabel->setAlignment((dwType == SS_CENTER ? Qt::AlignHCenter : dwType == SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft) | vertical);
        // SS_LEFT, SS_CENTER and SS_RIGHT are the types 0, 1 and 2, the ones that wrap; SS_SIMPLE
        // and SS_LEFTNOWORDWRAP have higher numbers and stay on one line.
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
        // The parent hears of clicks only with SS_NOTIFY, and of a single click when the button is
        // released. False is returned either way, so the mouse message goes on.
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

    UINT CtlColorMessage() const override { return WM_CTLCOLORSTATIC; }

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
