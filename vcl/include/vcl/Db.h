// Data sets, their fields and data sources: the engine-independent half of data access. A data set
// reads records one at a time through a few protected hooks that each kind of data set implements
// (a table of the database engine in DBTables.h, an in-memory list in a test).
#pragma once

#include <vcl/Export.h>

#include <vcl/Classes.h>

#include <cstdint>
#include <variant>
#include <vector>

VCL_INTERFACE_BEGIN

// The kinds of field values. A declared type without a counterpart reports ftOther, a value outside
// the named range ftUnknown..ftTypedBinary.
enum TFieldType {
  ftUnknown,
  ftString,
  ftSmallint,
  ftInteger,
  ftWord,
  ftBoolean,
  ftFloat,
  ftCurrency,
  ftBCD,
  ftDate,
  ftTime,
  ftDateTime,
  ftBytes,
  ftVarBytes,
  ftAutoInc,
  ftBlob,
  ftMemo,
  ftGraphic,
  ftFmtMemo,
  ftParadoxOle,
  ftDBaseOle,
  ftTypedBinary,
  ftOther
};
VCL_ENUM_NAMES(TFieldType, "ftUnknown", "ftString", "ftSmallint", "ftInteger", "ftWord", "ftBoolean",
               "ftFloat", "ftCurrency", "ftBCD", "ftDate", "ftTime", "ftDateTime", "ftBytes", "ftVarBytes",
               "ftAutoInc", "ftBlob", "ftMemo", "ftGraphic", "ftFmtMemo", "ftParadoxOle", "ftDBaseOle",
               "ftTypedBinary", "ftOther")

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };
VCL_ENUM_NAMES(TDataSetState, "dsInactive", "dsBrowse", "dsEdit", "dsInsert")

// One value of the current record: null, or a whole number, a floating-point number or text (text also
// carries dates, times and binary data, as the engine gives them).
using TFieldValue = std::variant<std::monostate, int64_t, double, String>;

class TDataSet;

// The definition of one field of a data set, as its engine reports it.
struct TFieldDef {
  String Name;
  TFieldType DataType = ftUnknown;
  int Size = 0;
  int FieldNo = 0; // 1-based position in the data set's own field order
  bool Required = false;
};

// ---------------------------------------------------------------------------------------------------------
// Fields. A field object stands for one column of its data set and holds that column's value in the
// current record. Persistent fields are components of the form, nested in their data set's block of
// the form file; a data set opened without any creates default fields of its own.

class TField : public TComponent {
  VCL_DECLARE_CLASS(TField, TComponent)
  explicit TField(TComponent* owner);
  ~TField() override;

  const String& FieldName() const { return FFieldName; }
  void SetFieldName(const String& name);
  TFieldType DataType() const { return FDataType; }
  int Size() const { return FSize; }
  virtual void SetSize(int size);
  // 1-based position of the column in its data set while open; 0 when not bound.
  int FieldNo() const { return FFieldNo; }
  // Position among the data set's fields (0-based); -1 without a data set.
  int Index() const;
  TDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TDataSet* dataSet);
  // Whether the field's number is one of the key fields of the index its data set is open on.
  bool IsIndexField() const;
  bool Required() const { return FRequired; }
  void SetRequired(bool v) { FRequired = v; }

  bool IsNull() const { return std::holds_alternative<std::monostate>(Value()); }
  // The value in the current record (reading it reads the first record of a data set just opened).
  const TFieldValue& Value() const;
  // Assigning a value needs the data set in edit or insert state (EDatabaseError otherwise).
  void SetValue(TFieldValue v);
  void Clear() { SetValue(std::monostate{}); }
  virtual String AsString() const;
  virtual void SetAsString(const String& v);
  virtual bool AsBoolean() const;
  virtual void SetAsBoolean(bool v);
  virtual int64_t AsInteger() const;
  virtual void SetAsInteger(int64_t v);
  virtual double AsFloat() const;
  virtual void SetAsFloat(double v);

  // For data sets: loads the current record's value, without state checks or conversions.
  void SetData(TFieldValue v) { FValue = std::move(v); }
  // For data sets: the field's column number when the data set opens, 0 when it closes.
  void Bind(int fieldNo) { FFieldNo = fieldNo; }
  // Set by default fields, which their data set creates and frees itself.
  bool IsDefaultField() const { return FDefaultField; }
  void SetDefaultField(bool v) { FDefaultField = v; }

  // Streaming: the enclosing block of a persistent field is its data set.
  void SetParentComponent(TComponent* parent) override;
  TComponent* GetParentComponent() const override;
  bool HasParent() const override { return true; }

protected:
  void SetDataType(TFieldType t) { FDataType = t; }
  void CheckCanModify() const;
  // Raises EDatabaseError: "<kind> field 'NAME' cannot be read as <what>".
  [[noreturn]] void ConversionError(const char* what, const String& text) const;

private:
  friend class TDataSet;
  String FFieldName;
  TFieldType FDataType = ftUnknown;
  int FSize = 0;
  int FFieldNo = 0;
  bool FRequired = false;
  bool FDefaultField = false;
  TDataSet* FDataSet = nullptr;
  TFieldValue FValue;
};

// Text of at most Size characters: assigned text keeps its leading whole characters (never half of a
// UTF-8 sequence).
class TStringField : public TField {
  VCL_DECLARE_CLASS(TStringField, TField)
  static constexpr int DefaultSize = 20;
  explicit TStringField(TComponent* owner);
  void SetAsString(const String& v) override;
  bool AsBoolean() const override;
};

// A whole number.
class TIntegerField : public TField {
  VCL_DECLARE_CLASS(TIntegerField, TField)
  explicit TIntegerField(TComponent* owner);
};

class TSmallintField : public TIntegerField {
  VCL_DECLARE_CLASS(TSmallintField, TIntegerField)
  explicit TSmallintField(TComponent* owner);
};

class TWordField : public TIntegerField {
  VCL_DECLARE_CLASS(TWordField, TIntegerField)
  explicit TWordField(TComponent* owner);
};

class TAutoIncField : public TIntegerField {
  VCL_DECLARE_CLASS(TAutoIncField, TIntegerField)
  explicit TAutoIncField(TComponent* owner);
};

// True or False; a null value reads as False.
class TBooleanField : public TField {
  VCL_DECLARE_CLASS(TBooleanField, TField)
  explicit TBooleanField(TComponent* owner);
  String AsString() const override;
  void SetAsString(const String& v) override;
  bool AsBoolean() const override;
  void SetAsBoolean(bool v) override;
};

class TFloatField : public TField {
  VCL_DECLARE_CLASS(TFloatField, TField)
  explicit TFloatField(TComponent* owner);
  String AsString() const override;
};

class TCurrencyField : public TFloatField {
  VCL_DECLARE_CLASS(TCurrencyField, TFloatField)
  explicit TCurrencyField(TComponent* owner);
};

// An exact decimal kept as the engine's text; Size is the number of digits after the point.
class TBCDField : public TField {
  VCL_DECLARE_CLASS(TBCDField, TField)
  explicit TBCDField(TComponent* owner);
};

// Dates, times and both, as ISO 8601 text ("2026-12-17", "08:30:00", "2026-12-17 08:30:00").
class TDateTimeField : public TField {
  VCL_DECLARE_CLASS(TDateTimeField, TField)
  explicit TDateTimeField(TComponent* owner);
};

class TDateField : public TDateTimeField {
  VCL_DECLARE_CLASS(TDateField, TDateTimeField)
  explicit TDateField(TComponent* owner);
};

class TTimeField : public TDateTimeField {
  VCL_DECLARE_CLASS(TTimeField, TDateTimeField)
  explicit TTimeField(TComponent* owner);
};

// Binary data of fixed (TBytesField) or varying (TVarBytesField) length up to Size bytes.
class TBytesField : public TField {
  VCL_DECLARE_CLASS(TBytesField, TField)
  explicit TBytesField(TComponent* owner);
};

class TVarBytesField : public TBytesField {
  VCL_DECLARE_CLASS(TVarBytesField, TBytesField)
  explicit TVarBytesField(TComponent* owner);
};

// Large values without a size: binary data, text, pictures.
class TBlobField : public TField {
  VCL_DECLARE_CLASS(TBlobField, TField)
  explicit TBlobField(TComponent* owner);
  void SetBlobType(TFieldType t) { SetDataType(t); }
};

class TMemoField : public TBlobField {
  VCL_DECLARE_CLASS(TMemoField, TBlobField)
  explicit TMemoField(TComponent* owner);
};

class TGraphicField : public TBlobField {
  VCL_DECLARE_CLASS(TGraphicField, TBlobField)
  explicit TGraphicField(TComponent* owner);
};

// The field class a data set creates for a column of type `t` (TField itself for ftUnknown/ftOther).
const TMetaClass& DefaultFieldClass(TFieldType t);

// ---------------------------------------------------------------------------------------------------------
// Data sets

class TDataSet : public TComponent {
  VCL_DECLARE_CLASS(TDataSet, TComponent)
  explicit TDataSet(TComponent* owner);
  // Frees the default fields; persistent fields stay with their owner. A descendant closes the data
  // set in its own destructor (its hooks are gone by the time this one runs).
  ~TDataSet() override;

  bool Active() const { return FState != dsInactive; }
  void SetActive(bool v);
  // Opening reads the field definitions; the first record is read when first asked for (Eof, Bof, a
  // field's value, moving or appending), so a data set opened only to learn its fields reads no
  // record. An engine's error reading that record surfaces there.
  void Open() { SetActive(true); }
  void Close() { SetActive(false); }
  TDataSetState State() const { return FState; }

  // Moves to the first record; Eof is true at once when there is none.
  void First();
  // Moves to the next record; at the last one it stays and Eof becomes true.
  void Next();
  // Moves to the last record (reading through the others); Eof is then true.
  void Last();
  bool Eof() const {
    ReadPendingFirst();
    return FEof;
  }
  bool Bof() const {
    ReadPendingFirst();
    return FBof;
  }
  // The number of records, as the data set knows it (-1 when it cannot tell).
  int RecordCount() const;

  int FieldCount() const { return static_cast<int>(FFields.size()); }
  TField* Fields(int index) const;
  // nullptr when there is no field of that name (compared ignoring case).
  TField* FindField(std::string_view name) const;
  // Raises EDatabaseError naming the field and the data set when there is none.
  TField* FieldByName(std::string_view name) const;
  // The definitions the data set has read (while open) or will create from.
  const std::vector<TFieldDef>& FieldDefs() const { return FFieldDefs; }

  // Starts a new, empty record to be stored at the end by Post.
  void Append();
  void Insert() { Append(); }
  // Stores the record being appended; the engine's error (a duplicate key) raises EDatabaseError
  // and leaves the record being appended.
  void Post();
  // Drops the record being appended.
  void Cancel();
  // Posts a record being appended; used before moving and closing.
  void CheckBrowseMode();
  // Raises EDatabaseError naming the data set unless it is open.
  void CheckActive() const;

  // Field numbers of the key of the index the data set is open on (empty: natural order).
  const std::vector<int>& IndexFieldNos() const { return FIndexFieldNos; }

  TNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose, BeforePost, AfterPost;

  // Fields register themselves here when their DataSet is set.
  void AddField(TField* field);
  void RemoveField(TField* field);

  void Loaded() override;

protected:
  // --- The hooks a kind of data set implements. ---
  // Opens the source: fills FieldDefs (and IndexFieldNos) and makes records readable.
  virtual void InternalOpen() = 0;
  virtual void InternalClose() = 0;
  // Positions on the first record and loads it into the fields: false when there is none.
  virtual bool InternalFirst() = 0;
  // Positions on the next record and loads it: false when there is none (the fields keep the last).
  virtual bool InternalNext() = 0;
  // Stores the fields' values as a new record at the end.
  virtual void InternalPost();
  virtual int InternalRecordCount() const { return -1; }

  std::vector<TFieldDef>& MutableFieldDefs() { return FFieldDefs; }
  void SetIndexFieldNos(std::vector<int> nos) { FIndexFieldNos = std::move(nos); }
  // Display name in errors: the component's name, else its class name.
  String DisplayName() const;
  // Loads null into every field (an empty record).
  void ClearFields();

private:
  friend class TField;
  // Reads the first record of a data set just opened, once, when something asks for it.
  void ReadPendingFirst() const {
    if (FFirstPending) ReadFirstNow();
  }
  void ReadFirstNow() const;
  void DoOpen();
  void DoClose();
  void CreateDefaultFields();
  void BindFields();
  void FreeDefaultFields();
  TDataSetState FState = dsInactive;
  bool FEof = true, FBof = true;
  bool FFirstPending = false;
  bool FStreamedActive = false;
  std::vector<TField*> FFields;
  std::vector<TFieldDef> FFieldDefs;
  std::vector<int> FIndexFieldNos;
};

inline const TFieldValue& TField::Value() const {
  if (FDataSet) FDataSet->ReadPendingFirst();
  return FValue;
}

// ---------------------------------------------------------------------------------------------------------
// Data sources: what data-aware controls and reports are bound to.

class TDataSource : public TComponent {
  VCL_DECLARE_CLASS(TDataSource, TComponent)
  explicit TDataSource(TComponent* owner);
  ~TDataSource() override;
  TDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TDataSet* dataSet);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool v) { FEnabled = v; }

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  TDataSet* FDataSet = nullptr;
  bool FEnabled = true;
};

// Raises EDatabaseError with `message`.
[[noreturn]] void DatabaseError(const String& message);

VCL_INTERFACE_END
