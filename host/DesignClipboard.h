// Components on the clipboard as form-file text: the blocks the form writer writes for them, so that
// they move between workbenches and into a text editor and back.
#pragma once

#include <vcl/Forms.h>

#include <functional>
#include <vector>

// The text of `components` (and everything inside them), each block as the form's own text has it,
// in the form's order; a component inside another one given is written with it, once.
String ComponentsToText(TForm* form, const std::vector<TComponent*>& components);

// What a paste made: the components given in the text (not those inside them) and whether any of
// them took a new name because the form had its name already (a paste onto its originals).
struct TPasted {
  std::vector<TComponent*> Components;
  bool Renamed = false;
};

// Reads components from `text` onto `form` (its controls' parent: the form). Each takes a free name
// where its own is taken (`freeName`, asked with the names in use); references between the pasted
// components stay, references to anything else are dropped. Raises EFormFileError naming "the
// clipboard" and the line for text that is no components; the form is unchanged then.
TPasted ComponentsFromText(
    TForm* form, std::string_view text,
    const std::function<String(const TMetaClass&, const std::function<bool(const String&)>&)>& freeName);

// A component's reference to another through one of its properties. Leaving an owner tells the owner's
// other components that a component goes, and they drop their references to it: moving components
// between owners, or within one, sets them again afterwards.
struct TReferenceLink {
  TComponent* From;
  const TPropInfo* Property;
  TComponent* To;
};
std::vector<TReferenceLink> SaveReferences(const std::vector<TComponent*>& components);
void RestoreReferences(const std::vector<TReferenceLink>& links);
