#pragma once
// The pictures of the capture window as plain pixels: the frozen screen, the
// selection drawn over it, and the rectangle cut out of it. Pixels are
// 0x00RRGGBB, rows top-down, as a 32-bit device-independent bitmap holds them.

#include <cstdint>
#include <optional>
#include <vector>

struct TCatchPoint {
    int X = 0, Y = 0;
    bool operator==(const TCatchPoint&) const = default;
};

struct TCatchRect {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    bool operator==(const TCatchRect&) const = default;
};

struct TCatchPicture {
    int Width = 0, Height = 0;
    std::vector<uint32_t> Pixels;  // Width * Height
    uint32_t At(int x, int y) const { return Pixels[static_cast<size_t>(y) * Width + x]; }
    uint32_t& At(int x, int y) { return Pixels[static_cast<size_t>(y) * Width + x]; }
};

constexpr uint32_t kSelectionEdge = 0x00F8F8;  // red 0, green 248, blue 248
constexpr uint8_t kSelectionTintAlpha = 26;     // black, of 255

// The rectangle between two corners of a drag, the top-left corner first;
// nothing when the drag has no width or no height.
std::optional<TCatchRect> SelectionRect(TCatchPoint start, TCatchPoint end);

// A point of the window moved onto the picture (a drag may leave the screen).
TCatchPoint ClampToPicture(TCatchPoint p, const TCatchPicture& picture);

// `colour` with black laid over it at `alpha` of 255.
uint32_t DarkenBy(uint32_t colour, uint8_t alpha);

// The snapshot with the selection between the two points: the four edges in
// cyan, and the inside from one pixel in from the top-left corner up to the
// right and bottom edges darkened by the tint.
TCatchPicture DrawSelection(const TCatchPicture& snapshot, TCatchPoint first, TCatchPoint second);

// The rectangle's pixels of the picture; the rectangle must lie inside it.
TCatchPicture CutRect(const TCatchPicture& picture, const TCatchRect& rect);

enum class TCatchButton { cbLeft, cbRight, cbMiddle };
enum class TCatchEnd { ceOpen, ceOk, ceCancel };

// What the capture window does with the user's input, apart from the window:
// each handler says what the window shows now (null: unchanged) and whether it ends.
class TCatchSession {
public:
    // A new snapshot for a showing; the window shows it until a drag draws on it.
    void Begin(TCatchPicture snapshot);
    const TCatchPicture& Snapshot() const { return FSnapshot; }
    const TCatchPicture* Shown() const { return &FShown; }

    void MouseDown(TCatchButton button, TCatchPoint p);
    // Returns the picture to show when the left button is held.
    const TCatchPicture* MouseMove(bool leftHeld, TCatchPoint p);
    TCatchEnd MouseUp(TCatchButton button, TCatchPoint p);
    TCatchEnd KeyPress(wchar_t key);

    // The cut rectangle after ceOk.
    const TCatchPicture& NewPng() const { return FNewPng; }

private:
    TCatchPicture FSnapshot, FShown, FNewPng;
    TCatchPoint FStart, FCurrent;
};
