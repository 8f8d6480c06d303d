// Fields, data sets and data sources, independent of any engine.
#include <vcl/Db.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace {

// The byte length of the first `chars` UTF-8 characters of `s` (all of `s` when it has fewer).
// Continuation bytes belong to the character before them, so a cut never splits a sequence.
size_t Utf8PrefixBytes(std::string_view s, size_t chars) {
  size_t seen = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    bool continuation = (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80;
    // The test fires on the lead byte of character number chars+1, so its index is the cut. For
    // "héllo" (é takes 2 bytes) with chars 3, the bytes h, é, l are counted and the second l at
    // index 4 returns 4, keeping "hél".
    if (!continuation && seen++ == chars) return i;
  }
  return s.size();
}

String FloatText(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return String(buf, r.ptr);
}

// Only the surrounding spaces are trimmed, and the whole remainder must be digits. " 42 " parses
// to 42, while "42x", "+5", "" and values beyond int64 return false; from_chars reports those
// through ec or a short ptr.
bool ParseInteger(std::string_view s, int64_t& out) {
  String t = Trim(s);
  auto r = std::from_chars(t.data(), t.data() + t.size(), out);
  return r.ec == std::errc() && r.ptr == t.data() + t.size() && !t.empty();
}

// This follows the same rules as ParseInteger, in from_chars' general format. "1.5", "1e3" and
// "-0.25" are accepted with a '.' decimal point regardless of locale; "1,5" fails.
bool ParseFloat(std::string_view s, double& out) {
  String t = Trim(s);
  auto r = std::from_chars(t.data(), t.data() + t.size(), out);
  return r.ec == std::errc() && r.ptr == t.data() + t.size() && !t.empty();
}

// ftBoolean is left out on purpose: the setters that store booleans as integers test for it beside
// this.
bool IsIntegerType(TFieldType t) {
  return t == ftSmallint || t == ftInteger || t == ftWord || t == ftAutoInc;
}

bool IsFloatType(TFieldType t) {
  return t == ftFloat || t == ftCurrency;
}

} // namespace

// This always throws, so callers such as FieldByName can use the value after it without another
// check.
void DatabaseError(const String& message) {
  throw EDatabaseError(message);
}

// ---------------------------------------------------------------------------------------------------------
// TField

VCL_IMPLEMENT_COMPONENT(TField, TComponent) {
  P.Str("FieldName", &TField::FieldName, &TField::SetFieldName);
  // Published for streaming. Post is what enforces Required, and only at posting time.
  P.Boolean("Required", &TField::Required, &TField::SetRequired).Default(false);
}

TField::TField(TComponent* owner) : TComponent(owner) {}

TField::~TField() {
  // This unlinks the field so the data set's list never keeps a pointer to a destroyed field.
  // FreeDefaultFields relies on this.
  if (FDataSet) FDataSet->RemoveField(this);
}

void TField::SetFieldName(const String& name) {
  // Fields are matched to column definitions by name when the set opens (BindFields), so a rename
  // while open would desynchronise them.
  if (FDataSet && FDataSet->Active())
    DatabaseError("Cannot rename field '" + FFieldName + "' of an open data set");
  FFieldName = name;
}

void TField::SetSize(int size) {
  if (FDataSet && FDataSet->Active())
    DatabaseError("Cannot resize field '" + FFieldName + "' of an open data set");
  // A negative size is stored as 0.
  FSize = std::max(0, size);
}

int TField::Index() const {
  // A detached field, or one missing from its set's list, reports -1. Otherwise its position comes
  // from a linear search.
  if (!FDataSet) return -1;
  for (int i = 0; i < FDataSet->FieldCount(); ++i)
    if (FDataSet->Fields(i) == this) return i;
  return -1;
}

void TField::SetDataSet(TDataSet* dataSet) {
  if (dataSet == FDataSet) return;
  // Both the old and the new set must be closed: moving a field in or out of an open set would
  // change which fields BindFields matched.
  if ((FDataSet && FDataSet->Active()) || (dataSet && dataSet->Active()))
    DatabaseError("Cannot move field '" + FFieldName + "' while its data set is open");
  if (FDataSet) FDataSet->RemoveField(this);
  FDataSet = dataSet;
  if (FDataSet) FDataSet->AddField(this);
}

bool TField::IsIndexField() const {
  // A field number of 0 or less means the field is unbound, as Bind(0) leaves it after close, so
  // it cannot be an index field.
  if (!FDataSet || FFieldNo <= 0) return false;
  const std::vector<int>& nos = FDataSet->IndexFieldNos();
  return std::find(nos.begin(), nos.end(), FFieldNo) != nos.end();
}

void TField::SetParentComponent(TComponent* parent) {
  // A parent that is not a data set is ignored.
  if (auto* ds = dynamic_cast<TDataSet*>(parent)) SetDataSet(ds);
}

TComponent* TField::GetParentComponent() const {
  return FDataSet;
}

void TField::CheckCanModify() const {
  // A field with no data set can be set at any time. Otherwise writes need dsEdit or dsInsert,
  // which Append provides.
  if (!FDataSet) return;
  if (FDataSet->State() != dsEdit && FDataSet->State() != dsInsert)
    DatabaseError("Field '" + FFieldName + "' cannot be modified: data set " +
                  (FDataSet->Name().empty() ? FDataSet->ClassName() : FDataSet->Name()) +
                  " is not in edit or insert mode");
}

void TField::ConversionError(const char* what, const String& text) const {
  DatabaseError("'" + text + "' is not a valid " + what + " for field '" + FFieldName + "'");
}

void TField::SetValue(TFieldValue v) {
  CheckCanModify();
  // Every typed setter ends here, so the edit-state check covers them all. ClearFields uses
  // SetData and skips the check.
  FValue = std::move(v);
}

String TField::AsString() const {
  // Integers and doubles are turned into text. A stored string is returned unchanged, and any
  // other value gives an empty string.
  if (auto* i = std::get_if<int64_t>(&Value())) return IntToStr(*i);
  if (auto* d = std::get_if<double>(&Value())) return FloatText(*d);
  if (auto* s = std::get_if<String>(&Value())) return *s;
  return {};
}

void TField::SetAsString(const String& v) {
  if (IsIntegerType(FDataType) || FDataType == ftBoolean) {
    // For numeric and boolean types an empty text clears the field instead of failing. A boolean
    // field takes integer text here: "1" stores 1, and "True" raises.
    if (v.empty()) return Clear();
    int64_t i = 0;
    if (!ParseInteger(v, i)) ConversionError("integer", v);
    return SetValue(i);
  }
  if (IsFloatType(FDataType)) {
    if (v.empty()) return Clear();
    double d = 0;
    if (!ParseFloat(v, d)) ConversionError("floating point value", v);
    return SetValue(d);
  }
  // All other types, dates and blobs included, store the text unparsed.
  SetValue(v);
}

bool TField::AsBoolean() const {
  if (auto* i = std::get_if<int64_t>(&Value())) return *i != 0;
  if (auto* d = std::get_if<double>(&Value())) return *d != 0;
  if (auto* s = std::get_if<String>(&Value())) {
    // Matching is case-insensitive for the words and exact for the digits. Any other non-empty
    // text, such as "yes", raises.
    if (SameText(*s, "True") || *s == "1") return true;
    if (SameText(*s, "False") || *s == "0" || s->empty()) return false;
    ConversionError("boolean", *s);
  }
  return false;
}

void TField::SetAsBoolean(bool v) {
  // Text fields receive the words "True"/"False", and every other type receives 0 or 1 as an
  // integer.
  if (FDataType == ftString || FDataType == ftMemo) return SetAsString(v ? "True" : "False");
  SetValue(int64_t{v});
}

int64_t TField::AsInteger() const {
  if (auto* i = std::get_if<int64_t>(&Value())) return *i;
  if (auto* d = std::get_if<double>(&Value())) {
    // 9.2e18 stays below INT64_MAX (about 9.223e18), so llround cannot overflow. NaN and
    // infinities raise.
    if (!std::isfinite(*d) || std::fabs(*d) >= 9.2e18) ConversionError("integer", FloatText(*d));
    // llround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    return static_cast<int64_t>(std::llround(*d));
  }
  if (auto* s = std::get_if<String>(&Value())) {
    int64_t i = 0;
    if (!ParseInteger(*s, i)) ConversionError("integer", *s);
    return i;
  }
  return 0;
}

void TField::SetAsInteger(int64_t v) {
  // Float types take the exact double, integer types and ftBoolean take the value itself, and the
  // rest take decimal text through SetAsString.
  if (IsFloatType(FDataType)) return SetValue(static_cast<double>(v));
  if (IsIntegerType(FDataType) || FDataType == ftBoolean) return SetValue(v);
  SetAsString(IntToStr(v));
}

double TField::AsFloat() const {
  if (auto* i = std::get_if<int64_t>(&Value())) return static_cast<double>(*i);
  if (auto* d = std::get_if<double>(&Value())) return *d;
  if (auto* s = std::get_if<String>(&Value())) {
    double d = 0;
    if (!ParseFloat(*s, d)) ConversionError("floating point value", *s);
    return d;
  }
  // A null value reads as 0, the same as in AsInteger.
  return 0;
}

void TField::SetAsFloat(double v) {
  if (IsIntegerType(FDataType)) {
    if (!std::isfinite(v) || std::fabs(v) >= 9.2e18) ConversionError("integer", FloatText(v));
    // An integer field rounds the same way AsInteger does, so 1.5 is stored as 2.
    return SetValue(static_cast<int64_t>(std::llround(v)));
  }
  if (IsFloatType(FDataType)) return SetValue(v);
  // Other types get the shortest round-trip text, so 0.1 is stored as "0.1".
  SetAsString(FloatText(v));
}

// ---------------------------------------------------------------------------------------------------------
// Field classes

VCL_IMPLEMENT_COMPONENT(TStringField, TField) {
  P.Integer("Size", &TStringField::Size, &TStringField::SetSize).Default(DefaultSize);
}

TStringField::TStringField(TComponent* owner) : TField(owner) {
  SetDataType(ftString);
  // The field has no data set yet, so SetSize's open-set check cannot fire here.
  SetSize(DefaultSize);
}

void TStringField::SetAsString(const String& v) {
  // Size limits characters, not bytes. With Size 3, "héllo" keeps "hél" (4 bytes); with Size 0
  // every text becomes an empty string, which is stored rather than cleared.
  size_t keep = Utf8PrefixBytes(v, static_cast<size_t>(Size()));
  SetValue(keep == v.size() ? v : v.substr(0, keep));
}

bool TStringField::AsBoolean() const {
  // Only the first character counts: "yes", "Y" and "true" give true, while "no" and "false" give
  // false.
  String s = AsString();
  if (s.empty()) return false;
  char c = s[0];
  if (c == 'T' || c == 't' || c == 'Y' || c == 'y') return true;
  if (c == 'F' || c == 'f' || c == 'N' || c == 'n') return false;
  // ConversionError always throws, so text starting with any other character, such as "1", never
  // reaches the end of the function.
  ConversionError("boolean", s);
}

VCL_IMPLEMENT_COMPONENT(TIntegerField, TField) {}
TIntegerField::TIntegerField(TComponent* owner) : TField(owner) {
  SetDataType(ftInteger);
}

VCL_IMPLEMENT_COMPONENT(TSmallintField, TIntegerField) {}
TSmallintField::TSmallintField(TComponent* owner) : TIntegerField(owner) {
  // The base constructor first sets ftInteger, and this line replaces it. Each of the integer
  // subclasses relies on constructor order the same way.
  SetDataType(ftSmallint);
}

VCL_IMPLEMENT_COMPONENT(TWordField, TIntegerField) {}
TWordField::TWordField(TComponent* owner) : TIntegerField(owner) {
  SetDataType(ftWord);
}

VCL_IMPLEMENT_COMPONENT(TAutoIncField, TIntegerField) {}
TAutoIncField::TAutoIncField(TComponent* owner) : TIntegerField(owner) {
  SetDataType(ftAutoInc);
}

VCL_IMPLEMENT_COMPONENT(TBooleanField, TField) {}
TBooleanField::TBooleanField(TComponent* owner) : TField(owner) {
  SetDataType(ftBoolean);
}

String TBooleanField::AsString() const {
  if (IsNull()) return {};
  // A stored 5 reads as "True": any non-zero value counts, not only 1.
  return AsBoolean() ? "True" : "False";
}

void TBooleanField::SetAsString(const String& v) {
  if (v.empty()) return Clear();
  // Only these spellings are accepted, case-insensitive for the words. "yes" or "2" raises instead
  // of being guessed.
  if (SameText(v, "True") || SameText(v, "T") || v == "1") return SetAsBoolean(true);
  if (SameText(v, "False") || SameText(v, "F") || v == "0") return SetAsBoolean(false);
  ConversionError("boolean", v);
}

bool TBooleanField::AsBoolean() const {
  return IsNull() ? false : TField::AsBoolean();
}

void TBooleanField::SetAsBoolean(bool v) {
  // The value is always stored as integer 0 or 1, which is the form AsInteger and
  // IsIntegerType-style code expect for ftBoolean.
  SetValue(int64_t{v});
}

VCL_IMPLEMENT_COMPONENT(TFloatField, TField) {}
TFloatField::TFloatField(TComponent* owner) : TField(owner) {
  SetDataType(ftFloat);
}

String TFloatField::AsString() const {
  if (IsNull()) return {};
  // Stored text goes through AsFloat, so "1.50" reads back as "1.5" and text that is not a number
  // raises.
  return FloatText(AsFloat());
}

VCL_IMPLEMENT_COMPONENT(TCurrencyField, TFloatField) {}
TCurrencyField::TCurrencyField(TComponent* owner) : TFloatField(owner) {
  SetDataType(ftCurrency);
}

VCL_IMPLEMENT_COMPONENT(TBCDField, TField) {
  // Unlike the string and bytes fields, a BCD field has no size until one is set or taken from a
  // field definition.
  P.Integer("Size", &TBCDField::Size, &TBCDField::SetSize).Default(0);
}
TBCDField::TBCDField(TComponent* owner) : TField(owner) {
  SetDataType(ftBCD);
}

VCL_IMPLEMENT_COMPONENT(TDateTimeField, TField) {}
TDateTimeField::TDateTimeField(TComponent* owner) : TField(owner) {
  SetDataType(ftDateTime);
}

VCL_IMPLEMENT_COMPONENT(TDateField, TDateTimeField) {}
TDateField::TDateField(TComponent* owner) : TDateTimeField(owner) {
  SetDataType(ftDate);
}

VCL_IMPLEMENT_COMPONENT(TTimeField, TDateTimeField) {}
TTimeField::TTimeField(TComponent* owner) : TDateTimeField(owner) {
  SetDataType(ftTime);
}

VCL_IMPLEMENT_COMPONENT(TBytesField, TField) {
  P.Integer("Size", &TBytesField::Size, &TBytesField::SetSize).Default(16);
}
TBytesField::TBytesField(TComponent* owner) : TField(owner) {
  SetDataType(ftBytes);
  // This matches the streamed default of 16 above, so a field left at 16 is not written out.
  SetSize(16);
}

VCL_IMPLEMENT_COMPONENT(TVarBytesField, TBytesField) {}
TVarBytesField::TVarBytesField(TComponent* owner) : TBytesField(owner) {
  // The 16-byte size comes from the TBytesField constructor.
  SetDataType(ftVarBytes);
}

VCL_IMPLEMENT_COMPONENT(TBlobField, TField) {}
TBlobField::TBlobField(TComponent* owner) : TField(owner) {
  SetDataType(ftBlob);
}

VCL_IMPLEMENT_COMPONENT(TMemoField, TBlobField) {}
TMemoField::TMemoField(TComponent* owner) : TBlobField(owner) {
  SetDataType(ftMemo);
}

VCL_IMPLEMENT_COMPONENT(TGraphicField, TBlobField) {}
TGraphicField::TGraphicField(TComponent* owner) : TBlobField(owner) {
  SetDataType(ftGraphic);
}

// This maps a column type to the class CreateDefaultFields instantiates. Several binary types
// share TBlobField, ftFmtMemo uses TMemoField, and any unlisted type falls back to a plain TField.
const TMetaClass& DefaultFieldClass(TFieldType t) {
  switch (t) {
  case ftString:
    return TStringField::StaticClass();
  case ftSmallint:
    return TSmallintField::StaticClass();
  case ftInteger:
    return TIntegerField::StaticClass();
  case ftWord:
    return TWordField::StaticClass();
  case ftBoolean:
    return TBooleanField::StaticClass();
  case ftFloat:
    return TFloatField::StaticClass();
  case ftCurrency:
    return TCurrencyField::StaticClass();
  case ftBCD:
    return TBCDField::StaticClass();
  case ftDate:
    return TDateField::StaticClass();
  case ftTime:
    return TTimeField::StaticClass();
  case ftDateTime:
    return TDateTimeField::StaticClass();
  case ftBytes:
    return TBytesField::StaticClass();
  case ftVarBytes:
    return TVarBytesField::StaticClass();
  case ftAutoInc:
    return TAutoIncField::StaticClass();
  case ftMemo:
  case ftFmtMemo:
    return TMemoField::StaticClass();
  case ftGraphic:
    return TGraphicField::StaticClass();
  case ftBlob:
  case ftParadoxOle:
  case ftDBaseOle:
  case ftTypedBinary:
    return TBlobField::StaticClass();
  default:
    return TField::StaticClass();
  }
}

// ---------------------------------------------------------------------------------------------------------
// TDataSet

VCL_IMPLEMENT_CLASS(TDataSet, TComponent) {}

TDataSet::TDataSet(TComponent* owner) : TComponent(owner) {}

TDataSet::~TDataSet() {
  Destroying();
  // A descendant closes in its own destructor, while its hooks still exist; here only the fields
  // are let go of.
  FState = dsInactive;
  // Fields are unbound before any are freed, so persistent fields that outlive the set hold no
  // field number.
  for (TField* f : FFields)
    f->Bind(0);
  // Only the set's own default fields are deleted; user-created fields survive.
  FreeDefaultFields();
  // The link is cut directly, not through SetDataSet, so a surviving field's destructor never
  // calls RemoveField on a destroyed set.
  for (TField* f : FFields)
    f->FDataSet = nullptr;
  FFields.clear();
}

String TDataSet::DisplayName() const {
  return Name().empty() ? ClassName() : Name();
}

void TDataSet::SetActive(bool v) {
  // While streaming, the value is only remembered. Loaded opens the set once loading finishes.
  if (ComponentState().Contains(csLoading)) {
    FStreamedActive = v;
    return;
  }
  if (v == Active()) return;
  if (v)
    DoOpen();
  else
    DoClose();
}

void TDataSet::Loaded() {
  TComponent::Loaded();
  if (FStreamedActive) {
    // The flag is reset before opening, so a failed open does not leave it set for a later Loaded.
    FStreamedActive = false;
    SetActive(true);
  }
}

void TDataSet::DoOpen() {
  BeforeOpen(this);
  // Both lists are emptied so that InternalOpen fills them afresh for this opening.
  FFieldDefs.clear();
  FIndexFieldNos.clear();
  try {
    InternalOpen();
    // Default fields are made only when the set owns no fields at all. Once even one persistent
    // field exists, no other columns get fields.
    if (FFields.empty()) CreateDefaultFields();
    BindFields();
    FState = dsBrowse;
    // The first record is not read yet. The pending flag defers that read until a navigation or a
    // value needs it.
    FEof = FBof = true;
    FFirstPending = true;
  } catch (...) {
    FState = dsInactive;
    // The original exception is rethrown after rollback, so the set is left closed with unbound,
    // cleared fields and no default fields.
    try {
      InternalClose();
    } catch (...) {
      // The open failure is the error the caller needs to see.
    }
    for (TField* f : FFields)
      f->Bind(0), f->SetData({});
    FreeDefaultFields();
    FIndexFieldNos.clear();
    throw;
  }
  // AfterOpen runs only on success. BeforeOpen sits outside the try, so its failure has nothing to
  // undo.
  AfterOpen(this);
}

void TDataSet::DoClose() {
  BeforeClose(this);
  if (FState == dsInsert || FState == dsEdit) FState = dsBrowse; // an unposted record is dropped
  FState = dsInactive;
  FEof = FBof = true;
  FFirstPending = false;
  // InternalClose runs after the state is already inactive, so a descendant must not expect an
  // open state here.
  InternalClose();
  for (TField* f : FFields)
    f->Bind(0), f->SetData({});
  // Default fields are deleted on every close, so pointers to them become invalid. The next open
  // recreates them from the new definitions.
  FreeDefaultFields();
  FIndexFieldNos.clear();
  AfterClose(this);
}

void TDataSet::CreateDefaultFields() {
  for (const TFieldDef& def : FFieldDefs) {
    // The set is each field's owner. The private members are set directly, and the data type from
    // the definition overwrites the one the class constructor chose.
    TField* f = static_cast<TField*>(DefaultFieldClass(def.DataType).Create(this));
    f->SetDefaultField(true);
    f->FFieldName = def.Name;
    f->FDataType = def.DataType;
    f->FSize = def.Size;
    f->FRequired = def.Required;
    // The field joins the list last, after its name, type and size are final.
    f->SetDataSet(this);
  }
}

void TDataSet::BindFields() {
  for (TField* f : FFields) {
    auto def = std::find_if(FFieldDefs.begin(), FFieldDefs.end(),
                            [&](const TFieldDef& d) { return SameText(d.Name, f->FieldName()); });
    // Names match case-insensitively. A persistent field with no matching column throws, and
    // DoOpen catches that and rolls back the open.
    if (def == FFieldDefs.end()) DatabaseError(DisplayName() + ": field '" + f->FieldName() + "' not found");
    f->Bind(def->FieldNo);
  }
}

void TDataSet::FreeDefaultFields() {
  // The list is copied first because each delete runs ~TField, which erases the field from FFields
  // mid-loop.
  std::vector<TField*> defaults;
  for (TField* f : FFields)
    if (f->IsDefaultField()) defaults.push_back(f);
  for (TField* f : defaults)
    delete f;
}

void TDataSet::AddField(TField* field) {
  // Adding a field that is already listed does nothing.
  if (std::find(FFields.begin(), FFields.end(), field) == FFields.end()) FFields.push_back(field);
}

void TDataSet::RemoveField(TField* field) {
  FFields.erase(std::remove(FFields.begin(), FFields.end(), field), FFields.end());
}

TField* TDataSet::Fields(int index) const {
  // Errors here are EListError, not EDatabaseError, so handlers written for data errors will not
  // catch them.
  if (index < 0 || index >= FieldCount())
    throw EListError("Field index " + IntToStr(index) + " out of range (" + IntToStr(FieldCount()) +
                     " fields)");
  return FFields[static_cast<size_t>(index)];
}

TField* TDataSet::FindField(std::string_view name) const {
  // The first case-insensitive match wins when two fields share a name.
  for (TField* f : FFields)
    if (SameText(f->FieldName(), name)) return f;
  return nullptr;
}

TField* TDataSet::FieldByName(std::string_view name) const {
  TField* f = FindField(name);
  if (!f) DatabaseError(DisplayName() + ": field '" + String(name) + "' not found");
  return f;
}

void TDataSet::CheckActive() const {
  if (!Active()) DatabaseError("Cannot perform this operation on a closed data set (" + DisplayName() + ")");
}

void TDataSet::CheckBrowseMode() {
  CheckActive();
  // Pending changes are posted, not discarded. If Post throws, for example over a Required field,
  // the navigation does not happen.
  if (FState == dsInsert || FState == dsEdit) Post();
}

void TDataSet::ClearFields() {
  for (TField* f : FFields)
    f->SetData({});
}

void TDataSet::ReadFirstNow() const {
  // Data sets are never made const: a const question (Eof, a field's value) may move one to the
  // record it was about to show anyway.
  const_cast<TDataSet*>(this)->First();
}

void TDataSet::First() {
  FFirstPending = false;
  CheckBrowseMode();
  FBof = true;
  // Bof is set even when a record is found. Eof is set only for an empty set, whose fields are
  // then cleared so they show no stale values.
  FEof = !InternalFirst();
  if (FEof) ClearFields();
}

void TDataSet::Next() {
  CheckBrowseMode();
  ReadPendingFirst();
  if (FEof) return;
  // If the move fails, only Eof changes; the last record read stays in the fields.
  if (InternalNext())
    FBof = false;
  else
    FEof = true;
}

void TDataSet::Last() {
  FFirstPending = false;
  CheckBrowseMode();
  // There is no jump to the end: the set reads forward from the first record, so the cost grows
  // with the record count.
  FBof = !InternalFirst();
  if (FBof) ClearFields();
  while (!FBof && InternalNext()) {
  }
  FEof = true;
}

int TDataSet::RecordCount() const {
  CheckActive();
  // A closed set raises instead of returning 0.
  return InternalRecordCount();
}

void TDataSet::Append() {
  CheckBrowseMode();
  // After Post the data set stands where it stood before Append: on its first record when just opened.
  ReadPendingFirst();
  // The new record starts with every field null. The fields are cleared through SetData, so the
  // state check does not apply.
  ClearFields();
  FState = dsInsert;
}

void TDataSet::Post() {
  CheckActive();
  if (FState != dsInsert && FState != dsEdit) DatabaseError(DisplayName() + " is not in edit or insert mode");
  // BeforePost runs before the Required check, so a handler can still fill in values.
  BeforePost(this);
  for (TField* f : FFields)
    if (f->Required() && f->IsNull()) DatabaseError("Field '" + f->FieldName() + "' must have a value");
  InternalPost();
  // The state returns to browse only if InternalPost succeeded. Otherwise the set stays in insert
  // or edit mode.
  FState = dsBrowse;
  AfterPost(this);
}

void TDataSet::Cancel() {
  if (FState != dsInsert && FState != dsEdit) return;
  FState = dsBrowse;
  // The fields are cleared instead of reread, so they show nulls until the next navigation.
  ClearFields();
}

void TDataSet::InternalPost() {
  // This default refuses every Post. Without a replacement, Cancel is the only way out of insert
  // mode.
  DatabaseError(DisplayName() + " cannot store records");
}

// ---------------------------------------------------------------------------------------------------------
// TDataSource

VCL_IMPLEMENT_COMPONENT(TDataSource, TComponent) {
  P.Component("DataSet", &TDataSource::DataSet, &TDataSource::SetDataSet);
  P.Boolean("Enabled", &TDataSource::Enabled, &TDataSource::SetEnabled).Default(true);
}

TDataSource::TDataSource(TComponent* owner) : TComponent(owner) {}

TDataSource::~TDataSource() {
  Destroying();
}

void TDataSource::SetDataSet(TDataSet* dataSet) {
  if (dataSet == FDataSet) return;
  if (FDataSet) {
    // Both directions of notification with the old set are dropped before switching.
    FDataSet->RemoveFreeNotification(this);
    RemoveFreeNotification(FDataSet);
  }
  FDataSet = dataSet;
  // Registering for notification lets Notification clear the pointer when the set is destroyed.
  if (FDataSet) FDataSet->FreeNotification(this);
}

void TDataSource::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  // The pointer is just dropped: the set being removed is already going away, so nothing is
  // unregistered.
  if (operation == opRemove && component == FDataSet) FDataSet = nullptr;
}
