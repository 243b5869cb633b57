#pragma once
// The tip of the day: one tip at a time from "TipOfTheDay.txt" in the data folder, continuing
// where the last run stopped. The profile section "Tip" keeps whether to show the tips at
// start-up ("StartUp"), the byte offset of the next tip ("FilePos") and the file's
// modification time that offset belongs to ("TimeStamp"): an edited file starts again from its
// first tip. A missing file shows a notice and disables Next; an offset past the end warns.
// Thread: user-interface thread. Owns the open tip file until it is destroyed.
#include <string>

#include "uikit/TipFileReader.h"
#include "uikit/ui/GenDialog.h"

class CTipDlg : public CGenDialog
{
public:
    explicit CTipDlg(CWnd* pParent = nullptr);
    // Writes where the next tip starts.
    ~CTipDlg() override;

    BOOL OnInitDialog() override;
    int GetStartUp() const { return m_nStartUp; }
    const CString& GetTip() const { return m_strTip; }

    // The tip file's path: "TipOfTheDay.txt" in the data folder.
    static std::string GetTipFilePath();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void OnPaint() override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;

private:
    void ReadNextTip();

    int m_nStartUp = 1;
    CString m_strTip;
    CTipFileReader m_file;
    CBrush m_whiteBrush;
};

// Shows the tip dialog when the "StartUp" setting asks for it; the program's start-up step.
void ShowTipAtStartup(CWnd* pParent);
