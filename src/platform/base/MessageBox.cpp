/*
 * Turns each request for a box into a CMessageBoxCall and passes it to ShowMessageBox, which picks
 * who answers: a living script first, then the installed presenter, then stderr. One lock guards
 * the script pointer, the script's contents and both hooks. Hooks are copied under that lock and
 * called after it is released, so a presenter or string loader may itself ask for another box
 * without deadlock.
 */
#include "platform/base/MessageBox.h"

#include <cassert>
#include <cstdio>
#include <mutex>

namespace {

// Guards the hooks and the script, never held while a box is shown.
std::mutex& ServiceLock()
{
    // Never deleted, so boxes asked for during static destruction still find a valid lock.
    static auto* pLock = new std::mutex;
    return *pLock;
}

CMessageBoxScript* g_pScript = nullptr;              // guarded by ServiceLock()
MessageBoxPresenter g_pfnPresenter = nullptr;        // guarded by ServiceLock()
MessageBoxStringLoader g_pfnStringLoader = nullptr;  // guarded by ServiceLock()

int PresentOnStderr(const CMessageBoxCall& call)
{
    if (call.strCaption.empty())
        std::fprintf(stderr, "%s\n", call.strText.c_str());
    else
        std::fprintf(stderr, "%s: %s\n", call.strCaption.c_str(), call.strText.c_str());
    return DefaultMessageBoxAnswer(call.nType);
}

} // namespace

// The low four bits pick a row of buttons, bits 8 to 11 the button in it. MB_YESNOCANCEL |
// MB_DEFBUTTON2 is 0x103: row 3, index 1, IDNO. MB_OK | MB_DEFBUTTON3 gives index 2 in a row of
// one button, so the first, IDOK, answers.
int DefaultMessageBoxAnswer(UINT nType)
{
    // Indexed by the MB_ type value, so the rows must stay in the order 0 to 6.
    static const std::vector<int> kButtons[] = {
        {IDOK},                            // MB_OK
        {IDOK, IDCANCEL},                  // MB_OKCANCEL
        {IDABORT, IDRETRY, IDIGNORE},      // MB_ABORTRETRYIGNORE
        {IDYES, IDNO, IDCANCEL},           // MB_YESNOCANCEL
        {IDYES, IDNO},                     // MB_YESNO
        {IDRETRY, IDCANCEL},               // MB_RETRYCANCEL
        {IDCANCEL, IDTRYAGAIN, IDCONTINUE} // MB_CANCELTRYCONTINUE
    };
    const UINT nKind = nType & MB_TYPEMASK;
    // The mask lets values up to 15 through; 7 and above have no row and count as MB_OK.
    const std::vector<int>& buttons = nKind <= MB_CANCELTRYCONTINUE ? kButtons[nKind] : kButtons[MB_OK];
    const std::size_t nDefault = (nType & MB_DEFMASK) >> 8;
    return nDefault < buttons.size() ? buttons[nDefault] : buttons.front();
}

int ShowMessageBox(const CMessageBoxCall& call)
{
    MessageBoxPresenter pfnPresenter = nullptr;
    {
        std::lock_guard guard(ServiceLock());
        if (g_pScript) {
            // Recorded before it is answered, so a call is kept even when the answers have run
            // out. A scripted answer is returned as given, without checking that the box has such
            // a button.
            g_pScript->m_calls.push_back(call);
            if (g_pScript->m_nNextAnswer < g_pScript->m_answers.size())
                return g_pScript->m_answers[g_pScript->m_nNextAnswer++];
            return DefaultMessageBoxAnswer(call.nType);
        }
        pfnPresenter = g_pfnPresenter;
    }
    return pfnPresenter ? pfnPresenter(call) : PresentOnStderr(call);
}

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp)
{
    CMessageBoxCall call;
    call.strText = lpszText ? lpszText : "";
    call.nType = nType;
    call.nIDHelp = nIDHelp;
    return ShowMessageBox(call);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    MessageBoxStringLoader pfnLoader = nullptr;
    {
        std::lock_guard guard(ServiceLock());
        pfnLoader = g_pfnStringLoader;
    }
    CMessageBoxCall call;
    if (pfnLoader)
        call.strText = pfnLoader(nIDPrompt);
    call.nType = nType;
    call.nIDPrompt = nIDPrompt;
    // The default argument (UINT)-1 is a marker, not an id; an explicit 0 is kept as 0.
    call.nIDHelp = nIDHelp == static_cast<UINT>(-1) ? nIDPrompt : nIDHelp;
    return ShowMessageBox(call);
}

int MessageBox(void*, LPCTSTR lpText, LPCTSTR lpCaption, UINT uType)
{
    CMessageBoxCall call;
    call.strText = lpText ? lpText : "";
    call.strCaption = lpCaption ? lpCaption : "Error";   // Win32's caption when none is given
    call.nType = uType;
    return ShowMessageBox(call);
}

void SetMessageBoxPresenter(MessageBoxPresenter pfnPresenter)
{
    std::lock_guard guard(ServiceLock());
    g_pfnPresenter = pfnPresenter;
}

void SetMessageBoxStringLoader(MessageBoxStringLoader pfnLoader)
{
    std::lock_guard guard(ServiceLock());
    g_pfnStringLoader = pfnLoader;
}

bool IsMessageBoxScripted()
{
    std::lock_guard guard(ServiceLock());
    return g_pScript != nullptr;
}

CMessageBoxScript::CMessageBoxScript(std::initializer_list<int> answers) : m_answers(answers)
{
    std::lock_guard guard(ServiceLock());
    assert(!g_pScript && "one message box script at a time");
    g_pScript = this;
}

CMessageBoxScript::~CMessageBoxScript()
{
    // ShowMessageBox uses the script only under this lock, so once the pointer is cleared here no
    // other thread can still be reading the members about to be destroyed.
    std::lock_guard guard(ServiceLock());
    g_pScript = nullptr;
}

void CMessageBoxScript::AddAnswer(int nAnswer)
{
    std::lock_guard guard(ServiceLock());
    m_answers.push_back(nAnswer);
}

std::vector<CMessageBoxCall> CMessageBoxScript::GetCalls() const
{
    std::lock_guard guard(ServiceLock());
    // A copy, made under the lock, so the test can read it while other threads go on asking for
    // boxes.
    return m_calls;
}

std::size_t CMessageBoxScript::GetAnswersLeft() const
{
    std::lock_guard guard(ServiceLock());
    // The index advances only while it is below the size, so this unsigned difference cannot wrap.
    return m_answers.size() - m_nNextAnswer;
}
