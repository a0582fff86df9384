#pragma once
// TRegistry: a hierarchical store of keys and named values, one hive per root key.
//
// Each hive is a text file in the registry folder: $OLVAREN_REGISTRY_DIR when set, else
// $XDG_CONFIG_HOME/Olvaren/registry/ (XDG_CONFIG_HOME defaults to ~/.config). Every operation reads
// the hive anew, and every change is a read-modify-write under a lock file, saved atomically, so
// that two processes (or two TRegistry objects) see each other's writes and never lose them.
//
// Key paths use "\" between levels ('/' is accepted too); a path with a leading "\" starts at the
// root, any other is relative to the open key (or the root when none is open). Key and value
// names are matched without case and keep the spelling they were created with. The default value
// of a key is the value with the empty name.
//
// HKEY_CURRENT_USER "Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders" value
// "AppData" answers the user's configuration folder ($XDG_CONFIG_HOME, default ~/.config) unless
// it was written explicitly.
//
// HKEY_LOCAL_MACHINE "Software\Microsoft\Windows\CurrentVersion\Run": writing a value also writes
// the desktop's autostart entry ~/.config/autostart/<name>.desktop (XDG_CONFIG_HOME honoured), and
// deleting it removes that entry. The value is a quoted program path followed by arguments.
//
// A damaged hive file is read as far as its lines parse; it never crashes a reader.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

using HKEY = uint32_t;
constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;

enum TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

// Failures of reads and writes: "Invalid data type for '<name>'", "Failed to set data for
// '<name>'", "Failed to get data for '<name>'".
class ERegistryException : public Exception {
 public:
  using Exception::Exception;
};

class TRegistry {
 public:
  TRegistry();  // RootKey HKEY_CURRENT_USER, no key open
  explicit TRegistry(HKEY root);
  ~TRegistry();
  TRegistry(const TRegistry &) = delete;
  TRegistry &operator=(const TRegistry &) = delete;

  // Changing the root key closes the open key. An unknown root makes every operation fail.
  HKEY RootKey() const { return root_; }
  void SetRootKey(HKEY root);

  // Opens a key for reading and writing; creates it (and its parents) when `canCreate`.
  // False when the key does not exist and may not be created, or the hive cannot be written.
  bool OpenKey(const QString &key, bool canCreate);
  // Opens an existing key; writes through it then fail. Never creates anything.
  bool OpenKeyReadOnly(const QString &key);
  void CloseKey();
  // The open key's path from the root, without a leading "\", or "" when none is open.
  QString CurrentPath() const { return currentPath_; }
  bool HasOpenKey() const { return open_; }

  // Values of the open key. ReadString gives "" for a missing value and throws
  // ERegistryException for a value of another type; ReadInteger throws for a missing value too.
  QString ReadString(const QString &name) const;
  int32_t ReadInteger(const QString &name) const;
  bool ReadBool(const QString &name) const;  // ReadInteger != 0
  QByteArray ReadBinaryData(const QString &name) const;
  // Writes throw ERegistryException "Failed to set data for '<name>'" when no key is open, the
  // key is read-only or the hive cannot be saved.
  void WriteString(const QString &name, const QString &value);
  void WriteExpandString(const QString &name, const QString &value);
  void WriteInteger(const QString &name, int32_t value);
  void WriteBool(const QString &name, bool value);
  void WriteBinaryData(const QString &name, const QByteArray &value);
  bool ValueExists(const QString &name) const;
  TRegDataType GetDataType(const QString &name) const;  // rdUnknown when missing
  bool DeleteValue(const QString &name);
  QStringList GetValueNames() const;
  void GetValueNames(TStringList &strings) const;

  // Keys, relative to the open key (or absolute with a leading "\").
  bool KeyExists(const QString &key) const;
  // Deletes the key with all its sub-keys and values. False when it did not exist or the hive
  // cannot be saved. Deleting the open key (or one above it) closes it.
  bool DeleteKey(const QString &key);
  bool CreateKey(const QString &key);
  QStringList GetKeyNames() const;  // direct sub-keys of the open key
  void GetKeyNames(TStringList &strings) const;
  bool HasSubKeys() const;

  // The folder that holds the hive files (created on the first write).
  static QString Folder();
  // The hive file of a root key, or "" for an unknown root.
  static QString HiveFile(HKEY root);

 private:
  QString Resolve(const QString &key) const;
  void Write(const QString &name, int type, const QByteArray &data);

  HKEY root_;
  bool open_ = false;
  bool readOnly_ = false;
  QString currentPath_;
};
