/*
 * Reference counting for tool interfaces, and a base expert whose queries and Execute all throw
 * EAbstractError naming the operation the expert does not supply. A derived expert overrides each
 * member a caller may use; any member left alone fails loudly when called.
 */
#include <vcl/ToolsAPI.h>

int32_t TInterface::AddRef() {
  return ++FRefCount;
}

int32_t TInterface::Release() {
  int32_t count = --FRefCount;
  // The object deletes itself when the last reference goes, so the count is kept in a local first:
  // members cannot be read after delete this.
  if (count == 0) delete this;
  return count;
}

int32_t TInterface::GetVersion() {
  return 2;
}

TInterface::~TInterface() = default;

namespace {

// Shared by every TIExpert stub, so each error message differs only in the operation's name.
[[noreturn]] void NotSupplied(const char* operation) {
  throw EAbstractError(String("Abstract error: the expert does not supply ") + operation);
}

} // namespace

String TIExpert::GetName() {
  NotSupplied("GetName");
}
String TIExpert::GetAuthor() {
  NotSupplied("GetAuthor");
}
String TIExpert::GetComment() {
  NotSupplied("GetComment");
}
String TIExpert::GetPage() {
  NotSupplied("GetPage");
}
uintptr_t TIExpert::GetGlyph() {
  NotSupplied("GetGlyph");
}
TExpertStyle TIExpert::GetStyle() {
  NotSupplied("GetStyle");
}
TExpertState TIExpert::GetState() {
  NotSupplied("GetState");
}
String TIExpert::GetIDString() {
  NotSupplied("GetIDString");
}
String TIExpert::GetMenuText() {
  NotSupplied("GetMenuText");
}
void TIExpert::Execute() {
  NotSupplied("Execute");
}

TIExpert::~TIExpert() = default;
