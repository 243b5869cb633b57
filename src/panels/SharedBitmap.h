#pragma once
// A handle to a reference-counted panel image. Many widgets show the same picture (the kinds'
// skins, a bitmap picked for fifty buttons), so they share one image through handles; copying
// a handle shares, and the image goes when its last handle does. A handle is never empty of an
// image object: a new one points to a new, empty image.
// An image keeps its pixels as a packed device-independent bitmap (info header, colour table,
// rows): the form that is compared, stored and copied. Images with identical bytes are merged
// after every load, so a picture used on fifty buttons is held and stored once. The window
// library makes the drawable form from these bytes when the image is first drawn.
// Thread: user-interface thread only; the registry of live images is not locked.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Types.h"

class CFile;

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
    // How many handles share the image.
    int GetShareCount() const;

    // The packed DIB, empty for an empty image.
    const std::vector<BYTE>& GetDib() const;

    // The form the window library draws from, made from the DIB on first use; it lives and
    // goes with the image (a load makes a new image, so it never shows old pixels).
    class CDrawable
    {
    public:
        virtual ~CDrawable() = default;
    };
    CDrawable* GetDrawable() const;
    void SetDrawable(std::unique_ptr<CDrawable> pDrawable) const;

    // Reads the stored form (the word 0 for an empty image, else a bitmap file) from exactly
    // these bytes into a new image, then shares an identical one. FALSE for anything short or
    // malformed; the handle then points to a new, empty image.
    BOOL ReadStored(std::string_view bytes);
    // Reads a bitmap file; FALSE when it cannot be read or is not a bitmap this reads.
    BOOL LoadFromFile(const std::string& strPath);
    // Writes the stored form; FALSE when the file fails (a CFileException is caught).
    BOOL Write(CFile& file) const;
    // Points to the first other live image with identical bytes, when there is one.
    void ShareIdentical();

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
