// Real font files made on the spot, and a private fontconfig configuration that installs them, for tests
// and benchmarks that need particular families installed (a CFF face under a name the substitution table
// knows, thousands of families) without touching the machine's fonts.
//
// A file is a complete OpenType font with one regular face: glyphs for the printable ASCII characters
// (each a box, one a little wider than the last), English names in the name table and either TrueType
// outlines ("glyf", fontconfig's format "TrueType") or CFF outlines ("CFF ", format "CFF").
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace generatedfonts {

enum class TOutlines { TrueType, Cff };

using TBuffer = std::vector<uint8_t>;

inline void Put16(TBuffer& b, int v) {
  b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  b.push_back(static_cast<uint8_t>(v & 0xFF));
}
inline void Put32(TBuffer& b, uint32_t v) {
  Put16(b, static_cast<int>(v >> 16));
  Put16(b, static_cast<int>(v & 0xFFFF));
}
inline void PutZeros(TBuffer& b, size_t n) {
  b.insert(b.end(), n, 0);
}

constexpr int FirstChar = 32, LastChar = 126;
constexpr int GlyphCount = 1 + (LastChar - FirstChar + 1); // .notdef, then one glyph per character
constexpr int UnitsPerEm = 1000, Ascender = 800, Descender = -200, Advance = 600;

// The box of glyph `gid` (1 is the space: no box).
inline int BoxWidth(int gid) {
  return 300 + (gid * 37) % 250;
}

// UTF-8 to UTF-16 big-endian, for the name table.
inline TBuffer Utf16Be(const std::string& s) {
  TBuffer out;
  for (size_t i = 0; i < s.size();) {
    uint32_t c = static_cast<uint8_t>(s[i]);
    int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    c &= extra == 0 ? 0x7F : extra == 1 ? 0x1F : extra == 2 ? 0x0F : 0x07;
    for (int k = 1; k <= extra && i + k < s.size(); ++k)
      c = (c << 6) | (static_cast<uint8_t>(s[i + k]) & 0x3F);
    i += extra + 1;
    if (c >= 0x10000) {
      c -= 0x10000;
      Put16(out, static_cast<int>(0xD800 + (c >> 10)));
      Put16(out, static_cast<int>(0xDC00 + (c & 0x3FF)));
    } else {
      Put16(out, static_cast<int>(c));
    }
  }
  return out;
}

inline std::string PostScriptName(const std::string& family) {
  std::string ps;
  for (char ch : family)
    if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9')) ps += ch;
  if (ps.empty()) ps = "Generated";
  return ps.substr(0, 60) + "-Regular";
}

inline TBuffer Head(bool longLoca) {
  TBuffer b;
  Put32(b, 0x00010000);
  Put32(b, 0x00010000);
  Put32(b, 0); // checksum adjustment, filled in last
  Put32(b, 0x5F0F3CF5);
  Put16(b, 0x000B);
  Put16(b, UnitsPerEm);
  PutZeros(b, 16); // created, modified
  Put16(b, 0), Put16(b, Descender), Put16(b, Advance), Put16(b, Ascender);
  Put16(b, 0); // mac style: regular
  Put16(b, 8); // smallest readable size
  Put16(b, 2); // direction hint
  Put16(b, longLoca ? 1 : 0);
  Put16(b, 0);
  return b;
}

inline TBuffer Hhea() {
  TBuffer b;
  Put32(b, 0x00010000);
  Put16(b, Ascender), Put16(b, Descender), Put16(b, 0);
  Put16(b, Advance), Put16(b, 0), Put16(b, 0), Put16(b, Advance);
  Put16(b, 1), Put16(b, 0), Put16(b, 0);
  PutZeros(b, 8);
  Put16(b, 0);
  Put16(b, GlyphCount);
  return b;
}

inline TBuffer Maxp(TOutlines outlines) {
  TBuffer b;
  if (outlines == TOutlines::Cff) {
    Put32(b, 0x00005000);
    Put16(b, GlyphCount);
    return b;
  }
  Put32(b, 0x00010000);
  Put16(b, GlyphCount);
  Put16(b, 4), Put16(b, 1), Put16(b, 0), Put16(b, 0), Put16(b, 2);
  PutZeros(b, 16);
  return b;
}

inline TBuffer Os2() {
  TBuffer b;
  Put16(b, 4);
  Put16(b, Advance * 3 / 4); // average width
  Put16(b, 400), Put16(b, 5), Put16(b, 0);
  for (int v : {650, 600, 0, 75, 650, 600, 0, 350, 50, 250})
    Put16(b, v);
  Put16(b, 0);                                        // family class
  PutZeros(b, 10);                                    // panose
  Put32(b, 1), Put32(b, 0), Put32(b, 0), Put32(b, 0); // Basic Latin
  b.insert(b.end(), {'L', 'U', 'M', 'O'});
  Put16(b, 0x40); // regular
  Put16(b, FirstChar), Put16(b, LastChar);
  Put16(b, Ascender), Put16(b, Descender), Put16(b, 0);
  Put16(b, Ascender), Put16(b, -Descender);
  Put32(b, 1), Put32(b, 0); // Latin 1 code page
  Put16(b, 500), Put16(b, 700), Put16(b, 0), Put16(b, 32), Put16(b, 1);
  return b;
}

inline TBuffer Name(const std::string& family) {
  const std::pair<int, std::string> names[] = {{1, family},
                                               {2, "Regular"},
                                               {3, PostScriptName(family) + ";generated"},
                                               {4, family},
                                               {6, PostScriptName(family)}};
  TBuffer records, strings;
  for (const auto& [id, text] : names) {
    TBuffer s = Utf16Be(text);
    Put16(records, 3), Put16(records, 1), Put16(records, 0x409), Put16(records, id);
    Put16(records, static_cast<int>(s.size())), Put16(records, static_cast<int>(strings.size()));
    strings.insert(strings.end(), s.begin(), s.end());
  }
  TBuffer b;
  Put16(b, 0);
  Put16(b, static_cast<int>(std::size(names)));
  Put16(b, static_cast<int>(6 + records.size()));
  b.insert(b.end(), records.begin(), records.end());
  b.insert(b.end(), strings.begin(), strings.end());
  return b;
}

inline TBuffer Cmap() {
  TBuffer b;
  Put16(b, 0), Put16(b, 1);
  Put16(b, 3), Put16(b, 1), Put32(b, 12);
  // Format 4, two segments: the printable characters, then the closing 0xFFFF.
  Put16(b, 4), Put16(b, 32), Put16(b, 0);
  Put16(b, 4), Put16(b, 4), Put16(b, 1), Put16(b, 0);
  Put16(b, LastChar), Put16(b, 0xFFFF);
  Put16(b, 0);
  Put16(b, FirstChar), Put16(b, 0xFFFF);
  Put16(b, 1 - FirstChar), Put16(b, 1);
  Put16(b, 0), Put16(b, 0);
  return b;
}

inline TBuffer Post() {
  TBuffer b;
  Put32(b, 0x00030000);
  Put32(b, 0);
  Put16(b, -100), Put16(b, 50);
  Put32(b, 0);
  PutZeros(b, 16);
  return b;
}

inline TBuffer Hmtx() {
  TBuffer b;
  for (int gid = 0; gid < GlyphCount; ++gid)
    Put16(b, Advance), Put16(b, 50);
  return b;
}

// TrueType outlines: one closed box per glyph, points on the curve.
inline void GlyfLoca(TBuffer& glyf, TBuffer& loca) {
  for (int gid = 0; gid < GlyphCount; ++gid) {
    Put32(loca, static_cast<uint32_t>(glyf.size()));
    if (gid < 2) continue; // .notdef and the space have no outline
    int w = BoxWidth(gid);
    Put16(glyf, 1);
    Put16(glyf, 50), Put16(glyf, 0), Put16(glyf, 50 + w), Put16(glyf, 700);
    Put16(glyf, 3); // last point of the contour
    Put16(glyf, 0); // no instructions
    glyf.insert(glyf.end(), 4, 0x01);
    for (int dx : {50, w, 0, -w})
      Put16(glyf, dx);
    for (int dy : {0, 0, 700, 0})
      Put16(glyf, dy);
  }
  Put32(loca, static_cast<uint32_t>(glyf.size()));
}

// CFF numbers: 28 and a 16-bit value (charstrings and dicts), 29 and a 32-bit one (dict offsets).
inline void CffShort(TBuffer& b, int v) {
  b.push_back(28);
  Put16(b, v);
}
inline void CffLong(TBuffer& b, uint32_t v) {
  b.push_back(29);
  Put32(b, v);
}

inline TBuffer CffIndex(const std::vector<TBuffer>& items) {
  TBuffer b;
  Put16(b, static_cast<int>(items.size()));
  if (items.empty()) return b;
  b.push_back(4); // 32-bit offsets
  uint32_t offset = 1;
  Put32(b, offset);
  for (const TBuffer& item : items)
    Put32(b, offset += static_cast<uint32_t>(item.size()));
  for (const TBuffer& item : items)
    b.insert(b.end(), item.begin(), item.end());
  return b;
}

inline TBuffer Cff(const std::string& family) {
  // The glyph order is the predefined ISOAdobe charset, whose names 1 to 95 are the printable ASCII
  // characters in order: no charset of our own is needed.
  std::vector<TBuffer> charStrings;
  for (int gid = 0; gid < GlyphCount; ++gid) {
    TBuffer cs;
    if (gid >= 2) {
      int w = BoxWidth(gid);
      CffShort(cs, 50), CffShort(cs, 0), cs.push_back(21); // rmoveto
      for (auto [dx, dy] : {std::pair{w, 0}, std::pair{0, 700}, std::pair{-w, 0}})
        CffShort(cs, dx), CffShort(cs, dy);
      cs.push_back(5); // rlineto
    }
    cs.push_back(14); // endchar
    charStrings.push_back(cs);
  }
  TBuffer priv;
  CffShort(priv, Advance), priv.push_back(20); // defaultWidthX
  std::string ps = PostScriptName(family);
  TBuffer header = {1, 0, 4, 4};
  TBuffer names = CffIndex({TBuffer(ps.begin(), ps.end())});
  TBuffer strings = CffIndex({}), globalSubrs = CffIndex({});
  // The top dict's size does not depend on the offsets it holds (all in 5-byte form).
  auto topDict = [&](uint32_t charStringsAt, uint32_t privateAt) {
    TBuffer d;
    CffLong(d, charStringsAt), d.push_back(17);
    CffLong(d, static_cast<uint32_t>(priv.size())), CffLong(d, privateAt), d.push_back(18);
    return CffIndex({d});
  };
  size_t before = header.size() + names.size() + topDict(0, 0).size() + strings.size() + globalSubrs.size();
  TBuffer charStringIndex = CffIndex(charStrings);
  TBuffer top =
      topDict(static_cast<uint32_t>(before), static_cast<uint32_t>(before + charStringIndex.size()));
  TBuffer b = header;
  for (const TBuffer* part : {&names, &top, &strings, &globalSubrs, &charStringIndex, &priv})
    b.insert(b.end(), part->begin(), part->end());
  return b;
}

inline uint32_t Checksum(const TBuffer& b, size_t from, size_t length) {
  uint32_t sum = 0;
  for (size_t i = 0; i < length; i += 4) {
    uint32_t word = 0;
    for (size_t k = 0; k < 4; ++k)
      word = (word << 8) | (from + i + k < b.size() && i + k < length ? b[from + i + k] : 0);
    sum += word;
  }
  return sum;
}

// A complete font file with one regular face of `family`.
inline TBuffer FontFile(const std::string& family, TOutlines outlines) {
  std::vector<std::pair<std::string, TBuffer>> tables = {
      {"OS/2", Os2()},  {"cmap", Cmap()},         {"head", Head(true)},   {"hhea", Hhea()},
      {"hmtx", Hmtx()}, {"maxp", Maxp(outlines)}, {"name", Name(family)}, {"post", Post()}};
  if (outlines == TOutlines::Cff) {
    tables.emplace_back("CFF ", Cff(family));
  } else {
    TBuffer glyf, loca;
    GlyfLoca(glyf, loca);
    tables.emplace_back("glyf", glyf);
    tables.emplace_back("loca", loca);
  }
  std::sort(tables.begin(), tables.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  const int count = static_cast<int>(tables.size());
  int power = 1, log = 0;
  while (power * 2 <= count)
    power *= 2, ++log;
  TBuffer file;
  Put32(file, outlines == TOutlines::Cff ? 0x4F54544F : 0x00010000); // "OTTO" or TrueType
  Put16(file, count), Put16(file, power * 16), Put16(file, log), Put16(file, count * 16 - power * 16);
  size_t offset = 12 + 16 * tables.size();
  std::vector<size_t> offsets;
  for (const auto& [tag, data] : tables) {
    file.insert(file.end(), tag.begin(), tag.end());
    TBuffer padded = data;
    padded.resize((data.size() + 3) & ~size_t{3}, 0);
    Put32(file, Checksum(padded, 0, padded.size()));
    Put32(file, static_cast<uint32_t>(offset));
    Put32(file, static_cast<uint32_t>(data.size()));
    offsets.push_back(offset);
    offset += padded.size();
  }
  size_t headAt = 0;
  for (size_t i = 0; i < tables.size(); ++i) {
    if (tables[i].first == "head") headAt = offsets[i];
    file.insert(file.end(), tables[i].second.begin(), tables[i].second.end());
    file.resize((file.size() + 3) & ~size_t{3}, 0);
  }
  uint32_t adjust = 0xB1B0AFBA - Checksum(file, 0, file.size());
  for (int k = 0; k < 4; ++k)
    file[headAt + 8 + k] = static_cast<uint8_t>(adjust >> (24 - 8 * k));
  return file;
}

struct TFamily {
  std::string Name;
  TOutlines Outlines = TOutlines::TrueType;
};

// A folder of generated font files and a fontconfig configuration that installs them (with the machine's
// own fonts and rules, or alone), chosen for this process through FONTCONFIG_FILE. Make it before anything
// asks fontconfig or Qt about fonts: both read their configuration once. The folder goes with it.
class TPrivateFontConfig {
public:
  explicit TPrivateFontConfig(const std::vector<TFamily>& families, bool withSystemFonts = true) {
    std::string pattern = (std::filesystem::temp_directory_path() / "lumo-fonts-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder for generated fonts");
    FDir = pattern;
    std::filesystem::create_directories(FDir / "fonts");
    int n = 0;
    for (const TFamily& f : families) {
      TBuffer bytes = FontFile(f.Name, f.Outlines);
      std::string file = "f" + std::to_string(n++) + (f.Outlines == TOutlines::Cff ? ".otf" : ".ttf");
      std::ofstream(FDir / "fonts" / file, std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Our cache folder first: fontconfig writes its cache into the first writable one.
    std::ofstream conf(FDir / "fonts.conf");
    conf << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
         << "<fontconfig>\n  <cachedir>" << (FDir / "cache").string() << "</cachedir>\n";
    if (withSystemFonts) conf << "  <include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n";
    conf << "  <dir>" << (FDir / "fonts").string() << "</dir>\n</fontconfig>\n";
    conf.close();
    setenv("FONTCONFIG_FILE", (FDir / "fonts.conf").c_str(), 1);
  }
  ~TPrivateFontConfig() {
    std::error_code ec;
    std::filesystem::remove_all(FDir, ec);
  }
  TPrivateFontConfig(const TPrivateFontConfig&) = delete;
  TPrivateFontConfig& operator=(const TPrivateFontConfig&) = delete;
  const std::filesystem::path& Dir() const { return FDir; }

private:
  std::filesystem::path FDir;
};

} // namespace generatedfonts
