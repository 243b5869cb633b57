#pragma once
// Message boxes. Every box, by text or by string-table id, goes through ShowMessageBox, which
// a test can script: while a CMessageBoxScript lives, boxes are answered from its queue of
// answers and recorded instead of shown. Otherwise the presenter that the window layer installs
// shows them; until one is installed, the text goes to stderr and the default button answers.
// Thread: any thread may show a box; scripts and hooks are set up by the test or at start-up.
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/base/Types.h"

constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
constexpr UINT MB_YESNOCANCEL = 0x00000003;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_RETRYCANCEL = 0x00000005;
constexpr UINT MB_CANCELTRYCONTINUE = 0x00000006;
constexpr UINT MB_ICONHAND = 0x00000010;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_ICONASTERISK = 0x00000040;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_DEFBUTTON1 = 0x00000000;
constexpr UINT MB_DEFBUTTON2 = 0x00000100;
constexpr UINT MB_DEFBUTTON3 = 0x00000200;
constexpr UINT MB_DEFBUTTON4 = 0x00000300;
constexpr UINT MB_APPLMODAL = 0x00000000;
constexpr UINT MB_SYSTEMMODAL = 0x00001000;
constexpr UINT MB_TASKMODAL = 0x00002000;
constexpr UINT MB_HELP = 0x00004000;
constexpr UINT MB_SETFOREGROUND = 0x00010000;
constexpr UINT MB_TOPMOST = 0x00040000;
constexpr UINT MB_TYPEMASK = 0x0000000F;
constexpr UINT MB_ICONMASK = 0x000000F0;
constexpr UINT MB_DEFMASK = 0x00000F00;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int IDTRYAGAIN = 10;
constexpr int IDCONTINUE = 11;

// One box as asked for.
struct CMessageBoxCall
{
    std::string strText;
    std::string strCaption;
    UINT nType = MB_OK;
    UINT nIDPrompt = 0;   // the string id it was asked by; 0 when asked by text
    UINT nIDHelp = 0;
};

// The button that answers when nobody chooses: the one MB_DEFBUTTONn marks, else the first.
int DefaultMessageBoxAnswer(UINT nType);

// Shows the box (or answers it from the script) and returns the button.
int ShowMessageBox(const CMessageBoxCall& call);
int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
// The text is the string nIDPrompt; nIDHelp (UINT)-1 means the help id is nIDPrompt.
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = static_cast<UINT>(-1));
int MessageBox(void* hWnd, LPCTSTR lpText, LPCTSTR lpCaption, UINT uType);

// Whether a CMessageBoxScript lives: boxes a program builds itself ask ShowMessageBox then.
bool IsMessageBoxScripted();

// Shows a box for real: installed by the window layer; null puts back the stderr stand-in.
using MessageBoxPresenter = int (*)(const CMessageBoxCall& call);
void SetMessageBoxPresenter(MessageBoxPresenter pfnPresenter);
// Gives the text of a string id: installed by the resource library; without one the text of a
// box asked by id is empty.
using MessageBoxStringLoader = std::string (*)(UINT nID);
void SetMessageBoxStringLoader(MessageBoxStringLoader pfnLoader);

// While it lives, boxes are answered from its answers in order (then, when they run out, by
// the default button) and recorded. One at a time.
class CMessageBoxScript
{
public:
    explicit CMessageBoxScript(std::initializer_list<int> answers = {});
    ~CMessageBoxScript();
    CMessageBoxScript(const CMessageBoxScript&) = delete;
    CMessageBoxScript& operator=(const CMessageBoxScript&) = delete;

    void AddAnswer(int nAnswer);
    // Every box asked for since the script began, in order.
    std::vector<CMessageBoxCall> GetCalls() const;
    // The answers not used yet.
    std::size_t GetAnswersLeft() const;

private:
    friend int ShowMessageBox(const CMessageBoxCall& call);
    std::vector<int> m_answers;             // guarded by the service's lock
    std::size_t m_nNextAnswer = 0;          // guarded by the service's lock
    std::vector<CMessageBoxCall> m_calls;   // guarded by the service's lock
};
