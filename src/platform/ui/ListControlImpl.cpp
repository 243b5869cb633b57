/*
 * Answers the Win32 list-box and combo-box messages either over Qt's own widgets or, for
 * owner-draw styles, by having the parent draw each item. The two Make functions near the end
 * choose by style. In both cases a message goes first to CItemStore::HandleItems, which works on
 * the items through virtual accessors, and what it leaves goes to the class's own switch.
 * Selections set by message send no change notice; those the user makes do, for list boxes only
 * with LBS_NOTIFY. CComboField divides a combo box's requested height between its field and its
 * dropped list.
 */
#include "platform/ui/QtControl.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>
#include <cstring>
#include <functional>
#include <variant>
#include <vector>

#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/CommonControlImpl.h"
#include "platform/ui/Controls.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/GdiData.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WndWidget.h"

namespace {

// --- Item lists ----------------------------------------------------------------------------

// The list-box and combo-box message numbers, so one implementation answers both families.
struct CListMessages
{
    // The two tables below fill these fields by position, so a field added or moved here must be
    // added or moved in both of them.
    UINT nAdd, nInsert, nDelete, nReset, nCount, nGetCur, nSetCur, nGetText, nGetTextLen,
        nSetData, nGetData, nFindExact, nFind, nSelect, nGetItemHeight, nSetItemHeight;
    int nErr;
    WORD nSelChange, nDblClk;
};

constexpr CListMessages kComboMessages = {CB_ADDSTRING, CB_INSERTSTRING, CB_DELETESTRING, CB_RESETCONTENT,
                                          CB_GETCOUNT, CB_GETCURSEL, CB_SETCURSEL, CB_GETLBTEXT, CB_GETLBTEXTLEN,
                                          CB_SETITEMDATA, CB_GETITEMDATA, CB_FINDSTRINGEXACT, CB_FINDSTRING,
                                          CB_SELECTSTRING, CB_GETITEMHEIGHT, CB_SETITEMHEIGHT, CB_ERR,
                                          CBN_SELCHANGE, CBN_DBLCLK};
constexpr CListMessages kListMessages = {LB_ADDSTRING, LB_INSERTSTRING, LB_DELETESTRING, LB_RESETCONTENT,
                                         LB_GETCOUNT, LB_GETCURSEL, LB_SETCURSEL, LB_GETTEXT, LB_GETTEXTLEN,
                                         LB_SETITEMDATA, LB_GETITEMDATA, LB_FINDSTRINGEXACT, LB_FINDSTRING,
                                         LB_SELECTSTRING, LB_GETITEMHEIGHT, LB_SETITEMHEIGHT, LB_ERR,
                                         LBN_SELCHANGE, LBN_DBLCLK};

// --- Drop-down fields ----------------------------------------------------------------------

// What a drop-down combo box makes of the rectangle it is placed in: its window is only as tall
// as its field, a line of its font and the field's border, and the rest is the height of the
// list it drops. A simple combo box shows its list always and keeps the whole rectangle.
class CComboField
{
public:
    // The kind is the value of the two low style bits. They are compared as a number, not tested
    // singly, because CBS_DROPDOWNLIST (3) contains the bits of both CBS_SIMPLE (1) and
    // CBS_DROPDOWN (2).
    CComboField(HWND hWnd, DWORD dwStyle)
        : m_hWnd(hWnd)
        , m_bDropDown((dwStyle & 0x3) == CBS_DROPDOWN || (dwStyle & 0x3) == CBS_DROPDOWNLIST)
    {
    }

    // Returns the window height and keeps the rest for the list. With a line height of 16 the
    // field is 24, so a request of 100 leaves m_cyDrop at 76, and DropRows then finds room for (76
    // - 2) / 16 = 4 rows of 16. A request smaller than the field leaves 0, not a negative height.
    int Place(int cyRequested, HFONT hFont)
    {
        if (!m_bDropDown)
            return cyRequested;
        const int cyField = Height(hFont);
        m_cyDrop = std::max(cyRequested - cyField, 0);
        return cyField;
    }

    // A new font gives a new field height; the dropped list keeps its own.
    void Refit(HFONT hFont) const
    {
        CWndWidget* pWidget = CWndWidget::Of(m_hWnd);
        // Nothing is resized when the height already fits, which spares the window a needless
        // change of geometry on each font message.
        if (!m_bDropDown || !pWidget || pWidget->height() == Height(hFont))
            return;
        pWidget->resize(pWidget->width(), Height(hFont));
        pWidget->SyncGeometry();
    }

    // The box's window rectangle with the dropped list's height below the field.
    void DroppedRect(RECT* pRect) const
    {
        // The rectangle is left as the caller passed it when the window no longer exists.
        CWnd* pWnd = CWnd::FromHandle(m_hWnd);
        if (!pRect || !pWnd)
            return;
        pWnd->GetWindowRect(pRect);
        if (m_bDropDown)
            pRect->bottom += m_cyDrop;
    }

    // How many rows of nRowHeight the dropped list has room for; at least one.
    int DropRows(int nRowHeight) const { return std::max((m_cyDrop - 2) / std::max(nRowHeight, 1), 1); }

private:
    static constexpr int kBorder = 8;  // the field's frame and the space around its text

    int Height(HFONT hFont) const { return ControlLineHeight(m_hWnd, hFont) + kBorder; }

    HWND m_hWnd;
    bool m_bDropDown;
    int m_cyDrop = 0;
};

// The items of a list or combo box, however they are shown.
class CItemStore
{
public:
    // The members that take an index do not check it. HandleItems tests the range before it calls
    // them, and a new caller has to do the same.
    virtual ~CItemStore() = default;
    virtual int Count() const = 0;
    virtual QString TextAt(int nIndex) const = 0;
    virtual DWORD_PTR DataAt(int nIndex) const = 0;
    virtual void SetDataAt(int nIndex, DWORD_PTR data) = 0;
    virtual void InsertAt(int nIndex, const QString& text, DWORD_PTR data) = 0;
    virtual void RemoveAt(int nIndex) = 0;
    virtual void Clear() = 0;
    virtual int Current() const = 0;
    virtual void SetCurrent(int nIndex) = 0;

    // The search both families share: from the item after nStart (-1: from the top), around
    // to nStart; case-insensitive, whole text or prefix.
    int FindText(int nStart, const QString& text, bool bExact) const
    {
        const int nCount = Count();
        if (nCount == 0)
            return -1;
        // With 5 items and nStart 3 the order is 4, 0, 1, 2, 3, so the starting item is looked at
        // last. A start on the last item gives nFirst 5, which the modulo brings back to 0, and a
        // start out of range searches from the top.
        const int nFirst = nStart < 0 || nStart >= nCount ? 0 : nStart + 1;
        for (int n = 0; n < nCount; ++n) {
            const int nIndex = (nFirst + n) % nCount;
            const QString item = TextAt(nIndex);
            if (bExact ? CompareItemText(item, text) == 0 : item.startsWith(text, Qt::CaseInsensitive))
                return nIndex;
        }
        return -1;
    }

    // Handles the shared messages; false for the others. bHasStrings false means owner-drawn
    // items without strings, whose "string" parameter is the item data.
    bool HandleItems(const CListMessages& m, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                     bool bSorted, bool bHasStrings)
    {
        // The casts go through a signed type so that a wParam of -1 arrives as -1, which several
        // messages use for "none" or "from the top".
        const auto nIndex = static_cast<int>(static_cast<INT_PTR>(wParam));
        const bool bValid = nIndex >= 0 && nIndex < Count();
        if (message == m.nAdd || message == m.nInsert) {
            const QString text = bHasStrings ? FromUtf8(reinterpret_cast<LPCTSTR>(lParam)) : QString();
            const DWORD_PTR data = bHasStrings ? 0 : static_cast<DWORD_PTR>(lParam);
            int nAt = Count();
            if (message == m.nInsert) {
                // An insert position equal to Count appends and a negative one appends too; only a
                // position beyond the end is an error.
                if (nIndex > Count()) {
                    lResult = m.nErr;
                    return true;
                }
                nAt = nIndex < 0 ? Count() : nIndex;
            } else if (bSorted && bHasStrings) {
                // Stops at the first item that compares greater, so an item equal to existing ones
                // goes behind them. Only the add message sorts; an insert keeps the position it
                // was given.
                nAt = 0;
                while (nAt < Count() && CompareItemText(TextAt(nAt), text) <= 0)
                    ++nAt;
            }
            InsertAt(nAt, text, data);
            lResult = nAt;
        } else if (message == m.nDelete) {
            if (!bValid) {
                lResult = m.nErr;
                return true;
            }
            RemoveAt(nIndex);
            lResult = Count();
        } else if (message == m.nReset) {
            Clear();
            lResult = 0;
        } else if (message == m.nCount) {
            lResult = Count();
        } else if (message == m.nGetCur) {
            lResult = Current() < 0 ? m.nErr : Current();
        } else if (message == m.nSetCur) {
            // An index out of range clears the selection and still answers with the error value,
            // so -1 is how a caller deselects.
            SetCurrent(bValid ? nIndex : -1);
            lResult = bValid ? nIndex : m.nErr;
        } else if (message == m.nGetText) {
            if (!bValid) {
                lResult = m.nErr;
            } else if (!bHasStrings) {
                // Without strings the caller receives the item's data itself, and the reported
                // length is the size of that value.
                if (auto* pData = reinterpret_cast<DWORD_PTR*>(lParam))
                    *pData = DataAt(nIndex);
                lResult = sizeof(DWORD_PTR);
            } else {
                // The caller's buffer holds the whole text (GetTextLen + 1), as on Win32.
                const QByteArray bytes = TextAt(nIndex).toUtf8();
                if (auto* pBuffer = reinterpret_cast<char*>(lParam)) {
                    std::memcpy(pBuffer, bytes.constData(), static_cast<size_t>(bytes.size()));
                    pBuffer[bytes.size()] = '\0';
                }
                // The length is counted in UTF-8 bytes and leaves out the terminating zero.
                lResult = bytes.size();
            }
        } else if (message == m.nGetTextLen) {
            lResult = !bValid ? m.nErr : bHasStrings ? TextLength(TextAt(nIndex)) : static_cast<LRESULT>(sizeof(DWORD_PTR));
        } else if (message == m.nSetData) {
            if (bValid)
                SetDataAt(nIndex, static_cast<DWORD_PTR>(lParam));
            lResult = bValid ? 0 : m.nErr;
        } else if (message == m.nGetData) {
            lResult = bValid ? static_cast<LRESULT>(DataAt(nIndex)) : m.nErr;
        } else if (message == m.nFindExact || message == m.nFind || message == m.nSelect) {
            int nFound = -1;
            if (bHasStrings) {
                // Here wParam is the item to search after, so it needs no validity check: FindText
                // takes any value out of range as the top.
                nFound = FindText(nIndex, FromUtf8(reinterpret_cast<LPCTSTR>(lParam)), message == m.nFindExact);
            } else {
                // Items without strings are found by their data.
                for (int n = 0; n < Count() && nFound < 0; ++n) {
                    // The same order as FindText. With 4 items and a start of 2 it visits 3, 0, 1
                    // and then 2; without a valid start it runs from 0.
                    const int nAt = (nIndex < 0 || nIndex >= Count() ? n : (nIndex + 1 + n) % Count());
                    if (DataAt(nAt) == static_cast<DWORD_PTR>(lParam))
                        nFound = nAt;
                }
            }
            // Only the select message moves the selection, and a failed search leaves the old one
            // in place.
            if (message == m.nSelect && nFound >= 0)
                SetCurrent(nFound);
            lResult = nFound < 0 ? m.nErr : nFound;
        } else {
            return false;
        }
        return true;
    }
};

// Adds to QComboBox the notices of opening and closing, a settable first row and the memory of the
// key that closed the list. CComboImpl fills in the two callbacks and asks TakeClosingKey about
// each key event it filters.
class CQtComboBox final : public QComboBox
{
public:
    std::function<void()> m_onDropDown;
    std::function<void()> m_onCloseUp;

    void showPopup() override
    {
        // The owner may fill the list, or choose its first shown item, when it is about to open.
        if (m_onDropDown)
            m_onDropDown();
        // A key remembered from an earlier opening must not swallow the same key later.
        m_nClosingKey = 0;
        QComboBox::showPopup();
        // Installing the same filter again only moves it to the front in Qt, so repeated openings
        // do not stack filters.
        if (view())
            view()->installEventFilter(this);
        // Comes after QComboBox::showPopup, which positions the list by the current item and would
        // undo an earlier scroll.
        ScrollToTop();
    }
    // The item the open list shows first, set without selecting it; -1 leaves the list where
    // the selection puts it.
    void SetTopIndex(int nIndex)
    {
        // The index is remembered as well as applied, so a call made while the list is closed
        // takes effect at the next opening and at later ones.
        m_nTopIndex = nIndex;
        if (view() && view()->isVisible())
            ScrollToTop();
    }
    int GetTopIndex() const
    {
        // An open list is asked what it really shows, since the user may have scrolled it; a
        // closed one answers with the remembered index, or 0 if none was set.
        if (view() && view()->isVisible()) {
            const QModelIndex top = view()->indexAt(QPoint(1, 1));
            return top.isValid() ? top.row() : 0;
        }
        return std::max(m_nTopIndex, 0);
    }
    void hidePopup() override
    {
        // Qt calls this virtual itself when the user closes the list, so the callback runs for
        // those closings as well as for CB_SHOWDROPDOWN.
        QComboBox::hidePopup();
        if (m_onCloseUp)
            m_onCloseUp();
    }
    // Whether key is the one that just closed the open list (Enter or Escape): Qt hands it to
    // the field too once the list has gone, where a dialog would take it for its default or
    // Cancel button; on Win32 the list takes it alone.
    bool TakeClosingKey(const QKeyEvent& key)
    {
        if (m_nClosingKey == 0 || key.key() != m_nClosingKey)
            return false;
        // The release ends the matter. Until then both the press and the release of the closing
        // key are reported as taken.
        if (key.type() == QEvent::KeyRelease)
            m_nClosingKey = 0;
        return true;
    }

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        const QEvent::Type type = pEvent->type();
        if (view() && pObject == view() && view()->isVisible()
            && (type == QEvent::ShortcutOverride || type == QEvent::KeyPress)) {
            const int nKey = static_cast<QKeyEvent*>(pEvent)->key();
            // Any other key pressed in the open list resets the memory, so only the last key
            // before the closing can be taken.
            m_nClosingKey = nKey == Qt::Key_Return || nKey == Qt::Key_Enter || nKey == Qt::Key_Escape ? nKey : 0;
        }
        return QComboBox::eventFilter(pObject, pEvent);
    }

private:
    void ScrollToTop()
    {
        // The range is checked here because items may have been removed since the index was set.
        if (m_nTopIndex >= 0 && m_nTopIndex < count() && view())
            view()->scrollTo(model()->index(m_nTopIndex, modelColumn()), QAbstractItemView::PositionAtTop);
    }

    int m_nTopIndex = -1;
    int m_nClosingKey = 0;   // the key pressed in the open list that may close it
};

class CComboImpl final : public CQtControl, public CItemStore
{
public:
    static std::unique_ptr<CComboImpl> Make(HWND hWnd, DWORD dwStyle, QWidget* pHost)
    {
        auto* pCombo = new CQtComboBox;
        const DWORD dwKind = dwStyle & 0x3;
        // A drop-down list is the one kind without an edit field, so lineEdit() is null for it and
        // the edit messages below answer with an error or do nothing.
        pCombo->setEditable(dwKind == CBS_DROPDOWN || dwKind == CBS_SIMPLE);
        // By default Qt adds typed text to the list on Enter; only messages may add items here.
        pCombo->setInsertPolicy(QComboBox::NoInsert);
        auto pImpl = std::unique_ptr<CComboImpl>(new CComboImpl(hWnd, pHost, pCombo, dwStyle));
        pImpl->m_pCombo = pCombo;
        pImpl->m_bSorted = (dwStyle & CBS_SORT) != 0;
        CComboImpl* pSelf = pImpl.get();
        pCombo->m_onDropDown = [pSelf] { pSelf->Notify(CBN_DROPDOWN); };
        pCombo->m_onCloseUp = [pSelf] { pSelf->Notify(CBN_CLOSEUP); };
        // The implementation object is the connection's context, so the lambda is disconnected
        // when that object goes. m_nSilent separates the user's choices from changes made by
        // messages.
        QObject::connect(pCombo, &QComboBox::currentIndexChanged, pImpl.get(), [pSelf] {
            if (pSelf->m_nSilent == 0)
                pSelf->Notify(CBN_SELCHANGE);
        });
        if (QLineEdit* pEdit = pCombo->lineEdit()) {
            // textEdited reports only the user's typing, not text set by the program, so
            // WM_SETTEXT raises neither notice.
            QObject::connect(pEdit, &QLineEdit::textEdited, pImpl.get(), [pSelf] {
                pSelf->Notify(CBN_EDITUPDATE);
                pSelf->Notify(CBN_EDITCHANGE);
            });
        }
        return pImpl;
    }

    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        const QEvent::Type type = pEvent->type();
        // Returning true stops the key here, before the field or a dialog above it can act on it.
        if (m_pCombo && (type == QEvent::KeyPress || type == QEvent::KeyRelease)
            && m_pCombo->TakeClosingKey(*static_cast<QKeyEvent*>(pEvent)))
            return true;
        return CQtControl::eventFilter(pObject, pEvent);
    }

    int PlacedHeight(int cyRequested) override
    {
        // Place has to run first: it stores the height left for the list, from which FitDropRows
        // works out the number of rows.
        const int cy = m_field.Place(cyRequested, m_hFieldFont);
        FitDropRows();
        return cy;
    }

    int Count() const override { return m_pCombo ? m_pCombo->count() : 0; }
    QString TextAt(int nIndex) const override { return m_pCombo->itemText(nIndex); }
    DWORD_PTR DataAt(int nIndex) const override { return m_pCombo->itemData(nIndex).value<qulonglong>(); }
    void SetDataAt(int nIndex, DWORD_PTR data) override { m_pCombo->setItemData(nIndex, QVariant::fromValue<qulonglong>(data)); }
    void InsertAt(int nIndex, const QString& text, DWORD_PTR data) override
    {
        CSilence silence(m_nSilent);
        // Selecting nothing in an editable box also empties its field, so the typed text is saved
        // before the insertion and put back afterwards.
        const QString editText = m_pCombo->isEditable() ? m_pCombo->currentText() : QString();
        m_pCombo->insertItem(nIndex, text, QVariant::fromValue<qulonglong>(data));
        // A Win32 combo box selects nothing by itself; Qt selects the first item added.
        if (m_pCombo->count() == 1)
            m_pCombo->setCurrentIndex(-1);
        if (m_pCombo->isEditable())
            m_pCombo->setEditText(editText);
    }
    void RemoveAt(int nIndex) override
    {
        CSilence silence(m_nSilent);
        // Noted before the removal, after which Qt may already have made a neighbouring item
        // current. Removing the selected item leaves none selected.
        const bool bWasCurrent = m_pCombo->currentIndex() == nIndex;
        m_pCombo->removeItem(nIndex);
        if (bWasCurrent)
            m_pCombo->setCurrentIndex(-1);
    }
    void Clear() override
    {
        CSilence silence(m_nSilent);
        m_pCombo->clear();
    }
    int Current() const override { return m_pCombo->currentIndex(); }
    void SetCurrent(int nIndex) override
    {
        CSilence silence(m_nSilent);
        m_pCombo->setCurrentIndex(nIndex);
    }

protected:
    bool HandleClass(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& lResult) override
    {
        lResult = 0;
        // m_pCombo is a QPointer, so it turns null by itself if Qt destroys the widget first, and
        // messages are then left unhandled.
        if (!m_pCombo)
            return false;
        if (HandleItems(kComboMessages, message, wParam, lParam, lResult, m_bSorted, true))
            return true;
        switch (message) {
        case WM_SETFONT:
            m_hFieldFont = reinterpret_cast<HFONT>(wParam);
            m_field.Refit(m_hFieldFont);
            FitDropRows();
            // False means the message is not used up: the font was needed here only for the field
            // height and the number of rows.
            return false;
        case WM_SETTEXT:
            if (m_pCombo->isEditable())
                m_pCombo->setEditText(FromUtf8(reinterpret_cast<LPCTSTR>(lParam)));
            lResult = m_pCombo->isEditable() ? TRUE : CB_ERR;
            return true;
        case WM_GETTEXT:
            lResult = CopyText(m_pCombo->currentText(), wParam, lParam);
            return true;
        case WM_GETTEXTLENGTH:
            lResult = TextLength(m_pCombo->currentText());
            return true;
        case WM_SETFOCUS:
            Notify(CBN_SETFOCUS);
            return false;
        case WM_KILLFOCUS:
            Notify(CBN_KILLFOCUS);
            return false;
        case CB_SHOWDROPDOWN:
            if (wParam)
                m_pCombo->showPopup();
            else
                m_pCombo->hidePopup();
            lResult = TRUE;
            return true;
        case CB_SETEDITSEL: {
            // The field's selection in bytes of its text: start -1 removes it, end -1 reaches the end.
            QLineEdit* pEdit = m_pCombo->lineEdit();
            if (!pEdit) {
                lResult = CB_ERR;
                return true;
            }
            const QString text = pEdit->text();
            // The halves are read as signed 16-bit numbers, so 0xFFFF is -1.
            const auto nStart = static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam)));
            const auto nEnd = static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lParam)));
            if (nStart < 0) {
                pEdit->deselect();
            } else {
                // For the text "abc", a start of 1 and an end of -1 give nFrom 1 and nTo 3, so two
                // characters are selected. An end before the start gives an empty selection at the
                // start.
                const int nFrom = OffsetToQtIndex(text, nStart, false);
                const int nTo = nEnd < 0 ? static_cast<int>(text.size()) : OffsetToQtIndex(text, nEnd, false);
                pEdit->setSelection(nFrom, std::max(nTo, nFrom) - nFrom);
            }
            lResult = TRUE;
            return true;
        }
        case CB_GETEDITSEL: {
            QLineEdit* pEdit = m_pCombo->lineEdit();
            if (!pEdit) {
                lResult = CB_ERR;
                return true;
            }
            const QString text = pEdit->text();
            // Without a selection, start and end are both the cursor position, since the selected
            // text is then empty.
            const int nFrom = pEdit->hasSelectedText() ? pEdit->selectionStart() : pEdit->cursorPosition();
            const int nStart = QtIndexToOffset(text, nFrom, false);
            const int nEnd = QtIndexToOffset(text, nFrom + static_cast<int>(pEdit->selectedText().size()), false);
            if (auto* pStart = reinterpret_cast<DWORD*>(wParam))
                *pStart = static_cast<DWORD>(nStart);
            if (auto* pEnd = reinterpret_cast<DWORD*>(lParam))
                *pEnd = static_cast<DWORD>(nEnd);
            // The packed result holds only 16 bits for each end; the two DWORDs, when given,
            // receive the full numbers.
            lResult = MAKELONG(static_cast<WORD>(nStart), static_cast<WORD>(nEnd));
            return true;
        }
        case CB_GETDROPPEDSTATE:
            lResult = m_pCombo->view() && m_pCombo->view()->isVisible() ? TRUE : FALSE;
            return true;
        case CB_SETTOPINDEX: {
            const auto nIndex = static_cast<int>(static_cast<INT_PTR>(wParam));
            const bool bValid = nIndex >= 0 && nIndex < m_pCombo->count();
            if (bValid)
                m_pCombo->SetTopIndex(nIndex);
            lResult = bValid ? 0 : CB_ERR;
            return true;
        }
        case CB_GETTOPINDEX:
            lResult = m_pCombo->GetTopIndex();
            return true;
        case CB_GETDROPPEDCONTROLRECT:
            m_field.DroppedRect(reinterpret_cast<RECT*>(lParam));
            lResult = TRUE;
            return true;
        case CB_LIMITTEXT:
            // Zero asks for the greatest length, 32767, and larger requests are cut to it. A box
            // without an edit field ignores the limit but still answers TRUE.
            if (QLineEdit* pEdit = m_pCombo->lineEdit())
                pEdit->setMaxLength(wParam == 0 ? 32767 : static_cast<int>(std::min<WPARAM>(wParam, 32767)));
            lResult = TRUE;
            return true;
        default:
            return false;
        }
    }

    // An editable field is an edit; a drop-down list colours as a list box.
    UINT CtlColorMessage() const override
    {
        return m_pCombo && m_pCombo->isEditable() ? WM_CTLCOLOREDIT : WM_CTLCOLORLISTBOX;
    }

private:
    CComboImpl(HWND hWnd, QWidget* pHost, QWidget* pInner, DWORD dwStyle)
        : CQtControl(hWnd, pHost, pInner)
        , m_field(hWnd, dwStyle)
    {
    }

    void FitDropRows()
    {
        // Make sets m_pCombo only after construction, and Qt may destroy the widget early, so it
        // is tested before use.
        if (m_pCombo)
            m_pCombo->setMaxVisibleItems(m_field.DropRows(ControlLineHeight(m_hWnd, m_hFieldFont)));
    }

    QPointer<CQtComboBox> m_pCombo;
    CComboField m_field;
    HFONT m_hFieldFont = nullptr;
    bool m_bSorted = false;
};

class CListImpl final : public CQtControl, public CItemStore
{
public:
    static std::unique_ptr<CListImpl> Make(HWND hWnd, DWORD dwStyle, QWidget* pHost)
    {
        auto* pList = new QListWidget;
        // Extended selection wins when a style carries both multiple-selection bits.
        pList->setSelectionMode((dwStyle & LBS_EXTENDEDSEL)   ? QAbstractItemView::ExtendedSelection
                                : (dwStyle & LBS_MULTIPLESEL) ? QAbstractItemView::MultiSelection
                                                              : QAbstractItemView::SingleSelection);
        auto pImpl = std::unique_ptr<CListImpl>(new CListImpl(hWnd, pHost, pList));
        pImpl->m_pList = pList;
        pImpl->m_bSorted = (dwStyle & LBS_SORT) != 0;
        CListImpl* pSelf = pImpl.get();
        // LBS_NOTIFY is read at the moment of the change, so altering the style later turns the
        // notices on or off.
        QObject::connect(pList, &QListWidget::itemSelectionChanged, pImpl.get(), [pSelf] {
            if (pSelf->m_nSilent == 0 && (pSelf->Style() & LBS_NOTIFY))
                pSelf->Notify(LBN_SELCHANGE);
        });
        QObject::connect(pList, &QListWidget::itemDoubleClicked, pImpl.get(), [pSelf] {
            if (pSelf->Style() & LBS_NOTIFY)
                pSelf->Notify(LBN_DBLCLK);
        });
        return pImpl;
    }

    int Count() const override { return m_pList ? m_pList->count() : 0; }
    QString TextAt(int nIndex) const override { return m_pList->item(nIndex)->text(); }
    DWORD_PTR DataAt(int nIndex) const override { return m_pList->item(nIndex)->data(Qt::UserRole).value<qulonglong>(); }
    void SetDataAt(int nIndex, DWORD_PTR data) override { m_pList->item(nIndex)->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(data)); }
    void InsertAt(int nIndex, const QString& text, DWORD_PTR data) override
    {
        CSilence silence(m_nSilent);
        // Inserting the item hands it over to the list widget, which deletes it with its other
        // items.
        auto* pItem = new QListWidgetItem(text);
        pItem->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(data));
        m_pList->insertItem(nIndex, pItem);
    }
    void RemoveAt(int nIndex) override
    {
        CSilence silence(m_nSilent);
        // Win32 leaves nothing selected when the selected item goes; Qt would move on.
        const bool bWasCurrent = Current() == nIndex;
        // takeItem gives the item back to the caller, so it has to be deleted here.
        delete m_pList->takeItem(nIndex);
        if (bWasCurrent)
            SetCurrent(-1);
    }
    void Clear() override
    {
        CSilence silence(m_nSilent);
        m_pList->clear();
    }
    int Current() const override
    {
        // In a single-selection list the selected item is asked for, not Qt's current row, because
        // a row can be current without being selected. The other modes report the current row,
        // which serves as the caret.
        if (m_pList->selectionMode() == QAbstractItemView::SingleSelection)
            return m_pList->selectedItems().isEmpty() ? -1 : m_pList->row(m_pList->selectedItems().front());
        return m_pList->currentRow();
    }
    void SetCurrent(int nIndex) override
    {
        CSilence silence(m_nSilent);
        if (nIndex < 0) {
            m_pList->clearSelection();
            // Clearing the selection leaves Qt's current row in place, so it is reset separately,
            // with NoUpdate to keep this step from touching the selection.
            m_pList->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
        } else {
            m_pList->setCurrentRow(nIndex, QItemSelectionModel::ClearAndSelect);
        }
    }

protected:
    bool HandleClass(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& lResult) override
    {
        lResult = 0;
        if (!m_pList)
            return false;
        if (HandleItems(kListMessages, message, wParam, lParam, lResult, m_bSorted, true))
            return true;
        // Taken from lParam for LB_SETSEL, which has the item there and the new state in wParam;
        // the cases that have their item in wParam read it for themselves.
        const auto nIndex = static_cast<int>(static_cast<INT_PTR>(lParam));
        switch (message) {
        case WM_SETFOCUS:
            if (Style() & LBS_NOTIFY)
                Notify(LBN_SETFOCUS);
            return false;
        case WM_KILLFOCUS:
            if (Style() & LBS_NOTIFY)
                Notify(LBN_KILLFOCUS);
            return false;
        case LB_GETSEL: {
            const int nItem = static_cast<int>(static_cast<INT_PTR>(wParam));
            lResult = nItem >= 0 && nItem < Count() ? (m_pList->item(nItem)->isSelected() ? 1 : 0) : LB_ERR;
            return true;
        }
        case LB_SETSEL: {
            // Multiple-selection lists only; lParam -1 means every item.
            if (m_pList->selectionMode() == QAbstractItemView::SingleSelection || nIndex >= Count()) {
                lResult = LB_ERR;
                return true;
            }
            CSilence silence(m_nSilent);
            // A negative index runs over every item; an index of 3 runs from 3 up to but not
            // including 4, a single item.
            for (int n = nIndex < 0 ? 0 : nIndex; n < (nIndex < 0 ? Count() : nIndex + 1); ++n)
                m_pList->item(n)->setSelected(wParam != 0);
            return true;
        }
        case LB_GETSELCOUNT:
            lResult = m_pList->selectionMode() == QAbstractItemView::SingleSelection ? LB_ERR : m_pList->selectedItems().size();
            return true;
        case LB_GETSELITEMS: {
            // Up to wParam selected rows, in ascending order, into the array at lParam.
            auto* pItems = reinterpret_cast<int*>(lParam);
            if (m_pList->selectionMode() == QAbstractItemView::SingleSelection || !pItems) {
                lResult = LB_ERR;
                return true;
            }
            int nGot = 0;
            // Walking the rows in order gives ascending indexes, and the loop stops once the
            // caller's array is full.
            for (int n = 0; n < Count() && nGot < static_cast<int>(wParam); ++n)
                if (m_pList->item(n)->isSelected())
                    pItems[nGot++] = n;
            lResult = nGot;
            return true;
        }
        case LB_GETTOPINDEX: {
            // A point one pixel inside the viewport finds the first visible row; an empty list
            // answers 0.
            const QModelIndex top = m_pList->indexAt(QPoint(1, 1));
            lResult = top.isValid() ? top.row() : 0;
            return true;
        }
        case LB_SETTOPINDEX: {
            const int nItem = static_cast<int>(static_cast<INT_PTR>(wParam));
            if (nItem < 0 || nItem >= Count()) {
                lResult = LB_ERR;
                return true;
            }
            m_pList->scrollToItem(m_pList->item(nItem), QAbstractItemView::PositionAtTop);
            return true;
        }
        case LB_ITEMFROMPOINT: {
            const QPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            // The point comes in the host's coordinates while indexAt expects the viewport's. Away
            // from every item the answer is the last index with 1 in the high word: for 10 items,
            // 9 and 1.
            const QModelIndex index = m_pList->indexAt(m_pList->viewport()->mapFrom(m_pHost, pt));
            lResult = index.isValid() ? MAKELONG(index.row(), 0) : MAKELONG(std::max(Count() - 1, 0), 1);
            return true;
        }
        case LB_GETITEMRECT: {
            const int nItem = static_cast<int>(static_cast<INT_PTR>(wParam));
            auto* pRect = reinterpret_cast<RECT*>(lParam);
            if (nItem < 0 || nItem >= Count() || !pRect) {
                lResult = LB_ERR;
                return true;
            }
            // The rectangle goes the other way, from viewport to host. Right and bottom are built
            // from width and height because QRect::right() is the last pixel inside, while a RECT
            // ends one past it.
            const QRect rc = m_pList->visualItemRect(m_pList->item(nItem)).translated(m_pList->viewport()->mapTo(m_pHost, QPoint(0, 0)));
            ::SetRect(pRect, rc.left(), rc.top(), rc.left() + rc.width(), rc.top() + rc.height());
            return true;
        }
        default:
            return false;
        }
    }

    UINT CtlColorMessage() const override { return WM_CTLCOLORLISTBOX; }

private:
    using CQtControl::CQtControl;
    QPointer<QListWidget> m_pList;
    bool m_bSorted = false;
};

// --- Owner-drawn lists ---------------------------------------------------------------------

class CDrawnListImpl;

// The list an owner-drawn combo box drops: a borderless top-level window under the box whose
// items the box's owner draws. It holds the mouse while open: a button released on an item
// chooses it, a click outside closes it.
class CDropList final : public CWnd
{
public:
    // The box owns its list through m_pDrop, so the reference stays valid for as long as the list
    // exists.
    explicit CDropList(CDrawnListImpl& combo) : m_combo(combo) {}
    ~CDropList() override
    {
        if (m_hWnd)
            DestroyWindow();
    }

    // The first item shown. The box sets it on opening and the wheel changes it; the box's own
    // m_nTop is a separate value.
    int m_nTop = 0;
    // The highlighted item, -1 for none. It becomes the selection only when it is passed to
    // CloseDrop.
    int m_nHot = -1;

protected:
    void OnPaint() override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;

private:
    // The item under point, or -1 outside the list.
    int ItemAt(CPoint point) const;

    CDrawnListImpl& m_combo;
};

// An owner-drawn list box, or an owner-drawn combo box: the parent draws every item through
// WM_DRAWITEM on a DC over the retained image of the control (or of its dropped list).
class CDrawnListImpl final : public CControlImpl, public CItemStore
{
public:
    // The same bits mean different things in the two style families. A list box therefore gives
    // m_field CBS_SIMPLE instead of its own style: LBS_NOTIFY | LBS_SORT is 3 and would read as
    // CBS_DROPDOWNLIST, shrinking the list box to one line.
    CDrawnListImpl(HWND hWnd, DWORD dwStyle, bool bCombo)
        : CControlImpl(hWnd)
        , m_bCombo(bCombo)
        , m_bHasStrings((dwStyle & (bCombo ? CBS_HASSTRINGS : LBS_HASSTRINGS)) != 0)
        , m_bSorted((dwStyle & (bCombo ? CBS_SORT : LBS_SORT)) != 0)
        , m_bVariable((dwStyle & (bCombo ? CBS_OWNERDRAWVARIABLE : LBS_OWNERDRAWVARIABLE)) != 0)
        , m_bMulti(!bCombo && (dwStyle & (LBS_EXTENDEDSEL | LBS_MULTIPLESEL)) != 0)
        , m_field(hWnd, bCombo ? dwStyle : CBS_SIMPLE)
    {
    }

    // The parent measures items only once the box is in use, so the field follows the font.
    int PlacedHeight(int cyRequested) override { return m_field.Place(cyRequested, m_hFont); }

    int Count() const override { return static_cast<int>(m_items.size()); }
    QString TextAt(int nIndex) const override { return m_items[static_cast<size_t>(nIndex)].text; }
    DWORD_PTR DataAt(int nIndex) const override { return m_items[static_cast<size_t>(nIndex)].data; }
    void SetDataAt(int nIndex, DWORD_PTR data) override { m_items[static_cast<size_t>(nIndex)].data = data; }
    void InsertAt(int nIndex, const QString& text, DWORD_PTR data) override
    {
        // The item is in place before it is measured, so a parent that asks about it while
        // answering WM_MEASUREITEM finds it.
        m_items.insert(m_items.begin() + nIndex, CItem{text, data, 0, false});
        // Each item of a variable box is measured once, as it comes.
        if (m_bVariable)
            m_items[static_cast<size_t>(nIndex)].nHeight = Measure(nIndex, data);
        // Keeps the selection on the same item: with item 2 current, an insertion at 1 or 2 makes
        // it 3. No selection (-1) stays as it is.
        if (m_nCurrent >= nIndex)
            ++m_nCurrent;
        Redraw();
    }
    void RemoveAt(int nIndex) override
    {
        m_items.erase(m_items.begin() + nIndex);
        // Removing the current item leaves none current; removing one before it moves the index
        // down, so 4 becomes 3 when item 2 goes.
        if (m_nCurrent == nIndex)
            m_nCurrent = -1;
        else if (m_nCurrent > nIndex)
            --m_nCurrent;
        // Keeps the first shown row on an existing item when rows at the end have gone, and at 0
        // in an empty box.
        m_nTop = std::clamp(m_nTop, 0, std::max(Count() - 1, 0));
        Redraw();
    }
    void Clear() override
    {
        m_items.clear();
        m_nCurrent = -1;
        m_nTop = 0;
        Redraw();
    }
    int Current() const override { return m_nCurrent; }
    void SetCurrent(int nIndex) override
    {
        m_nCurrent = nIndex;
        // Scrolls a list box just far enough to show the item. With rows of 20 in a box 100 high
        // and top 0, item 7 moves the top to 3, where rows 3 to 7 fill the box exactly. An item
        // taller than the box ends the loop by becoming the top row itself. A multiple-selection
        // box's flags are not changed here.
        if (!m_bCombo && nIndex >= 0) {
            if (nIndex < m_nTop)
                m_nTop = nIndex;
            while (m_nTop < nIndex && HeightOfRange(m_nTop, nIndex + 1) > ClientHeight())
                ++m_nTop;
        }
        Redraw();
    }

    // The list object is kept after closing, so its window, not the object, tells whether the list
    // is open.
    bool IsDropped() const { return m_pDrop && m_pDrop->m_hWnd; }

    void OpenDrop()
    {
        if (IsDropped())
            return;
        // The owner may fill the list when it is about to open.
        Notify(CBN_DROPDOWN);
        CWnd* pCombo = CWnd::FromHandle(m_hWnd);
        if (!pCombo)
            return;
        CRect rcCombo;
        pCombo->GetWindowRect(&rcCombo);
        // The count is taken after the notice above, which may have changed it. 20 items with room
        // for 12 show 8 rows, the limit; an empty list still counts as one row. DropRows is at
        // least 1, so the bounds of the clamp are in order.
        const int nRows = std::clamp(Count(), 1, std::min(kDropRows, m_field.DropRows(ItemHeight())));
        if (!m_pDrop)
            m_pDrop = std::make_unique<CDropList>(*this);
        m_pDrop->m_nHot = m_nCurrent;
        // Puts the selected item on the last visible row if it would not fit from the top: item 10
        // of 20 with 8 rows gives top 3. The upper bound keeps the list from starting so late that
        // rows at its end stay blank.
        m_pDrop->m_nTop = std::clamp(m_nCurrent - nRows + 1, 0, std::max(Count() - nRows, 0));
        // The rows' real heights are added up, and 2 more pixels hold the frame that OnPaint draws
        // around them.
        const CRect rcDrop(rcCombo.left, rcCombo.bottom, rcCombo.right,
                           rcCombo.bottom + HeightOfRange(m_pDrop->m_nTop, m_pDrop->m_nTop + nRows) + 2);
        if (!m_pDrop->CreateEx(0, "ComboLBox", nullptr, WS_POPUP, rcDrop, pCombo, 0))
            return;
        // A click on the list must not take the keys from the box: the window manager would make
        // the list the active window, and the box losing the focus closes the list before the
        // click reaches it.
        if (CWndWidget* pWidget = CWndWidget::Of(m_pDrop->m_hWnd))
            pWidget->setWindowFlags(pWidget->windowFlags() | Qt::BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus);
        // Qt hides a window whose flags change, so showing comes after the flags. SW_SHOWNA shows
        // it without activating it, and the capture then brings clicks made outside the list to
        // it.
        m_pDrop->ShowWindow(SW_SHOWNA);
        m_pDrop->SetCapture();
    }

    // Closes the dropped list; nChoose >= 0 makes that item the selection, as the user's choice.
    void CloseDrop(int nChoose)
    {
        if (!IsDropped())
            return;
        // The capture is given back before its window is destroyed. The list object survives the
        // call, which matters because its own button handlers call this.
        if (CWnd::GetCapture() == m_pDrop.get())
            ::ReleaseCapture();
        m_pDrop->DestroyWindow();
        Notify(CBN_CLOSEUP);
        // Runs last, so the owner hears CBN_CLOSEUP before CBN_SELCHANGE. A choice of -1 or of the
        // item already selected sends no selection notice.
        ChooseByUser(nChoose);
    }

    int DropItemHeight(int nIndex) { return ItemHeightAt(nIndex); }
    // The item under y, for items laid out from nTop at y0; -1 below the last.
    int ItemAtY(int nTop, int y0, int y)
    {
        // Each row covers its top pixel but not its bottom one, so neighbours do not overlap. With
        // rows of 20, nTop 3 and y0 0, a y of 45 falls on item 5. A y above y0 finds nothing
        // either.
        for (int nIndex = nTop, yItem = y0; nIndex < Count(); yItem += ItemHeightAt(nIndex), ++nIndex) {
            if (y >= yItem && y < yItem + ItemHeightAt(nIndex))
                return nIndex;
        }
        return -1;
    }
    int HeightOfRange(int nFirst, int nEnd)
    {
        // Adds up nFirst to nEnd - 1. Indexes outside the list are left out, so callers may ask
        // past the end.
        int cy = 0;
        for (int n = std::max(nFirst, 0); n < nEnd && n < Count(); ++n)
            cy += ItemHeightAt(n);
        return cy;
    }

    COLORREF DropBackground(CDC& dc) { return Background(dc, WM_CTLCOLORLISTBOX); }

    void DrawDropItem(CDC& dc, int nIndex, const CRect& rcItem, bool bHot)
    {
        CWnd* pCombo = CWnd::FromHandle(m_hWnd);
        // The highlighted row of the list carries the focus state too. A box that is disabled, or
        // whose window is gone, draws its rows as disabled.
        DrawItem(dc, nIndex, rcItem, (bHot ? ODS_SELECTED | ODS_FOCUS : 0) | (pCombo && pCombo->IsWindowEnabled() ? 0 : ODS_DISABLED));
    }

    bool Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& lResult) override
    {
        // Cases that set no result answer 0, which is success for messages such as LB_SETSEL.
        lResult = 0;
        const CListMessages& m = m_bCombo ? kComboMessages : kListMessages;
        if (HandleItems(m, message, wParam, lParam, lResult, m_bSorted, m_bHasStrings))
            return true;
        if (message == m.nGetItemHeight) {
            const auto nIndex = static_cast<int>(static_cast<INT_PTR>(wParam));
            // Any index that names no item, such as the -1 used for a combo box's field, gives the
            // common height.
            lResult = m_bVariable && nIndex >= 0 && nIndex < Count() ? ItemHeightAt(nIndex) : ItemHeight();
            return true;
        }
        if (message == m.nSetItemHeight) {
            const auto nIndex = static_cast<int>(static_cast<INT_PTR>(wParam));
            // Once set, the common height is no longer asked of the parent, since ItemHeight
            // returns any value above 0 as it stands.
            const int cy = std::max(static_cast<int>(LOWORD(static_cast<DWORD_PTR>(lParam))), 1);
            if (m_bVariable && nIndex >= 0 && nIndex < Count())
                m_items[static_cast<size_t>(nIndex)].nHeight = cy;
            else
                m_nItemHeight = cy;
            Redraw();
            return true;
        }
        // Comes before the switch, because a multiple-selection box has its own handling of clicks
        // and movement keys; what it leaves falls through to the cases below.
        if (m_bMulti && HandleMultiple(message, wParam, lParam, lResult))
            return true;
        switch (message) {
        case WM_PAINT:
            Paint();
            return true;
        case LB_ITEMFROMPOINT: {
            if (m_bCombo)
                return false;
            // Only y counts. A point below the last row answers with the last index and 1 in the
            // high word.
            const int nItem = ItemAtY(m_nTop, 0, GET_Y_LPARAM(lParam));
            lResult = nItem >= 0 ? MAKELONG(nItem, 0) : MAKELONG(std::max(Count() - 1, 0), 1);
            return true;
        }
        case LB_GETITEMRECT: {
            const int nItem = static_cast<int>(static_cast<INT_PTR>(wParam));
            auto* pRect = reinterpret_cast<RECT*>(lParam);
            // Rows scrolled off above the top have no rectangle and give LB_ERR. For a combo box
            // the message is left unhandled.
            if (m_bCombo || nItem < m_nTop || nItem >= Count() || !pRect) {
                lResult = LB_ERR;
                return !m_bCombo;
            }
            const int y = HeightOfRange(m_nTop, nItem);
            ::SetRect(pRect, 0, y, ClientWidth(), y + ItemHeightAt(nItem));
            return true;
        }
        case WM_SETFONT:
            m_hFont = reinterpret_cast<HFONT>(wParam);
            if (m_bCombo)
                m_field.Refit(m_hFont);
            return true;
        case WM_GETFONT:
            lResult = reinterpret_cast<LRESULT>(m_hFont);
            return true;
        case WM_GETTEXT:
            lResult = CopyText(m_nCurrent >= 0 ? TextAt(m_nCurrent) : QString(), wParam, lParam);
            return true;
        case WM_GETTEXTLENGTH:
            lResult = m_nCurrent >= 0 ? TextLength(TextAt(m_nCurrent)) : 0;
            return true;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            // Losing the focus closes the list without choosing the highlighted item, and
            // CBN_CLOSEUP goes out ahead of CBN_KILLFOCUS.
            if (message == WM_KILLFOCUS && IsDropped())
                CloseDrop(-1);
            if (m_bCombo)
                Notify(message == WM_SETFOCUS ? CBN_SETFOCUS : CBN_KILLFOCUS);
            else if (Style() & LBS_NOTIFY)
                Notify(message == WM_SETFOCUS ? LBN_SETFOCUS : LBN_KILLFOCUS);
            Redraw();
            return true;
        case WM_LBUTTONDOWN:
            ::SetFocus(m_hWnd);
            if (m_bCombo)
                OpenDrop();
            else
                ChooseByUser(ItemAtY(m_nTop, 0, GET_Y_LPARAM(lParam)));
            return true;
        case CB_SHOWDROPDOWN:
            if (!m_bCombo)
                return false;
            if (wParam)
                OpenDrop();
            else
                CloseDrop(-1);
            lResult = TRUE;
            return true;
        case CB_GETDROPPEDSTATE:
            lResult = m_bCombo && IsDropped() ? TRUE : FALSE;
            return m_bCombo;
        case CB_GETDROPPEDCONTROLRECT:
            if (m_bCombo)
                m_field.DroppedRect(reinterpret_cast<RECT*>(lParam));
            lResult = m_bCombo ? TRUE : FALSE;
            return m_bCombo;
        case WM_SYSKEYDOWN:
            if (m_bCombo && (wParam == VK_DOWN || wParam == VK_UP)) {
                // Alt with an up or down arrow works as a switch: it opens the list, or closes it
                // and takes the highlighted item.
                if (IsDropped())
                    CloseDrop(m_pDrop->m_nHot);
                else
                    OpenDrop();
                return true;
            }
            return false;
        case WM_LBUTTONDBLCLK:
            if (!m_bCombo && (Style() & LBS_NOTIFY))
                Notify(LBN_DBLCLK);
            return true;
        case WM_KEYDOWN:
            // Movement keys choose at once, whether the list is open or not, so each step that
            // changes the item sends its notice. Only keys with no target go on to F4, Enter and
            // Escape.
            if (const int nTo = KeyTarget(wParam); nTo >= 0) {
                ChooseByUser(nTo);
            } else if (m_bCombo && wParam == VK_F1 + 3) {     // F4
                if (IsDropped())
                    CloseDrop(m_pDrop->m_nHot);
                else
                    OpenDrop();
            } else if (IsDropped() && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
                // The index is passed by value, so destroying the list's window inside CloseDrop
                // does not disturb it.
                CloseDrop(wParam == VK_RETURN ? m_pDrop->m_nHot : -1);
            }
            // Brings the highlight of a list that is still open into line with the selection the
            // key has just moved.
            if (IsDropped()) {
                m_pDrop->m_nHot = m_nCurrent;
                m_pDrop->Invalidate();
            }
            return true;
        case WM_MOUSEWHEEL:
            if (!m_bCombo) {
                // One wheel notch of WHEEL_DELTA moves one row, towards the top for a positive
                // delta. Smaller deltas divide to 0 and do not scroll.
                ScrollTo(m_nTop - GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA);
                lResult = TRUE;
                return true;
            }
            return false;
        case WM_VSCROLL:
            if (m_bCombo)
                return false;
            OnScroll(LOWORD(wParam), static_cast<int>(HIWORD(wParam)));
            return true;
        default:
            return false;
        }
    }

private:
    struct CItem
    {
        QString text;
        DWORD_PTR data = 0;
        int nHeight = 0;            // a variable box's measured height
        bool bSelected = false;     // in a multiple-selection box
    };

    // The selection messages, clicks and arrow keys of a multiple-selection box, whose caret
    // (m_nCurrent) moves apart from the selection. A click selects its item alone, with Ctrl
    // toggles it, with Shift selects from the anchor to it; the keys move the caret the same way.
    bool HandleMultiple(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& lResult)
    {
        const auto nItem = static_cast<int>(static_cast<INT_PTR>(wParam));
        switch (message) {
        case LB_GETSEL:
            lResult = nItem >= 0 && nItem < Count() ? (m_items[static_cast<size_t>(nItem)].bSelected ? 1 : 0) : LB_ERR;
            return true;
        case LB_SETSEL: {
            const auto nIndex = static_cast<int>(static_cast<INT_PTR>(lParam));
            if (nIndex >= Count()) {
                lResult = LB_ERR;
                return true;
            }
            // A negative lParam covers all items, any other index just that one. Neither the caret
            // nor the anchor moves, and no notice is sent.
            for (int n = nIndex < 0 ? 0 : nIndex; n < (nIndex < 0 ? Count() : nIndex + 1); ++n)
                m_items[static_cast<size_t>(n)].bSelected = wParam != 0;
            Redraw();
            return true;
        }
        case LB_GETSELCOUNT:
            lResult = std::count_if(m_items.begin(), m_items.end(), [](const CItem& item) { return item.bSelected; });
            return true;
        case LB_GETSELITEMS: {
            auto* pItems = reinterpret_cast<int*>(lParam);
            int nGot = 0;
            // Without an array nothing is copied and the answer is LB_ERR. nItem holds wParam
            // here, the number of entries the array has room for.
            for (int n = 0; pItems && n < Count() && nGot < nItem; ++n)
                if (m_items[static_cast<size_t>(n)].bSelected)
                    pItems[nGot++] = n;
            lResult = pItems ? nGot : LB_ERR;
            return true;
        }
        case LB_SETCARETINDEX:
            if (nItem < 0 || nItem >= Count()) {
                lResult = LB_ERR;
                return true;
            }
            // Moves the caret and scrolls it into view, leaving the selected flags as they are.
            SetCurrent(nItem);
            return true;
        case LB_GETCARETINDEX:
            // An unset caret is reported as the first item, which is also where KeyTarget starts
            // from in such a box.
            lResult = Count() == 0 ? 0 : std::max(m_nCurrent, 0);
            return true;
        case WM_LBUTTONDOWN: {
            ::SetFocus(m_hWnd);
            const int nHit = ItemAtY(m_nTop, 0, GET_Y_LPARAM(lParam));
            // A click below the last row takes the focus but leaves the selection unchanged.
            if (nHit >= 0)
                SelectByUser(nHit, (wParam & MK_SHIFT) != 0, (wParam & MK_CONTROL) != 0);
            return true;
        }
        case WM_KEYDOWN: {
            const int nTo = KeyTarget(wParam);
            // Unhandled keys go back to Handle, whose own WM_KEYDOWN case then takes them.
            if (nTo < 0)
                return false;
            // Without Shift the item reached becomes the only selected one; with it the range from
            // the anchor follows the caret.
            SelectByUser(nTo, GetKeyState(VK_SHIFT) < 0, false);
            return true;
        }
        default:
            return false;
        }
    }

    // The item a key moves the caret to, as a standard box moves it: a line, a page (the rows
    // shown less one, so that the row at the edge stays in view) or to either end; -1 for any
    // other key and in an empty box. A closed combo box turns no pages.
    int KeyTarget(WPARAM nKey)
    {
        const bool bPage = nKey == VK_PRIOR || nKey == VK_NEXT;
        if (Count() == 0 || (bPage && m_bCombo))
            return -1;
        // With 5 rows shown a page is 4, so one row stays in view; a box showing a single row
        // still moves by 1.
        const int nPage = std::max(RowsFrom(m_nTop) - 1, 1);
        int nStep = 0;
        switch (nKey) {
        case VK_HOME: return 0;
        case VK_END: return Count() - 1;
        case VK_UP: nStep = -1; break;
        case VK_DOWN: nStep = 1; break;
        case VK_PRIOR: nStep = -nPage; break;
        case VK_NEXT: nStep = nPage; break;
        default: return -1;
        }
        // A multiple-selection box's caret starts on the first item; a single one's first key
        // selects it.
        const int nFrom = m_bMulti ? std::max(m_nCurrent, 0) : m_nCurrent;
        // With no item current, the first arrow or page key goes to item 0 whatever its direction.
        // Otherwise the move stops at the ends: a step of 4 from item 3 of 6 gives 5.
        return nFrom < 0 ? 0 : std::clamp(nFrom + nStep, 0, Count() - 1);
    }

    void SelectByUser(int nIndex, bool bExtend, bool bToggle)
    {
        // Toggling is tested first, so Ctrl with Shift toggles the one item, which also becomes
        // the new anchor.
        if (bToggle) {
            m_items[static_cast<size_t>(nIndex)].bSelected = !m_items[static_cast<size_t>(nIndex)].bSelected;
            m_nAnchor = nIndex;
        } else {
            // Without Shift the anchor moves to the clicked item, so the range below is that item
            // alone. An anchor that is unset or past the end is replaced in the same way. With the
            // anchor at 2, Shift on 5 selects 2 to 5, and Shift on 1 next selects 1 to 2 and drops
            // the rest.
            if (!bExtend || m_nAnchor < 0 || m_nAnchor >= Count())
                m_nAnchor = nIndex;
            for (int n = 0; n < Count(); ++n)
                m_items[static_cast<size_t>(n)].bSelected = n >= std::min(m_nAnchor, nIndex) && n <= std::max(m_nAnchor, nIndex);
        }
        // The flags come first, so the repaint asked for here and the owner's answer to the notice
        // both see the finished selection.
        SetCurrent(nIndex);
        if (Style() & LBS_NOTIFY)
            Notify(LBN_SELCHANGE);
    }

    static constexpr int kDropButtonWidth = 16;
    static constexpr int kDropRows = 8;         // rows a dropped list shows at most

    // The height the parent gives through WM_MEASUREITEM, asked the first time it is needed:
    // by then the dialog's C++ class has taken the control over, so its MeasureItem answers.
    int ItemHeight()
    {
        if (m_nItemHeight > 0)
            return m_nItemHeight;
        // A variable box measures each item instead; this is the height of the rest.
        if (m_bVariable)
            return ControlLineHeight(m_hWnd, m_hFont);
        MEASUREITEMSTRUCT mis;
        mis.CtlType = m_bCombo ? ODT_COMBOBOX : ODT_LISTBOX;
        mis.CtlID = static_cast<UINT>(Id());
        mis.itemID = 0;
        // Filled in before the parent is asked, so a parent that leaves the structure alone gets
        // rows one text line high.
        mis.itemHeight = static_cast<UINT>(ControlLineHeight(m_hWnd, m_hFont));
        if (const HWND hParent = Parent())
            ::SendMessage(hParent, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
        // At least 1, because 0 in m_nItemHeight means not measured yet and would have the parent
        // asked again each time.
        m_nItemHeight = std::max(static_cast<int>(mis.itemHeight), 1);
        return m_nItemHeight;
    }

    int ItemHeightAt(int nIndex)
    {
        // An index that names no item, such as -1 for an empty field, gets the common height, as
        // does every item of a fixed-height box.
        return m_bVariable && nIndex >= 0 && nIndex < Count() ? m_items[static_cast<size_t>(nIndex)].nHeight : ItemHeight();
    }

    // A variable box's item nIndex, asked of the parent through WM_MEASUREITEM.
    int Measure(int nIndex, DWORD_PTR data)
    {
        MEASUREITEMSTRUCT mis;
        mis.CtlType = m_bCombo ? ODT_COMBOBOX : ODT_LISTBOX;
        mis.CtlID = static_cast<UINT>(Id());
        mis.itemID = static_cast<UINT>(nIndex);
        // Starts from the common height, not from ItemHeightAt, since the item's own height is
        // still 0 while it is being measured.
        mis.itemHeight = static_cast<UINT>(ItemHeight());
        mis.itemData = data;
        if (const HWND hParent = Parent())
            ::SendMessage(hParent, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
        return std::max(static_cast<int>(mis.itemHeight), 1);
    }

    // The parent's background for the box (WM_CTLCOLORLISTBOX, or WM_CTLCOLOREDIT for a
    // combo box's field); the DC keeps the text colour it set.
    COLORREF Background(CDC& dc, UINT nMessage)
    {
        // The defaults are set before the parent is asked, so whatever colours it sets on the DC
        // replace them and stay for drawing the items.
        dc.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
        dc.SetBkColor(GetSysColor(COLOR_WINDOW));
        const HWND hParent = Parent();
        const auto hBrush = hParent ? reinterpret_cast<HBRUSH>(::SendMessage(hParent, nMessage, reinterpret_cast<WPARAM>(dc.GetSafeHdc()),
                                                                              reinterpret_cast<LPARAM>(m_hWnd)))
                                    : nullptr;
        // Only the brush's colour is used, to fill a plain area. Without a brush from the parent
        // the system window colour is used.
        const CGdiPtr pData = FindGdiObject(hBrush);
        if (const auto* pBrush = pData ? std::get_if<CBrushData>(&pData->value) : nullptr)
            return pBrush->cr;
        return GetSysColor(COLOR_WINDOW);
    }

    int ClientWidth() const
    {
        CRect rc;
        if (CWnd* pWnd = CWnd::FromHandle(m_hWnd))
            pWnd->GetClientRect(&rc);
        return rc.Width();
    }

    int ClientHeight() const
    {
        CRect rc;
        if (CWnd* pWnd = CWnd::FromHandle(m_hWnd))
            pWnd->GetClientRect(&rc);
        return rc.Height();
    }

    void ChooseByUser(int nIndex)
    {
        // Choosing the current item again does nothing and sends no notice.
        if (nIndex < 0 || nIndex >= Count() || nIndex == m_nCurrent)
            return;
        SetCurrent(nIndex);
        if (m_bCombo || (Style() & LBS_NOTIFY))
            Notify(m_bCombo ? CBN_SELCHANGE : LBN_SELCHANGE);
    }

    void Redraw()
    {
        if (CWnd* pWnd = CWnd::FromHandle(m_hWnd))
            pWnd->Invalidate();
    }

    // A list box's scroll bar counts items: the first shown is its position, those that fit
    // from there its page. The last top shows the last item at the foot of the box.
    int RowsFrom(int nTop)
    {
        const int cyClient = ClientHeight();
        int nRows = 0;
        // Counts whole rows only: a box 100 high with rows of 30 gives 3. The minimum of 1 covers
        // a row taller than the box.
        for (int nIndex = nTop, cy = 0; nIndex < Count() && (cy += ItemHeightAt(nIndex)) <= cyClient; ++nIndex)
            ++nRows;
        return std::max(nRows, 1);
    }
    int LastTop()
    {
        const int cyClient = ClientHeight();
        int nTop = Count();
        // Works upwards from the end while whole rows still fit. With 10 rows of 30 in a box 100
        // high it stops at 7, which shows rows 7, 8 and 9. If not even the last row fits, the
        // minimum below makes that row the top.
        for (int cy = 0; nTop > 0 && cy + ItemHeightAt(nTop - 1) <= cyClient; --nTop)
            cy += ItemHeightAt(nTop - 1);
        return std::min(nTop, std::max(Count() - 1, 0));
    }
    void UpdateScrollBar()
    {
        if (m_bCombo || !(Style() & WS_VSCROLL))
            return;
        SCROLLINFO si;
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        si.nMin = 0;
        // The range is the item indexes. With 10 items and a page of 3 the bar's furthest position
        // is 9 - 3 + 1 = 7, the same row that LastTop gives.
        si.nMax = std::max(Count() - 1, 0);
        si.nPage = static_cast<UINT>(RowsFrom(m_nTop));
        si.nPos = m_nTop;
        ::SetScrollInfo(m_hWnd, SB_VERT, &si, TRUE);
    }
    void ScrollTo(int nTop)
    {
        // Callers pass any row they like, even a negative one or Count; the clamp here is what
        // keeps the top in range. The selection does not move with it.
        nTop = std::clamp(nTop, 0, LastTop());
        if (nTop == m_nTop)
            return;
        m_nTop = nTop;
        Redraw();
    }
    void OnScroll(UINT nCode, int nPos)
    {
        // The same page as the keyboard's, one row less than shown and at least 1.
        const int nPage = std::max(RowsFrom(m_nTop) - 1, 1);
        switch (nCode) {
        case SB_LINEUP: ScrollTo(m_nTop - 1); break;
        case SB_LINEDOWN: ScrollTo(m_nTop + 1); break;
        case SB_PAGEUP: ScrollTo(m_nTop - nPage); break;
        case SB_PAGEDOWN: ScrollTo(m_nTop + nPage); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: ScrollTo(nPos); break;
        case SB_TOP: ScrollTo(0); break;
        case SB_BOTTOM: ScrollTo(Count()); break;
        default: break;
        }
    }

    void DrawItem(CDC& dc, int nIndex, const CRect& rcItem, UINT nState)
    {
        DRAWITEMSTRUCT dis;
        dis.CtlType = m_bCombo ? ODT_COMBOBOX : ODT_LISTBOX;
        dis.CtlID = static_cast<UINT>(Id());
        dis.itemID = static_cast<UINT>(nIndex);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = nState;
        dis.hwndItem = m_hWnd;
        dis.hDC = dc.GetSafeHdc();
        dis.rcItem = rcItem;
        // For -1, an empty combo field or the focus mark of an empty list, itemID becomes the
        // largest UINT and there is no item to read data from, so 0 is sent.
        dis.itemData = nIndex >= 0 ? DataAt(nIndex) : 0;
        if (const HWND hParent = Parent())
            ::SendMessage(hParent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    }

    void Paint()
    {
        CWnd* pWnd = CWnd::FromHandle(m_hWnd);
        CPaintDC dc(pWnd);
        // Selected before the parent is asked for colours or items, so it draws in the control's
        // font unless it chooses another.
        if (CFont* pFont = CFont::FromHandle(m_hFont))
            dc.SelectObject(pFont);
        CRect rcClient;
        pWnd->GetClientRect(&rcClient);
        dc.FillSolidRect(&rcClient, Background(dc, m_bCombo ? WM_CTLCOLOREDIT : WM_CTLCOLORLISTBOX));
        const bool bFocus = FocusWindow() == m_hWnd;
        const bool bEnabled = pWnd->IsWindowEnabled() != FALSE;
        if (m_bCombo) {
            // The frame and drop button are the control's own; the field is the owner's.
            CBrush frame(GetSysColor(COLOR_BTNSHADOW));
            dc.FrameRect(&rcClient, &frame);
            CRect rcButton(rcClient.right - kDropButtonWidth - 1, rcClient.top + 1, rcClient.right - 1, rcClient.bottom - 1);
            dc.FillSolidRect(&rcButton, GetSysColor(COLOR_BTNFACE));
            const int xMid = rcButton.CenterPoint().x;
            const int yMid = rcButton.CenterPoint().y;
            // Draws the down arrow as four one-pixel rows, 7, 5, 3 and 1 wide, each starting one
            // pixel further right and one lower.
            for (int n = 0; n < 4; ++n)
                dc.FillSolidRect(xMid - 3 + n, yMid - 1 + n, 7 - 2 * n, 1, GetSysColor(COLOR_BTNTEXT));
            CRect rcItem(rcClient.left + 3, rcClient.top + 3, rcButton.left - 1, rcClient.bottom - 3);
            UINT nState = ODS_COMBOBOXEDIT | (bFocus ? ODS_SELECTED | ODS_FOCUS : 0) | (bEnabled ? 0 : ODS_DISABLED);
            // The owner is asked to draw even when nothing is selected; it then receives item -1.
            DrawItem(dc, m_nCurrent, rcItem, nState);
            return;
        }
        // Measured in the painting pass, when the owner answers for its items.
        UpdateScrollBar();
        // Rows are drawn until one starts below the client area, so a row cut off at the bottom is
        // still painted.
        for (int nIndex = m_nTop, y = 0; nIndex < Count() && y < rcClient.bottom; y += ItemHeightAt(nIndex), ++nIndex) {
            const CRect rcItem(0, y, rcClient.right, y + ItemHeightAt(nIndex));
            // In a multiple-selection box the selected look comes from each item's flag and the
            // focus look from the caret, so the two can fall on different rows.
            const bool bSelected = m_bMulti ? m_items[static_cast<size_t>(nIndex)].bSelected : nIndex == m_nCurrent;
            UINT nState = (bSelected ? ODS_SELECTED : 0) | (bFocus && nIndex == m_nCurrent ? ODS_FOCUS : 0)
                          | (bEnabled ? 0 : ODS_DISABLED);
            DrawItem(dc, nIndex, rcItem, nState);
        }
        // An empty box with the focus still shows where the caret is: item -1 with the focus.
        if (Count() == 0 && bFocus)
            DrawItem(dc, -1, CRect(0, 0, rcClient.right, ItemHeight()), ODS_FOCUS);
    }

    const bool m_bCombo;
    const bool m_bHasStrings;
    const bool m_bSorted;
    const bool m_bVariable;         // each item has its own height
    const bool m_bMulti;            // a list box with multiple or extended selection
    CComboField m_field;
    std::vector<CItem> m_items;
    int m_nCurrent = -1;
    int m_nAnchor = -1;         // where a Shift selection of a multiple-selection box starts
    int m_nTop = 0;
    int m_nItemHeight = 0;      // 0 until measured
    HFONT m_hFont = nullptr;
    std::unique_ptr<CDropList> m_pDrop;     // made on the first drop, its window while open
};

void CDropList::OnPaint()
{
    CPaintDC dc(this);
    CRect rcClient;
    GetClientRect(&rcClient);
    dc.FillSolidRect(&rcClient, m_combo.DropBackground(dc));
    CBrush frame(RGB(0, 0, 0));
    dc.FrameRect(&rcClient, &frame);
    // Rows start at 1 and stop before the last line, which keeps them inside the one-pixel frame.
    // ItemAt uses the same inset, so the row under the mouse is the row painted there.
    for (int nIndex = m_nTop, y = 1; nIndex < m_combo.Count() && y < rcClient.bottom - 1; y += m_combo.DropItemHeight(nIndex), ++nIndex)
        m_combo.DrawDropItem(dc, nIndex, CRect(1, y, rcClient.right - 1, y + m_combo.DropItemHeight(nIndex)), nIndex == m_nHot);
}

int CDropList::ItemAt(CPoint point) const
{
    CRect rcClient;
    GetClientRect(&rcClient);
    // Takes off the frame, so a point on the border belongs to no item and the first row starts at
    // the new top.
    rcClient.DeflateRect(1, 1);
    if (!rcClient.PtInRect(point))
        return -1;
    return m_combo.ItemAtY(m_nTop, rcClient.top, point.y);
}

void CDropList::OnMouseMove(UINT, CPoint point)
{
    const int nHot = ItemAt(point);
    // Moving off the list gives -1 and keeps the last highlight, so Enter or F4 still has an item
    // to take.
    if (nHot >= 0 && nHot != m_nHot) {
        m_nHot = nHot;
        Invalidate();
    }
}

void CDropList::OnLButtonDown(UINT, CPoint point)
{
    CRect rcClient;
    GetClientRect(&rcClient);
    // The capture sends presses from elsewhere on the screen here, with coordinates outside the
    // client area. A press inside waits for the release to choose.
    if (!rcClient.PtInRect(point))
        m_combo.CloseDrop(-1);
}

void CDropList::OnLButtonUp(UINT, CPoint point)
{
    // The release of the click that opened the list lands on the box, not on an item.
    const int nIndex = ItemAt(point);
    // A release on the frame or outside the list leaves it open.
    if (nIndex >= 0)
        m_combo.CloseDrop(nIndex);
}

BOOL CDropList::OnMouseWheel(UINT, short zDelta, CPoint)
{
    CRect rcClient;
    GetClientRect(&rcClient);
    // Estimates the visible rows from the height of the top one, after taking off the 2 frame
    // pixels: 162 high with rows of 20 gives 8.
    const int nRows = std::max((rcClient.Height() - 2) / std::max(m_combo.DropItemHeight(m_nTop), 1), 1);
    // With 20 items and 8 rows the top goes no further than 12. The highlight keeps its item and
    // scrolls along with it.
    m_nTop = std::clamp(m_nTop - zDelta / WHEEL_DELTA, 0, std::max(m_combo.Count() - nRows, 0));
    Invalidate();
    return TRUE;
}

} // namespace

std::unique_ptr<CControlImpl> MakeComboBoxImpl(HWND hWnd, DWORD dwStyle, QWidget* pHost)
{
    // Either owner-draw style leads to the class that paints for itself, which needs no Qt host;
    // the other boxes are built around a Qt widget in pHost.
    if (dwStyle & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE))
        return std::make_unique<CDrawnListImpl>(hWnd, dwStyle, true);
    return CComboImpl::Make(hWnd, dwStyle, pHost);
}

std::unique_ptr<CControlImpl> MakeListBoxImpl(HWND hWnd, DWORD dwStyle, QWidget* pHost)
{
    if (dwStyle & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE))
        return std::make_unique<CDrawnListImpl>(hWnd, dwStyle, false);
    return CListImpl::Make(hWnd, dwStyle, pHost);
}

int ComboBoxWidthForText(int cxText)
{
    // As a box sized to its contents asks the style.
    QStyleOptionComboBox option;
    // The style adds the frame and the drop button to the text width; the height passed in is 0
    // because only the width is read back.
    option.frame = true;
    return QApplication::style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(cxText, 0), nullptr).width();
}
