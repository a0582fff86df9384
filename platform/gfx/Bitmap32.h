#pragma once
// TBitmap32: a 32-bit straight-ARGB bitmap with draw and combine modes, a master alpha, a
// resampler choice for transforming draws, a font for text, and a change notification.

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/gfx/GfxTypes.h"

// How a bitmap is drawn onto another: copied (alpha included) or blended by its alpha.
enum TDrawMode { dmOpaque, dmBlend };
// How a blended pixel combines: blend (weighted by the front alpha) or merge (straight-alpha
// "over": the result alpha grows, colours are weighted by both alphas).
enum TCombineMode { cmBlend, cmMerge };
// The filter a transforming draw uses when it reads this bitmap.
enum class TResamplerKind { Nearest, Draft };

// Largest bitmap: each side at most 32767 pixels (so that pixel coordinates fit 16.16 fixed
// point) and at most MaxBitmapPixels pixels in all.
constexpr int32_t MaxBitmapSide = 32767;
constexpr int64_t MaxBitmapPixels = int64_t(1) << 27;

enum TFontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = int;

// A font as the class library describes one. Height > 0 is the cell height in pixels (ascent plus
// descent), Height < 0 the em height in pixels; Size is in points at 96 pixels per inch.
struct TFont32 {
  QString Name = QStringLiteral("MS Sans Serif");
  int32_t Height = -11;
  TFontStyles Style = 0;
  TColor Color = 0;  // class-library colour (red in the low byte)

  int32_t Size() const;
  void SetSize(int32_t points);
  bool operator==(const TFont32 &) const = default;
};

// Largest text height the text routines render (larger heights are drawn at this height).
constexpr int32_t MaxFontPixelHeight = 512;

class TBitmap32 {
 public:
  TBitmap32();
  virtual ~TBitmap32();
  TBitmap32(const TBitmap32 &) = delete;
  TBitmap32 &operator=(const TBitmap32 &) = delete;

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }
  TRect BoundsRect() const { return TRect{0, 0, width_, height_}; }

  // Changes the size. The same size keeps the pixels; a new size starts transparent black.
  // Negative sizes count as 0. Throws EGraphicsError beyond MaxBitmapSide / MaxBitmapPixels.
  // The memory follows the size: a bitmap shrunk to less than half of what it held gives the
  // rest back.
  void SetSize(int64_t width, int64_t height);
  // For a bitmap whose every pixel holds `color`: changes the size, every pixel still `color`,
  // writing only the pixels that the new size adds (a bitmap kept clear costs nothing to resize).
  // Its memory follows the size as SetSize's does. Throws as SetSize.
  void Reshape(int64_t width, int64_t height, TColor32 color);
  // Copies size, pixels, modes, master alpha, resampler, font and origin of another bitmap.
  void Assign(const TBitmap32 &source);

  void Clear(TColor32 color = 0);
  TColor32 *Bits() { return bits_.data(); }
  const TColor32 *Bits() const { return bits_.data(); }
  TColor32 *ScanLine(int32_t y) { return bits_.data() + size_t(y) * size_t(width_); }
  const TColor32 *ScanLine(int32_t y) const { return bits_.data() + size_t(y) * size_t(width_); }
  // Unchecked pixel access (the caller keeps inside the bitmap).
  TColor32 Pixel(int32_t x, int32_t y) const { return bits_[size_t(y) * size_t(width_) + size_t(x)]; }
  void SetPixel(int32_t x, int32_t y, TColor32 c) { bits_[size_t(y) * size_t(width_) + size_t(x)] = c; }
  // Checked access: outside the bitmap reads 0 and writes nothing.
  TColor32 PixelS(int32_t x, int32_t y) const;
  void SetPixelS(int32_t x, int32_t y, TColor32 c);
  // Writes `c` blended by its alpha with this bitmap's combine mode (checked).
  void BlendPixelS(int32_t x, int32_t y, TColor32 c);

  // Sets every pixel of [x1, x2) x [y1, y2) to the colour, clipped to the bitmap.
  void FillRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TColor32 color);
  void FillRectS(const TRect &r, TColor32 color) { FillRect(r.Left, r.Top, r.Right, r.Bottom, color); }
  // The same, blended by the colour's alpha with this bitmap's combine mode.
  void FillRectT(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TColor32 color);

  // Draws `srcRect` of `source` at (dstX, dstY) with the SOURCE's draw mode, combine mode and
  // master alpha, clipped to both bitmaps.
  void Draw(int32_t dstX, int32_t dstY, const TRect &srcRect, const TBitmap32 &source);
  void Draw(int32_t dstX, int32_t dstY, const TBitmap32 &source);
  void DrawTo(TBitmap32 &dest, int32_t x, int32_t y) const { dest.Draw(x, y, *this); }

  TDrawMode DrawMode = dmOpaque;
  TCombineMode CombineMode = cmBlend;
  uint8_t MasterAlpha = 255;

  // Where this bitmap lies in a larger picture that transforming draws paint (a paint buffer that
  // holds only part of its image): a transforming draw into the bitmap maps the picture's pixel
  // (x, y) to the bitmap's pixel (x - Origin.X, y - Origin.Y), and its clip is in picture pixels.
  // Every other operation works in the bitmap's own pixels. (0, 0) unless set.
  TPoint Origin;
  // The part of the picture the bitmap holds: Origin and the bitmap's size.
  TRect PictureRect() const {
    return TRect{Origin.X, Origin.Y, int32_t(int64_t(Origin.X) + width_), int32_t(int64_t(Origin.Y) + height_)};
  }

  TResamplerKind Resampler() const { return resampler_; }
  void SetResampler(TResamplerKind kind) { resampler_ = kind; }
  // "TNearestResampler" or "TDraftResampler"; false (and no change) for any other name.
  bool SetResamplerClassName(const QString &name);
  QString ResamplerClassName() const;

  // Text in `Font`. Widths and heights in pixels; nothing is drawn without a GUI application.
  TFont32 Font;
  int32_t TextWidth(const QString &text) const;
  int32_t TextHeight(const QString &text) const;
  // Draws `text` with its cell's top-left corner at (x, y). AALevel <= 0 draws aliased glyphs
  // (covered pixels take `color`), AALevel > 0 anti-aliased ones (blended by their coverage).
  void RenderText(int32_t x, int32_t y, const QString &text, int AALevel, TColor32 color);
  // Aliased text in Font.Color, opaque.
  void Textout(int32_t x, int32_t y, const QString &text);

  // An identity that stays the same through every resize (the bitmap's "device context").
  const void *Handle() const { return this; }

  // Change notification: `OnChange` runs after SetSize, Clear, fills, draws, text and loads (once
  // per EndUpdate while updates are batched). Direct pixel writes call Changed() themselves.
  std::function<void()> OnChange;
  void Changed();
  void BeginUpdate() { ++updateCount_; }
  void EndUpdate();

  // Loads an image file (see platform/gfx/ImageFiles.h for the formats and limits): PNG with its
  // straight colours and alpha, anything else as a Windows bitmap (opaque). Throws EGraphicsError.
  void LoadFromFile(const QString &fileName);

 private:
  int32_t width_ = 0, height_ = 0;
  std::vector<TColor32> bits_;
  TResamplerKind resampler_ = TResamplerKind::Nearest;
  int updateCount_ = 0;
  bool changedWhileUpdating_ = false;
};

// Pixel combination used by every drawing routine (inline: they run once per drawn pixel).
// Straight-alpha "over": the result alpha grows, colours are weighted by both alphas.
inline TColor32 MergePixel(TColor32 f, TColor32 b) {
  const uint32_t fa = f >> 24;
  if (fa == 255) return f;
  if (fa == 0) return b;
  const uint32_t ba = b >> 24;
  if (ba == 0) return f;
  // Weights: front fa*255, back ba*(255 - fa); their sum is 255 times the result alpha.
  const uint32_t fw = fa * 255u;
  if (ba == 255) {
    // Over an opaque back the sum is 255 * 255 and the result opaque: the same rounding with a
    // constant divisor.
    const uint32_t bw = (255u - fa) * 255u;
    auto ch = [&](int shift) {
      const uint32_t fc = (f >> shift) & 0xFFu, bc = (b >> shift) & 0xFFu;
      return ((fc * fw + bc * bw + 32512u) / 65025u) << shift;
    };
    return 0xFF000000u | ch(16) | ch(8) | ch(0);
  }
  const uint32_t bw = ba * (255u - fa);
  const uint32_t sum = fw + bw;
  const uint32_t ra = (sum + 127u) / 255u;
  auto ch = [&](int shift) {
    const uint32_t fc = (f >> shift) & 0xFFu, bc = (b >> shift) & 0xFFu;
    return ((fc * fw + bc * bw + sum / 2) / sum) << shift;
  };
  return (ra << 24) | ch(16) | ch(8) | ch(0);
}
// Colour weighted by the front alpha.
inline TColor32 BlendPixel(TColor32 f, TColor32 b) {
  const uint32_t fa = f >> 24;
  if (fa == 255) return f;
  if (fa == 0) return b;
  const uint32_t ba = b >> 24;
  const uint32_t ra = fa + (ba * (255u - fa) + 127u) / 255u;
  auto ch = [&](int shift) {
    const uint32_t fc = (f >> shift) & 0xFFu, bc = (b >> shift) & 0xFFu;
    return ((fc * fa + bc * (255u - fa) + 127u) / 255u) << shift;
  };
  return (ra << 24) | ch(16) | ch(8) | ch(0);
}
inline TColor32 CombinePixel(TColor32 front, TColor32 back, TCombineMode mode) {
  return mode == cmMerge ? MergePixel(front, back) : BlendPixel(front, back);
}
// The front's alpha scaled by a master alpha (0..255).
inline TColor32 ScaleFrontAlpha(TColor32 c, uint8_t master) {
  if (master == 255) return c;
  const uint32_t a = (uint32_t(c >> 24) * master + 127) / 255;
  return (c & 0x00FFFFFFu) | (a << 24);
}

// A canvas on a bitmap's own pixels: stays valid through resizes of the bitmap; every operation
// draws straight into it. Colours are class-library colour values.
class TBitmapCanvas {
 public:
  explicit TBitmapCanvas(TBitmap32 &bitmap) : bitmap_(&bitmap) {}
  const void *Handle() const { return bitmap_->Handle(); }
  TFont32 &Font() { return bitmap_->Font; }

  TColor BrushColor = 0xFFFFFF;
  void FillRect(const TRect &r);
  void TextOut(int32_t x, int32_t y, const QString &text) { bitmap_->Textout(x, y, text); }
  int32_t TextWidth(const QString &text) const { return bitmap_->TextWidth(text); }
  int32_t TextHeight(const QString &text) const { return bitmap_->TextHeight(text); }
  TColor Pixels(int32_t x, int32_t y) const { return WinColor(bitmap_->PixelS(x, y)); }
  void SetPixels(int32_t x, int32_t y, TColor c);

 private:
  TBitmap32 *bitmap_;
};
