// The object inspector without its window: the published properties of one component, read from its
// class's property table in table order, shown as text and changed through the properties' setters.
#pragma once

#include <vcl/Classes.h>

#include <functional>
#include <vector>

VCL_DECLARE_EXCEPTION(EInspectorError, Exception)

// The editor a row wants.
enum class TEditorKind {
  Text,
  Integer,
  Boolean,
  Choice,
  Set,
  Color,
  Lines,
  Font,
  Event,
  Component,
  ReadOnly
};

struct TInspectorRow {
  String Path;   // "Caption", "Font.Name", "Items.Strings": the form file's path
  int Depth = 0; // 0 for the component's own properties, 1 inside an object property, ...
  TEditorKind Editor = TEditorKind::Text;
  const TPropInfo* Info = nullptr; // nullptr for an object's heading row (Font)
  TObject* Instance = nullptr;     // the object the property belongs to
  std::vector<String> Choices;     // enumerations, sets (the elements), colours, references, events
};

class TInspectorModel {
public:
  // Shows `component` (nullptr: nothing); `root` is the form, whose components references may name.
  void SetComponent(TComponent* component, TComponent* root);
  TComponent* Component() const { return FComponent; }
  // Several components: the properties they share, by path and kind (the name is none of them). A value
  // they do not share shows blank; a value written goes to all of them, or, refused by one, to none.
  void SetComponents(const std::vector<TComponent*>& components, TComponent* root);
  const std::vector<TComponent*>& Components() const { return FComponents; }
  const std::vector<TInspectorRow>& Rows() const { return FRows; }
  int FindRow(std::string_view path) const;

  // The row's value as text, in the form file's notation for enumerations, sets and colours; a string
  // list as its lines joined with "\n".
  String ValueText(int row) const;
  // Parses `text` and writes it through the property's setter. Raises EInspectorError with a message
  // saying what was wrong (and where) when the text is no value of the property or the setter refuses
  // it; the property keeps the value it had.
  void SetValueText(int row, const String& text);
  // Called after a value was written, for the form to repaint.
  std::function<void()> OnChange;

private:
  // The rows of `instance`'s properties; with `choices`, what each row's list offers.
  void AddRows(TObject* instance, const TMetaClass& cls, const String& prefix, int depth,
               bool choices = true);
  void AddChoices(TInspectorRow& row) const;
  // The row's property in each component shown, the first one's first: its object and its own entry.
  // Found by path in the others when asked for, so that showing many components costs their classes.
  std::vector<std::pair<TObject*, const TPropInfo*>> Targets(const TInspectorRow& row) const;
  String ValueTextOf(const TPropInfo& p, TObject* o) const;
  // Parses `text` for the row's property of `o`: what writes it and what puts the old value back (no
  // write: nothing to do). Raises EInspectorError for text that is no value of the property.
  void PrepareWrite(int index, const TPropInfo& p, TObject* o, const String& text,
                    std::function<void()>& write, std::function<void()>& restore);
  std::vector<String> ReferenceChoices(const TPropInfo& info) const;
  TComponent* FComponent = nullptr;
  std::vector<TComponent*> FComponents;
  TComponent* FRoot = nullptr;
  std::vector<TInspectorRow> FRows;
};

// The colour names offered in a colour editor: the sixteen standard colours, then the system colours.
std::vector<String> NamedColors();
// The text of a set value, "[a, b]", and its parsing (raises EInspectorError naming the wrong element).
String SetToText(const TEnumInfo& info, int64_t bits);
int64_t TextToSet(const TEnumInfo& info, std::string_view text, const String& property);

// A font as a font dialog shows it: the name, the character height in pixels and the style.
struct TFontChoice {
  String Name;
  int PixelHeight = 0;
  bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
};
// The font of the object property `path` ("Font") of the inspected component.
TFontChoice FontChoiceOf(const TInspectorModel& model, const String& path);
// The rows to write, with their texts, after a font dialog seeded with `before` showed `shown` and the
// person chose `chosen`: only what the person changed, so that a dialog closed with OK and no change
// changes nothing, and a change of size keeps the name and the style as they were.
std::vector<std::pair<int, String>> FontEdits(const TInspectorModel& model, const String& path,
                                              const TFontChoice& before, const TFontChoice& shown,
                                              const TFontChoice& chosen);
