// The component model: objects, persistence, components with owners, string lists, the class
// registry and form-file streaming.
#pragma once

#include <vcl/Export.h>

#include <vcl/SysUtils.h>
#include <vcl/TypInfo.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include <unordered_map>

VCL_INTERFACE_BEGIN

class TObject {
public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;

  static const TMetaClass& StaticClass();
  virtual const TMetaClass& ClassType() const { return StaticClass(); }
  const String& ClassName() const { return ClassType().ClassName(); }
  bool InheritsFrom(const TMetaClass& cls) const { return ClassType().InheritsFrom(cls); }
  // Frees the object; safe on nullptr through the free function below.
  void Free() { delete this; }
};

// Frees an object if there is one and clears the reference.
template <class T> void FreeAndNil(T*& p) {
  T* tmp = p;
  p = nullptr;
  delete tmp;
}

class TPersistent : public TObject {
  VCL_DECLARE_CLASS(TPersistent, TObject)
  // Copies the contents of `source`; raises EConvertError when the classes do not fit.
  virtual void Assign(const TPersistent* source);

protected:
  // Called by Assign when this class does not know `source`: lets `dest` try the other way round.
  virtual void AssignTo(TPersistent* dest) const;
};

// ---------------------------------------------------------------------------------------------------------
// Components

enum TComponentStateFlag { csLoading, csReading, csWriting, csDestroying, csDesigning, csFreeNotification };
using TComponentState = TSet<TComponentStateFlag>;
enum TOperation { opInsert, opRemove };

class TComponent : public TPersistent {
  VCL_DECLARE_CLASS(TComponent, TPersistent)
  explicit TComponent(TComponent* owner);
  // Frees every owned component, last created first, after leaving its own owner's list.
  ~TComponent() override;

  TComponent* Owner() const { return FOwner; }
  const String& Name() const { return FName; }
  // Raises EComponentError for a name that is not an identifier or is taken within the owner.
  virtual void SetName(const String& name);
  int Tag() const { return FTag; }
  void SetTag(int tag) { FTag = tag; }

  int ComponentCount() const { return static_cast<int>(FComponents.size()); }
  TComponent* Components(int index) const;
  int ComponentIndex() const;
  TComponent* FindComponent(std::string_view name) const;

  const TComponentState& ComponentState() const { return FComponentState; }
  void SetComponentState(TComponentStateFlag f, bool on);
  void InsertComponent(TComponent* c);
  void RemoveComponent(TComponent* c);
  // Asks `c` to tell this component when it is freed (through Notification).
  void FreeNotification(TComponent* c);
  void RemoveFreeNotification(TComponent* c);
  // Frees every owned component now.
  void DestroyComponents();

  // Streaming hooks: the enclosing block of a form file, and the component that encloses this one
  // when written (nullptr: the root). Controls map them onto Parent.
  virtual void SetParentComponent(TComponent* parent);
  virtual TComponent* GetParentComponent() const { return nullptr; }
  virtual bool HasParent() const { return false; }
  // Called once the whole form file has been read and the loading flag cleared.
  virtual void Loaded();
  // Called before the loading flag is set on this component.
  virtual void BeginLoading();

protected:
  virtual void Notification(TComponent* component, TOperation operation);
  // Run at the start of the most derived destructor chain so that owned parts stop
  // reacting while the object is torn down.
  void Destroying();

private:
  TComponent* FOwner = nullptr;
  String FName;
  int FTag = 0;
  TComponentState FComponentState;
  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FFreeNotifies;
  std::unordered_map<String, TComponent*> FNames; // owned components by upper-case name
};

// ---------------------------------------------------------------------------------------------------------
// String lists

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStrings : public TPersistent {
  VCL_DECLARE_CLASS(TStrings, TPersistent)
  virtual int Count() const = 0;
  virtual String Get(int index) const = 0;
  virtual void Put(int index, const String& s);
  virtual void Insert(int index, const String& s) = 0;
  virtual void Delete(int index) = 0;
  virtual void Clear() = 0;
  virtual int Add(const String& s);
  void AddStrings(const TStrings& other);
  // Case-insensitive (a-z); -1 when absent.
  virtual int IndexOf(std::string_view s) const;
  String operator[](int index) const { return Get(index); }
  void Assign(const TPersistent* source) override;
  void Assign(const std::vector<String>& lines);
  std::vector<String> ToVector() const;
  // Lines joined with "\n" after each; SetText splits at "\n" (a "\r" before it is dropped).
  String Text() const;
  void SetText(std::string_view text);
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  bool Updating() const { return FUpdateCount > 0; }
  bool Equals(const TStrings& other) const;

protected:
  virtual void SetUpdateState(bool /*updating*/) {}

private:
  int FUpdateCount = 0;
};

class TStringList : public TStrings {
  VCL_DECLARE_CLASS(TStringList, TStrings)
  TStringList() = default;
  TStringList(std::initializer_list<String> lines);
  int Count() const override { return static_cast<int>(FList.size()); }
  String Get(int index) const override;
  void Put(int index, const String& s) override;
  void Insert(int index, const String& s) override;
  void Delete(int index) override;
  void Clear() override;
  int Add(const String& s) override;
  int IndexOf(std::string_view s) const override;
  // Binary search of a sorted list; true with the index when found, else the insertion point.
  bool Find(std::string_view s, int& index) const;
  void Sort();

  bool Sorted() const { return FSorted; }
  void SetSorted(bool v);
  TDuplicates Duplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates d) { FDuplicates = d; }
  const std::vector<String>& Lines() const { return FList; }

  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

protected:
  void SetUpdateState(bool updating) override;
  virtual void Changed();
  virtual void Changing();

private:
  void CheckIndex(int index, bool allowEnd = false) const;
  std::vector<String> FList;
  bool FSorted = false;
  TDuplicates FDuplicates = dupIgnore;
};

// ---------------------------------------------------------------------------------------------------------
// Collections: owned lists of persistent items of one class, streamed item by item

class TCollection;

// One element of a collection, which owns it. Freeing an item takes it out of its collection.
class TCollectionItem : public TPersistent {
  VCL_DECLARE_CLASS(TCollectionItem, TPersistent)
  explicit TCollectionItem(TCollection* collection) : FCollection(collection) {}
  ~TCollectionItem() override;
  TCollection* Collection() const { return FCollection; }
  // The position in the collection; -1 outside one.
  int Index() const;

protected:
  // Tells the collection, and through it its owner, that the item changed.
  void Changed();

private:
  friend class TCollection;
  TCollection* FCollection;
};

class TCollection : public TPersistent {
  VCL_DECLARE_CLASS(TCollection, TPersistent)
  TCollection() = default;
  ~TCollection() override;
  // Takes as many items as `source` has, each assigned from its counterpart.
  void Assign(const TPersistent* source) override;
  // A new item of the collection's own class, at the end.
  TCollectionItem* Add();
  int Count() const { return static_cast<int>(FItems.size()); }
  // Raises EListError for an index out of range.
  TCollectionItem* Items(int index) const;
  int IndexOf(const TCollectionItem* item) const;
  // Raises EListError for an index out of range.
  void Delete(int index);
  void Clear();
  // Changes between the two raise OnChange once, at the end.
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  // Raised after every change of the items or their values: the owner repaints.
  TNotifyEvent OnChange;

protected:
  // Makes an item of the class this collection holds (not yet in the list).
  virtual TCollectionItem* CreateItem() { return new TCollectionItem(this); }
  void Changed();

private:
  friend class TCollectionItem;
  void Detach(TCollectionItem* item);
  std::vector<TCollectionItem*> FItems; // owned
  int FUpdateCount = 0;
  bool FChangedWhileUpdating = false;
};

// ---------------------------------------------------------------------------------------------------------
// Geometry shared by every layer

struct TPoint {
  int X = 0, Y = 0;
  bool operator==(const TPoint&) const = default;
};

struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool operator==(const TRect&) const = default;
  bool Contains(TPoint p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
};

inline TRect Rect(int l, int t, int r, int b) {
  return {l, t, r, b};
}
inline TPoint Point(int x, int y) {
  return {x, y};
}
inline TRect Bounds(int left, int top, int width, int height) {
  return {left, top, left + width, top + height};
}
inline void OffsetRect(TRect& r, int dx, int dy) {
  r.Left += dx, r.Right += dx, r.Top += dy, r.Bottom += dy;
}
inline void InflateRect(TRect& r, int dx, int dy) {
  r.Left -= dx, r.Right += dx, r.Top -= dy, r.Bottom += dy;
}
inline bool IsRectEmpty(const TRect& r) {
  return r.Right <= r.Left || r.Bottom <= r.Top;
}
// The smallest rectangle holding `a` and `b` into `dst` (which may be either), an empty one holding
// nothing; false (and an empty `dst`) when both are empty.
inline bool UnionRect(TRect& dst, const TRect& a, const TRect& b) {
  if (IsRectEmpty(a) && IsRectEmpty(b)) {
    dst = {};
    return false;
  }
  if (IsRectEmpty(a) || IsRectEmpty(b)) {
    dst = IsRectEmpty(a) ? b : a;
    return true;
  }
  dst = {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
         std::max(a.Bottom, b.Bottom)};
  return true;
}
// The common part of `a` and `b` into `dst`; false (and an empty `dst`) when they do not meet.
inline bool IntersectRect(TRect& dst, const TRect& a, const TRect& b) {
  dst = {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
         std::min(a.Bottom, b.Bottom)};
  if (dst.Left < dst.Right && dst.Top < dst.Bottom) return true;
  dst = {};
  return false;
}

// ---------------------------------------------------------------------------------------------------------
// Palette registration for hosts

void RegisterComponents(const String& page, std::initializer_list<const TMetaClass*> classes);
struct TPaletteEntry {
  String Page;
  const TMetaClass* Class;
};
const std::vector<TPaletteEntry>& RegisteredComponents();

// ---------------------------------------------------------------------------------------------------------
// Form files (see the form file syntax). Form resources are compiled in by vcl_add_forms.

bool RegisterFormResource(std::string_view name, std::string_view text);
// The text of a compiled-in form file, nullptr when there is none of that name.
const std::string* FindFormResource(std::string_view name);

// Reads a form file. With `root` given, the top-level block describes `root` itself (a form loading
// its own layout) and its class must match; otherwise the component is created by class, owned by
// `owner`. `fileName` is what errors name. Raises EFormFileError; nothing created from the file survives.
TComponent* ReadComponentFromText(std::string_view text, const String& fileName, TComponent* owner,
                                  TComponent* root = nullptr);
TComponent* ReadComponentFromFile(const String& path, TComponent* owner);
// The text of a form file on disk, as ReadComponentFromFile reads it: raises EFormFileError naming
// the file for a folder, a file that cannot be read, and one longer than MaxFormFileBytes (a device
// without end stops there).
String ReadFormFileText(const String& path);
// Writes `root` and the components it owns, by the stored-property rule.
String WriteComponentToText(TComponent* root);

// A form of a program's own class, read without the program (a viewer): a root class that is not
// registered stands in as a plain TForm, as the workbench designs such a form, and the handlers the
// file names that the stand-in lacks are kept by name only (they do nothing). `rootClass` receives the
// file's class name, empty when the class is registered and the file is read as it is.
TComponent* ReadFormOfAnyClass(std::string_view text, const String& fileName, TComponent* owner,
                               String& rootClass);
TComponent* ReadFormOfAnyClassFromFile(const String& path, TComponent* owner, String& rootClass);
// WriteComponentToText, the root written under `rootClass` where that is not empty: the class a
// stand-in was read for.
String WriteComponentToText(TComponent* root, const String& rootClass);

VCL_INTERFACE_END
