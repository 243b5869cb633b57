/*
 * Answers common dialogs from a prepared list instead of a user. Constructing a script makes it
 * the current one through g_pScript, and the free functions here take answers from it and record
 * in it the titles and colours the dialogs were started with. Without a current script the Take
 * functions for answers return false and the colour functions do nothing.
 */
#include "platform/ui/CommonDialogScript.h"

#include <algorithm>
#include <utility>

namespace {

// Not owned: it points at a script that clears it on destruction.
CCommonDialogScript* g_pScript = nullptr;

} // namespace

CCommonDialogScript::CCommonDialogScript(std::initializer_list<CCommonDialogAnswer> answers)
    : m_answers(answers)
{
    g_pScript = this;
}

CCommonDialogScript::~CCommonDialogScript()
{
    // A newer script may have taken over, and it must stay current.
    if (g_pScript == this)
        g_pScript = nullptr;
}

void CCommonDialogScript::AddAnswer(const CCommonDialogAnswer& answer)
{
    m_answers.push_back(answer);
}

void CCommonDialogScript::AddFontAnswer(const CFontDialogAnswer& answer)
{
    m_fontAnswers.push_back(answer);
}

bool TakeFontDialogAnswer(const char* pszTitle, CFontDialogAnswer& answer)
{
    if (!g_pScript)
        return false;
    g_pScript->m_titles.emplace_back(pszTitle ? pszTitle : "");
    // Font answers have their own position but share the list of titles. Once they run out, a
    // default answer is given and the result is still true.
    answer = g_pScript->m_nNextFont < g_pScript->m_fontAnswers.size() ? g_pScript->m_fontAnswers[g_pScript->m_nNextFont++]
                                                                       : CFontDialogAnswer{};
    return true;
}

bool TakeCommonDialogAnswer(const char* pszTitle, CCommonDialogAnswer& answer)
{
    if (!g_pScript)
        return false;
    g_pScript->m_titles.emplace_back(pszTitle ? pszTitle : "");
    answer = g_pScript->m_nNext < g_pScript->m_answers.size() ? g_pScript->m_answers[g_pScript->m_nNext++] : CCommonDialogAnswer{};
    return true;
}

void RecordColorDialogStart(COLORREF crInitial, const COLORREF* pCustomColors, int nCount)
{
    if (!g_pScript)
        return;
    CColorDialogStart start;
    start.crInitial = crInitial;
    if (pCustomColors)
        start.customColors.assign(pCustomColors, pCustomColors + nCount);
    g_pScript->m_colorStarts.push_back(std::move(start));
}

void TakeScriptedCustomColors(COLORREF* pCustomColors, int nCount)
{
    // The sizes must match exactly, so the copy cannot run past the caller's array.
    if (!g_pScript || !pCustomColors || g_pScript->m_customColorsOnOk.size() != static_cast<std::size_t>(nCount))
        return;
    std::copy(g_pScript->m_customColorsOnOk.begin(), g_pScript->m_customColorsOnOk.end(), pCustomColors);
}
