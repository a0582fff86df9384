#pragma once
// Layers that paint their bitmap through an affine transformation: TCustomAffineLayer (hit test
// on the bitmap rectangle or on visible pixels only) and TRotLayer (moved to a position and
// turned by an angle about a pivot).
//
// The transformation is rebuilt from the fields at every repaint of the image the layer belongs
// to; hit tests and transformed bounds use the transformation as that repaint built it.

#include <memory>
#include <optional>

#include "framework/gfx/G32_Interface.h"
#include "platform/gfx/Layers.h"
#include "platform/gfx/Transforms.h"

class TCustomAffineLayer : public TBitmapLayer {
 public:
  // Added on top of `collection`. The bitmap is a TBitmap32Ex when `extendedBitmap`, else a
  // plain TBitmap32.
  explicit TCustomAffineLayer(TLayerCollection *collection, bool extendedBitmap = true);
  ~TCustomAffineLayer() override;

  // Hit tests succeed only on pixels whose alpha is above 0.
  bool AlphaHit = false;
  // Maps bitmap pixels to image coordinates.
  TAffineTransformation *Transformation() const { return transformation_.get(); }
  TFloatPoint BitmapCenter;
  TFloatPoint Pivot;
  // The bitmap as a TBitmap32Ex, or null for a plain bitmap.
  TBitmap32Ex *BitmapEx() const { return dynamic_cast<TBitmap32Ex *>(Bitmap()); }

  // (x, y) mapped back to the bitmap in 16.16 fixed point, each coordinate rounded as
  // (v + 32767) >> 16; inside the bitmap, and on a visible pixel when AlphaHit.
  bool DoHitTest(int32_t x, int32_t y) override;
  void PrepareForPaint() override { AdjustTransformation(); }
  TRect PaintBounds() override;
  // The columns of each row the transforming draw can change, inside `bounds`: a turned bitmap's
  // slanted band rather than its bounding box, and of that (for a bitmap that blends) only the
  // bands of its parts with visible pixels.
  TRowSpans PaintSpans(const TRect &bounds) override;
  // Paint once, drawing only inside `area`'s runs (a subclass's Paint that draws through this
  // class's Paint keeps to them; one that draws otherwise must override this as well).
  void PaintWithin(TBitmap32 &buffer, const TRowSpans &area) override;
  // AdjustTransformation, then the transforming draw with the bitmap's resampler and modes.
  void Paint(TBitmap32 &buffer, const TRect &clip) override;
  virtual void AdjustTransformation() {}

  // The next change of the bitmap (the one its change event reports) alters only `part` of it
  // (bitmap pixels after the change, holding the columns and rows it gained or lost). While the
  // layer stays where it was at the last repaint, the next repaint composes again only where that
  // part lands.
  void ExpectChangeWithin(const TRect &part);
  bool ChangedSpans(const TRect &image, TRowSpans &spans) override;
  void Repainted() override;

 protected:
  // The runs a Paint keeps to while PaintWithin runs (null otherwise).
  const TRowSpans *PaintingWithin() const { return within_; }
  // Where the bitmap has visible pixels (made again after it changed), when it has enough
  // transparent parts to pass over; null otherwise.
  const TVisibleTiles *VisibleTiles();
  // The transformation's source rectangle follows the bitmap's size; the layer reports a change.
  void BitmapChanged() override;

 private:
  std::unique_ptr<TAffineTransformation> transformation_;
  const TRowSpans *within_ = nullptr;  // the runs Paint keeps to, while PaintWithin runs
  // Where the bitmap has visible pixels, for turned draws; made again after it changed. Used
  // where it pays: for a bitmap with enough transparent parts.
  std::optional<TVisibleTiles> visible_;
  bool sparse_ = false;
  // A change in part: expected for the next change of the bitmap, and what the changes in part
  // since the last repaint altered (bitmap pixels); the transformation of the last repaint.
  std::optional<TRect> expected_;
  TRect changedPart_;
  std::optional<TAffineTransformation> repainted_;
};

class TRotLayer : public TCustomAffineLayer {
 public:
  using TCustomAffineLayer::TCustomAffineLayer;

  // Image position of the rotated bitmap's origin (added after rotating).
  TFloatPoint Position;
  // Degrees about Pivot; positive angles turn counter-clockwise on the screen.
  float Angle = 0;

  // Store the value and report a change; values that are not finite are ignored.
  void SetAngle(float a);
  void SetPosition(TFloatPoint p);
  void SetPivot(TFloatPoint p);

  // The bitmap's corners through the transformation of the last repaint: smallest and largest x
  // and y, rounded half to even. An empty bitmap gives the point where its origin lands.
  virtual TRect GetTransformedBounds() const;

  // Identity; translate by -BitmapCenter; rotate by Angle about Pivot; translate by Position;
  // when Scaled, the collection's viewport scale and shift.
  void AdjustTransformation() override;
};
