#pragma once
// Whether a dialog shows everything it holds, for the window tests of every library: each
// visible control lies inside the dialog's client area, each text a control draws fits the room
// its style leaves for it in its own font (a button's or box's label beside its frame or check
// mark, a static's lines at its width, a group box's title), and no control covers another's
// text. What is cut, covered or outside is returned as one readable line per control, so a test
// reports all of them at once.
// Thread: user-interface thread.
#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

#include <string>
#include <vector>

#include "platform/ui/CDialog.h"
#include "platform/ui/CRect.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/WinDefs.h"

namespace control_room {

inline std::string Describe(CWnd* pControl, const QString& text)
{
    return "control " + std::to_string(pControl->GetDlgCtrlID()) + " \"" + text.toStdString() + "\"";
}

inline std::string Place(const CRect& rcControl, const CRect& rcClient)
{
    return " (at " + std::to_string(rcControl.left) + "," + std::to_string(rcControl.top) + " to " + std::to_string(rcControl.right)
           + "," + std::to_string(rcControl.bottom) + " in " + std::to_string(rcClient.Width()) + "x"
           + std::to_string(rcClient.Height()) + ")";
}

inline std::string Sizes(const QSize& needed, const QSize& room)
{
    return " (needs " + std::to_string(needed.width()) + "x" + std::to_string(needed.height()) + " pixels, has "
           + std::to_string(room.width()) + "x" + std::to_string(room.height()) + ")";
}

// The widget a control's window shows: the one Qt control inside its host (never a control of
// a dialog inside it).
template <class TWidget>
TWidget* Inner(CWnd* pControl)
{
    QWidget* pHost = pControl->GetSafeWidget();
    if (!pHost)
        return nullptr;
    if (auto* pSelf = qobject_cast<TWidget*>(pHost))
        return pSelf;
    return pHost->findChild<TWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

// The room a check box's or radio button's label has beside its mark, and the room a push
// button's label has inside its frame, as the style lays them out.
inline int ButtonTextRoom(QAbstractButton* pButton)
{
    QStyleOptionButton option;
    option.initFrom(pButton);
    option.text = pButton->text();
    const QStyle::SubElement element = qobject_cast<QCheckBox*>(pButton)      ? QStyle::SE_CheckBoxContents
                                       : qobject_cast<QRadioButton*>(pButton) ? QStyle::SE_RadioButtonContents
                                                                              : QStyle::SE_PushButtonContents;
    return pButton->style()->subElementRect(element, &option, pButton).width();
}

// The room of a label's lines, after any frame and margin.
inline QSize LabelRoom(QLabel* pLabel)
{
    return pLabel->contentsRect().adjusted(pLabel->margin(), pLabel->margin(), -pLabel->margin(), -pLabel->margin()).size();
}

// The size of a label's lines in its font at the width it has: one line unless it wraps.
inline QSize LabelTextSize(QLabel* pLabel)
{
    const int nFlags = Qt::TextShowMnemonic | (pLabel->wordWrap() ? Qt::TextWordWrap : Qt::TextSingleLine);
    return pLabel->fontMetrics().boundingRect(QRect(0, 0, LabelRoom(pLabel).width(), 100000), nFlags, pLabel->text()).size();
}

// Whether a control holds others rather than standing beside them: a group box, an empty static
// (a frame or background), a tab control and the pages on it, a dialog inside the dialog.
inline bool IsContainer(CWnd* pControl, const CString& strText)
{
    if (Inner<QGroupBox>(pControl) || dynamic_cast<CDialog*>(pControl))
        return true;
    const CString strClass = pControl->GetClassName();
    return strClass.CompareNoCase("SysTabControl32") == 0 || (strText.IsEmpty() && strClass.CompareNoCase("Static") == 0);
}

} // namespace control_room

// One line for each visible child of pDialog with a size that lies outside its client area, whose
// text is cut, or whose text another control covers (a control that holds others covers none of
// them); empty when the dialog shows everything whole. A dialog inside is checked on its own.
inline std::vector<std::string> FindCutControls(CWnd* pDialog)
{
    using namespace control_room;
    std::vector<std::string> problems;
    CRect rcClient;
    pDialog->GetClientRect(&rcClient);
    struct CShown
    {
        CWnd* pControl;
        QString text;
        CRect rect;         // in the dialog's client coordinates
        bool bContainer;
    };
    std::vector<CShown> shown;
    for (CWnd* pControl = pDialog->GetWindow(GW_CHILD); pControl; pControl = pControl->GetWindow(GW_HWNDNEXT)) {
        if (!pControl->IsWindowVisible())
            continue;
        CRect rcControl;
        pControl->GetWindowRect(&rcControl);
        if (rcControl.IsRectEmpty())
            continue;       // shows nothing
        pDialog->ScreenToClient(&rcControl);
        CString strText;
        pControl->GetWindowText(strText);
        shown.push_back({pControl, QString::fromUtf8(strText.c_str()), rcControl, IsContainer(pControl, strText)});
    }
    for (size_t i = 0; i < shown.size(); ++i) {
        const CShown& control = shown[i];
        const std::string strName = Describe(control.pControl, control.text);
        if (!((control.rect & rcClient) == control.rect))
            problems.push_back(strName + " reaches outside the dialog" + Place(control.rect, rcClient));
        if (control.text.isEmpty() || dynamic_cast<CDialog*>(control.pControl))
            continue;
        if (auto* pButton = Inner<QAbstractButton>(control.pControl)) {
            // A BS_MULTILINE label wraps at its room and must fit the button's height.
            const QSize room(ButtonTextRoom(pButton), pButton->height());
            const bool bWraps = (control.pControl->GetStyle() & BS_MULTILINE) != 0;
            const QSize needed = pButton->fontMetrics()
                                     .boundingRect(QRect(0, 0, room.width(), 100000),
                                                   Qt::TextShowMnemonic | (bWraps ? Qt::TextWordWrap : Qt::TextSingleLine),
                                                   pButton->text())
                                     .size();
            if (needed.width() > room.width() || needed.height() > room.height())
                problems.push_back(strName + " is wider than its button" + Sizes(needed, room));
        } else if (auto* pGroup = Inner<QGroupBox>(control.pControl)) {
            // The title with the frame's indent on either side.
            if (pGroup->minimumSizeHint().width() > pGroup->width())
                problems.push_back(strName + " is wider than its group box" + Sizes(pGroup->minimumSizeHint(), pGroup->size()));
        } else if (auto* pLabel = (control.pControl->GetStyle() & SS_TYPEMASK) == SS_OWNERDRAW ? nullptr
                                                                                          : Inner<QLabel>(control.pControl)) {
            const QSize needed = LabelTextSize(pLabel);
            const QSize room = LabelRoom(pLabel);
            if (needed.width() > room.width() || needed.height() > room.height())
                problems.push_back(strName + " is cut in its static" + Sizes(needed, room));
        }
        if (control.bContainer)
            continue;
        for (size_t j = 0; j < shown.size(); ++j)
            if (j != i && !shown[j].bContainer && !(shown[j].rect & control.rect).IsRectEmpty()
                && (j > i || shown[j].text.isEmpty()))
                problems.push_back(strName + " is overlapped by " + Describe(shown[j].pControl, shown[j].text));
    }
    return problems;
}
