// The form-file reader: a tokenizer over the text in place and a parser that applies each property
// through the property table as it is read. Errors name file, line and column; whatever was created
// from the file is freed before the error leaves.
#include <vcl/Classes.h>
#include <vcl/Graphics.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

namespace {

// Nested blocks are read recursively; a hostile file must not be able to exhaust the stack.
constexpr int MaxNesting = 256;
// Collections inside collection items (a tree's nodes): fewer levels than the writer follows nested
// objects, so that whatever is read can be written again, an item's own objects included.
constexpr int MaxCollectionNesting = 24;

enum class TTokenKind { EndOfFile, Identifier, Integer, Float, String, Symbol };

struct TToken {
  TTokenKind Kind = TTokenKind::EndOfFile;
  std::string_view Text; // as it stands in the file
  size_t Pos = 0;
  int Line = 1;
  size_t LineStart = 0;
  uint64_t Magnitude = 0; // integers: the digits' value, sign apart
  bool Negative = false;
  bool Hex = false;
  double FloatValue = 0;

  bool Is(char symbol) const { return Kind == TTokenKind::Symbol && Text.size() == 1 && Text[0] == symbol; }
};

bool IsAlpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Code points of Windows-1252 bytes 0x80..0x9F; the five bytes it leaves undefined keep their C1 code.
constexpr char32_t Cp1252High[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                     0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

void AppendUtf8(String& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

String Quoted(std::string_view s) {
  String r;
  r.reserve(s.size() + 2);
  r += '\'';
  r += s;
  r += '\'';
  return r;
}

// Text from the file as a message shows it: one line that a terminal prints as it is. Control
// characters, bytes that are no UTF-8 and the backslash itself are written as escapes.
String Printable(std::string_view s) {
  String r;
  r.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    char32_t cp = 0;
    size_t len = DecodeUtf8(s, i, cp);
    if (len > 0 && !IsControlChar(cp) && cp != '\\') {
      r.append(s, i, len);
      i += len;
    } else if (cp == '\\') {
      r += "\\\\", ++i;
    } else if (len == 0 || cp < 0x80) {
      r += "\\x" + IntToHex(static_cast<unsigned char>(s[i]), 2), ++i;
    } else {
      r += "\\u" + IntToHex(cp, 4), i += len;
    }
  }
  return r;
}

// Tokens longer than this are shown by their start in messages: a message stays one readable line.
constexpr size_t MaxTokenShown = 200;

// How a token is named in a message: what the reader saw, whole unless it is very long.
String Describe(const TToken& t) {
  if (t.Kind == TTokenKind::EndOfFile) return "end of file";
  String text = t.Text.size() > MaxTokenShown ? CutUtf8(t.Text, MaxTokenShown) + "..." : String(t.Text);
  return t.Kind == TTokenKind::Symbol ? Quoted(text) : text;
}

class TLexer {
public:
  TLexer(std::string_view text, const String& fileName) : Text(text), FileName(fileName) {
    if (Text.substr(0, 3) == "\xEF\xBB\xBF") Pos = LineStart = 3; // a byte order mark is no token
  }

  void Next(TToken& t) {
    SkipBlanks();
    t.Pos = Pos;
    t.Line = Line;
    t.LineStart = LineStart;
    if (Pos >= Text.size()) {
      t.Kind = TTokenKind::EndOfFile;
      t.Text = {};
      return;
    }
    AtLineStart = false;
    char c = Text[Pos];
    if (IsAlpha(c))
      ReadIdentifier(t);
    else if (IsDigit(c) || c == '$' ||
             (c == '-' && Pos + 1 < Text.size() && (IsDigit(Text[Pos + 1]) || Text[Pos + 1] == '$')))
      ReadNumber(t);
    else if (c == '\'' || c == '#')
      ReadString(t);
    else
      ReadSymbol(t);
    t.Text = Text.substr(t.Pos, Pos - t.Pos);
  }

  // The decoded value of the last string token.
  const String& StringValue() const { return Str; }

  // Reads hexadecimal digits up to the closing brace; `open` is the brace token just read.
  void ReadBinary(const TToken& open, TBytes& out) {
    out.clear();
    int high = -1;
    for (;;) {
      SkipBlanks();
      if (Pos >= Text.size())
        FailAt(Pos, Line, LineStart, "'}' closing the binary data of line " + IntToStr(open.Line),
               "end of file");
      char c = Text[Pos];
      if (c == '}') {
        if (high >= 0) FailAt(Pos, Line, LineStart, "an even number of hexadecimal digits", "'}'");
        ++Pos;
        return;
      }
      int v = HexValue(c);
      if (v < 0) FailAt(Pos, Line, LineStart, "hexadecimal digits or '}'", Quoted(Utf8At(Pos)));
      ++Pos;
      if (high < 0) {
        high = v;
      } else {
        out.push_back(static_cast<uint8_t>(high << 4 | v));
        high = -1;
      }
    }
  }

  [[noreturn]] void Fail(const TToken& at, std::string_view expected) const {
    FailAt(at.Pos, at.Line, at.LineStart, expected, Describe(at));
  }
  [[noreturn]] void Fail(const TToken& at, std::string_view expected, std::string_view found) const {
    FailAt(at.Pos, at.Line, at.LineStart, expected, found);
  }
  // "FILE:LINE:COLUMN: " for a token, the column counted in characters.
  String Where(const TToken& at) const { return Where(at.Pos, at.Line, at.LineStart); }

private:
  String Where(size_t pos, int line, size_t lineStart) const {
    int column = 1;
    for (size_t i = lineStart; i < pos && i < Text.size(); ++i)
      if ((static_cast<unsigned char>(Text[i]) & 0xC0) != 0x80) ++column;
    return FileName + ":" + IntToStr(line) + ":" + IntToStr(column) + ": ";
  }

  [[noreturn]] void FailAt(size_t pos, int line, size_t lineStart, std::string_view expected,
                           std::string_view found) const {
    throw EFormFileError(Where(pos, line, lineStart) + "expected " + String(expected) + ", found " +
                         Printable(found));
  }

  // One character of the file (its whole UTF-8 sequence) for messages.
  String Utf8At(size_t pos) const {
    size_t end = pos + 1;
    while (end < Text.size() && end - pos < 4 && (static_cast<unsigned char>(Text[end]) & 0xC0) == 0x80)
      ++end;
    return String(Text.substr(pos, end - pos));
  }

  void SkipBlanks() {
    const size_t n = Text.size();
    while (Pos < n) {
      char c = Text[Pos];
      if (c == '\n') {
        ++Pos;
        ++Line;
        LineStart = Pos;
        AtLineStart = true;
      } else if (IsBlank(c)) {
        ++Pos;
      } else if (c == '/' && AtLineStart && Pos + 1 < n && Text[Pos + 1] == '/') {
        while (Pos < n && Text[Pos] != '\n')
          ++Pos;
      } else {
        break;
      }
    }
  }

  void ReadIdentifier(TToken& t) {
    t.Kind = TTokenKind::Identifier;
    ++Pos;
    while (Pos < Text.size() && (IsAlpha(Text[Pos]) || IsDigit(Text[Pos])))
      ++Pos;
  }

  void ReadNumber(TToken& t) {
    t.Kind = TTokenKind::Integer;
    t.Negative = Text[Pos] == '-';
    if (t.Negative) ++Pos;
    t.Hex = Text[Pos] == '$';
    t.Magnitude = 0;
    if (t.Hex) {
      ++Pos;
      size_t first = Pos;
      for (int v; Pos < Text.size() && (v = HexValue(Text[Pos])) >= 0; ++Pos) {
        if (Pos - first >= 16)
          FailAt(t.Pos, t.Line, t.LineStart, "a number of at most 16 hexadecimal digits", "a longer one");
        t.Magnitude = t.Magnitude << 4 | static_cast<unsigned>(v);
      }
      if (Pos == first)
        FailAt(t.Pos, t.Line, t.LineStart, "hexadecimal digits after '$'",
               Quoted(Utf8At(Pos < Text.size() ? Pos : t.Pos)));
      return;
    }
    bool overflow = false;
    for (; Pos < Text.size() && IsDigit(Text[Pos]); ++Pos) {
      unsigned d = static_cast<unsigned>(Text[Pos] - '0');
      overflow = overflow || t.Magnitude > (std::numeric_limits<uint64_t>::max() - d) / 10;
      if (!overflow) t.Magnitude = t.Magnitude * 10 + d;
    }
    bool fraction = Pos + 1 < Text.size() && Text[Pos] == '.' && IsDigit(Text[Pos + 1]);
    if (fraction) {
      for (++Pos; Pos < Text.size() && IsDigit(Text[Pos]); ++Pos) {
      }
    }
    bool exponent = Pos < Text.size() && (Text[Pos] == 'e' || Text[Pos] == 'E');
    if (exponent) {
      size_t e = Pos + 1;
      if (e < Text.size() && (Text[e] == '+' || Text[e] == '-')) ++e;
      exponent = e < Text.size() && IsDigit(Text[e]);
      if (exponent)
        for (Pos = e; Pos < Text.size() && IsDigit(Text[Pos]); ++Pos) {
        }
    }
    if (fraction || exponent) {
      t.Kind = TTokenKind::Float;
      auto r = std::from_chars(Text.data() + t.Pos, Text.data() + Pos, t.FloatValue);
      if (r.ec != std::errc())
        FailAt(t.Pos, t.Line, t.LineStart, "a number in the range of a double",
               String(Text.substr(t.Pos, Pos - t.Pos)));
      return;
    }
    if (overflow || t.Magnitude > (uint64_t{1} << 63))
      FailAt(t.Pos, t.Line, t.LineStart, "an integer of at most 64 bits",
             String(Text.substr(t.Pos, Pos - t.Pos)));
  }

  void ReadString(TToken& t) {
    t.Kind = TTokenKind::String;
    Str.clear();
    const size_t n = Text.size();
    while (Pos < n) {
      if (Text[Pos] == '\'')
        ReadQuoted(t);
      else if (Text[Pos] == '#')
        ReadCharCode(t);
      else
        break;
    }
  }

  void ReadQuoted(const TToken& t) {
    const size_t open = Pos++;
    const size_t n = Text.size();
    for (;;) {
      size_t run = Pos;
      while (Pos < n && Text[Pos] != '\'' && Text[Pos] != '\n' && Text[Pos] != '\r')
        ++Pos;
      CheckUtf8(run, Pos, t);
      Str.append(Text.data() + run, Pos - run);
      if (Pos >= n || Text[Pos] != '\'')
        FailAt(open, t.Line, t.LineStart, "the closing quote of the string started here",
               Pos >= n ? "end of file" : "end of line");
      if (Pos + 1 < n && Text[Pos + 1] == '\'') {
        Str += '\'';
        Pos += 2;
        continue;
      }
      ++Pos;
      return;
    }
  }

  // Strings hold UTF-8; a byte that starts no UTF-8 character is refused where it stands.
  void CheckUtf8(size_t from, size_t to, const TToken& t) const {
    char32_t cp;
    for (size_t i = from; i < to;) {
      size_t len = DecodeUtf8(Text.substr(0, to), i, cp);
      if (len == 0) FailAt(i, t.Line, t.LineStart, "text in UTF-8", "the byte " + String(Text.substr(i, 1)));
      i += len;
    }
  }

  void ReadCharCode(const TToken& t) {
    const size_t hash = Pos++;
    bool hex = Pos < Text.size() && Text[Pos] == '$';
    if (hex) ++Pos;
    size_t first = Pos;
    uint32_t code = 0;
    for (int v; Pos < Text.size() &&
                (v = hex ? HexValue(Text[Pos]) : (IsDigit(Text[Pos]) ? Text[Pos] - '0' : -1)) >= 0;
         ++Pos) {
      // Every digit belongs to the code (the message shows it whole); past the largest code point
      // the value only needs to stay too large.
      if (code <= 0x10FFFF) code = code * (hex ? 16 : 10) + static_cast<uint32_t>(v);
    }
    if (Pos == first)
      FailAt(hash, t.Line, t.LineStart, "a character code after '#'",
             Pos < Text.size() ? Quoted(Utf8At(Pos)) : "end of file");
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
      FailAt(hash, t.Line, t.LineStart, "a character code below 256 or a Unicode code point",
             String(Text.substr(hash, Pos - hash)));
    // Four or more hexadecimal digits always name the code point: the writer's form for the C1
    // controls that #128..#159 cannot name.
    bool codePoint = hex && Pos - first >= 4;
    if (code >= 0x80 && code < 0xA0 && !codePoint) code = Cp1252High[code - 0x80];
    AppendUtf8(Str, code);
  }

  void ReadSymbol(TToken& t) {
    t.Kind = TTokenKind::Symbol;
    ++Pos;
    // A stray non-ASCII character is one symbol, not a piece of one.
    while (Pos < Text.size() && (static_cast<unsigned char>(Text[Pos]) & 0xC0) == 0x80)
      ++Pos;
  }

  std::string_view Text;
  const String& FileName;
  size_t Pos = 0;
  int Line = 1;
  size_t LineStart = 0;
  bool AtLineStart = true;
  String Str;
};

class TFormReader {
public:
  TFormReader(std::string_view text, const String& fileName, TComponent* owner, TComponent* root)
      : Lex(text, fileName), Owner(owner), GivenRoot(root) {}

  // A root class that is not registered is read as a plain TForm standing in for it; its name goes to
  // `rootClass`.
  void StandInForUnknownRoot(String& rootClass) {
    StandInFor = &rootClass;
    rootClass.clear();
  }

  TComponent* Read() {
    try {
      Advance();
      if (IsKeyword("inherited")) Lex.Fail(Tok, "'object' ('inherited' is not supported)");
      if (!IsKeyword("object")) Lex.Fail(Tok, "'object'");
      ReadObject(nullptr, 1);
      if (Tok.Kind != TTokenKind::EndOfFile) Lex.Fail(Tok, "end of file after the last 'end'");
      CheckEveryFieldBound();
      ResolveReferences();
      FinishLoading();
    } catch (...) {
      Abandon();
      throw;
    }
    return Root;
  }

private:
  void Advance() { Lex.Next(Tok); }
  bool IsKeyword(std::string_view word) const {
    return Tok.Kind == TTokenKind::Identifier && SameText(Tok.Text, word);
  }
  void Expect(char symbol, std::string_view expected) {
    if (!Tok.Is(symbol)) Lex.Fail(Tok, expected);
    Advance();
  }

  // Runs component code (constructors, setters, SetName): what it raises becomes an error at `at`,
  // "cannot VERB WHAT: message". The message is built only when needed.
  template <class F> void Guard(const TToken& at, std::string_view verb, std::string_view what, F&& f) {
    try {
      f();
    } catch (const EFormFileError&) {
      throw;
    } catch (const std::exception& e) {
      throw EFormFileError(Lex.Where(at) + "cannot " + String(verb) + " " + String(what) + ": " +
                           Printable(e.what()));
    }
  }

  void ReadObject(TComponent* parent, int depth) {
    const TToken objectTok = Tok;
    if (depth > MaxNesting)
      Lex.Fail(Tok, "'end' (objects nest at most " + IntToStr(MaxNesting) + " levels deep)",
               "a deeper 'object'");
    Advance();
    if (Tok.Kind != TTokenKind::Identifier) Lex.Fail(Tok, "a component name");
    TToken nameTok = Tok, classTok = Tok;
    Advance();
    if (Tok.Is(':')) {
      Advance();
      if (Tok.Kind != TTokenKind::Identifier) Lex.Fail(Tok, "a class name after ':'");
      classTok = Tok;
      Advance();
    } else {
      nameTok.Text = {}; // `object TClass`: a component without a name
    }
    TComponent* c =
        parent ? CreateChild(objectTok, nameTok, classTok, parent) : StartRoot(objectTok, nameTok, classTok);
    // A form being designed runs none of its class's code, so nothing could meet a null field there.
    if (!parent && IsForm(Root->ClassType()) && !Root->ComponentState().Contains(csDesigning))
      RootFields = Root->ClassType().PublishedFields();
    ReadBody(c, depth, objectTok, nameTok.Text.empty() ? classTok.Text : nameTok.Text);
  }

  // Whether `cls` is a form class. Asked by name: the reader is also built without the windowing
  // units, where there are no forms.
  static bool IsForm(const TMetaClass& cls) {
    for (const TMetaClass* c = &cls; c; c = c->ClassParent())
      if (c->ClassName() == "TCustomForm") return true;
    return false;
  }

  const TMetaClass& LookupClass(const TToken& classTok) {
    const TMetaClass* cls = FindClass(classTok.Text);
    if (!cls) Lex.Fail(classTok, "a registered component class");
    if (!cls->CanCreate()) Lex.Fail(classTok, "a component class that can be created");
    return *cls;
  }

  TComponent* StartRoot(const TToken& objectTok, const TToken& nameTok, const TToken& classTok) {
    if (GivenRoot) {
      if (!SameText(GivenRoot->ClassName(), classTok.Text))
        Lex.Fail(classTok, "class " + GivenRoot->ClassName());
      Root = GivenRoot;
      StartLoading(Root, objectTok);
      if (Root->Name().empty() && !nameTok.Text.empty()) NameRootUniquely(nameTok);
      return Root;
    }
    const TMetaClass* standIn = nullptr;
    if (StandInFor && !FindClass(classTok.Text)) {
      standIn = FindClass("TForm");
      if (!standIn) Lex.Fail(classTok, "a registered component class");
      *StandInFor = String(classTok.Text);
    }
    const TMetaClass& cls = standIn ? *standIn : LookupClass(classTok);
    Guard(classTok, "create", cls.ClassName(), [&] { Root = cls.Create(Owner); });
    RootCreated = true;
    StartLoading(Root, objectTok);
    SetName(Root, nameTok);
    return Root;
  }

  TComponent* CreateChild(const TToken& objectTok, const TToken& nameTok, const TToken& classTok,
                          TComponent* parent) {
    const TMetaClass& cls = LookupClass(classTok);
    TComponent* c = nullptr;
    Guard(classTok, "create", cls.ClassName(), [&] { c = cls.Create(Root); });
    Created.push_back(c);
    StartLoading(c, objectTok);
    SetName(c, nameTok);
    BindField(c, objectTok, nameTok, classTok);
    Place(c, parent, objectTok, nameTok.Text.empty() ? classTok.Text : nameTok.Text);
    return c;
  }

  // A nested block is placed in the enclosing component; a component that cannot stand there
  // (a control inside a component that holds no controls) is refused at its `object` line.
  void Place(TComponent* c, TComponent* parent, const TToken& objectTok, std::string_view name) {
    Guard(objectTok, "place", name, [&] { c->SetParentComponent(parent); });
  }

  // A form whose layout is loaded twice at once (two dialogs of one class, both owned by the
  // application) takes the stored name with the first free suffix: LumoStatusForm_1.
  void NameRootUniquely(const TToken& nameTok) {
    TComponent* owner = Root->Owner();
    String name(nameTok.Text);
    for (int i = 1; owner && owner->FindComponent(name) && owner->FindComponent(name) != Root; ++i)
      name = String(nameTok.Text) + "_" + IntToStr(i);
    Guard(nameTok, "name", name, [&] { Root->SetName(name); });
  }

  void StartLoading(TComponent* c, const TToken& objectTok) {
    c->BeginLoading();
    c->SetComponentState(csLoading, true);
    Loading.push_back({c, objectTok});
  }

  void SetName(TComponent* c, const TToken& nameTok) {
    if (nameTok.Text.empty()) return;
    String name(nameTok.Text);
    try {
      c->SetName(name);
    } catch (const std::exception& e) {
      // The owner's check is the one that counts; it is asked only once, by SetName.
      if (c != Root && Root->FindComponent(name))
        Lex.Fail(nameTok, "a component name not used before in the file");
      throw EFormFileError(Lex.Where(nameTok) + "cannot name the component " + name + ": " + e.what());
    }
  }

  // A form class that declares published fields uses them in its code: a component without one (a
  // name changed in the file only) would leave its field null for the program to crash on later. A
  // class without fields (a plain TForm, as the workbench designs) takes any component.
  void BindField(TComponent* c, const TToken& objectTok, const TToken& nameTok, const TToken& classTok) {
    if (nameTok.Text.empty()) return;
    const TPublishedField* field = Root->ClassType().FindField(nameTok.Text);
    if (!field) {
      if (RootFields.empty()) return;
      throw EFormFileError(Lex.Where(objectTok) + Root->ClassName() + " has no published field for " +
                           String(nameTok.Text));
    }
    if (!field->Assign(Root, c))
      Lex.Fail(classTok, "a class that fits field " + field->Name + " of " + Root->ClassName());
    BoundFields.push_back(field);
  }

  // A field the file binds to nothing stays null: reported at the root's block, which should hold it.
  void CheckEveryFieldBound() const {
    for (const TPublishedField* f : RootFields)
      if (std::find(BoundFields.begin(), BoundFields.end(), f) == BoundFields.end())
        throw EFormFileError(Lex.Where(Loading.front().ObjectTok) + "no component for the published field " +
                             f->Name + " of " + Root->ClassName());
  }

  void ReadBody(TComponent* c, int depth, const TToken& objectTok, std::string_view name) {
    for (;;) {
      if (Tok.Kind == TTokenKind::EndOfFile)
        Lex.Fail(Tok, "'end' closing object " + String(name) + " of line " + IntToStr(objectTok.Line));
      if (Tok.Kind != TTokenKind::Identifier) Lex.Fail(Tok, "a property name, 'object' or 'end'");
      if (IsKeyword("end")) {
        Advance();
        return;
      }
      if (IsKeyword("object"))
        ReadObject(c, depth + 1);
      else if (IsKeyword("inherited"))
        Lex.Fail(Tok, "'object' ('inherited' is not supported)");
      else
        ReadProperty(c);
    }
  }

  const TPropInfo& FindProperty(TObject* obj) {
    const TPropInfo* p = obj->ClassType().FindProperty(Tok.Text);
    if (!p) Lex.Fail(Tok, "a published property of " + obj->ClassName());
    return *p;
  }

  void ReadProperty(TObject* obj) {
    const TToken pathTok = Tok;
    const TPropInfo* p = &FindProperty(obj);
    Advance();
    while (Tok.Is('.')) {
      if (p->Kind != TPropKind::Object) Lex.Fail(Tok, "'=' (" + p->Name + " holds no object)");
      TPersistent* inner = p->GetObject ? p->GetObject(obj) : nullptr;
      if (!inner) Lex.Fail(Tok, "'=' (" + p->Name + " holds no object now)");
      Advance();
      if (Tok.Kind != TTokenKind::Identifier) Lex.Fail(Tok, "a property name after '.'");
      obj = inner;
      p = &FindProperty(obj);
      Advance();
    }
    if (p->Kind == TPropKind::Object) Lex.Fail(Tok, "'.' and a property of " + p->Name);
    Expect('=', "'='");
    ReadValue(obj, *p, pathTok);
  }

  [[noreturn]] void WrongValue(const TPropInfo& p, std::string_view kind) {
    Lex.Fail(Tok, String(kind) + " for " + p.Name);
  }

  void ReadValue(TObject* obj, const TPropInfo& p, const TToken& pathTok) {
    const TToken at = Tok;
    switch (p.Kind) {
    case TPropKind::Integer: {
      int64_t v = ReadInteger(p, false);
      CheckRange(at, p, v);
      Assign(
          at, p, [&] { p.SetOrd(obj, v); }, p.SetOrd != nullptr);
      break;
    }
    case TPropKind::Color: {
      int64_t v = ReadColor(p);
      Assign(
          at, p, [&] { p.SetOrd(obj, v); }, p.SetOrd != nullptr);
      break;
    }
    case TPropKind::Boolean: {
      bool v = IsKeyword("True");
      if (!v && !IsKeyword("False")) WrongValue(p, "True or False");
      Advance();
      Assign(
          at, p, [&] { p.SetOrd(obj, v ? 1 : 0); }, p.SetOrd != nullptr);
      break;
    }
    case TPropKind::Enumeration: {
      int64_t v = ReadEnumIdent(p);
      Assign(
          at, p, [&] { p.SetOrd(obj, v); }, p.SetOrd != nullptr);
      break;
    }
    case TPropKind::Set: {
      int64_t v = ReadSet(p);
      Assign(
          at, p, [&] { p.SetOrd(obj, v); }, p.SetOrd != nullptr);
      break;
    }
    case TPropKind::String:
      if (Tok.Kind != TTokenKind::String) WrongValue(p, "a string");
      ReadString();
      Assign(
          at, p, [&] { p.SetStr(obj, Str); }, p.SetStr != nullptr);
      break;
    case TPropKind::StringList: {
      std::vector<String> v = ReadStringList(p);
      Assign(
          at, p, [&] { p.SetList(obj, v); }, p.SetList != nullptr);
      break;
    }
    case TPropKind::Binary:
      if (!Tok.Is('{')) WrongValue(p, "'{' and hexadecimal digits");
      Lex.ReadBinary(Tok, Bytes);
      Advance();
      Assign(
          at, p, [&] { p.SetBytes(obj, Bytes); }, p.SetBytes != nullptr);
      break;
    case TPropKind::Float: {
      double v = ReadFloat(p);
      Assign(
          at, p, [&] { p.SetFloat(obj, v); }, p.SetFloat != nullptr);
      break;
    }
    case TPropKind::Event:
      ReadEvent(obj, p);
      break;
    case TPropKind::Component:
      if (Tok.Kind != TTokenKind::Identifier) WrongValue(p, "a component name");
      if (!p.SetRef) Lex.Fail(Tok, "a reference that can be set", p.Name + " is read-only");
      References.push_back({obj, &p, Tok});
      Advance();
      break;
    case TPropKind::Collection:
      ReadCollection(obj, p);
      break;
    case TPropKind::Object:
      Lex.Fail(pathTok, "a property that holds a value");
    }
  }

  // `< item Prop = Value … end item … end>`: the collection is emptied and takes one new item per
  // block, whose properties are read like a component's.
  void ReadCollection(TObject* obj, const TPropInfo& p) {
    if (!Tok.Is('<')) WrongValue(p, "'<' starting a collection");
    auto* items = p.GetObject ? dynamic_cast<TCollection*>(p.GetObject(obj)) : nullptr;
    if (!items) Lex.Fail(Tok, "a property that holds a collection", p.Name + " holds none now");
    if (++CollectionDepth > MaxCollectionNesting)
      Lex.Fail(Tok, "'>' (collections nest at most " + IntToStr(MaxCollectionNesting) + " levels deep)",
               "a deeper collection");
    const TToken open = Tok;
    Advance();
    Guard(open, "set", p.Name, [&] { items->Clear(); });
    while (IsKeyword("item")) {
      const TToken itemTok = Tok;
      Advance();
      TCollectionItem* item = nullptr;
      Guard(itemTok, "add an item to", p.Name, [&] { item = items->Add(); });
      ReadItemBody(item, itemTok);
    }
    if (!Tok.Is('>'))
      Lex.Fail(Tok, "'item' or '>' closing the collection " + p.Name + " of line " + IntToStr(open.Line));
    Advance();
    --CollectionDepth;
  }

  void ReadItemBody(TCollectionItem* item, const TToken& itemTok) {
    for (;;) {
      if (IsKeyword("end")) {
        Advance();
        return;
      }
      if (Tok.Kind != TTokenKind::Identifier || IsKeyword("item") || IsKeyword("object"))
        Lex.Fail(Tok, "a property name or 'end' closing the item of line " + IntToStr(itemTok.Line));
      ReadProperty(item);
    }
  }

  template <class F> void Assign(const TToken& at, const TPropInfo& p, F&& set, bool writable) {
    if (!writable) Lex.Fail(at, "a value for a property that can be set", p.Name + " is read-only");
    Guard(at, "set", p.Name, set);
  }

  // Integers and colours are 32 bits; `$` hex may spell the upper half as a bit pattern.
  int64_t ReadInteger(const TPropInfo& p, bool colour) {
    if (Tok.Kind != TTokenKind::Integer) WrongValue(p, colour ? "a colour" : "an integer");
    constexpr int64_t lo = std::numeric_limits<int32_t>::min();
    const int64_t hi =
        (Tok.Hex || colour) ? std::numeric_limits<uint32_t>::max() : std::numeric_limits<int32_t>::max();
    int64_t v =
        Tok.Negative ? -static_cast<int64_t>(Tok.Magnitude - 1) - 1 : static_cast<int64_t>(Tok.Magnitude);
    if (!Tok.Negative && Tok.Magnitude > static_cast<uint64_t>(hi)) v = hi + 1;
    if (v < lo || v > hi)
      WrongValue(p, (colour ? "a colour" : "an integer") + String(" from ") + IntToStr(lo) + " to " +
                        IntToStr(hi));
    Advance();
    return static_cast<int32_t>(static_cast<uint32_t>(v));
  }

  // A property with a declared range takes no stored value outside it: component code computes
  // with what it is given and must not meet values the model cannot show.
  void CheckRange(const TToken& at, const TPropInfo& p, int64_t v) {
    if ((p.MinValue && v < *p.MinValue) || (p.MaxValue && v > *p.MaxValue))
      Lex.Fail(at, "an integer from " + IntToStr(p.MinValue.value_or(std::numeric_limits<int32_t>::min())) +
                       " to " + IntToStr(p.MaxValue.value_or(std::numeric_limits<int32_t>::max())) + " for " +
                       p.Name);
  }

  int64_t ReadColor(const TPropInfo& p) {
    if (Tok.Kind != TTokenKind::Identifier) return ReadInteger(p, true);
    TColor c;
    if (!IdentToColor(Tok.Text, c)) WrongValue(p, "a colour");
    Advance();
    return c;
  }

  int64_t ReadEnumIdent(const TPropInfo& p) {
    if (!p.Enum) Lex.Fail(Tok, "a property with a known type", p.Name + " has none");
    int v = Tok.Kind == TTokenKind::Identifier ? p.Enum->ValueOf(Tok.Text) : -1;
    if (v < 0) WrongValue(p, "a value of " + p.Enum->TypeName);
    Advance();
    return v;
  }

  int64_t ReadSet(const TPropInfo& p) {
    if (!Tok.Is('[')) WrongValue(p, "'[' starting a set");
    Advance();
    uint64_t bits = 0;
    if (Tok.Is(']')) {
      Advance();
      return 0;
    }
    for (;;) {
      int64_t v = ReadEnumIdent(p);
      if (v >= 64) Lex.Fail(Tok, "a set element with an ordinal below 64");
      bits |= uint64_t{1} << v;
      if (Tok.Is(']')) break;
      Expect(',', "',' or ']'");
    }
    Advance();
    return static_cast<int64_t>(bits);
  }

  // A string token and its `+` continuations, into Str.
  void ReadString() {
    Str = Lex.StringValue();
    Advance();
    while (Tok.Is('+')) {
      Advance();
      if (Tok.Kind != TTokenKind::String) Lex.Fail(Tok, "a string after '+'");
      Str += Lex.StringValue();
      Advance();
    }
  }

  std::vector<String> ReadStringList(const TPropInfo& p) {
    if (!Tok.Is('(')) WrongValue(p, "'(' starting a string list");
    const int openLine = Tok.Line;
    Advance();
    std::vector<String> lines;
    while (Tok.Kind == TTokenKind::String) {
      ReadString();
      lines.push_back(Str);
    }
    if (!Tok.Is(')')) Lex.Fail(Tok, "a string or ')' closing the list of line " + IntToStr(openLine));
    Advance();
    return lines;
  }

  double ReadFloat(const TPropInfo& p) {
    double v;
    if (Tok.Kind == TTokenKind::Float)
      v = Tok.FloatValue;
    else if (Tok.Kind == TTokenKind::Integer)
      v = Tok.Negative ? -static_cast<double>(Tok.Magnitude) : static_cast<double>(Tok.Magnitude);
    else
      WrongValue(p, "a number");
    Advance();
    return v;
  }

  void ReadEvent(TObject* obj, const TPropInfo& p) {
    if (Tok.Kind != TTokenKind::Identifier) WrongValue(p, "a method name");
    const TPublishedMethod* m = Root->ClassType().FindMethod(Tok.Text);
    if (!m && StandInFor && !StandInFor->empty() && p.KeepMethodName) {
      // The handler belongs to the class the root stands in for.
      p.KeepMethodName(obj, String(Tok.Text));
      Advance();
      return;
    }
    if (!m) WrongValue(p, "a published method of " + Root->ClassName());
    if (!p.SetMethod) Lex.Fail(Tok, "an event that can be set", p.Name + " is read-only");
    if (!p.SetMethod(obj, Root, m->Factory, m->Name))
      Lex.Fail(Tok, "a method that fits " + p.Name, String(Tok.Text) + " (a method of another signature)");
    Advance();
  }

  // References are bound once every component of the file exists, in file order.
  void ResolveReferences() {
    for (const TReference& r : References) {
      TComponent* target = SameText(r.Name.Text, Root->Name()) ? Root : Root->FindComponent(r.Name.Text);
      if (!target)
        Lex.Fail(r.Name, "the name of a component of " + Root->ClassName() + " for " + r.Prop->Name);
      if (!target->InheritsFrom(*r.Prop->RefClass))
        Lex.Fail(r.Name, "a component of class " + r.Prop->RefClass->ClassName() + " for " + r.Prop->Name,
                 String(r.Name.Text) + " (a " + target->ClassName() + ")");
      Guard(r.Name, "set", r.Prop->Name, [&] { r.Prop->SetRef(r.Object, target); });
    }
  }

  // What Loaded() raises is reported at the component's `object` line: the values it acts on
  // were all read from that block.
  void FinishLoading() {
    for (const TLoading& l : Loading)
      l.Component->SetComponentState(csLoading, false);
    for (const TLoading& l : Loading) {
      TComponent* c = l.Component;
      Guard(l.ObjectTok, "load", c->Name().empty() ? c->ClassName() : c->Name(), [c] { c->Loaded(); });
    }
  }

  // Frees what the file created: a created root takes its owned components with it; a given root
  // keeps what it had, loses what the file added and forgets the fields bound to them.
  void Abandon() {
    if (RootCreated) {
      delete Root;
      return;
    }
    for (const TPublishedField* f : BoundFields)
      f->Assign(Root, nullptr);
    for (auto it = Created.rbegin(); it != Created.rend(); ++it)
      delete *it;
    if (Root) Root->SetComponentState(csLoading, false);
  }

  TLexer Lex;
  TToken Tok;
  TComponent* Owner;
  TComponent* GivenRoot;
  String* StandInFor = nullptr; // set: an unknown root class is read as a TForm, its name kept here
  TComponent* Root = nullptr;
  bool RootCreated = false;
  std::vector<TComponent*> Created; // children made from the file, in file order
  struct TLoading {
    TComponent* Component;
    TToken ObjectTok; // where its block starts
  };
  std::vector<TLoading> Loading; // every component the file describes, parents first
  std::vector<const TPublishedField*> BoundFields;
  std::vector<const TPublishedField*> RootFields; // every field a form root's class declares
  struct TReference {
    TObject* Object;
    const TPropInfo* Prop;
    TToken Name;
  };
  std::vector<TReference> References;
  int CollectionDepth = 0;
  String Str;
  TBytes Bytes;
};

} // namespace

TComponent* ReadComponentFromText(std::string_view text, const String& fileName, TComponent* owner,
                                  TComponent* root) {
  return TFormReader(text, fileName, owner, root).Read();
}

TComponent* ReadFormOfAnyClass(std::string_view text, const String& fileName, TComponent* owner,
                               String& rootClass) {
  TFormReader reader(text, fileName, owner, nullptr);
  reader.StandInForUnknownRoot(rootClass);
  return reader.Read();
}
