#pragma once
// Owners of the GDI objects the kit draws with: fonts and brushes are made once
// per look and kept by their cache; device contexts and selections are undone
// by their guards on every road out.

#include <windows.h>

#include <map>
#include <string>
#include <tuple>

#include "QorUI/QorTypes.h"
#include "system/WinHandles_win.h"

inline COLORREF ToColorRef(TColor c) { return static_cast<COLORREF>(c & 0xFFFFFF); }

// An object selected into a device context until the end of the scope.
class TSelectedObject {
public:
    TSelectedObject(HDC dc, HGDIOBJ object) : FDc(dc), FOld(object ? SelectObject(dc, object) : nullptr) {}
    ~TSelectedObject() {
        if (FOld) SelectObject(FDc, FOld);
    }
    TSelectedObject(const TSelectedObject&) = delete;
    TSelectedObject& operator=(const TSelectedObject&) = delete;

private:
    HDC FDc;
    HGDIOBJ FOld;
};

// The device context of a window (or of the screen for null), released at the end.
class TWindowDc {
public:
    explicit TWindowDc(HWND hwnd, bool wholeWindow = false)
        : FWindow(hwnd), FDc(wholeWindow ? GetWindowDC(hwnd) : GetDC(hwnd)) {}
    ~TWindowDc() {
        if (FDc) ReleaseDC(FWindow, FDc);
    }
    TWindowDc(const TWindowDc&) = delete;
    TWindowDc& operator=(const TWindowDc&) = delete;
    HDC Get() const { return FDc; }

private:
    HWND FWindow;
    HDC FDc;
};

// A memory device context like another one, deleted at the end.
class TMemoryDc {
public:
    explicit TMemoryDc(HDC like) : FDc(CreateCompatibleDC(like)) {}
    ~TMemoryDc() {
        if (FDc) DeleteDC(FDc);
    }
    TMemoryDc(const TMemoryDc&) = delete;
    TMemoryDc& operator=(const TMemoryDc&) = delete;
    HDC Get() const { return FDc; }

private:
    HDC FDc;
};

// One font per face, size, charset, style and DPI, made when first asked for.
class TQorFontCache {
public:
    HFONT Font(const TFont& font, unsigned dpi);
    // The size of a text in the font it is drawn in: one line, or wrapped at `wrapWidth`
    // device pixels when that is above 0.
    SIZE TextSize(const std::wstring& text, const TFont& font, unsigned dpi, int wrapWidth = 0);

private:
    using TKey = std::tuple<std::wstring, int, int, uint8_t, unsigned>;
    std::map<TKey, TGdiObject> FFonts;
};

// The fonts of every window of the process: a face at a size and style is made once,
// whichever windows show it.
TQorFontCache& SharedFontCache();

// One solid brush per colour.
class TQorBrushCache {
public:
    HBRUSH Brush(TColor color);

private:
    std::map<TColor, TGdiObject> FBrushes;
};
