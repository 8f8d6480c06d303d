// Connection strings in messages. libpq quotes a connection string it cannot read, password and all;
// every message that may hold one goes through WithoutPassword, so no password reaches a screen or a log.
#include "DbEngine.h"

#include <cctype>

namespace DbEngine {

namespace {

// The part [Begin, End) of a connection string that holds a secret.
struct TSecret {
  size_t Begin, End;
};

bool IsSecretKeyword(std::string_view key) {
  return key == "password" || key == "sslpassword";
}

bool IsBlank(char c) {
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// A URI: the user information's password (between the first ":" and the "@" that ends it, as libpq
// reads it) and the values of password parameters of the query.
void UriSecrets(std::string_view s, size_t start, std::vector<TSecret>& secrets) {
  size_t end = s.find_first_of("@/", start);
  if (end != std::string_view::npos && s[end] == '@') {
    size_t colon = s.find(':', start);
    if (colon < end) secrets.push_back({colon + 1, end});
  }
  size_t query = s.find('?', start);
  while (query != std::string_view::npos) {
    size_t begin = query + 1;
    size_t next = s.find('&', begin);
    size_t stop = next == std::string_view::npos ? s.size() : next;
    size_t eq = s.find('=', begin);
    if (eq < stop && IsSecretKeyword(s.substr(begin, eq - begin))) secrets.push_back({eq + 1, stop});
    query = next;
  }
}

// keyword = value pairs as libpq reads them; a value is a word with backslash escapes or a quoted text.
// Where the text after a secret's keyword cannot be read, all of it counts as the secret.
void KeywordSecrets(std::string_view s, std::vector<TSecret>& secrets) {
  size_t i = 0;
  auto skipBlanks = [&] {
    while (i < s.size() && IsBlank(s[i]))
      ++i;
  };
  while (true) {
    skipBlanks();
    if (i >= s.size()) return;
    size_t keyBegin = i;
    while (i < s.size() && s[i] != '=' && !IsBlank(s[i]))
      ++i;
    bool secret = IsSecretKeyword(s.substr(keyBegin, i - keyBegin));
    skipBlanks();
    if (i >= s.size() || s[i] != '=') {
      if (secret) secrets.push_back({i, s.size()});
      return;
    }
    ++i;
    skipBlanks();
    size_t valueBegin = i;
    bool quoted = i < s.size() && s[i] == '\'';
    if (quoted) ++i;
    bool closed = !quoted;
    while (i < s.size()) {
      if (s[i] == '\\' && i + 1 < s.size()) {
        i += 2;
        continue;
      }
      if (quoted && s[i] == '\'') {
        ++i, closed = true;
        break;
      }
      if (!quoted && IsBlank(s[i])) break;
      ++i;
    }
    if (secret) secrets.push_back({valueBegin, closed ? i : s.size()});
    if (!closed) return;
  }
}

std::vector<TSecret> Secrets(std::string_view s) {
  std::vector<TSecret> secrets;
  for (std::string_view scheme : {"postgresql://", "postgres://"})
    if (s.size() >= scheme.size() && SameText(s.substr(0, scheme.size()), scheme)) {
      UriSecrets(s, scheme.size(), secrets);
      return secrets;
    }
  KeywordSecrets(s, secrets);
  return secrets;
}

void ReplaceAll(String& text, std::string_view what, std::string_view with) {
  if (what.empty()) return;
  for (size_t at = text.find(what); at != String::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

} // namespace

String MaskPassword(std::string_view connection) {
  String masked;
  size_t done = 0;
  for (const TSecret& secret : Secrets(connection)) {
    if (secret.Begin < done) continue;
    masked.append(connection.substr(done, secret.Begin - done));
    masked += "***";
    done = secret.End;
  }
  masked.append(connection.substr(done));
  return masked;
}

String WithoutPassword(String message, std::string_view connection) {
  ReplaceAll(message, connection, MaskPassword(connection));
  // What libpq quotes of a part of the string (a token it cannot decode) goes too.
  for (const TSecret& secret : Secrets(connection))
    ReplaceAll(message, connection.substr(secret.Begin, secret.End - secret.Begin), "***");
  return message;
}

} // namespace DbEngine
