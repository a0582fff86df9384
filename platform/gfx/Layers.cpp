#include "platform/gfx/Layers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// ---------------------------------------------------------------------------------------------
// TCustomLayer

TCustomLayer::TCustomLayer(TLayerCollection *collection) : collection_(collection) {
  if (collection_) collection_->Insert(this);
}

TCustomLayer::~TCustomLayer() {
  if (collection_) collection_->Remove(this);
}

int TCustomLayer::Index() const { return collection_ ? collection_->IndexOf(this) : -1; }

void TCustomLayer::SetIndex(int index) {
  if (!collection_) return;
  auto &items = collection_->items_;
  const int from = Index();
  index = std::clamp(index, 0, int(items.size()) - 1);
  if (from < 0 || from == index) return;
  items.erase(items.begin() + from);
  items.insert(items.begin() + index, this);
  Changed();
}

void TCustomLayer::BringToFront() { SetIndex(collection_ ? collection_->Count() - 1 : 0); }
void TCustomLayer::SendToBack() { SetIndex(0); }

void TCustomLayer::SetVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  Changed();
}

void TCustomLayer::Changed() {
  changed_ = true;
  if (collection_) collection_->LayerChanged(this);
}

// ---------------------------------------------------------------------------------------------
// TLayerCollection

TLayerCollection::~TLayerCollection() {
  // Layers are freed from the top; each one removes itself.
  std::vector<TCustomLayer *> items;
  items.swap(items_);
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    (*it)->collection_ = nullptr;
    delete *it;
  }
}

int TLayerCollection::IndexOf(const TCustomLayer *layer) const {
  auto it = std::find(items_.begin(), items_.end(), layer);
  return it == items_.end() ? -1 : int(it - items_.begin());
}

void TLayerCollection::Clear() {
  std::vector<TCustomLayer *> items;
  items.swap(items_);
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    Forget((*it)->painted_);
    (*it)->collection_ = nullptr;
    delete *it;
  }
  ++generation_;
  if (owner_) owner_->Changed();
}

void TLayerCollection::Insert(TCustomLayer *layer) {
  items_.push_back(layer);
  LayerChanged(layer);
}

void TLayerCollection::Remove(TCustomLayer *layer) {
  auto it = std::find(items_.begin(), items_.end(), layer);
  if (it == items_.end()) return;
  Forget(layer->painted_);
  items_.erase(it);
  if (owner_) owner_->Changed();
}

void TLayerCollection::LayerChanged(TCustomLayer *) {
  if (owner_) {
    owner_->dirtyPending_ = true;
    owner_->Changed();
  }
}

void TLayerCollection::Forget(const TRect &area) {
  if (owner_) owner_->AddPending(area);
}

double TLayerCollection::ScaleX() const { return owner_ ? owner_->ScaleX : 1.0; }
double TLayerCollection::ScaleY() const { return owner_ ? owner_->ScaleY : 1.0; }
double TLayerCollection::ShiftX() const { return owner_ ? owner_->ShiftX : 0.0; }
double TLayerCollection::ShiftY() const { return owner_ ? owner_->ShiftY : 0.0; }

// ---------------------------------------------------------------------------------------------
// TBitmapLayer

TBitmapLayer::TBitmapLayer(TLayerCollection *collection, std::unique_ptr<TBitmap32> bitmap)
    : TCustomLayer(collection), bitmap_(bitmap ? std::move(bitmap) : std::make_unique<TBitmap32>()) {
  bitmap_->OnChange = [this] { BitmapChanged(); };
}

TBitmapLayer::~TBitmapLayer() {
  if (bitmap_) bitmap_->OnChange = nullptr;
}

void TBitmapLayer::SetLocation(const TFloatRect &location) {
  if (location == location_) return;
  location_ = location;
  Changed();
}

TAffineTransformation TBitmapLayer::LocationTransform() const {
  TAffineTransformation t;
  t.SrcRect = TFloatRect{0, 0, double(bitmap_->Width()), double(bitmap_->Height())};
  double l = location_.Left, tp = location_.Top, r = location_.Right, b = location_.Bottom;
  if (Scaled && LayerCollection()) {
    const TLayerCollection *c = LayerCollection();
    l = l * c->ScaleX() + c->ShiftX();
    r = r * c->ScaleX() + c->ShiftX();
    tp = tp * c->ScaleY() + c->ShiftY();
    b = b * c->ScaleY() + c->ShiftY();
  }
  const double w = bitmap_->Width(), h = bitmap_->Height();
  const double sx = w > 0 && r != l ? (r - l) / w : 1.0;
  const double sy = h > 0 && b != tp ? (b - tp) / h : 1.0;
  if (sx == 1.0 && sy == 1.0) {
    t.Translate(l, tp);
  } else {
    // Pixel areas map onto the location: the centre of pixel i lands at l + (i + 0.5) sx - 0.5.
    t.Translate(0.5, 0.5);
    t.Scale(sx, sy);
    t.Translate(l - 0.5, tp - 0.5);
  }
  return t;
}

bool TBitmapLayer::DoHitTest(int32_t x, int32_t y) {
  TPoint p;
  if (!LocationTransform().ReverseTransformPixel(x, y, p)) return false;
  return p.X >= 0 && p.Y >= 0 && p.X < bitmap_->Width() && p.Y < bitmap_->Height();
}

TRect TBitmapLayer::PaintBounds() { return TransformedPixelBounds(*bitmap_, LocationTransform()); }

void TBitmapLayer::Paint(TBitmap32 &buffer, const TRect &clip) {
  Transform(buffer, *bitmap_, LocationTransform(), clip);
}

// ---------------------------------------------------------------------------------------------
// TImage32

TImage32::TImage32() : Layers(this) {
  Bitmap.OnChange = [this] {
    fullPending_ = true;
    Changed();
  };
}

TImage32::~TImage32() {
  OnChange = nullptr;
  Bitmap.OnChange = nullptr;
  Layers.Clear();
  Layers.owner_ = nullptr;
}

void TImage32::SetSize(int32_t width, int32_t height) {
  if (width == Buffer.Width() && height == Buffer.Height()) return;
  Buffer.SetSize(width, height);
  fullPending_ = true;
  Changed();
}

void TImage32::EndUpdate() {
  if (updateCount_ > 0 && --updateCount_ == 0 && changedInUpdate_) {
    changedInUpdate_ = false;
    if (OnChange) OnChange();
  }
}

void TImage32::Changed() {
  if (updateCount_ > 0) {
    changedInUpdate_ = true;
    return;
  }
  if (OnChange) OnChange();
}

void TImage32::AddPending(const TRect &r) {
  if (r.IsEmpty()) return;
  pending_ = UnionRect(pending_, r);
}

void TImage32::Invalidate() {
  fullPending_ = true;
  Changed();
}

TRect TImage32::Repaint() {
  const TRect all = Buffer.BoundsRect();
  TRect dirty = fullPending_ ? all : pending_;
  // Every layer rebuilds its placement; changed or moved layers add their old and new areas.
  for (TCustomLayer *layer : Layers.items_) {
    layer->PrepareForPaint();
    const TRect now = layer->visible_ ? layer->PaintBounds() : TRect{};
    if (layer->changed_ || !(now == layer->painted_)) {
      dirty = UnionRect(dirty, layer->painted_);
      dirty = UnionRect(dirty, now);
    }
    layer->painted_ = now;
    layer->changed_ = false;
  }
  fullPending_ = false;
  dirtyPending_ = false;
  pending_ = TRect{};
  dirty = IntersectRect(dirty, all);
  lastRepaint_ = dirty;
  if (dirty.IsEmpty()) return dirty;

  // Background.
  const TRect fromBitmap = IntersectRect(dirty, Bitmap.BoundsRect());
  for (int32_t y = dirty.Top; y < dirty.Bottom; ++y) {
    TColor32 *row = Buffer.ScanLine(y);
    if (y >= fromBitmap.Top && y < fromBitmap.Bottom && !fromBitmap.IsEmpty()) {
      std::fill(row + dirty.Left, row + fromBitmap.Left, BackgroundColor);
      std::memcpy(row + fromBitmap.Left, Bitmap.ScanLine(y) + fromBitmap.Left,
                  size_t(fromBitmap.Right - fromBitmap.Left) * sizeof(TColor32));
      std::fill(row + fromBitmap.Right, row + dirty.Right, BackgroundColor);
    } else {
      std::fill(row + dirty.Left, row + dirty.Right, BackgroundColor);
    }
  }
  // Layers, bottom to top.
  for (TCustomLayer *layer : Layers.items_) {
    if (!layer->visible_) continue;
    const TRect part = IntersectRect(layer->painted_, dirty);
    if (part.IsEmpty()) continue;
    layer->Paint(Buffer, part);
  }
  return dirty;
}
