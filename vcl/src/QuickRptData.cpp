/*
 * Thin wrappers over a data source's data set. Active checks that a data set is present and open.
 * First, Next and Eof assume one is present, and FieldText gives an empty string when the set is
 * not open.
 */
#include "QuickRptData.h"

#include <vcl/Db.h>

namespace qrdata {

TComponent* AsComponent(TDataSource* source) {
  return source;
}

bool Active(TDataSource* source) {
  return source->DataSet() && source->DataSet()->Active();
}

void First(TDataSource* source) {
  source->DataSet()->First();
}

void Next(TDataSource* source) {
  source->DataSet()->Next();
}

bool Eof(TDataSource* source) {
  return source->DataSet()->Eof();
}

String FieldText(TDataSource* source, const String& field) {
  if (!Active(source)) return {};
  return source->DataSet()->FieldByName(field)->AsString();
}

} // namespace qrdata
