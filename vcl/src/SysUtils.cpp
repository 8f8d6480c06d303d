/*
 * String helpers that treat text as bytes: trimming, ASCII-only case changes and comparison,
 * integer conversions that throw EConvertError, UTF-8 decoding used for cutting and escaping, path
 * splitting on PathDelim, and POSIX file queries. ReadFileUpTo opens a file without blocking and
 * checks its kind and size with fstat. It then switches the file back to blocking reads and reads
 * it in 64 KiB pieces up to a byte limit. Each failure goes to the caller's refusal callback, and
 * EInOutError is thrown if that callback returns.
 */
#include <vcl/SysUtils.h>
#include <vcl/FileRead.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

String Trim(std::string_view s) {
  return TrimRight(TrimLeft(s));
}

String TrimLeft(std::string_view s) {
  size_t i = 0;
  // Every byte up to and including space counts as blank, so control characters are stripped too;
  // bytes 0x80 and above stay, since the unsigned cast keeps them above ' '.
  while (i < s.size() && static_cast<unsigned char>(s[i]) <= ' ')
    ++i;
  return String(s.substr(i));
}

String TrimRight(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && static_cast<unsigned char>(s[n - 1]) <= ' ')
    --n;
  return String(s.substr(0, n));
}

String UpperCase(std::string_view s) {
  String r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

String LowerCase(std::string_view s) {
  String r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

// Only ASCII lowercase is folded; all other bytes, including UTF-8 ones, compare by raw unsigned
// value.
static unsigned char Fold(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') ? static_cast<unsigned char>(u - 'a' + 'A') : u;
}

int CompareText(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = Fold(a[i]), y = Fold(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  // On a shared prefix the shorter string sorts first: "ab" against "abc" gives -1.
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CompareText(a, b) == 0;
}

String IntToStr(int64_t value) {
  return std::to_string(value);
}

int StrToInt(std::string_view s) {
  String t = Trim(s);
  int v = 0;
  const char* first = t.data();
  // The leading '+' is skipped by hand so "+12" parses as 12; "+" alone leaves an empty range and
  // fails.
  if (!t.empty() && t[0] == '+') ++first;
  auto [ptr, ec] = std::from_chars(first, t.data() + t.size(), v);
  // Leftover characters also fail: for "12x" ptr stops at 'x'. An out-of-range value fails through
  // ec.
  if (t.empty() || ec != std::errc() || ptr != t.data() + t.size())
    throw EConvertError("'" + String(s) + "' is not a valid integer value");
  return v;
}

int StrToIntDef(std::string_view s, int fallback) {
  try {
    return StrToInt(s);
  } catch (const EConvertError&) {
    return fallback;
  }
}

String IntToHex(uint64_t value, int digits) {
  char buf[32];
  // Zero-padded to at least `digits` upper-case hex digits: 255 with 4 digits gives "00FF".
  std::snprintf(buf, sizeof buf, "%0*llX", digits, static_cast<unsigned long long>(value));
  return buf;
}

String CutUtf8(std::string_view s, size_t maxBytes) {
  if (s.size() <= maxBytes) return String(s);
  // s[n] is the first byte dropped; if it continues a character, that character is dropped whole.
  // For "ab" followed by C3 A9 and maxBytes 3, s[3] is A9, so n falls to 2 and "ab" is returned.
  size_t n = maxBytes;
  // Step back over continuation bytes so the cut lands on a character boundary.
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
    --n;
  return String(s.substr(0, n));
}

size_t DecodeUtf8(std::string_view s, size_t pos, char32_t& cp) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(pos);
  if (lead < 0x80) return cp = lead, 1;
  // A stray continuation byte (0x80 to 0xBF) gets length 0. Every malformed case returns 0 and
  // leaves cp untouched.
  size_t len = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (len == 0 || lead > 0xF4 || pos + len > s.size()) return 0;
  // The mask keeps the lead byte's payload bits: for len 3 it is 0x0F.
  char32_t v = lead & (0x7F >> len);
  for (size_t i = 1; i < len; ++i) {
    if ((byte(pos + i) & 0xC0) != 0x80) return 0;
    v = v << 6 | (byte(pos + i) & 0x3F);
  }
  constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  // This rejects overlong forms such as C0 80, which decodes to 0, below 0x80. It also rejects
  // values past U+10FFFF and surrogates.
  if (v < smallest[len] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
  cp = v;
  return len;
}

void AppendEscaped(String& out, std::string_view s, bool escapeBackslash) {
  static const char digits[] = "0123456789abcdef";
  auto hex = [&](unsigned char b) {
    const char text[4] = {'\\', 'x', digits[b >> 4], digits[b & 15]};
    out.append(text, 4);
  };
  // plain marks the first byte not yet copied, so runs of kept characters go out in one append.
  size_t plain = 0, i = 0;
  while (i < s.size()) {
    char32_t cp = 0;
    size_t len = DecodeUtf8(s, i, cp);
    if (len > 0 && !IsControlChar(cp) && (cp != '\\' || !escapeBackslash)) {
      i += len;
      continue;
    }
    out.append(s, plain, i - plain);
    // For an invalid byte cp is still 0 and len is 0, so these checks skip it. It goes to the hex
    // branch as a single \xNN.
    if (cp == '\\' && len == 1)
      out += "\\\\";
    else if (cp == '\n' && len == 1)
      out += "\\n";
    else if (cp == '\t' && len == 1)
      out += "\\t";
    else if (cp == '\r' && len == 1)
      out += "\\r";
    else
      for (size_t k = 0; k < std::max<size_t>(len, 1); ++k)
        hex(static_cast<unsigned char>(s[i + k]));
    // An invalid byte advances by one, so decoding resumes at the next byte.
    i += std::max<size_t>(len, 1);
    plain = i;
  }
  out.append(s, plain, String::npos);
}

String Escaped(std::string_view s, bool escapeBackslash) {
  String out;
  out.reserve(s.size());
  AppendEscaped(out, s, escapeBackslash);
  return out;
}

String IncludeTrailingPathDelimiter(std::string_view path) {
  String p(path);
  // An empty path becomes just the delimiter.
  if (p.empty() || p.back() != PathDelim) p += PathDelim;
  return p;
}

String ExtractFileName(std::string_view path) {
  size_t i = path.rfind(PathDelim);
  return String(i == std::string_view::npos ? path : path.substr(i + 1));
}

String ExtractFilePath(std::string_view path) {
  size_t i = path.rfind(PathDelim);
  return i == std::string_view::npos ? String() : String(path.substr(0, i + 1));
}

String ChangeFileExt(std::string_view path, std::string_view ext) {
  size_t slash = path.rfind(PathDelim);
  size_t dot = path.rfind('.');
  // A dot inside a folder name is no extension, so ext is appended to the whole path.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
    return String(path) + String(ext);
  return String(path.substr(0, dot)) + String(ext);
}

bool FileExists(const String& path) {
  struct stat st;
  // stat follows symbolic links; anything that is not a folder, devices included, counts as a
  // file.
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const String& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool DeleteFile(const String& path) {
  return ::unlink(path.c_str()) == 0;
}

String ReadFileUpTo(const String& path, int64_t limit, const TFileReadRefusal& refuse, bool onlyRegular) {
  auto fail = [&](TFileReadFailure why, const String& reason = {}) {
    refuse(why, reason);
    throw EInOutError("Cannot read \"" + path + "\""); // for a `refuse` that returned
  };
  // Opened without waiting: a named pipe blocks its reader's open until a writer comes.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) fail(TFileReadFailure::CannotOpen, std::strerror(errno));
  // The descriptor is closed on every exit, including the throws from fail.
  std::unique_ptr<int, void (*)(int*)> closer(&fd, [](int* f) { ::close(*f); });
  struct stat st {};
  if (::fstat(fd, &st) != 0) fail(TFileReadFailure::CannotRead, std::strerror(errno));
  if (S_ISDIR(st.st_mode)) fail(TFileReadFailure::Folder);
  if (onlyRegular && !S_ISREG(st.st_mode)) fail(TFileReadFailure::NotRegular);
  // Only a regular file's size is known up front; other kinds are held to the limit as data
  // arrives.
  if (S_ISREG(st.st_mode) && st.st_size > limit) fail(TFileReadFailure::TooLong);
  // Read as any file from here: a pipe without a writer reads as its end.
  int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0)
    fail(TFileReadFailure::CannotRead, std::strerror(errno));
  String text;
  if (S_ISREG(st.st_mode)) text.reserve(static_cast<size_t>(st.st_size));
  std::vector<char> piece(1 << 16);
  for (;;) {
    ssize_t n = ::read(fd, piece.data(), piece.size());
    // An interrupted read is simply retried.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(TFileReadFailure::CannotRead, std::strerror(errno));
    if (n == 0) return text;
    // The limit counts bytes actually read, which also catches a regular file that grew after
    // fstat.
    if (static_cast<int64_t>(text.size()) + n > limit) fail(TFileReadFailure::TooLong);
    text.append(piece.data(), static_cast<size_t>(n));
  }
}
