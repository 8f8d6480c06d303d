// Private to vcl/src: the installed faces as fontconfig lists them, read once and kept, so that the
// questions asked for every drawn row of a font list (is this family installed, is its face TrueType)
// are answered by a look-up instead of a fontconfig match, which costs milliseconds with thousands of
// installed families.
#pragma once

#include <vcl/SysUtils.h>

#include <memory>
#include <unordered_map>
#include <vector>

namespace vclqt {

// One installed face.
struct TInstalledFace {
  std::vector<String> Families; // every family name it answers to, the first first
  bool TrueType = false;        // its font format is "TrueType"
  bool Outline = false;
  bool Monospaced = false;
  int Weight = 400; // OpenType scale
  bool Italic = false;
  int Width = 100; // fontconfig's scale: 100 is normal, 75 condensed
  String File;     // the font file, and the face's index within it
  int Index = 0;
};

class TFontTable {
public:
  // The table of fontconfig's current configuration, read on first use (and again when the
  // configuration is replaced).
  static const TFontTable& Current();

  // Whether a face answers to this family name; compared as fontconfig compares families, ignoring
  // letter case and blanks.
  bool HasFamily(const String& name) const;
  // The face of family `name` fontconfig would choose for the weight (OpenType scale) and slant: the
  // slant first, then the nearest weight, then the nearest to normal width. nullptr when no face
  // answers to the name.
  const TInstalledFace* FaceOf(const String& name, int weight, bool italic) const;
  // The first family name of each face, in the order fontconfig lists the faces (a name may come more
  // than once).
  std::vector<String> FirstFamilies() const;
  // The family name of `face` that `name` stands for, spelled as the face spells it.
  static String FamilyOf(const TInstalledFace& face, const String& name);
  size_t FaceCount() const { return FFaces.size(); }

private:
  TFontTable();
  std::vector<TInstalledFace> FFaces;
  std::unordered_map<String, std::vector<size_t>> FByFamily; // folded family name -> faces
};

// A family name folded as fontconfig compares families: ASCII letters in lower case, blanks left out.
String FoldFamily(const String& name);

} // namespace vclqt
