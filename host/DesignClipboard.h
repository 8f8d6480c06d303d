// Components on the clipboard as form-file text: the blocks the form writer writes for them, so that
// they move between workbenches and into a text editor and back.
#pragma once

#include "DesignFormClass.h"

#include <vcl/Forms.h>

#include <functional>
#include <map>
#include <vector>

// The blocks of the components named (and everything inside them) cut from `formText`, the form's whole
// file text with its kept handlers, each as the form's text has it, in the form's order; a component
// inside another one named is written with it, once.
String ComponentsToText(std::string_view formText, const std::vector<String>& names);

// What a paste made: the components given in the text (not those inside them), whether any of them
// took a new name because the form had its name already (a paste onto its originals), and their event
// handlers by component, which the paste leaves out of the components (they name methods of a form's
// class: the caller keeps those its form's class has).
struct TPasted {
  std::vector<TComponent*> Components;
  bool Renamed = false;
  std::map<const TComponent*, std::vector<TKeptEvent>> Events;
};

// Reads components from `text` onto `form`, its controls onto `parent` (the form or a container on it).
// Each takes a free name where its own is taken (`freeName`, asked with the names in use); references
// between the pasted components stay, references to anything else are dropped. A whole form file gives
// its components. Raises EFormFileError naming "the clipboard" and the line and column in `text` for
// text that is no components; the form is unchanged then.
TPasted ComponentsFromText(
    TForm* form, TWinControl* parent, std::string_view text,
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
