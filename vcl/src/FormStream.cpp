#include <vcl/Classes.h>

// Placeholder until the reader and writer land.
TComponent* ReadComponentFromText(std::string_view, const String& fileName, TComponent*, TComponent*) {
  throw EFormFileError(fileName + ": form files cannot be read yet");
}
String WriteComponentToText(TComponent*) { return {}; }
