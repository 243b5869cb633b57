#pragma once
// A handle to a reference-counted panel image. Many widgets show the same picture (the kinds'
// skins, a bitmap picked for fifty buttons), so they share one image through handles; copying
// a handle shares, and the image goes when its last handle does. A handle is never empty of an
// image object: a new one points to a new, empty image.
// Thread: user-interface thread only.

class CSharedBitmap
{
public:
    class CImp;

    CSharedBitmap();
    CSharedBitmap(const CSharedBitmap& other);
    CSharedBitmap& operator=(const CSharedBitmap& other);
    ~CSharedBitmap();

    // Lets go of the shared image and points to a new, empty one.
    void Reset();
    int GetWidth() const;
    int GetHeight() const;
    // Whether the image holds pixels.
    bool HasImage() const { return GetWidth() > 0 && GetHeight() > 0; }
    // Whether both handles share one image.
    bool IsSameImage(const CSharedBitmap& other) const { return m_pImp == other.m_pImp; }
    // A number naming the image while it lives (a skin's key in a control's record).
    int GetIdentity() const;

private:
    CImp* m_pImp;
};

// The program-wide skins the kinds draw by default; empty until they are loaded.
enum class EPanelSkin
{
    kButtonBack,
    kButtonFore,
    kKnobBack,
    kKnobFore,
    kSliderFore,
    kWallpaper
};
CSharedBitmap& GetPanelSkin(EPanelSkin skin);
