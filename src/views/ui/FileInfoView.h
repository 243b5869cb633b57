#pragma once
// The file information view: the song's seven information texts (title, subtitle,
// instructions, author, copyright, keywords, comments) in edit fields, a button that shows the
// project's file statistics, and printing of the texts with the comments as running text.
// The texts stay the song's: the fields are copied back when the project is saved and when
// the view closes. Typing over a song with a copyright notice warns once per view when the
// program asks for it.
// Thread: user-interface thread. The view belongs to its window; the document outlives it.
#include <array>
#include <functional>
#include <vector>

#include "platform/ui/CGdiObject.h"
#include "platform/ui/CView.h"
#include "platform/ui/Controls.h"
#include "uikit/ui/AppView.h"
#include "uikit/ui/ViewKind.h"

class CBaseDocument;
class CFileInfoView;
class CSeq;

// The fields and the button take Tab and Shift+Tab to move through the controls 0 to 7 and
// Escape to close the view.
template <class TBase>
class CFileInfoKeys : public TBase
{
public:
    explicit CFileInfoKeys(CFileInfoView& view) : m_view(view) {}

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CFileInfoView& m_view;
};
using CFileInfoEdit = CFileInfoKeys<CEdit>;

class CFileInfoView : public CView, public CAppView
{
public:
    static constexpr int kTextCount = 7;
    static constexpr int kInfoButtonId = 7;

    CFileInfoView();
    ~CFileInfoView() override;

    CBaseAppViewFactory* GetFactory() override;
    UINT GetOpenCommandId() override;
    void GetCaption(CString& strCaption) override;
    BOOL SaveViewData(CFile* pFile) override;
    BOOL LoadViewData(CFile* pFile, REFGUID chunkGuid, DWORD cbData, BOOL bFromLayout) override;
    // Copies the fields into the song before the project is written.
    void OnBeforeSave() override;

    // Moves the focus to the control nStep ids on from the remembered one, cycling 0 to 7.
    void MoveFocus(int nStep);
    void CloseView();
    CBaseDocument* GetBaseDocument() const;
    CSeq* GetSeq() const;

protected:
    void OnDraw(CDC*) override {}
    void OnInitialUpdate() override;
    void OnUpdate(CView*, LPARAM, CObject*) override {}
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnSize(UINT nType, int cx, int cy) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;

private:
    void OnTextChanged(UINT nID);
    void OnInfoButton();
    // The fields into the song's texts.
    void WriteBack();
    // Lays pages 1 to nPage out, drawing only nPage; TRUE when the comments end on it.
    BOOL PrintPages(CDC* pDC, UINT nPage);
    int LabelColumnWidth();

    std::array<CStatic, 6> m_labels;
    std::array<CFileInfoEdit, kTextCount> m_edits{CFileInfoEdit(*this), CFileInfoEdit(*this), CFileInfoEdit(*this),
                                                   CFileInfoEdit(*this), CFileInfoEdit(*this), CFileInfoEdit(*this),
                                                   CFileInfoEdit(*this)};
    CFileInfoKeys<CButton> m_infoButton{*this};
    CFont m_fontPrint;
    CFont m_fontPrintText;       // the texts' font in double-byte mode
    BOOL m_bFilling = FALSE;
    BOOL m_bCopyrightWarning = FALSE;
    int m_nFocusId = 0;
    int m_nLastPage = 32767;
    int m_nLabelWidth = 0;
};

// The kind: one view per document in an MDI child that does not float.
CViewKind& GetFileInfoViewFactory();

// Breaks running text into printed lines no wider than nWidth as measured by measure: leading
// blanks of a line are skipped, words end at blanks, a word wider than a line stands alone on
// its line, and a line break ("\r\n" or "\n") ends a paragraph (an empty paragraph is an empty
// line).
std::vector<CString> BreakRunningText(const CString& text, int nWidth, const std::function<int(const CString&)>& measure);
// The same for double-byte text, which has no blanks between words: a line may break wherever
// the Unicode line-breaking rules allow (so never before closing or after opening punctuation),
// and a piece wider than a line stands alone on its line.
std::vector<CString> BreakDoubleByteText(const CString& text, int nWidth,
                                         const std::function<int(const CString&)>& measure);
