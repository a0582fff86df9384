#pragma once
// The image control: a paint buffer composed from a background bitmap and an ordered collection
// of layers.
//
// Repainting is explicit (TImage32::Repaint) and follows the area that changed: every layer
// remembers the destination rectangle it covered at the last repaint; a repaint collects, for
// every layer that reported a change (or whose covered rectangle moved), the union of its old and
// new rectangles, plus the rectangles of layers that were hidden or freed, and composes only that
// region again. The cost of a frame therefore follows the tool's area, not the buffer's.
// The region is held row by row (TRowSpans): a layer tells which columns of each row it covers
// (PaintSpans; a turned layer only the slanted band of its bounding box), and a repaint clears
// and composes only those runs, so that a long turned bar costs its own pixels, not its box.
//
// What does not move is not composed again: the picture of the bottom layers that have stayed
// unchanged for more than one repaint is kept (merged once over the background), and a repaint
// starts the region from that picture and draws only the layers above it. The result is exactly
// that of drawing every layer, since each layer draws every pixel on its own.
//
// The paint buffer may cover only the part of the image the layers can paint (BufferFollowsLayers):
// it then moves and grows with them, and its memory follows the layers' area, not the image's.
//
// Layers are created on top of the collection they are given (`new TBitmapLayer(&image.Layers)`);
// the collection owns them and frees them when it is cleared or destroyed; deleting a layer
// removes it from its collection.

#include <functional>
#include <memory>
#include <vector>

#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/GfxTypes.h"
#include "platform/gfx/RowSpans.h"
#include "platform/gfx/Transforms.h"

class TImage32;
class TLayerCollection;

class TCustomLayer {
 public:
  explicit TCustomLayer(TLayerCollection *collection);
  virtual ~TCustomLayer();
  TCustomLayer(const TCustomLayer &) = delete;
  TCustomLayer &operator=(const TCustomLayer &) = delete;

  TLayerCollection *LayerCollection() const { return collection_; }
  // Position in the collection, 0 at the bottom; -1 when not in a collection.
  int Index() const;
  // Moves the layer to position `index` (clamped).
  void SetIndex(int index);
  void BringToFront();
  void SendToBack();

  bool Visible() const { return visible_; }
  void SetVisible(bool visible);

  // Reports that the layer's picture or placement changed: the next repaint composes its old and
  // new area again.
  void Changed();

  // Visible and DoHitTest.
  bool HitTest(int32_t x, int32_t y) { return visible_ && DoHitTest(x, y); }
  // Whether (x, y), in image coordinates, lies on the layer. The base layer covers nothing.
  virtual bool DoHitTest(int32_t x, int32_t y) { return false; }

  // The repaint protocol: PrepareForPaint on every layer, then PaintBounds (destination pixels
  // the layer touches) and PaintSpans (the same row by row: the columns of each row it can touch,
  // within `bounds`, the image's part of the PaintBounds just answered), then PaintWithin of the visible layers that
  // meet the region being composed, drawing only inside `area` (its rows' runs). By default
  // PaintSpans is all of `bounds`, and PaintWithin calls Paint with rectangles inside `area`
  // (one rectangle when `area` holds all of the layer's part of it), drawing only inside `clip`.
  virtual void PrepareForPaint() {}
  virtual TRect PaintBounds() { return TRect{}; }
  virtual TRowSpans PaintSpans(const TRect &bounds) { return TRowSpans(bounds); }
  virtual void PaintWithin(TBitmap32 &buffer, const TRowSpans &area);
  virtual void Paint(TBitmap32 &buffer, const TRect &clip) {}
  // When every change since the last repaint was a change in part (ChangedInPart), the pixels of
  // `image` (the image's rectangle) that those changes can alter; false (the default) makes the
  // repaint compose the layer's old and new area whole. Called only for a layer that changed.
  virtual bool ChangedSpans(const TRect &image, TRowSpans &spans) { return false; }
  // Called for every layer once a repaint has taken its placement.
  virtual void Repainted() {}

  // The destination rectangle the layer covered at the last repaint (empty when hidden), and its
  // runs row by row inside the image.
  const TRect &PaintedRect() const { return painted_; }
  const TRowSpans &PaintedSpans() const { return paintedSpans_; }

  int Tag = 0;

 protected:
  // Reports a change of the layer's picture that ChangedSpans can tell: the next repaint composes
  // again only there (unless a Changed came as well).
  void ChangedInPart();

 private:
  friend class TLayerCollection;
  friend class TImage32;
  TLayerCollection *collection_;
  bool visible_ = true;
  bool changed_ = true;
  bool whole_ = true;  // a Changed since the last repaint
  TRect painted_;
  TRowSpans paintedSpans_;
  uint64_t version_ = 0;      // a new number at every change (unique across all layers)
  int unchangedRepaints_ = 0;  // repaints in a row that found the layer unchanged
};

class TLayerCollection {
 public:
  explicit TLayerCollection(TImage32 *owner = nullptr) : owner_(owner) {}
  ~TLayerCollection();
  TLayerCollection(const TLayerCollection &) = delete;
  TLayerCollection &operator=(const TLayerCollection &) = delete;

  int Count() const { return int(items_.size()); }
  TCustomLayer *Items(int index) const { return items_.at(size_t(index)); }
  TCustomLayer *operator[](int index) const { return Items(index); }
  int IndexOf(const TCustomLayer *layer) const;
  // Frees every layer.
  void Clear();
  // Increases with every Clear, so holders of layer pointers can tell that theirs are gone.
  uint64_t Generation() const { return generation_; }
  TImage32 *Owner() const { return owner_; }

  // Viewport of the owner (scale and shift); identity without an owner.
  double ScaleX() const;
  double ScaleY() const;
  double ShiftX() const;
  double ShiftY() const;

 private:
  friend class TCustomLayer;
  friend class TImage32;
  void Insert(TCustomLayer *layer);
  void Remove(TCustomLayer *layer);
  void LayerChanged(TCustomLayer *layer);
  void Forget(const TRowSpans &area);

  TImage32 *owner_;
  std::vector<TCustomLayer *> items_;
  uint64_t generation_ = 0;
};

// A layer that owns a bitmap and paints it into its Location (stretched when the sizes differ).
class TBitmapLayer : public TCustomLayer {
 public:
  // `bitmap` may be a subclass of TBitmap32; nullptr creates a plain one.
  explicit TBitmapLayer(TLayerCollection *collection, std::unique_ptr<TBitmap32> bitmap = nullptr);
  ~TBitmapLayer() override;

  TBitmap32 *Bitmap() const { return bitmap_.get(); }
  TFloatRect Location() const { return location_; }
  void SetLocation(const TFloatRect &location);
  bool Scaled = false;

  bool DoHitTest(int32_t x, int32_t y) override;
  TRect PaintBounds() override;
  void Paint(TBitmap32 &buffer, const TRect &clip) override;

 protected:
  // The bitmap's change event: by default the layer reports a change.
  virtual void BitmapChanged() { Changed(); }

 private:
  TAffineTransformation LocationTransform() const;
  std::unique_ptr<TBitmap32> bitmap_;
  TFloatRect location_;
};

class TImage32 {
 public:
  TImage32();
  ~TImage32();
  TImage32(const TImage32 &) = delete;
  TImage32 &operator=(const TImage32 &) = delete;

  // Size of the image (the control's client area).
  void SetSize(int32_t width, int32_t height);
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }

  // The background picture, drawn from the top-left corner; where it does not reach, the
  // buffer holds BackgroundColor.
  TBitmap32 Bitmap;
  TColor32 BackgroundColor = 0;
  // The composed picture (straight ARGB), of the whole image, or of the part the layers cover when
  // BufferFollowsLayers is set: Buffer.PictureRect() tells which part it holds (image pixels
  // outside it are background).
  TBitmap32 Buffer;
  TLayerCollection Layers;
  // The paint buffer covers only the visible layers' area (with room for them to move a little),
  // and moves, grows and shrinks with them at the repaints; when it moves it is composed anew.
  void SetBufferFollowsLayers(bool on);
  bool BufferFollowsLayers() const { return followLayers_; }

  // Viewport for layers that follow it (scaled layers).
  double ScaleX = 1, ScaleY = 1, ShiftX = 0, ShiftY = 0;

  // Batched changes: OnChange runs once at the end of the outermost batch when something changed.
  void BeginUpdate() { ++updateCount_; }
  void EndUpdate();
  std::function<void()> OnChange;

  // Composes the changed region again (see the top of this file) and returns it, in image pixels
  // (empty when nothing changed); it may reach outside the buffer, where the picture is
  // background. A buffer that moved is composed whole.
  TRect Repaint();
  // The next Repaint composes the whole buffer from the layers (nothing kept is used).
  void Invalidate();
  // The region the last Repaint returned, and the same row by row (what it composed again, and
  // where the picture may have changed, is inside the runs).
  const TRect &LastRepaintRect() const { return lastRepaint_; }
  const TRowSpans &LastRepaintSpans() const { return lastRepaintSpans_; }
  // The region changed since the last Repaint (what Repaint would compose, before layers are
  // asked for their new bounds).
  bool NeedsRepaint() const { return dirtyPending_ || !pending_.IsEmpty() || fullPending_; }

 private:
  friend class TLayerCollection;
  void Changed();
  void AddPending(const TRowSpans &r);

  // The background (Bitmap and BackgroundColor) of `r` into `dest`, r in image pixels inside dest.
  void FillBackground(TBitmap32 &dest, const TRect &r) const;
  // The same for the columns [x1, x2) of row y.
  void FillBackgroundRow(TBitmap32 &dest, int32_t y, int32_t x1, int32_t x2) const;
  // Places the buffer over `needed` (image pixels); true when it moved (and holds nothing yet).
  bool PlaceBuffer(const TRect &needed);
  // The kept picture of the bottom layers: still valid for the layers as they are now?
  bool MergedValid() const;
  void BuildMerged(size_t count);

  int32_t width_ = 0, height_ = 0;
  bool followLayers_ = false;
  int updateCount_ = 0;
  bool changedInUpdate_ = false;
  bool dirtyPending_ = false;
  bool fullPending_ = true;
  TRowSpans pending_;
  TRect lastRepaint_;
  TRowSpans lastRepaintSpans_;
  // The bottom layers merged over the background, over the area they cover (merged_ holds
  // its PictureRect), and what they were when it was made.
  TBitmap32 merged_;
  struct TMergedLayer {
    const TCustomLayer *layer;
    uint64_t version;
    TRect painted;
  };
  std::vector<TMergedLayer> mergedLayers_;
  uint64_t backgroundVersion_ = 0;
  uint64_t mergedBackground_ = 0;
  TColor32 mergedColor_ = 0;
};
