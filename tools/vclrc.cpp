// vclrc: compiles a resource script into a C++ source whose one array is the module's resource table
// (section "vcl_resources", the layout Resources.h describes).
//
//   vclrc SCRIPT OUT.cpp SYMBOL     the table as `extern const unsigned char SYMBOL[]` and `SYMBOLSize`
//   vclrc --bmp PIXMAP OUT.bmp      one pixel map as a bitmap file, to look at
//
// Script lines: TYPE NAME LANGUAGE FILE (FILE relative to the script; '#' starts a comment line).
//   BITMAP   a text pixel map, stored as a 4-bit, 16-colour bitmap (header, palette, pixels)
//   UTEXT    UTF-8 text, stored as UTF-16 with a closing NUL, type RCDATA
//   RCDATA   the file's bytes
//   VERSION  the file's bytes, type VERSION
//
// A pixel map: legend lines "c = colour" (one of the 16 colour names below), a line "--", then one
// line of characters per pixel row, top row first; every row as wide as the first.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct TError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The 16 colours of every bitmap, in palette order.
const std::vector<std::pair<std::string, uint32_t>> Colours = {
    {"black", 0x000000},  {"maroon", 0x800000},  {"green", 0x008000}, {"olive", 0x808000},
    {"navy", 0x000080},   {"purple", 0x800080},  {"teal", 0x008080},  {"gray", 0x808080},
    {"silver", 0xC0C0C0}, {"red", 0xFF0000},     {"lime", 0x00FF00},  {"yellow", 0xFFFF00},
    {"blue", 0x0000FF},   {"fuchsia", 0xFF00FF}, {"aqua", 0x00FFFF},  {"white", 0xFFFFFF}};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw TError(path.string() + ": cannot open the file");
  std::stringstream buf;
  buf << in.rdbuf();
  return buf.str();
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

void PutU16(std::string& out, uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8 & 0xFF);
}
void PutU32(std::string& out, uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}

// A pixel map as a device-independent bitmap: 40-byte header, 16 palette entries, rows bottom first,
// each padded to four bytes.
std::string PixmapToBitmap(const fs::path& path) {
  std::istringstream in(ReadFile(path));
  std::map<char, int> legend;
  std::vector<std::string> rows;
  bool inPixels = false;
  int lineNo = 0;
  for (std::string line; std::getline(in, line);) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto where = path.string() + ":" + std::to_string(lineNo) + ": ";
    if (inPixels) {
      if (line.empty()) continue;
      if (!rows.empty() && line.size() != rows[0].size())
        throw TError(where + "the row is not as wide as the first");
      for (char c : line)
        if (!legend.count(c)) throw TError(where + "'" + std::string(1, c) + "' is not in the legend");
      rows.push_back(line);
      continue;
    }
    std::string t = Trim(line);
    if (t.empty() || t[0] == '#') continue;
    if (t == "--") {
      inPixels = true;
      continue;
    }
    if (t.size() < 5 || t[1] != ' ' || t[2] != '=')
      throw TError(where + "expected a legend line \"c = colour\"");
    std::string name = Trim(t.substr(3));
    int index = -1;
    for (size_t i = 0; i < Colours.size(); ++i)
      if (Colours[i].first == name) index = static_cast<int>(i);
    if (index < 0) throw TError(where + "unknown colour \"" + name + "\"");
    legend[t[0]] = index;
  }
  if (rows.empty()) throw TError(path.string() + ": no pixel rows after \"--\"");
  uint32_t width = static_cast<uint32_t>(rows[0].size()), height = static_cast<uint32_t>(rows.size());
  uint32_t stride = (width * 4 + 31) / 32 * 4;
  std::string bmp;
  PutU32(bmp, 40);
  PutU32(bmp, width);
  PutU32(bmp, height);
  PutU16(bmp, 1);
  PutU16(bmp, 4);
  PutU32(bmp, 0); // no compression
  PutU32(bmp, stride * height);
  PutU32(bmp, 0);
  PutU32(bmp, 0);
  PutU32(bmp, 16);
  PutU32(bmp, 0);
  for (auto& [name, rgb] : Colours) {
    bmp += static_cast<char>(rgb & 0xFF);
    bmp += static_cast<char>(rgb >> 8 & 0xFF);
    bmp += static_cast<char>(rgb >> 16 & 0xFF);
    bmp += '\0';
  }
  for (uint32_t y = height; y-- > 0;) {
    std::string row(stride, '\0');
    for (uint32_t x = 0; x < width; ++x) {
      int index = legend.at(rows[y][x]);
      row[x / 2] = static_cast<char>(row[x / 2] | (x % 2 ? index : index << 4));
    }
    bmp += row;
  }
  return bmp;
}

std::string Utf8ToUtf16(const std::string& text, const fs::path& path) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    int extra = c < 0x80 ? 0 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0 || i + extra >= text.size()) throw TError(path.string() + ": the text is not UTF-8");
    uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k)
      cp = cp << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    i += extra + 1;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      PutU16(out, 0xD800 + (cp >> 10));
      PutU16(out, 0xDC00 + (cp & 0x3FF));
    } else {
      PutU16(out, cp);
    }
  }
  PutU16(out, 0);
  return out;
}

struct TEntry {
  uint32_t Type, Language;
  std::string Name, Data;
};

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::vector<TEntry> ReadScript(const fs::path& script) {
  std::istringstream in(ReadFile(script));
  std::vector<TEntry> entries;
  int lineNo = 0;
  for (std::string line; std::getline(in, line);) {
    ++lineNo;
    std::string t = Trim(line);
    if (t.empty() || t[0] == '#') continue;
    std::istringstream words(t);
    std::string type, name, file;
    uint32_t language = 0;
    if (!(words >> type >> name >> language >> file))
      throw TError(script.string() + ":" + std::to_string(lineNo) + ": expected TYPE NAME LANGUAGE FILE");
    fs::path source = script.parent_path() / file;
    TEntry e{0, language, Upper(name), {}};
    if (type == "BITMAP")
      e.Type = 2, e.Data = PixmapToBitmap(source);
    else if (type == "UTEXT")
      e.Type = 10, e.Data = Utf8ToUtf16(Trim(ReadFile(source)), source);
    else if (type == "RCDATA")
      e.Type = 10, e.Data = ReadFile(source);
    else if (type == "VERSION")
      e.Type = 16, e.Data = ReadFile(source);
    else
      throw TError(script.string() + ":" + std::to_string(lineNo) + ": unknown type \"" + type + "\"");
    entries.push_back(std::move(e));
  }
  return entries;
}

std::string BuildTable(const std::vector<TEntry>& entries) {
  std::string head("VCLRES1\0", 8), tail;
  PutU32(head, static_cast<uint32_t>(entries.size()));
  uint32_t base = static_cast<uint32_t>(12 + 24 * entries.size());
  for (const TEntry& e : entries) {
    PutU32(head, e.Type);
    PutU32(head, e.Language);
    PutU32(head, base + static_cast<uint32_t>(tail.size()));
    PutU32(head, static_cast<uint32_t>(e.Name.size()));
    tail += e.Name;
    while (tail.size() % 4)
      tail += '\0'; // data starts aligned, as bitmap headers like
    PutU32(head, base + static_cast<uint32_t>(tail.size()));
    PutU32(head, static_cast<uint32_t>(e.Data.size()));
    tail += e.Data;
    while (tail.size() % 4)
      tail += '\0';
  }
  return head + tail;
}

void WriteSource(const std::string& table, const fs::path& out, const std::string& symbol,
                 const fs::path& script) {
  std::ofstream o(out);
  o << "// Generated by vclrc from " << script.filename().string() << "; edit that script instead.\n"
    << "#include <cstddef>\n"
    << "extern const unsigned char " << symbol << "[];\n"
    << "extern const std::size_t " << symbol << "Size;\n"
    << "__attribute__((section(\"vcl_resources\"), used, aligned(8))) const unsigned char " << symbol
    << "[] = {";
  for (size_t i = 0; i < table.size(); ++i)
    o << (i % 20 ? "" : "\n") << static_cast<unsigned>(static_cast<unsigned char>(table[i])) << ",";
  o << "};\nconst std::size_t " << symbol << "Size = sizeof(" << symbol << ");\n";
  if (!o) throw TError(out.string() + ": cannot write the file");
}

} // namespace

int main(int argc, char** argv) {
  try {
    if (argc == 4 && std::string(argv[1]) == "--bmp") {
      std::string dib = PixmapToBitmap(argv[2]);
      std::string file = "BM";
      PutU32(file, static_cast<uint32_t>(14 + dib.size()));
      PutU32(file, 0);
      PutU32(file, 14 + 40 + 64);
      std::ofstream(argv[3], std::ios::binary) << file << dib;
      return 0;
    }
    if (argc != 4) {
      std::cerr << "usage: vclrc SCRIPT OUT.cpp SYMBOL | vclrc --bmp PIXMAP OUT.bmp\n";
      return 2;
    }
    WriteSource(BuildTable(ReadScript(argv[1])), argv[2], argv[3], argv[1]);
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "vclrc: " << e.what() << "\n";
    return 1;
  }
}
