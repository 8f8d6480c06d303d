// What poppler's tools read from a PDF file: its text, page layout kept, its document information
// and its pages drawn; empty when they cannot be run.
#pragma once

#include <array>
#include <cstdio>
#include <string>

// What `command` writes to standard output.
inline std::string PopplerOutput(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {};
  std::string out;
  std::array<char, 4096> buffer;
  while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe))
    out.append(buffer.data(), n);
  pclose(pipe);
  return out;
}

inline std::string PdfText(const std::string& pdf) {
  return PopplerOutput("pdftotext -layout '" + pdf + "' -");
}

// "Title:          ..." and the other fields, one a line, as pdfinfo prints them.
inline std::string PdfInfo(const std::string& pdf) {
  return PopplerOutput("pdfinfo '" + pdf + "'");
}

// A page of a PDF as pdftoppm draws it: gray levels row after row, 0 black to 255 white.
struct TPdfRaster {
  int Width = 0, Height = 0;
  std::string Levels;
  int At(int x, int y) const {
    return static_cast<unsigned char>(Levels[static_cast<size_t>(y) * Width + x]);
  }
};

// Page `page` (1-based) drawn `width` pixels wide, its height following the paper; empty when it
// cannot be drawn.
inline TPdfRaster PdfRaster(const std::string& pdf, int page, int width) {
  std::string n = std::to_string(page);
  std::string pgm = PopplerOutput("pdftoppm -gray -f " + n + " -l " + n + " -scale-to-x " +
                                  std::to_string(width) + " -scale-to-y -1 '" + pdf + "'");
  // A binary PGM: "P5", width, height and the largest level, each after white space, then the levels.
  TPdfRaster raster;
  int maxLevel = 0, used = 0;
  if (std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &raster.Width, &raster.Height, &maxLevel, &used) != 3 ||
      maxLevel != 255 || raster.Width <= 0 || raster.Height <= 0)
    return {};
  size_t start = static_cast<size_t>(used) + 1, size = static_cast<size_t>(raster.Width) * raster.Height;
  if (pgm.size() < start + size) return {};
  raster.Levels = pgm.substr(start, size);
  return raster;
}
