/*
 * Turns typed text into a number and hands it to a widget's target. The constructor settles the
 * mode, the node and whether the target can change, and the methods rely on these without asking
 * the widget again. Accepts judges a text and changes nothing. Apply reads the text afresh through
 * the same ReadNumber but checks no range, so a caller asks Accepts first.
 */
#include "panels/WidgetAssignment.h"

#include <climits>
#include <cstring>

#include "foundation/ResString.h"
#include "panels/Panel.h"
#include "panels/Widget.h"
#include "panels/resources.h"
#include "platform/base/CString.h"

namespace {

bool IsNumberBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}   // namespace

CWidgetAssignment::CWidgetAssignment(CWidget& widget, int nBuses, int nHardwarePorts)
    : m_widget(widget),
      m_bPortMode(widget.GetTargetMode() == CWidget::kTargetPort),
      m_nBuses(nBuses),
      m_nHardwarePorts(nHardwarePorts)
{
    m_pNode = m_bPortMode ? widget.GetPortNode() : widget.GetTrackNode();
    m_nNumber = m_bPortMode ? widget.GetPort() : widget.GetTrackNumber();
    m_bEditable = m_pNode && (m_pNode->IsConstant() || m_pNode->IsVariable());
    // Ports run from -nBuses to nHardwarePorts - 1. With both counts 0 that is 0 .. -1, an empty
    // range that would refuse every number.
    if (m_bPortMode && nBuses + nHardwarePorts <= 0)
        m_bEditable = false;
}

BOOL CWidgetAssignment::ReadNumber(const std::string& strText, int& nValue)
{
    std::size_t i = 0;
    const std::size_t nLength = strText.size();
    const auto skipBlanks = [&] {
        while (i < nLength && IsNumberBlank(strText[i]))
            ++i;
    };
    skipBlanks();
    bool bNegative = false;
    if (i < nLength && (strText[i] == '-' || strText[i] == '+'))
        bNegative = strText[i++] == '-';
    skipBlanks();
    long long nRead = 0;
    while (i < nLength && strText[i] >= '0' && strText[i] <= '9') {
        // Growth stops at the first value above INT_MAX, so nRead stays below 22 thousand million
        // and cannot overflow. Later digits are still stepped over, or the test for the end of the
        // text would refuse a long number instead of holding it at the limit.
        if (nRead <= INT_MAX)
            nRead = nRead * 10 + (strText[i] - '0');
        ++i;
    }
    skipBlanks();
    if (i != nLength)
        return FALSE;
    if (bNegative)
        nRead = -nRead;
    // The limits are applied after the sign, so "-2147483648" gives INT_MIN exactly, while the
    // same digits without the sign give INT_MAX.
    nValue = static_cast<int>(nRead < INT_MIN ? INT_MIN : nRead > INT_MAX ? INT_MAX : nRead);
    return TRUE;
}

BOOL CWidgetAssignment::Accepts(const std::string& strText, CAssignmentRefusal& refusal) const
{
    if (!m_bEditable)
        return TRUE;
    int nValue = 0;
    const BOOL bRead = ReadNumber(strText, nValue);
    if (!m_bPortMode) {
        if (bRead && nValue >= 1 && nValue <= kMaxTrack)
            return TRUE;
        refusal.nMessageId = IDS_PANEL_TRACK_RANGE;
        refusal.strText = LoadResString(nullptr, IDS_PANEL_TRACK_RANGE);
        return FALSE;
    }
    // With 2 buses and 4 hardware ports this takes -2 .. 3. An empty text reads as 0, so it names
    // port 0 here, while in track mode it is refused.
    if (bRead && nValue >= -m_nBuses && nValue <= m_nHardwarePorts - 1)
        return TRUE;
    CString strMessage;
    strMessage.Format(LoadResString(nullptr, IDS_PANEL_PORT_RANGE), -m_nBuses, m_nHardwarePorts - 1);
    refusal.nMessageId = IDS_PANEL_PORT_RANGE;
    refusal.strText = strMessage.c_str();
    return FALSE;
}

void CWidgetAssignment::Apply(const std::string& strText)
{
    int nValue = 0;
    if (!m_bEditable || !ReadNumber(strText, nValue))
        return;
    CPanel* pPanel = m_widget.GetPanel();
    // Nothing may return between here and the matching call below, or the panel's actions would
    // stay off.
    pPanel->SetActionsEnabled(FALSE);
    if (m_pNode->IsVariable()) {
        m_pNode->SetValue(nValue, FALSE, nullptr, FALSE);
    } else if (m_bPortMode) {
        m_widget.SetTrackText(nullptr);
        m_widget.SetPortNumber(nValue);
    } else {
        m_widget.SetTrackNumber(nValue);
        m_widget.SetPortText(nullptr);
    }
    pPanel->SetActionsEnabled(TRUE);
    pPanel->SetModified();
}
