#pragma once
// The image control: a paint buffer composed from a background bitmap and an ordered collection
// of layers.
//
// Repainting is explicit (TImage32::Repaint) and follows the area that changed: every layer
// remembers the destination rectangle it covered at the last repaint; a repaint collects, for
// every layer that reported a change (or whose covered rectangle moved), the union of its old and
// new rectangles, plus the rectangles of layers that were hidden or freed, and composes only that
// region again. The cost of a frame therefore follows the tool's area, not the buffer's.
//
// Layers are created on top of the collection they are given (`new TBitmapLayer(&image.Layers)`);
// the collection owns them and frees them when it is cleared or destroyed; deleting a layer
// removes it from its collection.

#include <functional>
#include <memory>
#include <vector>

#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/GfxTypes.h"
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
  // the layer touches), then Paint of the visible layers that meet the region being composed,
  // drawing only inside `clip`.
  virtual void PrepareForPaint() {}
  virtual TRect PaintBounds() { return TRect{}; }
  virtual void Paint(TBitmap32 &buffer, const TRect &clip) {}

  // The destination rectangle the layer covered at the last repaint (empty when hidden).
  const TRect &PaintedRect() const { return painted_; }

  int Tag = 0;

 private:
  friend class TLayerCollection;
  friend class TImage32;
  TLayerCollection *collection_;
  bool visible_ = true;
  bool changed_ = true;
  TRect painted_;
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
  void Forget(const TRect &area);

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

  // Size of the paint buffer (the control's client area).
  void SetSize(int32_t width, int32_t height);
  int32_t Width() const { return Buffer.Width(); }
  int32_t Height() const { return Buffer.Height(); }

  // The background picture, drawn from the top-left corner; where it does not reach, the
  // buffer holds BackgroundColor.
  TBitmap32 Bitmap;
  TColor32 BackgroundColor = 0;
  // The composed picture (straight ARGB).
  TBitmap32 Buffer;
  TLayerCollection Layers;

  // Viewport for layers that follow it (scaled layers).
  double ScaleX = 1, ScaleY = 1, ShiftX = 0, ShiftY = 0;

  // Batched changes: OnChange runs once at the end of the outermost batch when something changed.
  void BeginUpdate() { ++updateCount_; }
  void EndUpdate();
  std::function<void()> OnChange;

  // Composes the changed region again (see the top of this file) and returns it (empty when
  // nothing changed).
  TRect Repaint();
  // The next Repaint composes the whole buffer.
  void Invalidate();
  // The region the last Repaint composed.
  const TRect &LastRepaintRect() const { return lastRepaint_; }
  // The region changed since the last Repaint (what Repaint would compose, before layers are
  // asked for their new bounds).
  bool NeedsRepaint() const { return dirtyPending_ || !pending_.IsEmpty() || fullPending_; }

 private:
  friend class TLayerCollection;
  void Changed();
  void AddPending(const TRect &r);

  int updateCount_ = 0;
  bool changedInUpdate_ = false;
  bool dirtyPending_ = false;
  bool fullPending_ = true;
  TRect pending_;
  TRect lastRepaint_;
};
