#pragma once
// Popup menus: TPopupMenu with a tree of TMenuItem, shown on a QMenu.
//
// The item tree is the model: captions, check marks, radio groups, the default item, visibility
// and pictures live in the items, and the QMenu is built from them each time the menu opens, so
// that everything an OnPopup handler changes is shown at once. A click on a shown item runs
// TMenuItem::Click(), which tests call directly.
//
// Rules:
// - Caption "-" is a separator. "&" marks the accelerator of the next letter; "&&" is a plain "&".
// - A click does not change the check mark by itself: handlers set Checked as they see fit.
// - Setting Checked on a RadioItem unchecks the other radio items of the same parent that have the
//   same GroupIndex. Radio items are drawn with a radio mark, other checked items with a tick.
// - One Default item per sub-menu, drawn bold; making an item the default clears its siblings'.
// - Click() runs OnClick only for an enabled item that is not a separator.
// - Items are owned by their parent; Delete and Clear destroy them, Remove hands them back.

#include <QImage>
#include <QPoint>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TPopupMenu;
class TMenuItem;

// Pictures for menu items, addressed by index (an item's ImageIndex).
class TImageList {
 public:
  int Add(const QImage &image);  // returns the new index
  // Adds a picture from an image file; returns its index, or -1 when the file cannot be read.
  int AddFromFile(const QString &path);
  int Count() const { return int(images_.size()); }
  QImage Image(int index) const;  // a null image for a bad index
  void Clear() { images_.clear(); }

 private:
  std::vector<QImage> images_;
};

class TMenuItem {
 public:
  using TMenuEvent = std::function<void(TMenuItem *Sender)>;

  explicit TMenuItem(const QString &caption = QString());
  ~TMenuItem();
  TMenuItem(const TMenuItem &) = delete;
  TMenuItem &operator=(const TMenuItem &) = delete;

  // Properties.
  QString Name;  // component name, for FindByName
  int Tag = 0;
  TMenuEvent OnClick;

  const QString &Caption() const { return caption_; }
  void SetCaption(const QString &caption) { caption_ = caption; }
  bool IsLine() const { return caption_ == QLatin1String("-"); }  // a separator
  bool Checked() const { return checked_; }
  void SetChecked(bool value);
  bool RadioItem() const { return radio_; }
  void SetRadioItem(bool value);
  int GroupIndex() const { return group_; }
  void SetGroupIndex(int value);
  bool Default() const { return default_; }
  void SetDefault(bool value);
  bool Visible() const { return visible_; }
  void SetVisible(bool value) { visible_ = value; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value) { enabled_ = value; }
  // Picture: ImageIndex into the menu's Images, or an own Bitmap (which wins when set).
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int index) { imageIndex_ = index; }
  const QImage &Bitmap() const { return bitmap_; }
  void SetBitmap(const QImage &image) { bitmap_ = image; }

  // The caption without accelerator marks ("&Open" gives "Open", "A&&B" gives "A&B").
  QString StrippedCaption() const;

  // Children.
  int Count() const { return int(items_.size()); }
  TMenuItem *Items(int index) const;  // nullptr for a bad index
  TMenuItem *operator[](int index) const { return Items(index); }
  int IndexOf(const TMenuItem *item) const;  // -1 when not a child
  TMenuItem *Parent() const { return parent_; }
  TPopupMenu *Menu() const;  // the popup menu of the tree, or nullptr

  // Appends `item` (taking ownership; a null item is ignored) and returns it.
  TMenuItem *Add(std::unique_ptr<TMenuItem> item);
  // Appends a new item with this caption and handler and returns it.
  TMenuItem *Add(const QString &caption, TMenuEvent onClick = nullptr);
  // Inserts `item` at `index` (clamped to 0..Count()) and returns it.
  TMenuItem *Insert(int index, std::unique_ptr<TMenuItem> item);
  // Takes `item` out of this item's children and hands it back (nullptr when not a child).
  std::unique_ptr<TMenuItem> Remove(TMenuItem *item);
  // Destroys the child at `index` (nothing for a bad index).
  void Delete(int index);
  // Destroys every child.
  void Clear();

  // The child whose caption, without accelerators and case, equals `caption` (nullptr if none).
  TMenuItem *Find(const QString &caption) const;
  // This item or a descendant with this Name (depth first), or nullptr.
  TMenuItem *FindByName(const QString &name);

  // What a user's click does: runs OnClick(this) when the item is enabled and not a separator.
  // Returns whether the handler ran.
  bool Click();

  // For presenters: a token that expires when the item is destroyed.
  std::weak_ptr<int> Alive() const { return alive_; }

 private:
  friend class TPopupMenu;
  void TurnSiblingsOff();

  QString caption_;
  bool checked_ = false;
  bool radio_ = false;
  int group_ = 0;
  bool default_ = false;
  bool visible_ = true;
  bool enabled_ = true;
  int imageIndex_ = -1;
  QImage bitmap_;
  TMenuItem *parent_ = nullptr;
  TPopupMenu *menu_ = nullptr;  // set on the root item only
  std::vector<std::unique_ptr<TMenuItem>> items_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // lets a shown QMenu outlive items safely
};

// Shows popup menus; replaceable so that tests see what would open without a display.
class TMenuPresenter {
 public:
  virtual ~TMenuPresenter() = default;
  // Opens `menu` at the screen point (X, Y) without waiting; a chosen item is clicked later.
  virtual void Show(TPopupMenu &menu, int X, int Y) = 0;
  // Closes the menu if it is open.
  virtual void Close(TPopupMenu &menu) = 0;
};

TMenuPresenter &MenuPresenter();
// Replaces the presenter; returns the previous one. Passing nullptr restores the Qt presenter.
std::unique_ptr<TMenuPresenter> SetMenuPresenter(std::unique_ptr<TMenuPresenter> presenter);

// A presenter for tests: records each opening.
class TRecordingMenuPresenter : public TMenuPresenter {
 public:
  struct Shown {
    TPopupMenu *menu;
    QPoint at;
  };
  std::vector<Shown> shown;
  int closed = 0;
  void Show(TPopupMenu &menu, int X, int Y) override { shown.push_back({&menu, QPoint(X, Y)}); }
  void Close(TPopupMenu &) override { ++closed; }
};

// Installs a TRecordingMenuPresenter for the guard's lifetime.
class TMenuRecorderGuard {
 public:
  TMenuRecorderGuard();
  ~TMenuRecorderGuard();
  TMenuRecorderGuard(const TMenuRecorderGuard &) = delete;
  TMenuRecorderGuard &operator=(const TMenuRecorderGuard &) = delete;
  TRecordingMenuPresenter &operator*() { return *rec_; }
  TRecordingMenuPresenter *operator->() { return rec_; }

 private:
  TRecordingMenuPresenter *rec_;
  std::unique_ptr<TMenuPresenter> previous_;
};

class TPopupMenu {
 public:
  using TPopupEvent = std::function<void(TPopupMenu *Sender)>;

  TPopupMenu();
  ~TPopupMenu();
  TPopupMenu(const TPopupMenu &) = delete;
  TPopupMenu &operator=(const TPopupMenu &) = delete;

  QString Name;
  TImageList *Images = nullptr;  // pictures for the items' ImageIndex (not owned)
  bool AutoPopup = true;         // a right click on the owning window opens the menu
  TPopupEvent OnPopup;           // runs each time before the menu opens

  // The root item; its children are the menu's top-level items.
  TMenuItem &Items() { return root_; }
  const TMenuItem &Items() const { return root_; }
  TMenuItem *Items(int index) const { return root_.Items(index); }
  int Count() const { return root_.Count(); }
  TMenuItem *FindByName(const QString &name) { return root_.FindByName(name); }

  // Runs OnPopup, then opens the menu at the screen point (X, Y) through the presenter.
  void Popup(int X, int Y);
  // Closes the menu if it is open.
  void CloseMenu();
  // The last point the menu was opened at.
  QPoint PopupPoint() const { return popupPoint_; }

 private:
  TMenuItem root_;
  QPoint popupPoint_;
};
