// Private to vcl/src: what the report components ask of a data source. Kept apart so the band
// paginator reads only these few operations of the data-access layer.
#pragma once

#include <vcl/Classes.h>

class TDataSource;

namespace qrdata {

// The data source as a component, for free notifications.
TComponent* AsComponent(TDataSource* source);
// The data source's data set is there and open.
bool Active(TDataSource* source);
void First(TDataSource* source);
void Next(TDataSource* source);
bool Eof(TDataSource* source);
// The field's text in the current record; raises the data set's error for an unknown field.
String FieldText(TDataSource* source, const String& field);

} // namespace qrdata
