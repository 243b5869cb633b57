#pragma once
// Global memory blocks: the numbered memory handles the clipboard, drag data and memory
// streams pass around. A handle is a number looked up on every use and never reused, so a
// handle kept past GlobalFree is refused (null, 0 or FALSE) instead of followed.
// Every block is zero-filled when allocated, whatever the flags; moveable and fixed blocks
// behave alike (a lock never moves a block). The bytes stay where GlobalLock showed them until
// the block is resized (a stream on it grows) or freed.
// Thread: any thread; each call is atomic. The caller owns a block until it hands it on (to
// SetClipboardData, COleDataSource::CacheGlobalData, a stream created to free it).
#include "platform/base/Types.h"

struct HGLOBAL__;
using HGLOBAL = HGLOBAL__*;

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_SHARE = 0x2000;
constexpr UINT GMEM_DDESHARE = GMEM_SHARE;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

// Null when the memory cannot be had.
HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes);
// The first byte, valid until the block is resized or freed; null for a stale handle or an
// empty block. Each lock counts until GlobalUnlock.
LPVOID GlobalLock(HGLOBAL hMem);
// TRUE while the block is still locked after this call.
BOOL GlobalUnlock(HGLOBAL hMem);
// 0 for a stale handle.
SIZE_T GlobalSize(HGLOBAL hMem);
// Null on success; the handle itself when it names no block.
HGLOBAL GlobalFree(HGLOBAL hMem);
// The block whose first byte GlobalLock showed as pMem; null when no live block starts there.
HGLOBAL GlobalHandle(LPCVOID pMem);
