#pragma once
// The control bitmaps that the faders, pan sliders, strips and console share: one set for the
// process, loaded with the first LoadSharedBitmaps and freed with the last ReleaseSharedBitmaps,
// with the shared scale font and the caches of tinted thumbs (one bitmap per colour and kind
// ever asked for while the set lives).
// A bitmap that could not be made leaves its entry without a handle, and drawing with it draws
// nothing.
// Thread: user-interface thread; the count and caches are not guarded.
#include "platform/ui/CGdiObject.h"

class CDC;

struct CSharedControlBitmaps
{
    CBitmap horzFaderBackground;
    CBitmap horzFaderLit;
    CBitmap panBackground;
    CBitmap auxPreButton;
    CBitmap auxPostButton;
    CBitmap menuGlintSmall;
    CBitmap menuButtonBackground;
    CBitmap consoleBackground;
    CBitmap horzThumbMask;            // black where the thumb is
    CBitmap horzThumbMaskInverted;    // white where the thumb is
    CBitmap panThumbMask;
    CBitmap panThumbMaskInverted;
    CFont scaleFont;                  // no handle when it could not be made
};

void LoadSharedBitmaps();
void ReleaseSharedBitmaps();
// The set; its objects have handles only while a reference is held.
CSharedControlBitmaps& GetSharedBitmaps();

enum EThumbKind { kPanThumb = 0, kHorzFaderThumb = 1 };
// The thumb of kind nKind tinted with crColor (TintBitmap at opacity 160, through pDC's
// palette) and cut to its shape (black around it), for OR-drawing over a background from which
// the plain mask was cut; kNoColor gives the untinted base. The same colour and kind give the
// same object; the set owns it. Null for another kind or while no reference is held.
CBitmap* GetTintedThumb(CDC* pDC, COLORREF crColor, int nKind);

// A count of holders for graphics that a kind of control shares among its instances: the
// first Acquire says to make them, the last Release to free them.
class CSharedGraphicsCount
{
public:
    bool Acquire() { return m_nCount++ == 0; }
    bool Release() { return m_nCount > 0 && --m_nCount == 0; }

private:
    int m_nCount = 0;
};
