#pragma once
// The interfaces between the program and the control component of the supported audio
// interface, the Halbrek Z-9: the component's own interface, which the program calls, and the
// event interface through which the component calls back into the program's sink. The
// component is an in-process object created by class id; its inner working is its own.
// Thread: the component is called on the user-interface thread, except PostHostEvent and
// IsEffectWindowOpen, which the MIDI input path may call.
#include "platform/base/Dispatch.h"

struct HWND__;
using HWND = HWND__*;

inline constexpr CLSID CLSID_Z9Controller = {0xF0EF1C98, 0x3A80, 0x11D3, {0x84, 0xA3, 0x00, 0x80, 0x5F, 0x4A, 0xF2, 0x39}};

// The window record the component's window operations take.
struct Z9WINDOWRECORD
{
    HWND hWnd = nullptr;   // the parent, or the window to draw in
    DWORD dwStyle = 0;
    int x = 0;
    int y = 0;
    int nWidth = 0;
    int nHeight = 0;
};

struct IZ9Controller;
inline constexpr IID IID_IZ9Controller = {0xF0EF1C97, 0x3A80, 0x11D3, {0x84, 0xA3, 0x00, 0x80, 0x5F, 0x4A, 0xF2, 0x39}};
template <> inline constexpr IID IidOf<IZ9Controller> = IID_IZ9Controller;

// Results are ignored unless a comment says otherwise.
struct IZ9Controller : IDispatch
{
    // Success (>= 0) starts the link. pszAppName and pszControlFile are UTF-8.
    virtual HRESULT Initialize(HWND hMainWnd, LPCSTR pszAppName, LPCSTR pszControlFile, DWORD dwReserved) = 0;
    virtual HRESULT OpenEffectWindow(const Z9WINDOWRECORD* pWindow) = 0;
    virtual HRESULT CloseEffectWindow() = 0;
    virtual HRESULT OpenCopyProtectDialog(HWND hMainWnd, int x, int y) = 0;
    virtual HRESULT CreateMixerView(const Z9WINDOWRECORD* pWindow) = 0;
    virtual HRESULT DestroyMixerView() = 0;
    // Called once, after the program's sink is connected.
    virtual HRESULT OnHostReady() = 0;
    // lArgument: a packed short message, or the address of a Z9MIDIHDR for a system-exclusive
    // message, valid only during the call. dwTime: the low 32 bits of the millisecond clock.
    virtual HRESULT PostHostEvent(int nTarget, int nCode, int nReserved, LPARAM lArgument, DWORD dwTime) = 0;
    virtual HRESULT SetEffectsControl(int nAddress, int nValue) = 0;
    // The first and second call at exit.
    virtual HRESULT StopHost() = 0;
    virtual HRESULT Terminate() = 0;
    virtual HRESULT SetWizardState(int nCategory, int nCode) = 0;
    // Creates a child window with id nID in hParent.
    virtual HRESULT CreatePatchSelector(HWND hParent, UINT nID, DWORD dwStyle, int x, int y, int nWidth,
                                        int nHeight, DWORD dwReserved) = 0;
    virtual HRESULT DestroyPatchSelector() = 0;
    // S_OK means the effect window is open; *pnOpen is not read.
    virtual HRESULT IsEffectWindowOpen(int* pnOpen) = 0;

protected:
    ~IZ9Controller() = default;
};

struct IHalbrekZ9CtrlNotify;
inline constexpr IID IID_IHalbrekZ9CtrlNotify = {0xF0EF1C99, 0x3A80, 0x11D3, {0x84, 0xA3, 0x00, 0x80, 0x5F, 0x4A, 0xF2, 0x39}};
template <> inline constexpr IID IidOf<IHalbrekZ9CtrlNotify> = IID_IHalbrekZ9CtrlNotify;

// The component's calls into the program. Only SendSysx acts; the others answer as the
// component expects and do nothing.
struct IHalbrekZ9CtrlNotify : IDispatch
{
    virtual HRESULT OnLinkOpened() = 0;
    virtual HRESULT OnLinkClosed() = 0;
    // Sends one complete system-exclusive message to the device's MIDI output.
    virtual HRESULT SendSysx(const BYTE* pData, DWORD dwLength, DWORD dwReserved1, DWORD dwReserved2,
                             DWORD dwReserved3, DWORD dwReserved4) = 0;
    virtual HRESULT SendBlock(DWORD dwArg1, DWORD dwArg2, DWORD dwArg3, DWORD dwArg4, DWORD dwArg5,
                              const BYTE* pData, DWORD dwLength) = 0;
    virtual HRESULT QueryByPointer(DWORD dwArg, const void* pArg, int* pnResult) = 0;
    virtual HRESULT QueryPair(DWORD dwArg1, DWORD dwArg2, int* pnResult) = 0;
    virtual HRESULT QueryWord(DWORD dwArg, int* pnResult) = 0;
    virtual HRESULT QueryPairAlt(DWORD dwArg1, DWORD dwArg2, int* pnResult) = 0;
    virtual HRESULT QueryHostReady(int* pnReady) = 0;

protected:
    ~IHalbrekZ9CtrlNotify() = default;
};

// The record host event 964 points to, shaped like the platform's MIDI buffer header.
struct Z9MIDIHDR
{
    const BYTE* pData = nullptr;
    DWORD dwBufferLength = 0;
    DWORD dwBytesRecorded = 0;
    DWORD_PTR dwUser = 0;
    DWORD dwFlags = 0;   // 3: done and prepared
    void* pNext = nullptr;
    DWORD_PTR dwReserved = 0;
};
