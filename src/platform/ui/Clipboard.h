#pragma once
// The clipboard: formats registered by name and the Win32 clipboard calls, over Qt's
// clipboard. Each format travels under one fixed MIME type, so another instance of the program
// (or the same one) finds it by name: CF_TEXT and CF_UNICODETEXT are "text/plain" (UTF-8 on
// the way, NUL-terminated text in memory), a registered format is "application/x-tonvale-"
// followed by its name in lower case with every byte other than a letter, digit, '.', '-' or
// '_' written as %XX. CF_HDROP (a DROPFILES header, then the file names) is "text/uri-list":
// file URLs on the way (Windows paths mapped to local ones), UTF-8 names in memory, and URLs
// that name no local file are left out. CF_BITMAP is "image/png": SetClipboardData takes a
// bitmap handle (and deletes it unless a CBitmap still holds it), GetClipboardData gives a
// bitmap the clipboard holds (CBitmap::FromHandle finds it) until CloseClipboard. CF_RIFF is
// "application/x-riff". The registered "Standard MIDI File" is also offered as "audio/midi", and
// another program's "audio/midi" is read as it, so MIDI data travels between desktop programs.
// A format registered as "audio/midi" travels under that type itself: data that offers it gives
// other programs its bytes there instead of those of "Standard MIDI File".
// The data of any other format is a global memory block.
// Delayed rendering: SetClipboardData with no data promises the format; only when someone reads
// it does the owner (the window that opened the clipboard) get WM_RENDERFORMAT, and it answers
// with SetClipboardData without opening the clipboard. An owner that has gone renders nothing;
// an owner being destroyed gets WM_RENDERALLFORMATS first.
// Thread: user-interface thread, except RegisterClipboardFormat and GetClipboardFormatName
// (any thread).
#include "platform/base/Global.h"
#include "platform/ui/WinDefs.h"

using CLIPFORMAT = WORD;

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_BITMAP = 2;
constexpr UINT CF_RIFF = 11;
constexpr UINT CF_UNICODETEXT = 13;
constexpr UINT CF_HDROP = 15;

// Sent to the clipboard owner to render a promised format: wParam is the format.
constexpr UINT WM_RENDERFORMAT = 0x0305;
// Sent to the clipboard owner as it is destroyed, before WM_DESTROY.
constexpr UINT WM_RENDERALLFORMATS = 0x0306;

// The same number (0xC000 or above) for names equal but for letter case; 0 for an empty name.
UINT RegisterClipboardFormat(LPCTSTR lpszFormat);
// Copies a registered format's name as it was first registered (cut to cchMaxCount - 1
// bytes, terminated); returns its length, 0 for a standard or unknown format.
int GetClipboardFormatName(UINT format, LPTSTR lpszFormatName, int cchMaxCount);

// FALSE while the clipboard is open already. hWndNewOwner becomes the owner at EmptyClipboard
// and gets WM_RENDERFORMAT for the formats it promised.
BOOL OpenClipboard(HWND hWndNewOwner);
// Publishes what was set since EmptyClipboard and frees the blocks GetClipboardData handed out.
BOOL CloseClipboard();
// Starts new clipboard contents, empty until formats are set; FALSE when not open.
BOOL EmptyClipboard();
// With hMem, the block's bytes become the format's data and the block belongs to the
// clipboard (it is freed; the caller must not use it again); without, the format is promised.
// Needs the clipboard open and emptied by the caller, or the owner answering WM_RENDERFORMAT.
// Returns hMem (null for a promise) on success, null on failure.
HANDLE SetClipboardData(UINT uFormat, HANDLE hMem);
// A block with the format's data, owned by the clipboard and freed at CloseClipboard; null
// when the clipboard is not open or the format is not there.
HANDLE GetClipboardData(UINT uFormat);
BOOL IsClipboardFormatAvailable(UINT format);
// The format after format (0 for the first); 0 after the last or when the clipboard is not open.
UINT EnumClipboardFormats(UINT format);
int CountClipboardFormats();
// The window that owns the clipboard's contents, or null.
HWND GetClipboardOwner();
