// Tests under a window manager: what a command printed, a native window's id as the X tools write it,
// and the managed windows' stacking order as the window manager reports it.
#pragma once

#include <vcl/SysUtils.h>

#include <cstdio>
#include <sstream>
#include <vector>

inline String Output(const String& command) {
  String out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buf[512];
  while (std::fgets(buf, sizeof buf, pipe))
    out += buf;
  pclose(pipe);
  return out;
}

inline String Hex(unsigned long long id) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%llx", id);
  return text;
}

// The managed windows from the bottom of the stack to its top.
inline std::vector<String> Stacking() {
  String line = Output("xprop -root _NET_CLIENT_LIST_STACKING");
  std::vector<String> ids;
  size_t hash = line.find('#');
  if (hash == String::npos) return ids;
  std::istringstream in(line.substr(hash + 1));
  for (String id; std::getline(in, id, ',');) {
    id.erase(0, id.find_first_not_of(' '));
    id.erase(id.find_last_not_of(" \n") + 1);
    ids.push_back(id);
  }
  return ids;
}

// Where `id` stands in `stack` (0 the bottom), -1 when it is not there.
inline int Place(const std::vector<String>& stack, const String& id) {
  for (size_t i = 0; i < stack.size(); ++i)
    if (stack[i] == id) return static_cast<int>(i);
  return -1;
}
