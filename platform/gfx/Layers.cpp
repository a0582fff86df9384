#include "platform/gfx/Layers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// Numbers the changes of all layers, so that a layer's version says whether it changed since a
// picture of it was kept (a layer made anew, even at the same address, has another).
uint64_t NextLayerVersion() {
  static uint64_t last = 0;
  return ++last;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// TCustomLayer

TCustomLayer::TCustomLayer(TLayerCollection *collection)
    : collection_(collection), version_(NextLayerVersion()) {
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

void TCustomLayer::PaintWithin(TBitmap32 &buffer, const TRowSpans &area) {
  const TRect part = IntersectRect(painted_, area.Bounds());
  if (part.IsEmpty()) return;
  // Where the region holds the layer's whole part of it, that part is one rectangle; otherwise
  // the layer paints the region's rectangles that meet it, one by one.
  if (area.Contains(TRowSpans(part))) {
    Paint(buffer, part);
    return;
  }
  for (const TRect &band : area.Bands()) {
    const TRect p = IntersectRect(band, painted_);
    if (!p.IsEmpty()) Paint(buffer, p);
  }
}

void TCustomLayer::Changed() {
  whole_ = true;
  ChangedInPart();
}

void TCustomLayer::ChangedInPart() {
  changed_ = true;
  version_ = NextLayerVersion();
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
    Forget((*it)->paintedSpans_);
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
  Forget(layer->paintedSpans_);
  items_.erase(it);
  if (owner_) owner_->Changed();
}

void TLayerCollection::LayerChanged(TCustomLayer *) {
  if (owner_) {
    owner_->dirtyPending_ = true;
    owner_->Changed();
  }
}

void TLayerCollection::Forget(const TRowSpans &area) {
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
    ++backgroundVersion_;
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
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  if (!followLayers_) {
    Buffer.SetSize(width, height);
    Buffer.Origin = TPoint{};
  }
  ++backgroundVersion_;  // the kept picture was clipped to the old size
  fullPending_ = true;
  Changed();
}

void TImage32::SetBufferFollowsLayers(bool on) {
  if (on == followLayers_) return;
  followLayers_ = on;
  Buffer.Origin = TPoint{};
  Buffer.SetSize(on ? 0 : width_, on ? 0 : height_);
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

void TImage32::AddPending(const TRowSpans &r) { pending_.Unite(r); }

void TImage32::Invalidate() {
  fullPending_ = true;
  mergedLayers_.clear();
  Changed();
}

void TImage32::FillBackground(TBitmap32 &dest, const TRect &r) const {
  if (r.IsEmpty()) return;
  const TRect fromBitmap = IntersectRect(r, Bitmap.BoundsRect());
  const int32_t ox = dest.Origin.X;
  for (int32_t y = r.Top; y < r.Bottom; ++y) {
    TColor32 *row = dest.ScanLine(y - dest.Origin.Y);
    if (y >= fromBitmap.Top && y < fromBitmap.Bottom && !fromBitmap.IsEmpty()) {
      std::fill(row + (r.Left - ox), row + (fromBitmap.Left - ox), BackgroundColor);
      std::memcpy(row + (fromBitmap.Left - ox), Bitmap.ScanLine(y) + fromBitmap.Left,
                  size_t(fromBitmap.Right - fromBitmap.Left) * sizeof(TColor32));
      std::fill(row + (fromBitmap.Right - ox), row + (r.Right - ox), BackgroundColor);
    } else {
      std::fill(row + (r.Left - ox), row + (r.Right - ox), BackgroundColor);
    }
  }
}

void TImage32::FillBackgroundRow(TBitmap32 &dest, int32_t y, int32_t x1, int32_t x2) const {
  if (x1 >= x2) return;
  TColor32 *row = dest.ScanLine(y - dest.Origin.Y) - dest.Origin.X;
  int32_t b1 = x1, b2 = x1;  // the columns the background bitmap gives
  if (y >= 0 && y < Bitmap.Height()) {
    b1 = std::clamp(x1, 0, Bitmap.Width());
    b2 = std::clamp(x2, b1, Bitmap.Width());
  }
  if (b1 >= b2) {
    std::fill(row + x1, row + x2, BackgroundColor);
    return;
  }
  std::fill(row + x1, row + b1, BackgroundColor);
  std::memcpy(row + b1, Bitmap.ScanLine(y) + b1, size_t(b2 - b1) * sizeof(TColor32));
  std::fill(row + b2, row + x2, BackgroundColor);
}

bool TImage32::PlaceBuffer(const TRect &needed) {
  const TRect now = Buffer.PictureRect();
  const int64_t nowArea = now.Width() * now.Height();
  const int64_t neededArea = needed.Width() * needed.Height();
  const bool holds = needed.IsEmpty() || IntersectRect(now, needed) == needed;
  // Kept while it holds what is needed and is not much larger.
  if (holds && nowArea <= 4 * neededArea + 256 * 256) return false;
  TRect r;
  if (!needed.IsEmpty()) {
    // Room to move and to turn (a move of the buffer composes it whole): a quarter of the size and
    // 32 pixels on each side.
    const int64_t mx = needed.Width() / 4 + 32, my = needed.Height() / 4 + 32;
    r = IntersectRect(TRect{int32_t(std::max<int64_t>(needed.Left - mx, INT32_MIN)),
                            int32_t(std::max<int64_t>(needed.Top - my, INT32_MIN)),
                            int32_t(std::min<int64_t>(needed.Right + mx, INT32_MAX)),
                            int32_t(std::min<int64_t>(needed.Bottom + my, INT32_MAX))},
                      TRect{0, 0, width_, height_});
  }
  Buffer.SetSize(r.Width(), r.Height());
  Buffer.Origin = TPoint{r.Left, r.Top};
  return true;
}

bool TImage32::MergedValid() const {
  if (mergedLayers_.empty() || mergedLayers_.size() > Layers.items_.size()) return false;
  if (mergedBackground_ != backgroundVersion_ || mergedColor_ != BackgroundColor) return false;
  for (size_t i = 0; i < mergedLayers_.size(); ++i) {
    const TCustomLayer *l = Layers.items_[i];
    const TMergedLayer &m = mergedLayers_[i];
    if (l != m.layer || l->version_ != m.version || !(l->painted_ == m.painted)) return false;
  }
  return true;
}

void TImage32::BuildMerged(size_t count) {
  TRect r;
  mergedLayers_.clear();
  for (size_t i = 0; i < count; ++i) {
    const TCustomLayer *l = Layers.items_[i];
    r = UnionRect(r, l->painted_);
    mergedLayers_.push_back(TMergedLayer{l, l->version_, l->painted_});
  }
  r = IntersectRect(r, TRect{0, 0, width_, height_});
  merged_.SetSize(r.Width(), r.Height());
  merged_.Origin = TPoint{r.Left, r.Top};
  FillBackground(merged_, r);
  for (size_t i = 0; i < count; ++i) {
    TCustomLayer *l = Layers.items_[i];
    const TRect part = IntersectRect(l->painted_, r);
    if (l->visible_ && !part.IsEmpty()) l->Paint(merged_, part);
  }
  mergedBackground_ = backgroundVersion_;
  mergedColor_ = BackgroundColor;
}

TRect TImage32::Repaint() {
  const TRect all{0, 0, width_, height_};
  // What changed: everything, or what was forgotten and what each changed layer covered and
  // covers now (collected, then made one region).
  TRowSpans::TBuilder changed;
  if (fullPending_)
    changed.Add(TRowSpans(all));
  else
    changed.Add(pending_);
  TRect needed;
  // The bottom layers that stayed unchanged in this repaint and the one before.
  size_t stable = 0;
  bool bottom = true;
  // Every layer rebuilds its placement; changed or moved layers add their old and new areas.
  for (TCustomLayer *layer : Layers.items_) {
    layer->PrepareForPaint();
    const TRect now = layer->visible_ ? layer->PaintBounds() : TRect{};
    if (layer->changed_ || !(now == layer->painted_)) {
      // Only the image's part: what lies beyond it is never composed.
      const TRect shown = IntersectRect(now, all);
      TRowSpans spans = shown.IsEmpty() ? TRowSpans{} : layer->PaintSpans(shown);
      TRowSpans part;
      if (layer->changed_ && !layer->whole_ && layer->ChangedSpans(all, part)) {
        changed.Add(part);
      } else {
        changed.Add(layer->paintedSpans_);
        changed.Add(spans);
      }
      layer->paintedSpans_ = std::move(spans);
      layer->unchangedRepaints_ = 0;
    } else if (layer->unchangedRepaints_ < 2) {
      ++layer->unchangedRepaints_;
    }
    if (bottom && layer->unchangedRepaints_ >= 2)
      ++stable;
    else
      bottom = false;
    layer->painted_ = now;
    layer->changed_ = false;
    layer->whole_ = false;
    layer->Repainted();
    needed = UnionRect(needed, now);
  }
  fullPending_ = false;
  dirtyPending_ = false;
  pending_ = TRowSpans{};
  TRowSpans dirty = changed.Done();
  dirty.Clip(all);
  lastRepaint_ = dirty.Bounds();
  // A buffer that moved is composed whole; otherwise only what changed.
  const bool moved = followLayers_ && PlaceBuffer(IntersectRect(needed, all));
  lastRepaintSpans_ = std::move(dirty);
  // The region is composed as it is when the buffer holds it (as it mostly does); a copy is made
  // only to cut it to the buffer.
  const TRect held = Buffer.PictureRect();
  TRowSpans cut;
  const TRowSpans *region = &lastRepaintSpans_;
  if (moved || !(IntersectRect(lastRepaintSpans_.Bounds(), held) == lastRepaintSpans_.Bounds())) {
    cut = moved ? TRowSpans(held) : lastRepaintSpans_;
    cut.Clip(held);
    region = &cut;
  }
  const TRowSpans &compose = *region;
  if (compose.IsEmpty()) return lastRepaint_;

  // The kept picture of the bottom layers, made anew when one of them changed and others have
  // stayed as they are since.
  if (!MergedValid()) {
    mergedLayers_.clear();
    merged_.SetSize(0, 0);
    if (stable > 0) BuildMerged(stable);
  }
  const size_t first = mergedLayers_.size();
  const TRect kept = first > 0 ? IntersectRect(merged_.PictureRect(), compose.Bounds()) : TRect{};

  // The background, or the kept picture where it has one, in each row's run.
  for (int32_t y = compose.Top(); y < compose.Bottom(); ++y) {
    for (const auto &[x1, x2] : compose.Runs(y)) {
      const int32_t k1 = std::max(x1, kept.Left), k2 = std::min(x2, kept.Right);
      if (y < kept.Top || y >= kept.Bottom || k1 >= k2) {
        FillBackgroundRow(Buffer, y, x1, x2);
        continue;
      }
      FillBackgroundRow(Buffer, y, x1, k1);
      std::memcpy(Buffer.ScanLine(y - Buffer.Origin.Y) + (k1 - Buffer.Origin.X),
                  merged_.ScanLine(y - merged_.Origin.Y) + (k1 - merged_.Origin.X),
                  size_t(k2 - k1) * sizeof(TColor32));
      FillBackgroundRow(Buffer, y, k2, x2);
    }
  }
  // Layers, bottom to top, from the first one not kept.
  for (size_t i = first; i < Layers.items_.size(); ++i) {
    TCustomLayer *layer = Layers.items_[i];
    if (!layer->visible_ || IntersectRect(layer->painted_, compose.Bounds()).IsEmpty()) continue;
    layer->PaintWithin(Buffer, compose);
  }
  return lastRepaint_;
}
