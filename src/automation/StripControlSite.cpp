/*
 * Keeps a strip's list of controls and the operations that run over it: bounds, refresh, cyclic
 * keyboard order and deletion. The list order set by AddControl is the order of focus movement and
 * of deletion. A control leaves either through RemoveControl, which only unlinks it, or through
 * the delete paths, which disconnect the controls before freeing them.
 */
#include "automation/StripControlSite.h"

#include <algorithm>
#include <iterator>

#include "automation/StripControl.h"

CTVControl* CTVControlFactory::CreateControl(const GUID&, CTVControlSite*, int)
{
    return nullptr;
}

CTVControlSite::~CTVControlSite()
{
    DeleteControls(m_controls);
}

void CTVControlSite::DeleteControls(const std::list<CTVControl*>& controls)
{
    // Every notification ends before any control starts to go.
    for (CTVControl* pControl : controls)
        pControl->DisconnectFromParameter();
    for (CTVControl* pControl : controls)
        delete pControl;
}

void CTVControlSite::GetControlsBounds(RECT* pBounds) const
{
    *pBounds = RECT{};
    bool bFirst = true;
    for (const CTVControl* pControl : m_controls) {
        const RECT& rc = pControl->GetRect();
        // The first rectangle is copied, not united with the zeroed one, which would pull the
        // point 0,0 into the bounds.
        if (bFirst) {
            *pBounds = rc;
            bFirst = false;
            continue;
        }
        pBounds->left = std::min(pBounds->left, rc.left);
        pBounds->top = std::min(pBounds->top, rc.top);
        pBounds->right = std::max(pBounds->right, rc.right);
        pBounds->bottom = std::max(pBounds->bottom, rc.bottom);
    }
}

void CTVControlSite::RefreshControls()
{
    for (CTVControl* pControl : m_controls)
        pControl->Refresh();
}

CTVControl* CTVControlSite::GetNextControl(CTVControl* pControl) const
{
    const auto it = std::find(m_controls.begin(), m_controls.end(), pControl);
    if (it == m_controls.end())
        return nullptr;
    const auto next = std::next(it);
    // A list of one control yields that same control.
    return next == m_controls.end() ? m_controls.front() : *next;
}

CTVControl* CTVControlSite::GetPreviousControl(CTVControl* pControl) const
{
    const auto it = std::find(m_controls.begin(), m_controls.end(), pControl);
    if (it == m_controls.end())
        return nullptr;
    return it == m_controls.begin() ? m_controls.back() : *std::prev(it);
}

void CTVControlSite::AddControl(CTVControl* pControl)
{
    m_controls.push_back(pControl);
}

void CTVControlSite::DeleteAllControls()
{
    std::list<CTVControl*> controls;
    // The list and the focus are emptied before the first destructor runs, so a control that asks
    // the site meanwhile finds no dying neighbours.
    controls.swap(m_controls);
    m_pFocus = nullptr;
    DeleteControls(controls);
}

void CTVControlSite::RemoveControl(CTVControl* pControl)
{
    // Keeps m_pFocus inside the list; the control is not deleted, so the caller now owns it.
    if (m_pFocus == pControl)
        m_pFocus = nullptr;
    m_controls.remove(pControl);
}
