// The form-file writer: a component, its stored properties and the components it holds, in the
// layout the reader reads back to the same bytes.
#include <vcl/Classes.h>
#include <vcl/Graphics.h>

#include <charconv>
#include <cmath>
#include <unordered_map>

namespace {

// Objects reached through Object properties are written recursively; a table that leads back to
// itself must end in an error, not in a stack overflow.
constexpr int MaxObjectDepth = 32;
constexpr size_t HexDigitsPerLine = 64;

// The C1 codes that #128..#159 still name: the five bytes Windows-1252 leaves undefined. The
// other C1 codes are written as four hexadecimal digits, which always name the code point.
bool CharCodeNamesItself(char32_t cp) {
  return cp < 0x80 || cp == 0x81 || cp == 0x8D || cp == 0x8F || cp == 0x90 || cp == 0x9D;
}

void AppendCharCode(String& out, char32_t cp) {
  out += '#';
  out += CharCodeNamesItself(cp) ? IntToStr(cp) : "$" + IntToHex(cp, 4);
}

// Printable characters go inside quotes, control characters (C0, DEL, C1) as #N; UTF-8 passes
// through. A string that is no UTF-8 cannot be written: the reader would refuse it.
void AppendQuoted(String& out, std::string_view s) {
  if (s.empty()) {
    out += "''";
    return;
  }
  bool quoted = false;
  for (size_t i = 0; i < s.size();) {
    char32_t cp = 0;
    size_t len = DecodeUtf8(s, i, cp);
    if (len == 0)
      throw EPropertyError("A form file holds UTF-8 text only; this string has the byte $" +
                           IntToHex(static_cast<unsigned char>(s[i]), 2) + " at offset " + IntToStr(i));
    if (IsControlChar(cp)) {
      if (quoted) out += '\'';
      quoted = false;
      AppendCharCode(out, cp);
    } else {
      if (!quoted) out += '\'';
      quoted = true;
      out.append(s, i, len);
      if (cp == '\'') out += '\'';
    }
    i += len;
  }
  if (quoted) out += '\'';
}

void AppendFloat(String& out, double v) {
  if (!std::isfinite(v)) throw EPropertyError("A form file cannot hold the number " + std::to_string(v));
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  std::string_view text(buf, static_cast<size_t>(r.ptr - buf));
  // Always with a point, so that the reader sees a floating-point number.
  size_t e = text.find('e');
  std::string_view mantissa = text.substr(0, e);
  out += mantissa;
  if (mantissa.find('.') == std::string_view::npos) out += ".0";
  if (e != std::string_view::npos) out += text.substr(e);
}

void AppendColor(String& out, TColor c) {
  String ident = ColorToIdent(c);
  if (!ident.empty()) {
    out += ident;
    return;
  }
  out += '$';
  out += IntToHex(static_cast<uint32_t>(c), 8);
}

void AppendSet(String& out, const TPropInfo& p, uint64_t bits) {
  out += '[';
  bool first = true;
  for (int i = 0; i < 64; ++i) {
    if (!(bits & (uint64_t{1} << i))) continue;
    if (!first) out += ", ";
    first = false;
    out += p.Enum ? p.Enum->NameOf(i) : IntToStr(i);
  }
  out += ']';
}

class TFormWriter {
public:
  TFormWriter(TComponent* root, const String& rootClass) : Root(root), RootClass(rootClass) {
    // One pass over the owned components keeps writing linear in their number.
    for (int i = 0, n = root->ComponentCount(); i < n; ++i) {
      TComponent* c = root->Components(i);
      TComponent* parent = c->GetParentComponent();
      Children[parent ? parent : root].push_back(c);
    }
  }

  String Write() {
    WriteComponent(Root, 0);
    return std::move(Out);
  }

private:
  void Indent(int level) { Out.append(static_cast<size_t>(level) * 2, ' '); }

  void WriteComponent(TComponent* c, int level) {
    Indent(level);
    Out += "object ";
    if (!c->Name().empty()) Out += c->Name() + ": ";
    Out += c == Root && !RootClass.empty() ? RootClass : c->ClassName();
    Out += '\n';
    WriteProperties(c, {}, level + 1, 0);
    auto it = Children.find(c);
    if (it != Children.end())
      for (TComponent* child : it->second)
        WriteComponent(child, level + 1);
    Indent(level);
    Out += "end\n";
  }

  void WriteProperties(TObject* obj, const String& prefix, int level, int depth) {
    if (depth > MaxObjectDepth)
      throw EPropertyError("Objects nest deeper than " + IntToStr(MaxObjectDepth) + " levels at " + prefix);
    for (const TPropInfo& p : obj->ClassType().Properties()) {
      if (!p.IsStored(obj)) continue;
      if (p.Kind == TPropKind::Object) {
        if (TPersistent* inner = p.GetObject ? p.GetObject(obj) : nullptr)
          WriteProperties(inner, prefix + p.Name + ".", level, depth + 1);
        continue;
      }
      if (p.Kind == TPropKind::Event && (!p.GetMethodName || p.GetMethodName(obj).empty())) continue;
      if (p.Kind == TPropKind::Component && !Reachable(p.GetRef(obj))) continue;
      Indent(level);
      Out += prefix;
      Out += p.Name;
      Out += " = ";
      WriteValue(obj, p, level, depth);
      Out += '\n';
    }
  }

  // A file can name only the root and the named components it owns; a reference to anything else
  // (a component of another form) has no spelling in it and is left out.
  bool Reachable(const TComponent* c) const {
    return c && !c->Name().empty() && (c == Root || c->Owner() == Root);
  }

  void WriteValue(TObject* obj, const TPropInfo& p, int level, int depth) {
    switch (p.Kind) {
    case TPropKind::Integer:
      Out += IntToStr(p.GetOrd(obj));
      break;
    case TPropKind::Boolean:
      Out += p.GetOrd(obj) ? "True" : "False";
      break;
    case TPropKind::Enumeration:
      Out += p.Enum ? p.Enum->NameOf(static_cast<int>(p.GetOrd(obj))) : IntToStr(p.GetOrd(obj));
      break;
    case TPropKind::Set:
      AppendSet(Out, p, static_cast<uint64_t>(p.GetOrd(obj)));
      break;
    case TPropKind::Color:
      AppendColor(Out, static_cast<TColor>(p.GetOrd(obj)));
      break;
    case TPropKind::String:
      AppendQuoted(Out, p.GetStr(obj));
      break;
    case TPropKind::StringList:
      WriteList(p.GetList(obj), level);
      break;
    case TPropKind::Binary:
      WriteBinary(p.GetBytes(obj), level);
      break;
    case TPropKind::Float:
      AppendFloat(Out, p.GetFloat(obj));
      break;
    case TPropKind::Event:
      Out += p.GetMethodName(obj);
      break;
    case TPropKind::Component:
      Out += p.GetRef(obj)->Name();
      break;
    case TPropKind::Collection:
      WriteCollection(dynamic_cast<TCollection*>(p.GetObject(obj)), level, depth);
      break;
    case TPropKind::Object:
      break;
    }
  }

  // `<` then one `item … end` block per item, the last closed by `end>`.
  void WriteCollection(TCollection* items, int level, int depth) {
    Out += '<';
    for (int i = 0; i < items->Count(); ++i) {
      Out += '\n';
      Indent(level + 1);
      Out += "item\n";
      WriteProperties(items->Items(i), {}, level + 2, depth + 1);
      Indent(level + 1);
      Out += "end";
    }
    Out += '>';
  }

  void WriteList(const std::vector<String>& lines, int level) {
    Out += '(';
    for (size_t i = 0; i < lines.size(); ++i) {
      Out += '\n';
      Indent(level + 1);
      AppendQuoted(Out, lines[i]);
    }
    Out += ')';
  }

  void WriteBinary(const TBytes& bytes, int level) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    Out += '{';
    for (size_t i = 0; i < bytes.size(); ++i) {
      if (i % (HexDigitsPerLine / 2) == 0) {
        Out += '\n';
        Indent(level + 1);
      }
      Out += Digits[bytes[i] >> 4];
      Out += Digits[bytes[i] & 0xF];
    }
    Out += '}';
  }

  TComponent* Root;
  String RootClass; // written for the root's own class name when not empty
  std::unordered_map<TComponent*, std::vector<TComponent*>> Children;
  String Out;
};

} // namespace

String WriteComponentToText(TComponent* root) {
  return WriteComponentToText(root, String());
}

String WriteComponentToText(TComponent* root, const String& rootClass) {
  if (!root) throw EInvalidOperation("WriteComponentToText needs a component");
  return TFormWriter(root, rootClass).Write();
}
