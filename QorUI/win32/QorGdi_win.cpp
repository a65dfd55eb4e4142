/*
 * Makes and keeps the fonts and solid brushes the caches hand out, each created on the first
 * request for its key and returned from the map after that. Text is measured by selecting a cached
 * font into a screen device context.
 */
#include "QorUI/win32/QorGdi_win.h"

namespace {
HFONT CreateQorFont(const TFont& font, unsigned dpi) {
    LOGFONTW lf{};
    // A negative height asks for the character height; points become pixels at dpi/72, so 9 points
    // at 96 DPI give -12 and at 144 DPI -18.
    lf.lfHeight = -MulDiv(font.Size, static_cast<int>(dpi), 72);
    lf.lfWeight = (font.Style & fsBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (font.Style & fsItalic) ? TRUE : FALSE;
    lf.lfUnderline = (font.Style & fsUnderline) ? TRUE : FALSE;
    lf.lfStrikeOut = (font.Style & fsStrikeOut) ? TRUE : FALSE;
    lf.lfCharSet = static_cast<BYTE>(font.Charset);
    lf.lfQuality = CLEARTYPE_QUALITY;
    lstrcpynW(lf.lfFaceName, font.Name.c_str(), LF_FACESIZE);
    return CreateFontIndirectW(&lf);
}
}  // namespace

HFONT TQorFontCache::Font(const TFont& font, unsigned dpi) {
    TKey key{font.Name, font.Size, font.Charset, font.Style, dpi};
    auto it = FFonts.find(key);
    if (it == FFonts.end()) it = FFonts.emplace(key, TGdiObject(CreateQorFont(font, dpi))).first;
    return static_cast<HFONT>(it->second.get());
}

SIZE TQorFontCache::TextSize(const std::wstring& text, const TFont& font, unsigned dpi, int wrapWidth) {
    TWindowDc dc(nullptr);
    TSelectedObject selected(dc.Get(), Font(font, dpi));
    // With no wrap width, DT_CALCRECT widens an empty rectangle to the single line; with one, the
    // right edge stays the wrap limit and only the height grows.
    RECT rc{0, 0, wrapWidth > 0 ? wrapWidth : 0, 0};
    UINT flags = DT_CALCRECT | DT_NOPREFIX | (wrapWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE);
    DrawTextW(dc.Get(), text.c_str(), static_cast<int>(text.size()), &rc, flags);
    return {rc.right - rc.left, rc.bottom - rc.top};
}

HBRUSH TQorBrushCache::Brush(TColor color) {
    auto it = FBrushes.find(color);
    if (it == FBrushes.end()) it = FBrushes.emplace(color, TGdiObject(CreateSolidBrush(ToColorRef(color)))).first;
    return static_cast<HBRUSH>(it->second.get());
}

TQorFontCache& SharedFontCache() {
    static TQorFontCache fonts;
    return fonts;
}
