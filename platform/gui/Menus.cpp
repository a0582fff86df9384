/*
 * Turns a tree of menu items into a popup menu on screen and leads clicks back to the items'
 * handlers. Popup runs OnPopup, then hands the tree to the current presenter; the Qt one copies it
 * into a new QMenu. A chosen action does not run the handler at once: it queues a call that first
 * checks the item's Alive token, so a click on an item destroyed meanwhile is dropped. Parents own
 * their children and keep radio and default marks consistent among them. The presenter is a single
 * shared object that can be swapped.
 */
#include "platform/gui/Menus.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QMenu>
#include <QPointer>
#include <map>
#include <unordered_map>

// ---- TImageList -------------------------------------------------------------------------------

int TImageList::Add(const QImage &image) {
  images_.push_back(image);
  return int(images_.size()) - 1;
}

// Nothing is added when a limit is exceeded: a 512x512 picture in a 4 MiB file passes, while a
// 513x20 one gives -1.
int TImageList::AddFromFile(const QString &path) {
  // Menu pictures are small; anything large is not one.
  constexpr qint64 maxFile = 4 * 1024 * 1024;
  constexpr int maxSide = 512;
  const QFileInfo info(path);
  if (!info.isFile() || info.size() > maxFile) return -1;
  QImageReader reader(path);
  // The size the reader reports is checked first, so an oversized picture is refused before it is
  // decoded. Some formats report no size, which is why the decoded image is measured again.
  const QSize size = reader.size();
  if (size.isValid() && (size.width() > maxSide || size.height() > maxSide)) return -1;
  QImage image = reader.read();
  if (image.isNull() || image.width() > maxSide || image.height() > maxSide) return -1;
  return Add(image);
}

QImage TImageList::Image(int index) const {
  if (index < 0 || index >= Count()) return QImage();
  return images_[size_t(index)];
}

// ---- TMenuItem --------------------------------------------------------------------------------

TMenuItem::TMenuItem(const QString &caption) : caption_(caption) {}

TMenuItem::~TMenuItem() = default;

void TMenuItem::SetChecked(bool value) {
  checked_ = value;
  if (value && radio_) TurnSiblingsOff();
}

void TMenuItem::SetRadioItem(bool value) {
  radio_ = value;
  if (radio_ && checked_) TurnSiblingsOff();
}

// Moving a checked radio item from group 1 to group 2 unchecks the one checked in group 2 and
// leaves group 1 with none.
void TMenuItem::SetGroupIndex(int value) {
  group_ = value;
  if (radio_ && checked_) TurnSiblingsOff();
}

// The item changed last wins: SetChecked, SetRadioItem, SetGroupIndex and Insert call this after
// their change, so that one radio item at most stays checked per parent and GroupIndex. It writes
// checked_ directly, and an item without a parent has nothing to clear.
void TMenuItem::TurnSiblingsOff() {
  if (!parent_) return;
  for (auto &sibling : parent_->items_)
    if (sibling.get() != this && sibling->radio_ && sibling->group_ == group_)
      sibling->checked_ = false;
}

void TMenuItem::SetDefault(bool value) {
  if (value && parent_)
    for (auto &sibling : parent_->items_) sibling->default_ = false;
  // Set last, because the loop above clears this item's own flag too.
  default_ = value;
}

// "&Cut && &Paste" gives "Cut & Paste": a single mark is dropped, a pair yields one "&" and skips
// its second half. A lone "&" at the end is dropped as well.
QString TMenuItem::StrippedCaption() const {
  QString out;
  out.reserve(caption_.size());
  for (int i = 0; i < caption_.size(); ++i) {
    if (caption_[i] == QLatin1Char('&')) {
      if (i + 1 < caption_.size() && caption_[i + 1] == QLatin1Char('&')) {
        out += QLatin1Char('&');
        ++i;
      }
      continue;
    }
    out += caption_[i];
  }
  return out;
}

TMenuItem *TMenuItem::Items(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return items_[size_t(index)].get();
}

int TMenuItem::IndexOf(const TMenuItem *item) const {
  for (int i = 0; i < Count(); ++i)
    if (items_[size_t(i)].get() == item) return i;
  return -1;
}

TPopupMenu *TMenuItem::Menu() const {
  const TMenuItem *root = this;
  while (root->parent_) root = root->parent_;
  return root->menu_;
}

TMenuItem *TMenuItem::Add(std::unique_ptr<TMenuItem> item) { return Insert(Count(), std::move(item)); }

TMenuItem *TMenuItem::Add(const QString &caption, TMenuEvent onClick) {
  auto item = std::make_unique<TMenuItem>(caption);
  item->OnClick = std::move(onClick);
  return Add(std::move(item));
}

TMenuItem *TMenuItem::Insert(int index, std::unique_ptr<TMenuItem> item) {
  if (!item) return nullptr;
  // An item belongs to one parent; one that is still in another tree is taken out of it first.
  if (item->parent_) {
    auto owned = item->parent_->Remove(item.get());
    (void)owned.release();  // the same object as `item`
  }
  index = std::clamp(index, 0, Count());
  TMenuItem *raw = item.get();
  raw->parent_ = this;
  items_.insert(items_.begin() + index, std::move(item));
  if (raw->radio_ && raw->checked_) raw->TurnSiblingsOff();
  // SetDefault could not reach any siblings before the item had a parent, so it runs again here
  // and the newcomer replaces the present default.
  if (raw->default_) raw->SetDefault(true);
  return raw;
}

std::unique_ptr<TMenuItem> TMenuItem::Remove(TMenuItem *item) {
  const int index = IndexOf(item);
  if (index < 0) return nullptr;
  // Ownership moves out before the erase, which then destroys an empty pointer and not the item.
  auto owned = std::move(items_[size_t(index)]);
  items_.erase(items_.begin() + index);
  owned->parent_ = nullptr;
  return owned;
}

void TMenuItem::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  items_.erase(items_.begin() + index);
}

void TMenuItem::Clear() { items_.clear(); }

TMenuItem *TMenuItem::Find(const QString &caption) const {
  // A temporary item strips the searched text by the same rules, so "&open" finds "Open". Only
  // direct children are compared, and the first match wins.
  const QString wanted = TMenuItem(caption).StrippedCaption();
  for (const auto &item : items_)
    if (item->StrippedCaption().compare(wanted, Qt::CaseInsensitive) == 0) return item.get();
  return nullptr;
}

TMenuItem *TMenuItem::FindByName(const QString &name) {
  // Unnamed items have an empty Name, so without this test an empty search would return the first
  // of them.
  if (!name.isEmpty() && Name == name) return this;
  for (auto &item : items_)
    if (TMenuItem *found = item->FindByName(name)) return found;
  return nullptr;
}

bool TMenuItem::Click() {
  if (!enabled_ || IsLine() || !OnClick) return false;
  OnClick(this);
  return true;
}

// ---- The Qt presenter -------------------------------------------------------------------------

namespace {

class TQtMenuPresenter : public TMenuPresenter {
 public:
  ~TQtMenuPresenter() override {
    for (auto &[menu, qt] : shown_)
      if (qt) qt->deleteLater();
  }

  void Show(TPopupMenu &menu, int X, int Y) override {
    Close(menu);
    if (!qApp) return;
    auto *qt = new QMenu();
    qt->setAttribute(Qt::WA_DeleteOnClose, false);
    // The menu must be seen above the tool windows, which stay on top.
    qt->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    Build(qt, menu.Items(), menu.Images);
    shown_[&menu] = qt;
    qt->popup(QPoint(X, Y));
  }

  void Close(TPopupMenu &menu) override {
    auto it = shown_.find(&menu);
    if (it == shown_.end()) return;
    if (QMenu *qt = it->second) {
      qt->hide();
      qt->deleteLater();
    }
    shown_.erase(it);
  }

 private:
  static QIcon IconOf(const TMenuItem &item, const TImageList *images) {
    QImage image = item.Bitmap();
    if (image.isNull() && images && item.ImageIndex() >= 0) image = images->Image(item.ImageIndex());
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
  }

  // Calls itself for each visible item with children; a hidden item is left out with its whole
  // subtree. The groups map is local to one level, so equal GroupIndex values in different
  // sub-menus do not affect each other.
  static void Build(QMenu *qt, const TMenuItem &parent, const TImageList *images) {
    std::map<int, QActionGroup *> groups;
    for (int i = 0; i < parent.Count(); ++i) {
      TMenuItem *item = parent.Items(i);
      if (!item->Visible()) continue;
      if (item->IsLine()) {
        qt->addSeparator();
        continue;
      }
      QAction *action;
      // An item with children becomes a sub-menu and gets no click connection; OnClick is
      // connected for leaf items only.
      if (item->Count() > 0) {
        auto *sub = new QMenu(item->Caption(), qt);
        Build(sub, *item, images);
        action = sub->menuAction();
        qt->addAction(action);
      } else {
        action = qt->addAction(item->Caption());
        // The item tree decides the check marks: a click is handed to the item's handler, which
        // sets them itself. The click runs after the menu has closed and this action is gone.
        std::weak_ptr<int> alive = item->Alive();
        QObject::connect(action, &QAction::triggered, qApp, [alive, item] {
          QMetaObject::invokeMethod(
              qApp,
              [alive, item] {
                if (!alive.expired()) item->Click();
              },
              Qt::QueuedConnection);
        });
      }
      action->setEnabled(item->Enabled());
      action->setIcon(IconOf(*item, images));
      action->setIconVisibleInMenu(true);
      if (item->RadioItem()) {
        // A reference into the map: the first radio item of an index finds nullptr here and stores
        // the group that later ones join.
        QActionGroup *&group = groups[item->GroupIndex()];
        if (!group) {
          group = new QActionGroup(qt);
          group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
        }
        action->setCheckable(true);
        group->addAction(action);
        action->setChecked(item->Checked());
      } else if (item->Checked()) {
        action->setCheckable(true);
        action->setChecked(true);
      }
      if (item->Default()) qt->setDefaultAction(action);
    }
  }

  // The QPointer turns null if Qt deletes the menu first, for example with the application, so
  // Close does not touch a dead QMenu.
  std::unordered_map<TPopupMenu *, QPointer<QMenu>> shown_;
};

std::unique_ptr<TMenuPresenter> &current() {
  static std::unique_ptr<TMenuPresenter> presenter = std::make_unique<TQtMenuPresenter>();
  return presenter;
}

}  // namespace

TMenuPresenter &MenuPresenter() { return *current(); }

std::unique_ptr<TMenuPresenter> SetMenuPresenter(std::unique_ptr<TMenuPresenter> presenter) {
  if (!presenter) presenter = std::make_unique<TQtMenuPresenter>();
  std::swap(current(), presenter);
  return presenter;
}

TMenuRecorderGuard::TMenuRecorderGuard() {
  auto rec = std::make_unique<TRecordingMenuPresenter>();
  // Ownership passes to current() on the next line; this raw pointer stays usable while the
  // recorder is installed.
  rec_ = rec.get();
  previous_ = SetMenuPresenter(std::move(rec));
}

TMenuRecorderGuard::~TMenuRecorderGuard() { SetMenuPresenter(std::move(previous_)); }

// ---- TPopupMenu -------------------------------------------------------------------------------

TPopupMenu::TPopupMenu() { root_.menu_ = this; }

TPopupMenu::~TPopupMenu() { MenuPresenter().Close(*this); }

void TPopupMenu::Popup(int X, int Y) {
  // Stored before OnPopup so that the handler can already read PopupPoint(). The handler in turn
  // must run before Show, because the QMenu is a copy and does not follow later changes to the
  // tree.
  popupPoint_ = QPoint(X, Y);
  if (OnPopup) OnPopup(this);
  MenuPresenter().Show(*this, X, Y);
}

void TPopupMenu::CloseMenu() { MenuPresenter().Close(*this); }
