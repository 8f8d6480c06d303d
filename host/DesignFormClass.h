// Forms of form classes: a program's own form (a TGalleryForm) is designed as a TForm, since the workbench
// does not have the program's class. What the class gives the file is kept as written and written back:
// the root's class name, and the event handlers, which name methods of that class.
#pragma once

#include <vcl/Classes.h>

#include <vector>

struct TKeptEvent {
  String Component; // its name; the root's name for the form's own events
  String Property;  // "OnClick"
  String Value;     // "BitBtn1Click"
};

struct TDesignText {
  String Text;      // what the reader is given
  String RootClass; // the class name to write back ("": the root's own class is read)
  std::vector<TKeptEvent> Events;
};

// The text with the root's class, where no such class is registered, read as TForm, and without the
// event lines whose method the root's class does not publish.
TDesignText PrepareDesignText(std::string_view text);
// What the writer wrote with the class name and the kept events put back, each event where the
// property-table order of its component's class puts it.
String RestoreDesignText(const String& written, const String& rootClass,
                         const std::vector<TKeptEvent>& events);
