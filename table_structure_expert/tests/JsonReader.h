// Reads JSON text into a tree, for tests that check what a program wrote: malformed text fails the
// reading with the place where it went wrong.
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// One parsed JSON value: Kind says which other field holds it, and the rest keep their defaults,
// so a default-constructed TJson is Null.
struct TJson {
  enum TKind { Null, Bool, Number, String, Array, Object } Kind = Null;
  bool Flag = false;
  double Value = 0;
  std::string Text;
  std::vector<TJson> Items;
  std::map<std::string, TJson> Members;

  // Throws a runtime_error naming the key when this is not an object or lacks the key, so a test
  // that reads a missing field fails loudly instead of reading a default.
  const TJson& operator[](const std::string& key) const {
    auto found = Members.find(key);
    if (Kind != Object || found == Members.end()) throw std::runtime_error("no member " + key);
    return found->second;
  }
  // Looks only at Members, so it answers false on any value that is not an object.
  bool Has(const std::string& key) const { return Members.count(key) != 0; }
  bool IsNull() const { return Kind == Null; }
};

class TJsonReader {
public:
  // One value followed only by whitespace: "[1] x" fails with "text after the value".
  static TJson Read(std::string_view text) {
    TJsonReader reader(text);
    TJson value = reader.Value();
    reader.Blanks();
    if (reader.FAt != text.size()) reader.Fail("text after the value");
    return value;
  }

private:
  explicit TJsonReader(std::string_view text) : FText(text) {}

  // Every error carries FAt, the byte offset where reading stopped, as in "JSON: ']' expected at
  // byte 7".
  [[noreturn]] void Fail(const std::string& what) const {
    throw std::runtime_error("JSON: " + what + " at byte " + std::to_string(FAt));
  }
  void Blanks() {
    while (FAt < FText.size() && std::string_view(" \t\r\n").find(FText[FAt]) != std::string_view::npos)
      ++FAt;
  }
  // Advances only on an exact match at FAt; substr clips at the end of the text, so a tail shorter
  // than word never matches.
  bool Take(std::string_view word) {
    if (FText.substr(FAt, word.size()) != word) return false;
    FAt += word.size();
    return true;
  }
  void Expect(char c) {
    Blanks();
    if (FAt >= FText.size() || FText[FAt] != c) Fail(std::string("'") + c + "' expected");
    ++FAt;
  }

  TJson Value() {
    Blanks();
    if (FAt >= FText.size()) Fail("value expected");
    TJson v;
    char c = FText[FAt];
    if (Take("null")) return v;
    if (Take("true") || Take("false")) {
      v.Kind = TJson::Bool;
      // Tells the two literals apart by their last two bytes: "true" ends in "ue", "false" in
      // "se".
      v.Flag = FText[FAt - 1] == 'e' && FText[FAt - 2] == 'u';
      return v;
    }
    if (c == '"') {
      v.Kind = TJson::String;
      v.Text = StringValue();
      return v;
    }
    if (c == '[') {
      v.Kind = TJson::Array;
      ++FAt;
      Blanks();
      // After a non-empty start, items are read while a comma follows, so "[1,]" fails when Value
      // meets "]" and falls through to the number branch.
      if (Take("]")) return v;
      do
        v.Items.push_back(Value());
      while (Comma());
      Expect(']');
      return v;
    }
    if (c == '{') {
      v.Kind = TJson::Object;
      ++FAt;
      Blanks();
      if (Take("}")) return v;
      do {
        Blanks();
        std::string key = StringValue();
        Expect(':');
        // The value is read before the duplicate check, so for {"a":1,"a":2} the error comes after
        // the second value has been read.
        if (!v.Members.emplace(key, Value()).second) Fail("member " + key + " given twice");
      } while (Comma());
      Expect('}');
      return v;
    }
    // Anything else must be a number: stod reads at most 40 bytes from FAt, used tells how many it
    // took and FAt moves by that much, and text stod rejects becomes "value expected".
    size_t used = 0;
    try {
      v.Value = std::stod(std::string(FText.substr(FAt, 40)), &used);
    } catch (...) {
      Fail("value expected");
    }
    v.Kind = TJson::Number;
    FAt += used;
    return v;
  }

  bool Comma() {
    Blanks();
    return Take(",");
  }

  std::string StringValue() {
    if (!Take("\"")) Fail("string expected");
    std::string out;
    while (FAt < FText.size() && FText[FAt] != '"') {
      char c = FText[FAt++];
      // Raw bytes below 0x20 are refused; such characters must be escaped.
      if (static_cast<unsigned char>(c) < 0x20) Fail("control character in a string");
      if (c != '\\') {
        out += c;
        continue;
      }
      if (FAt >= FText.size()) Fail("escape cut short");
      char e = FText[FAt++];
      // Simple escapes map by position, so the i-th byte of from becomes the i-th byte of to, and
      // "n" gives a newline.
      static const std::string_view from = "\"\\/bfnrt", to = "\"\\/\b\f\n\r\t";
      if (size_t i = from.find(e); i != std::string_view::npos) {
        out += to[i];
        continue;
      }
      if (e != 'u' || FAt + 4 > FText.size()) Fail("bad escape");
      unsigned cp = std::stoul(std::string(FText.substr(FAt, 4)), nullptr, 16);
      FAt += 4;
      if (cp < 0x80)
        out += static_cast<char>(cp);
      else if (cp < 0x800)
        out += {static_cast<char>(0xC0 | cp >> 6), static_cast<char>(0x80 | (cp & 63))};
      else
        out += {static_cast<char>(0xE0 | cp >> 12), static_cast<char>(0x80 | (cp >> 6 & 63)),
                static_cast<char>(0x80 | (cp & 63))};
    }
    if (!Take("\"")) Fail("string not closed");
    return out;
  }

  // FText is a view, so the text given to Read must outlive the reader; FAt is the offset of the
  // next unread byte.
  std::string_view FText;
  size_t FAt = 0;
};
