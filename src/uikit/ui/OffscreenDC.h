#pragma once
// A memory device context that owns the bitmap it draws into, for views that paint through an
// off-screen picture. On destruction the bitmap that was selected before is selected back and
// the own bitmap deleted, so neither leaks nor is left selected into a dead context.
// Thread: user-interface thread.
#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"

class COffscreenDC : public CDC
{
public:
    COffscreenDC() = default;
    ~COffscreenDC() override;

    // Makes the context (compatible with pRefDC, which may be null) when there is none yet and
    // selects a new own bitmap of nWidth x nHeight, replacing an earlier one. FALSE, with
    // nothing changed, when the bitmap cannot be made.
    BOOL PrepareBitmap(CDC* pRefDC, int nWidth, int nHeight);

    CBitmap m_bitmap;
    CBitmap* m_pOldBitmap = nullptr;
    // The size of the own bitmap, -1 until one is prepared.
    int m_nWidth = -1;
    int m_nHeight = -1;
};
