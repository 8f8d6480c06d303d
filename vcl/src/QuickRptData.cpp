// Temporary until the data-access layer lands.
#include "QuickRptData.h"
namespace qrdata {
TComponent* AsComponent(TDataSource* source) {
  return reinterpret_cast<TComponent*>(source);
}
bool Active(TDataSource*) {
  return false;
}
void First(TDataSource*) {}
void Next(TDataSource*) {}
bool Eof(TDataSource*) {
  return true;
}
String FieldText(TDataSource*, const String&) {
  return {};
}
} // namespace qrdata
