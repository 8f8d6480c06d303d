// Text laid out in a face read from its file.
#include "qt/FaceText.h"

#include "qt/FontTable.h"
#include "qt/GraphicsQt.h"

#include <QCoreApplication>

#include <fontconfig/fontconfig.h>

#include <cmath>
#include <map>
#include <tuple>

namespace vclqt {

namespace {

// Heavier than this is bold, as the toolkit reads a face's weight.
constexpr int BoldWeight = 600;
// Enough faces for a few screenfuls of a font list; the oldest are let go past that.
constexpr size_t KeptFaces = 96;

// Whether the toolkit would draw `face` for `font` as it is, without making it bolder or slanted.
bool DrawnAsItIs(const TInstalledFace& face, const TFont& font) {
  bool bold = font.Style().Contains(fsBold);
  bool italic = font.Style().Contains(fsItalic);
  return face.Outline && !face.File.empty() && face.Index == 0 && face.Italic == italic &&
         (!bold || face.Weight >= BoldWeight);
}

using TFaceKey = std::tuple<String, int>; // file, pixel size

struct TKeptFace {
  QRawFont Face;
  unsigned long LastUse = 0;
};

// The toolkit takes a face's rendering settings (hinting, anti-aliasing, sub-pixel order) from a
// fontconfig match against every installed face, even for a face read from its file. A configuration
// with fontconfig's rules and a single face gives the same settings from a match of one: it is made
// current while a face is read. Only the GUI thread reads faces, as only it asks fontconfig.
class TRenderingRules {
public:
  explicit TRenderingRules(const String& anyFace) : FConfig(FcConfigCreate()) {
    static const char rules[] = "<?xml version=\"1.0\"?><fontconfig>"
                                "<include ignore_missing=\"yes\">conf.d</include></fontconfig>";
    FUsable = FConfig &&
              FcConfigParseAndLoadFromMemory(FConfig, reinterpret_cast<const FcChar8*>(rules), FcFalse) &&
              FcConfigBuildFonts(FConfig) &&
              FcConfigAppFontAddFile(FConfig, reinterpret_cast<const FcChar8*>(anyFace.c_str()));
  }
  ~TRenderingRules() {
    if (FConfig) FcConfigDestroy(FConfig);
  }
  TRenderingRules(const TRenderingRules&) = delete;
  TRenderingRules& operator=(const TRenderingRules&) = delete;

  // `read` run with the rules current; the configuration current before is current again after.
  template <class F> auto Apply(F read) {
    FcConfig* current = FUsable ? FcConfigReference(nullptr) : nullptr;
    if (!current || !FcConfigSetCurrent(FConfig)) {
      if (current) FcConfigDestroy(current);
      return read();
    }
    auto result = read();
    FcConfigSetCurrent(current);
    FcConfigDestroy(current);
    return result;
  }

private:
  FcConfig* FConfig;
  bool FUsable = false;
};

// The configuration of one face costs a second reading of fontconfig's rules, once; the toolkit's match
// costs in proportion to the installed faces, at every face read. Below this many faces the match is
// the cheaper (a program's start reads a face or two).
constexpr size_t ManyFaces = 1000;

bool ManyFacesInstalled() {
  static const bool many = TFontTable::Current().FaceCount() >= ManyFaces;
  return many;
}

TRenderingRules& Rules(const String& anyFace) {
  static TRenderingRules rules(anyFace);
  return rules;
}

using TKeptFaces = std::map<TFaceKey, TKeptFace>;

// A face holds a font engine of the application's font database: the faces are let go with the
// application that made them, never after it (the table itself is not destroyed at exit).
TKeptFaces& Kept() {
  static auto* kept = new TKeptFaces;
  static bool letGoWithTheApplication = false;
  if (!letGoWithTheApplication) {
    qAddPostRoutine([] {
      kept->clear();
      letGoWithTheApplication = false;
    });
    letGoWithTheApplication = true;
  }
  return *kept;
}

void LetOldestGo(TKeptFaces& kept) {
  auto oldest = kept.begin();
  for (auto k = kept.begin(); k != kept.end(); ++k)
    if (k->second.LastUse < oldest->second.LastUse) oldest = k;
  kept.erase(oldest);
}

// Another size of a face already read is that face resized: it shares the file's bytes and the face the
// font engine parsed from them, where reading the file again would copy and parse it again. A file the
// toolkit cannot read gives an invalid face.
QRawFont NewFace(const TKeptFaces& kept, const String& file, int pixelSize) {
  auto sameFile = kept.lower_bound(TFaceKey{file, 0});
  if (sameFile != kept.end() && std::get<0>(sameFile->first) == file && sameFile->second.Face.isValid()) {
    QRawFont face = sameFile->second.Face;
    face.setPixelSize(pixelSize);
    return face;
  }
  auto read = [&] { return QRawFont(Utf8ToQString(file), pixelSize); };
  return ManyFacesInstalled() ? Rules(file).Apply(read) : read();
}

QRawFont KeptFace(const String& file, int pixelSize) {
  TKeptFaces& kept = Kept();
  static unsigned long uses = 0;
  TFaceKey key{file, pixelSize};
  auto it = kept.find(key);
  if (it == kept.end()) {
    if (kept.size() >= KeptFaces) LetOldestGo(kept);
    // An invalid face is kept too, so that its file is not read again for every text.
    it = kept.emplace(key, TKeptFace{NewFace(kept, file, pixelSize), 0}).first;
  }
  it->second.LastUse = ++uses;
  return it->second.Face;
}

// Characters whose glyph is the character's own, one after another: the scripts written left to
// right without joining, and no combining marks.
bool NeedsNoShaping(const QString& text) {
  for (QChar c : text) {
    char16_t u = c.unicode();
    if (u >= 0x0590 || (u >= 0x0300 && u < 0x0370) || u < 0x20) return false;
  }
  return true;
}

} // namespace

QRawFont FaceFontFor(const TFont& font) {
  int height = font.Height();
  if (height > 0) return {}; // a cell height is fitted by the toolkit's metrics
  if (font.Style().Contains(fsUnderline) || font.Style().Contains(fsStrikeOut)) return {};
  int pixelSize = height < 0 ? -height : -TFont().Height();
  const TInstalledFace* face =
      TFontTable::Current().FaceOf(SubstituteFamily(font.Name()), font.Style().Contains(fsBold) ? 700 : 400,
                                   font.Style().Contains(fsItalic));
  if (!face || !DrawnAsItIs(*face, font)) return {};
  return KeptFace(face->File, pixelSize);
}

std::optional<TFaceLine> LayOutInFace(const QRawFont& face, const QString& text) {
  if (!NeedsNoShaping(text)) return std::nullopt;
  QList<quint32> glyphs = face.glyphIndexesForString(text);
  for (quint32 glyph : glyphs)
    if (glyph == 0) return std::nullopt;
  QList<QPointF> advances = face.advancesForGlyphIndexes(glyphs, QRawFont::SeparateAdvances);
  QList<QPointF> positions;
  positions.reserve(glyphs.size());
  qreal x = 0;
  for (const QPointF& advance : advances) {
    positions.append(QPointF(x, 0));
    x += advance.x();
  }
  TFaceLine line;
  line.Run.setRawFont(face);
  line.Run.setGlyphIndexes(glyphs);
  line.Run.setPositions(positions);
  line.Width = static_cast<int>(std::lround(x));
  line.Ascent = static_cast<int>(std::lround(face.ascent()));
  line.Height = line.Ascent + static_cast<int>(std::lround(face.descent())); // rounded as the toolkit does
  return line;
}

} // namespace vclqt
