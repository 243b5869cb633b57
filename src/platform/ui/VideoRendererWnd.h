#pragma once
// The video player's renderer window: a child of the window that owns it, painting the
// decoded picture at the window's width and height; in full-screen mode a window of its own
// covers the chosen screen. Keys and clicks go to the message drain; the player hears when
// full screen is lost and when the window must paint without a picture (its graph events).
// Thread: user-interface thread.
// Ownership: the player owns its renderer; the renderer owns its windows.
#include <memory>
#include <string>
#include <vector>

#include "platform/audioengine/VideoPlayer.h"
#include "platform/ui/CWnd.h"

class CVideoFullScreenWnd;

class CVideoRendererWnd final : public CWnd, public IVideoRenderer
{
public:
    explicit CVideoRendererWnd(IVideoEventSink& sink);
    ~CVideoRendererWnd() override;

    // IVideoWindow. Without an owner there is no window; the values are kept for the next one.
    HRESULT put_Owner(OAHWND hOwner) override;
    HRESULT put_MessageDrain(OAHWND hDrain) override;
    HRESULT put_WindowStyle(long nStyle) override;
    HRESULT put_Visible(long bVisible) override;
    HRESULT put_Left(long nLeft) override;
    HRESULT put_Top(long nTop) override;
    HRESULT put_Width(long nWidth) override;
    HRESULT put_Height(long nHeight) override;
    HRESULT get_Width(long* pWidth) override;
    HRESULT get_Height(long* pHeight) override;
    HRESULT GetWindowPosition(long* pLeft, long* pTop, long* pWidth, long* pHeight) override;
    HRESULT SetWindowPosition(long nLeft, long nTop, long nWidth, long nHeight) override;
    // E_UNEXPECTED without an owner.
    HRESULT put_FullScreenMode(long bFullScreen) override;
    HRESULT put_BackgroundPalette(long) override { return S_OK; }
    // IFullScreenVideo.
    HRESULT SetMonitor(long nMonitor) override;
    HRESULT SetMessageDrain(OAHWND hDrain) override { return put_MessageDrain(hDrain); }
    HRESULT SetCaption(const wchar_t* pszCaption) override;

    void ShowPicture(const DWORD* pPixels, int nWidth, int nHeight) override;
    void PostNotify(OAHWND hWindow, long nMessage, LPARAM nInstance) override;

    BOOL IsFullScreen() const { return m_pFullScreen != nullptr; }
    // The picture as it stands, for the full-screen window and for tests.
    const std::vector<DWORD>& GetPicture() const { return m_picture; }
    int GetPictureWidth() const { return m_nPictureWidth; }
    int GetPictureHeight() const { return m_nPictureHeight; }
    // Paints the picture over the client rectangle of pWnd (black without one).
    void PaintPicture(CWnd* pWnd);
    // Keys and clicks of pFrom go to the drain; TRUE when the message was one of them.
    BOOL ForwardInput(CWnd* pFrom, UINT message, WPARAM wParam, LPARAM lParam);
    // The full-screen window went without being asked to.
    void OnFullScreenLost();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }

private:
    void ApplyGeometry();
    void EndFullScreen();

    IVideoEventSink& m_sink;
    HWND m_hOwner = nullptr;
    HWND m_hDrain = nullptr;
    long m_nStyle = 0;
    bool m_bVisible = false;
    long m_nLeft = 0;
    long m_nTop = 0;
    long m_nWidth = 0;
    long m_nHeight = 0;
    long m_nMonitor = 0;
    std::string m_caption;
    std::vector<DWORD> m_picture;
    int m_nPictureWidth = 0;
    int m_nPictureHeight = 0;
    std::unique_ptr<CVideoFullScreenWnd> m_pFullScreen;
};

// Makes the audio engine's video players show their pictures in renderer windows.
void InstallVideoRenderer();
