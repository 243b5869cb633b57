#pragma once
// Scripted answers for the common dialogs (file, colour, folder, font), as CMessageBoxScript is for
// message boxes: while a script lives, each common dialog takes the next answer instead of
// showing itself and records its title. Callers' tests use it; the dialogs' own tests drive
// the real windows.
// Thread: user-interface thread; one script at a time.
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/Types.h"

struct CCommonDialogAnswer
{
    int nResult = 2;                    // IDOK (1) or IDCANCEL (2)
    std::vector<std::string> paths;     // the files chosen, or the folder; local paths
    DWORD nFilterIndex = 0;             // the file type chosen; 0 keeps the dialog's
    COLORREF crColor = 0;               // the colour chosen
};

// How a scripted colour dialog was opened: its initial colour and the custom colours it was given.
struct CColorDialogStart
{
    COLORREF crInitial = 0;
    std::vector<COLORREF> customColors;
};

// The font dialog's answers keep a queue of their own.
struct CFontDialogAnswer
{
    int nResult = 2;                    // IDOK (1) or IDCANCEL (2)
    std::string strFaceName;
    int nPointSize = 0;                 // whole points
    COLORREF crColor = 0;
};

class CCommonDialogScript
{
public:
    explicit CCommonDialogScript(std::initializer_list<CCommonDialogAnswer> answers = {});
    ~CCommonDialogScript();
    CCommonDialogScript(const CCommonDialogScript&) = delete;
    CCommonDialogScript& operator=(const CCommonDialogScript&) = delete;

    void AddAnswer(const CCommonDialogAnswer& answer);
    void AddFontAnswer(const CFontDialogAnswer& answer);
    // The 16 custom colours each colour dialog answered OK leaves; unset, they stay as given.
    void SetCustomColorsOnOk(std::vector<COLORREF> colors) { m_customColorsOnOk = std::move(colors); }
    // The titles of the dialogs asked for, in order.
    const std::vector<std::string>& GetTitles() const { return m_titles; }
    const std::vector<CColorDialogStart>& GetColorStarts() const { return m_colorStarts; }
    std::size_t GetAnswersLeft() const { return m_answers.size() - m_nNext + m_fontAnswers.size() - m_nNextFont; }

private:
    friend bool TakeCommonDialogAnswer(const char* pszTitle, CCommonDialogAnswer& answer);
bool TakeFontDialogAnswer(const char* pszTitle, CFontDialogAnswer& answer);
    friend bool TakeFontDialogAnswer(const char* pszTitle, CFontDialogAnswer& answer);
    friend void RecordColorDialogStart(COLORREF crInitial, const COLORREF* pCustomColors, int nCount);
// After a scripted OK: the script's custom colours, when it set nCount of them.
void TakeScriptedCustomColors(COLORREF* pCustomColors, int nCount);
    friend void TakeScriptedCustomColors(COLORREF* pCustomColors, int nCount);
    std::vector<CCommonDialogAnswer> m_answers;
    std::size_t m_nNext = 0;
    std::vector<CFontDialogAnswer> m_fontAnswers;
    std::size_t m_nNextFont = 0;
    std::vector<std::string> m_titles;
    std::vector<CColorDialogStart> m_colorStarts;
    std::vector<COLORREF> m_customColorsOnOk;
};

// For the dialogs: false when no script lives (show the dialog); else the next answer, or a
// cancel when the answers have run out.
bool TakeCommonDialogAnswer(const char* pszTitle, CCommonDialogAnswer& answer);
bool TakeFontDialogAnswer(const char* pszTitle, CFontDialogAnswer& answer);
// For the colour dialog while a script lives: how it was opened.
void RecordColorDialogStart(COLORREF crInitial, const COLORREF* pCustomColors, int nCount);
// After a scripted OK: the script's custom colours, when it set nCount of them.
void TakeScriptedCustomColors(COLORREF* pCustomColors, int nCount);
