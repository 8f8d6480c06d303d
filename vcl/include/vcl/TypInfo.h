// Published-property tables: one per class, declared next to the class, read by the form
// streaming, formview, tests and anything else that lists properties.
#pragma once

#include <vcl/Export.h>

#include <vcl/SysUtils.h>

#include <any>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

VCL_INTERFACE_BEGIN

class TObject;
class TPersistent;
class TComponent;
class TStrings;
class TMetaClass;

// ---------------------------------------------------------------------------------------------------------
// Enumerations and sets

struct TEnumInfo {
  String TypeName;
  std::vector<String> Names; // by ordinal
  // -1 when `name` is none of the values (compared ignoring case, as identifiers are).
  int ValueOf(std::string_view name) const;
  const String& NameOf(int ordinal) const;
};

template <class E> struct TEnumTraits; // specialised by VCL_ENUM_NAMES

template <class E> const TEnumInfo& EnumInfo() {
  return TEnumTraits<E>::Info();
}

// Declares the identifiers of an enumeration, in ordinal order, for streaming.
#define VCL_ENUM_NAMES(E, ...)                                                                               \
  template <> struct TEnumTraits<E> {                                                                        \
    static const TEnumInfo& Info() {                                                                         \
      static const TEnumInfo info{#E, {__VA_ARGS__}};                                                        \
      return info;                                                                                           \
    }                                                                                                        \
  };

// A set of enumeration values (up to 64), bit n standing for ordinal n.
template <class E> class TSet {
public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> values) {
    for (E v : values)
      Bits |= Bit(v);
  }
  static constexpr TSet FromBits(uint64_t bits) {
    TSet s;
    s.Bits = bits;
    return s;
  }
  constexpr bool Contains(E v) const { return (Bits & Bit(v)) != 0; }
  constexpr TSet& Include(E v) { return Bits |= Bit(v), *this; }
  constexpr TSet& Exclude(E v) { return Bits &= ~Bit(v), *this; }
  constexpr TSet operator+(TSet o) const { return FromBits(Bits | o.Bits); }
  constexpr TSet operator-(TSet o) const { return FromBits(Bits & ~o.Bits); }
  constexpr TSet operator*(TSet o) const { return FromBits(Bits & o.Bits); }
  constexpr bool operator==(const TSet&) const = default;
  constexpr bool Empty() const { return Bits == 0; }
  constexpr uint64_t ToBits() const { return Bits; }

private:
  static constexpr uint64_t Bit(E v) { return uint64_t{1} << static_cast<unsigned>(v); }
  uint64_t Bits = 0;
};

// ---------------------------------------------------------------------------------------------------------
// Events: a routine bound to an object, Sender first, raised only when assigned.

template <class... Args> class TEvent {
public:
  TEvent() = default;
  TEvent(std::nullptr_t) {}
  template <class C, class B> TEvent(C* object, void (B::*method)(Args...)) {
    static_assert(std::is_base_of_v<B, C>);
    Code = std::make_shared<const TCode>(
        [object, method](Args... a) { (object->*method)(std::forward<Args>(a)...); });
    Data = object;
  }
  template <class F, class = std::enable_if_t<std::is_invocable_v<F, Args...>>> TEvent(F fn) {
    TCode code(std::move(fn));
    if (code) Code = std::make_shared<const TCode>(std::move(code));
  }

  explicit operator bool() const { return Code != nullptr; }
  bool Assigned() const { return Code != nullptr; }
  void operator()(Args... a) const {
    // A handler may assign this very event while it runs (clear it, replace it): the call holds its own
    // reference, so the running handler and what it captured live until it returns.
    if (std::shared_ptr<const TCode> running = Code) (*running)(std::forward<Args>(a)...);
  }
  // The published method's name when the event was bound from a form file; the writer stores it.
  const String& MethodName() const { return Name; }
  void SetMethodName(String n) { Name = std::move(n); }
  const void* Object() const { return Data; }

private:
  using TCode = std::function<void(Args...)>;
  // Never changed once made: copies of an event share it.
  std::shared_ptr<const TCode> Code;
  const void* Data = nullptr;
  String Name;
};

using TNotifyEvent = TEvent<TObject*>;

// ---------------------------------------------------------------------------------------------------------
// Property descriptions

// Component: a reference to another component of the same form, stored by its name.
// Collection: an owned TCollection, its items written one by one (`Panels = < item … end>`).
enum class TPropKind {
  Integer,
  Boolean,
  Enumeration,
  Set,
  Color,
  String,
  StringList,
  Object,
  Binary,
  Event,
  Float,
  Component,
  Collection
};

using TBytes = std::vector<uint8_t>;

struct TPropInfo {
  String Name;
  TPropKind Kind = TPropKind::Integer;
  const TEnumInfo* Enum = nullptr; // enumerations and sets: the (element) type

  // Accessors; which ones are set depends on Kind.
  std::function<int64_t(TObject*)> GetOrd; // integer, boolean, enumeration, set (bits), colour
  std::function<void(TObject*, int64_t)> SetOrd;
  std::function<String(TObject*)> GetStr;
  std::function<void(TObject*, const String&)> SetStr;
  std::function<double(TObject*)> GetFloat;
  std::function<void(TObject*, double)> SetFloat;
  std::function<std::vector<String>(TObject*)> GetList;
  std::function<void(TObject*, const std::vector<String>&)> SetList;
  std::function<TBytes(TObject*)> GetBytes;
  std::function<void(TObject*, const TBytes&)> SetBytes;
  std::function<TPersistent*(TObject*)> GetObject; // an owned persistent object or collection
  // Events: bind a published method (type-erased factory, see TPublishedMethod) or read the bound name.
  std::function<bool(TObject*, TObject* methodOwner, const std::any& factory, const String& name)> SetMethod;
  std::function<String(TObject*)> GetMethodName;
  // Names a handler without binding one: the event does nothing, and the writer stores the name.
  std::function<void(TObject*, const String& name)> KeepMethodName;
  // Component references: the class the referenced component must descend from, and its accessors.
  const TMetaClass* RefClass = nullptr;
  std::function<TComponent*(TObject*)> GetRef;
  std::function<void(TObject*, TComponent*)> SetRef;

  std::optional<int64_t> OrdDefault; // declared default of an ordinal property
  std::optional<int64_t> MinValue;   // integers: the range a stored value must lie in
  std::optional<int64_t> MaxValue;
  std::optional<String> StrDefault; // declared default of a string property
  std::function<bool(TObject*)> StoredIf;

  // The stored-property rule: declared default not written while equal, a stored condition honoured.
  bool IsStored(TObject* obj) const;

  // Fluent modifiers for declaring tables.
  TPropInfo& Default(int64_t v) { return OrdDefault = v, *this; }
  TPropInfo& DefaultStr(String v) { return StrDefault = std::move(v), *this; }
  TPropInfo& NoDefault() { return OrdDefault.reset(), StrDefault.reset(), *this; }
  TPropInfo& Range(int64_t lo, int64_t hi) { return MinValue = lo, MaxValue = hi, *this; }
  TPropInfo& Stored(std::function<bool(TObject*)> f) { return StoredIf = std::move(f), *this; }
};

using TPropList = std::vector<TPropInfo>;

// A published method of a form class, bound by name from a form file. `Factory` holds a
// std::function<TEvent<Args...>(TObject*)> for the method's own signature.
struct TPublishedMethod {
  String Name;
  std::any Factory;
};

// A published field of a form class: the reader stores the component of that name into it.
struct TPublishedField {
  String Name;
  // false: wrong class. nullptr clears the field (a failed read frees what it had bound).
  std::function<bool(TObject* form, TComponent* component)> Assign;
};

// ---------------------------------------------------------------------------------------------------------
// Class information

using TComponentFactory = TComponent* (*)(TComponent* owner);

class TMetaClass {
public:
  TMetaClass(const char* name, const TMetaClass* parent, TComponentFactory factory,
             std::function<void(TMetaClass&)> declare);
  const String& ClassName() const { return Name; }
  const TMetaClass* ClassParent() const { return Parent; }
  bool InheritsFrom(const TMetaClass& other) const;
  // Creates an instance of a component class (nullptr factory: abstract or not a component).
  TComponent* Create(TComponent* owner) const;
  bool CanCreate() const { return Factory != nullptr; }

  // Every published property, base class first, in declaration order.
  const TPropList& Properties() const;
  const TPropInfo* FindProperty(std::string_view name) const;
  const TPublishedMethod* FindMethod(std::string_view name) const;
  const TPublishedField* FindField(std::string_view name) const;
  // Every published field, base class first: a form file of this class binds each one.
  std::vector<const TPublishedField*> PublishedFields() const;

  // Used while declaring.
  TPropList OwnProperties;
  std::vector<TPublishedMethod> Methods;
  std::vector<TPublishedField> Fields;

private:
  void Resolve() const;
  String Name;
  const TMetaClass* Parent;
  TComponentFactory Factory;
  std::function<void(TMetaClass&)> Declare;
  mutable bool Resolved = false;
  mutable TPropList All;
};

// Class registry: the reader creates components by class name.
void RegisterClass(const TMetaClass& cls);
const TMetaClass* FindClass(std::string_view name);
// Every registered class, by name.
std::vector<const TMetaClass*> RegisteredClasses();
// Raises EClassNotFound.
const TMetaClass& GetClass(std::string_view name);

// ---------------------------------------------------------------------------------------------------------
// Declaring a table: TPropertyTable<TMyClass> P(meta); P.Integer("BoxCount", &TMyClass::BoxCount,
// &TMyClass::SetBoxCount).Default(20);

template <class T> class TPropertyTable {
public:
  explicit TPropertyTable(TMetaClass& m) : Meta(m) {}

  template <class C, class R, class S, class A>
  TPropInfo& Integer(const char* name, R (C::*get)() const, void (S::*set)(A)) {
    return Ordinal(name, TPropKind::Integer, nullptr, get, set);
  }
  template <class C, class S>
  TPropInfo& Boolean(const char* name, bool (C::*get)() const, void (S::*set)(bool)) {
    return Ordinal(name, TPropKind::Boolean, nullptr, get, set);
  }
  template <class C, class R, class S, class A>
  TPropInfo& Enum(const char* name, R (C::*get)() const, void (S::*set)(A)) {
    return Ordinal(name, TPropKind::Enumeration, &EnumInfo<std::decay_t<R>>(), get, set);
  }
  template <class C, class E, class S, class A>
  TPropInfo& Set(const char* name, TSet<E> (C::*get)() const, void (S::*set)(A)) {
    TPropInfo& p = Add(name, TPropKind::Set);
    p.Enum = &EnumInfo<E>();
    p.GetOrd = [get](TObject* o) { return static_cast<int64_t>((Self(o)->*get)().ToBits()); };
    p.SetOrd = [set](TObject* o, int64_t v) { (Self(o)->*set)(TSet<E>::FromBits(static_cast<uint64_t>(v))); };
    return p;
  }
  template <class C, class R, class S, class A>
  TPropInfo& Color(const char* name, R (C::*get)() const, void (S::*set)(A)) {
    return Ordinal(name, TPropKind::Color, nullptr, get, set);
  }
  template <class C, class R, class S, class A>
  TPropInfo& Str(const char* name, R (C::*get)() const, void (S::*set)(A)) {
    TPropInfo& p = Add(name, TPropKind::String);
    p.GetStr = [get](TObject* o) { return String((Self(o)->*get)()); };
    p.SetStr = [set](TObject* o, const String& v) { (Self(o)->*set)(v); };
    return p;
  }
  template <class C, class R, class S, class A>
  TPropInfo& Float(const char* name, R (C::*get)() const, void (S::*set)(A)) {
    TPropInfo& p = Add(name, TPropKind::Float);
    p.GetFloat = [get](TObject* o) { return static_cast<double>((Self(o)->*get)()); };
    p.SetFloat = [set](TObject* o, double v) { (Self(o)->*set)(v); };
    return p;
  }
  // An owned persistent object (a font, a string list, a picture): its own properties are
  // reached by dotted paths, `Font.Name`.
  template <class C, class R> TPropInfo& Object(const char* name, R* (C::*get)() const) {
    TPropInfo& p = Add(name, TPropKind::Object);
    p.GetObject = [get](TObject* o) -> TPersistent* { return (Self(o)->*get)(); };
    return p;
  }
  template <class C, class... Args> TPropInfo& Event(const char* name, TEvent<Args...> C::*field) {
    TPropInfo& p = Add(name, TPropKind::Event);
    p.SetMethod = [field](TObject* o, TObject* owner, const std::any& factory, const String& mname) {
      auto* f = std::any_cast<std::function<TEvent<Args...>(TObject*)>>(&factory);
      if (!f) return false;
      TEvent<Args...> ev = (*f)(owner);
      ev.SetMethodName(mname);
      Self(o)->*field = std::move(ev);
      return true;
    };
    p.GetMethodName = [field](TObject* o) { return (Self(o)->*field).MethodName(); };
    p.KeepMethodName = [field](TObject* o, const String& mname) {
      TEvent<Args...> ev;
      ev.SetMethodName(mname);
      Self(o)->*field = std::move(ev);
    };
    return p;
  }
  // An owned collection (a status bar's panels, a list view's columns): its items are written each
  // in an `item … end` block, their own properties by the stored-property rule. An empty collection
  // is its default and is not written.
  template <class C, class R> TPropInfo& Collection(const char* name, R* (C::*get)() const) {
    TPropInfo& p = Add(name, TPropKind::Collection);
    p.GetObject = [get](TObject* o) -> TPersistent* { return (Self(o)->*get)(); };
    return p;
  }
  // A reference to another component (`DataSource = dsCustomers`). The reader resolves the name
  // among the components of the form being loaded once the whole file is read, so a reference may
  // name a component that stands further down. The setter is expected to ask the referenced
  // component for a free notification, so that the reference is cleared when it goes away.
  template <class C, class R, class S, class A>
  TPropInfo& Component(const char* name, R* (C::*get)() const, void (S::*set)(A*)) {
    TPropInfo& p = Add(name, TPropKind::Component);
    p.RefClass = &A::StaticClass();
    p.GetRef = [get](TObject* o) -> TComponent* { return (Self(o)->*get)(); };
    p.SetRef = [set](TObject* o, TComponent* c) { (Self(o)->*set)(static_cast<A*>(c)); };
    return p;
  }
  // Anything else, e.g. a base class's property republished with another default.
  TPropInfo& Add(TPropInfo info) {
    Meta.OwnProperties.push_back(std::move(info));
    return Meta.OwnProperties.back();
  }

  // Published methods and fields of form classes.
  template <class C, class... Args> void Method(const char* name, void (C::*method)(Args...)) {
    std::function<TEvent<Args...>(TObject*)> factory = [method](TObject* owner) {
      return TEvent<Args...>(Self(owner), method);
    };
    Meta.Methods.push_back({name, std::any(std::move(factory))});
  }
  template <class C, class F> void Field(const char* name, F* C::*field) {
    Meta.Fields.push_back({name, [field](TObject* form, TComponent* c) {
                             auto* typed = dynamic_cast<F*>(c);
                             if (!typed && c) return false;
                             Self(form)->*field = typed;
                             return true;
                           }});
  }

private:
  static T* Self(TObject* o) { return static_cast<T*>(o); }
  TPropInfo& Add(const char* name, TPropKind kind) {
    TPropInfo p;
    p.Name = name;
    p.Kind = kind;
    return Add(std::move(p));
  }
  template <class G, class S>
  TPropInfo& Ordinal(const char* name, TPropKind kind, const TEnumInfo* e, G get, S set) {
    TPropInfo& p = Add(name, kind);
    p.Enum = e;
    p.GetOrd = [get](TObject* o) { return static_cast<int64_t>((Self(o)->*get)()); };
    p.SetOrd = [set](TObject* o, int64_t v) { (Self(o)->*set)(Cast<S>(v)); };
    return p;
  }
  template <class S> struct SetterArg;
  template <class C, class A> struct SetterArg<void (C::*)(A)> { using type = std::decay_t<A>; };
  template <class S> static typename SetterArg<S>::type Cast(int64_t v) {
    return static_cast<typename SetterArg<S>::type>(v);
  }
  TMetaClass& Meta;
};

// Per-class boilerplate. In the class: VCL_DECLARE_CLASS(TMyClass, TBase). In one source file:
// VCL_IMPLEMENT_CLASS(TMyClass, TBase) { P.Integer(...); ... }  (P is a TPropertyTable<TMyClass>)
// VCL_IMPLEMENT_COMPONENT registers a class that the reader can create (`new TMyClass(owner)`).
#define VCL_DECLARE_CLASS(T, Base)                                                                           \
public:                                                                                                      \
  using inherited = Base;                                                                                    \
  static const TMetaClass& StaticClass();                                                                    \
  const TMetaClass& ClassType() const override {                                                             \
    return StaticClass();                                                                                    \
  }                                                                                                          \
                                                                                                             \
private:                                                                                                     \
  friend class TPropertyTable<T>;                                                                            \
  static void DeclareProperties(TPropertyTable<T>& P);                                                       \
                                                                                                             \
public:

#define VCL_IMPLEMENT_CLASS_IMPL(T, Base, factory, reg)                                                      \
  const TMetaClass& T::StaticClass() {                                                                       \
    static const TMetaClass meta(#T, &Base::StaticClass(), factory, [](TMetaClass& m) {                      \
      TPropertyTable<T> p(m);                                                                                \
      T::DeclareProperties(p);                                                                               \
    });                                                                                                      \
    return meta;                                                                                             \
  }                                                                                                          \
  namespace {                                                                                                \
  [[maybe_unused]] const bool T##_registered = reg;                                                          \
  }                                                                                                          \
  void T::DeclareProperties([[maybe_unused]] TPropertyTable<T>& P)

#define VCL_IMPLEMENT_CLASS(T, Base) VCL_IMPLEMENT_CLASS_IMPL(T, Base, nullptr, (T::StaticClass(), true))
#define VCL_IMPLEMENT_COMPONENT(T, Base)                                                                     \
  VCL_IMPLEMENT_CLASS_IMPL(                                                                                  \
      T, Base, [](TComponent* owner) -> TComponent* { return new T(owner); },                                \
      (RegisterClass(T::StaticClass()), true))

VCL_INTERFACE_END
