// The text of a PDF file as pdftotext reads it, page layout kept; empty when it cannot be run.
#pragma once

#include <array>
#include <cstdio>
#include <string>

inline std::string PdfText(const std::string& pdf) {
  std::string command = "pdftotext -layout '" + pdf + "' -";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {};
  std::string out;
  std::array<char, 4096> buffer;
  while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe))
    out.append(buffer.data(), n);
  pclose(pipe);
  return out;
}
