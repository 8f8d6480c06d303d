// Data sets, fields and data sources over an in-memory data set: navigation, appending, field
// conversions and cuts, and persistent fields in form files.
#include <vcl/Db.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Records in a vector: the smallest data set that implements every hook.
class TMemDataSet : public TDataSet {
  // Comments below this point assume the base class calls the Internal hooks; they describe only
  // what each hook does with Rows and FPos.
  VCL_DECLARE_CLASS(TMemDataSet, TDataSet)
  explicit TMemDataSet(TComponent* owner) : TDataSet(owner) {}
  // Closing here, while the object is still a TMemDataSet, lets Close reach this class's
  // InternalClose; once TDataSet's own destructor runs, virtual calls no longer reach overrides.
  ~TMemDataSet() override {
    Destroying();
    Close();
  }
  // Each definition gives a name, type, size and field number; field numbers start at 1 and pick
  // the slot FieldNo() - 1 in every row, so NAME uses slot 0 and QTY slot 2.
  std::vector<TFieldDef> Defs = {
      {"NAME", ftString, 10, 1}, {"FLAG", ftBoolean, 0, 2}, {"QTY", ftInteger, 0, 3}};
  // One value per definition, ordered by field number; an empty value ({}) holds std::monostate
  // and reads as null, and booleans are kept as int64_t 1 or 0.
  std::vector<std::vector<TFieldValue>> Rows;
  // Field numbers of the key, handed over on open; {3, 1} makes QTY and NAME index fields and
  // leaves FLAG out.
  std::vector<int> Key;
  // When set, InternalPost raises before it touches Rows, so a failed post stores nothing.
  bool FailPost = false;
  int FirstReads = 0; // how often the first record was read

protected:
  // Only the definitions and the key are set here; no row is loaded, which is why FirstReads stays
  // 0 after Open.
  void InternalOpen() override {
    MutableFieldDefs() = Defs;
    SetIndexFieldNos(Key);
  }
  // Resetting the position makes a reopened data set start again from row 0.
  void InternalClose() override { FPos = 0; }
  // Counts every call, then loads row 0; on an empty Rows it returns false.
  bool InternalFirst() override {
    ++FirstReads;
    return Load(FPos = 0);
  }
  // FPos keeps growing past the end; Load then returns false each time and leaves the fields as
  // they were.
  bool InternalNext() override { return Load(++FPos); }
  // The row is sized to all the definitions, not to the fields, so a slot with no field stays
  // std::monostate; the persistent-field test relies on this for QTY.
  void InternalPost() override {
    if (FailPost) DatabaseError("duplicate key");
    std::vector<TFieldValue> row(Defs.size());
    for (int i = 0; i < FieldCount(); ++i)
      row[static_cast<size_t>(Fields(i)->FieldNo() - 1)] = Fields(i)->Value();
    Rows.push_back(row);
  }
  int InternalRecordCount() const override { return static_cast<int>(Rows.size()); }

private:
  // Copies each field's value from the slot its field number picks, so field order and slot order
  // may differ; it returns false past the last row without changing any field.
  bool Load(size_t pos) {
    if (pos >= Rows.size()) return false;
    for (int i = 0; i < FieldCount(); ++i)
      Fields(i)->SetData(Rows[pos][static_cast<size_t>(Fields(i)->FieldNo() - 1)]);
    return true;
  }
  // Index into Rows of the current record; unsigned, so it can only grow from 0.
  size_t FPos = 0;
};

// Registers Active as a Boolean property with default false; this matches the form text below,
// which holds no Active line and still round-trips.
VCL_IMPLEMENT_COMPONENT(TMemDataSet, TDataSet) {
  P.Boolean("Active", &TMemDataSet::Active, &TMemDataSet::SetActive).Default(false);
}

// A plain container, the root of the form files below.
class TDataModule : public TComponent {
  VCL_DECLARE_CLASS(TDataModule, TComponent)
  explicit TDataModule(TComponent* owner) : TComponent(owner) {}
};
// No properties of its own; it only needs to be known by class name to the form reader.
VCL_IMPLEMENT_COMPONENT(TDataModule, TComponent) {}

// Walks from First while not Eof, so it leaves the data set at Eof; field lookup ignores case,
// since the test passes "name" for NAME.
std::vector<String> ReadAll(TDataSet& ds, const char* field) {
  std::vector<String> out;
  for (ds.First(); !ds.Eof(); ds.Next())
    out.push_back(ds.FieldByName(field)->AsString());
  return out;
}

TEST(DataSet, WalksEveryRecordOnceAndStaysOnTheLastAtEof) {
  TMemDataSet ds(nullptr);
  // Row b has a null FLAG and row c a null QTY; neither stops the walk.
  ds.Rows = {
      {String("a"), int64_t{1}, int64_t{5}}, {String("b"), {}, int64_t{6}}, {String("c"), int64_t{0}, {}}};
  ds.Open();
  EXPECT_TRUE(ds.Bof());
  EXPECT_EQ(ReadAll(ds, "name"), (std::vector<String>{"a", "b", "c"}));
  EXPECT_TRUE(ds.Eof());
  // At Eof a further Next keeps the last record's values, so NAME still reads "c".
  ds.Next();
  EXPECT_EQ(ds.FieldByName("NAME")->AsString(), "c");
  EXPECT_EQ(ds.RecordCount(), 3);
}

// Opening reads the definitions only; whatever first asks about the records reads the first one, once,
// and sees what reading it on opening would have shown.
TEST(DataSet, TheFirstRecordIsReadOnceWhenFirstAskedFor) {
  // Each case asks one question of a freshly opened data set and names it in Ask, so a failure
  // message says which question went wrong.
  struct TCase {
    const char* Ask;
    std::function<String(TMemDataSet&)> Question;
    const char* Answer;
  } cases[] = {
      {"Eof", [](TMemDataSet& ds) { return String(ds.Eof() ? "eof" : "record"); }, "record"},
      {"Bof", [](TMemDataSet& ds) { return String(ds.Bof() ? "bof" : "after"); }, "bof"},
      {"a value", [](TMemDataSet& ds) { return ds.FieldByName("NAME")->AsString(); }, "a"},
      {"IsNull", [](TMemDataSet& ds) { return String(ds.FieldByName("QTY")->IsNull() ? "null" : "set"); },
       "set"},
      {"Next",
       [](TMemDataSet& ds) {
         ds.Next();
         return ds.FieldByName("NAME")->AsString();
       },
       "b"},
      {"Append, Post and Next",
       [](TMemDataSet& ds) {
         // Appending counts as asking about the records: the first record is read here, once, like
         // every other case.
         ds.Append();
         ds.FieldByName("NAME")->SetAsString("new");
         ds.Post();
         ds.Next();
         return ds.FieldByName("NAME")->AsString();
       },
       "b"},
      {"Last",
       [](TMemDataSet& ds) {
         ds.Last();
         return ds.FieldByName("NAME")->AsString();
       },
       "b"},
  };
  // Every case builds its own data set, so FirstReads starts at 0 for each question.
  for (const TCase& c : cases) {
    TMemDataSet ds(nullptr);
    ds.Rows = {{String("a"), int64_t{1}, int64_t{5}}, {String("b"), {}, int64_t{6}}};
    ds.Open();
    EXPECT_EQ(ds.FieldCount(), 3);
    EXPECT_EQ(ds.FieldDefs().size(), 3u);
    EXPECT_EQ(ds.FirstReads, 0) << "opening for the fields reads no record";
    EXPECT_EQ(c.Question(ds), c.Answer) << c.Ask;
    EXPECT_EQ(ds.FirstReads, 1) << c.Ask;
    // A second question after the first must not reread the first record.
    ds.Eof();
    EXPECT_EQ(ds.FirstReads, 1) << c.Ask << ", then Eof";
    ds.Close();
    // Reopening and closing with no question in between reads nothing, so the count stays at 1.
    ds.Open();
    ds.Close();
    EXPECT_EQ(ds.FirstReads, 1) << "opened and closed unread";
  }
}

// With no rows InternalFirst returns false at once; the fields stay null and a null Boolean reads
// false.
TEST(DataSet, AnEmptyDataSetIsAtEofAtOnceWithNullFields) {
  TMemDataSet ds(nullptr);
  ds.Open();
  EXPECT_TRUE(ds.Eof());
  EXPECT_TRUE(ds.Fields(0)->IsNull());
  EXPECT_FALSE(ds.FieldByName("FLAG")->AsBoolean());
}

// The name is set so the test can check that the message names the data set.
TEST(DataSet, OperationsOnAClosedDataSetRaise) {
  TMemDataSet ds(nullptr);
  ds.SetName("dsOrders");
  try {
    ds.First();
    FAIL() << "First on a closed data set";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(e.Message.find("dsOrders"), String::npos) << e.Message;
  }
  // Append on a closed data set raises as well, not only navigation.
  EXPECT_THROW(ds.Append(), EDatabaseError);
}

TEST(DataSet, FieldByNameNamesTheMissingFieldAndTheDataSet) {
  TMemDataSet ds(nullptr);
  ds.SetName("tblParts");
  ds.Open();
  // Lookup ignores case and returns the same field object as FindField.
  EXPECT_EQ(ds.FieldByName("qty"), ds.FindField("QTY"));
  EXPECT_EQ(ds.FindField("PRICE"), nullptr);
  try {
    // Unlike FindField, which returns nullptr, FieldByName raises, naming both the field and the
    // data set.
    ds.FieldByName("PRICE");
    FAIL() << "no exception";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(e.Message.find("PRICE"), String::npos) << e.Message;
    EXPECT_NE(e.Message.find("tblParts"), String::npos) << e.Message;
  }
}

// Default fields come from the definitions in order, one field class per type, with size and field
// number taken from the definition.
TEST(DataSet, DefaultFieldsFollowTheDefinitionsAndGoAtClose) {
  TMemDataSet ds(nullptr);
  ds.Open();
  ASSERT_EQ(ds.FieldCount(), 3);
  EXPECT_STREQ(ds.Fields(0)->ClassName().c_str(), "TStringField");
  EXPECT_STREQ(ds.Fields(1)->ClassName().c_str(), "TBooleanField");
  EXPECT_STREQ(ds.Fields(2)->ClassName().c_str(), "TIntegerField");
  EXPECT_EQ(ds.Fields(0)->Size(), 10);
  EXPECT_EQ(ds.Fields(2)->FieldNo(), 3);
  // Default fields are freed on Close, so FieldCount drops to 0.
  ds.Close();
  EXPECT_EQ(ds.FieldCount(), 0);
}

TEST(DataSet, IndexFieldsAreThoseOfTheKeyTheDataSetRunsOn) {
  TMemDataSet ds(nullptr);
  // The key is given as field numbers, not names; order within it does not matter to IsIndexField.
  ds.Key = {3, 1};
  ds.Open();
  EXPECT_TRUE(ds.FieldByName("NAME")->IsIndexField());
  EXPECT_FALSE(ds.FieldByName("FLAG")->IsIndexField());
  EXPECT_TRUE(ds.FieldByName("QTY")->IsIndexField());
  ds.Close();
  // After clearing the key and reopening, the fields are made anew and none is an index field.
  ds.Key.clear();
  ds.Open();
  for (int i = 0; i < ds.FieldCount(); ++i)
    EXPECT_FALSE(ds.Fields(i)->IsIndexField());
}

TEST(DataSet, AppendPostStoresTheRecordAndAFailedPostKeepsIt) {
  TMemDataSet ds(nullptr);
  ds.Open();
  // Outside insert or edit state, assigning a value raises.
  EXPECT_THROW(ds.FieldByName("NAME")->SetAsString("x"), EDatabaseError) << "browse state";
  ds.Append();
  ds.FieldByName("NAME")->SetAsString("first");
  ds.FieldByName("FLAG")->SetAsBoolean(true);
  // Text is converted for the integer field: "42" is stored as int64_t 42.
  ds.FieldByName("QTY")->SetAsString("42");
  ds.Post();
  ASSERT_EQ(ds.Rows.size(), 1u);
  EXPECT_EQ(std::get<String>(ds.Rows[0][0]), "first");
  EXPECT_EQ(std::get<int64_t>(ds.Rows[0][1]), 1);
  EXPECT_EQ(std::get<int64_t>(ds.Rows[0][2]), 42);

  // The second post fails inside InternalPost, after the values were assigned.
  ds.FailPost = true;
  ds.Append();
  ds.FieldByName("NAME")->SetAsString("second");
  EXPECT_THROW(ds.Post(), EDatabaseError);
  // The data set stays in insert state with its values, so the caller can correct them and post
  // again, or cancel.
  EXPECT_EQ(ds.State(), dsInsert);
  EXPECT_EQ(ds.FieldByName("NAME")->AsString(), "second") << "the record being appended is not lost";
  ds.Cancel();
  EXPECT_EQ(ds.State(), dsBrowse);
  // Cancel drops the failed record; Rows still holds only the first post.
  EXPECT_EQ(ds.Rows.size(), 1u);
}

TEST(DataSet, ConversionErrorsNameTheFieldAndTheText) {
  TMemDataSet ds(nullptr);
  ds.Open();
  ds.Append();
  try {
    ds.FieldByName("QTY")->SetAsString("12a");
    FAIL() << "no exception";
  } catch (const EDatabaseError& e) {
    // The rejected text appears in quotes next to the field name.
    EXPECT_NE(e.Message.find("'12a'"), String::npos) << e.Message;
    EXPECT_NE(e.Message.find("QTY"), String::npos) << e.Message;
  }
  ds.Cancel();
}

// A string field keeps the leading whole characters of assigned text, at most Size of them.
TEST(StringField, CutsAssignedTextToItsSizeInWholeCharacters) {
  struct TCase {
    int Size;
    const char* Text;
    const char* Stored;
  } cases[] = {
      {4, "TABLE", "TABL"},
      {5, "TABLE", "TABLE"},
      {25, "", ""},
      {0, "abc", ""},
      {2, "\xC3\x84\xC3\x96\xC3\x9C", "\xC3\x84\xC3\x96"}, // ÄÖÜ: two-byte letters
      {3,
       "a\xE2\x82\xAC"
       "bc",
       "a\xE2\x82\xAC"
       "b"},                                                                   // € counts as one
      {1, "\xF0\x9F\x98\x80x", "\xF0\x9F\x98\x80"},                            // a four-byte emoji
      {2, "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "\xE6\x97\xA5\xE6\x9C\xAC"}, // 日本語
  };
  // A field given a data set before Open is persistent: Open uses it instead of default fields, so
  // NAME is the only field here.
  for (const TCase& c : cases) {
    TMemDataSet ds(nullptr);
    TStringField f(nullptr);
    f.SetFieldName("NAME");
    // The cut counts characters, not bytes: size 2 on the three two-byte letters keeps four bytes.
    f.SetSize(c.Size);
    f.SetDataSet(&ds);
    ds.Open();
    ds.Append();
    f.SetAsString(c.Text);
    EXPECT_EQ(f.AsString(), c.Stored) << "size " << c.Size << " text " << c.Text;
    // Cancel leaves insert state before Close; no record is posted to Rows.
    ds.Cancel();
    ds.Close();
  }
}

// Row a has a null FLAG, b holds 1 and c holds 0; null and 0 both read false.
TEST(BooleanField, ReadsNullAsFalse) {
  TMemDataSet ds(nullptr);
  ds.Rows = {
      {String("a"), {}, int64_t{1}}, {String("b"), int64_t{1}, int64_t{1}}, {String("c"), int64_t{0}, {}}};
  ds.Open();
  std::vector<bool> flags;
  for (ds.First(); !ds.Eof(); ds.Next())
    flags.push_back(ds.FieldByName("FLAG")->AsBoolean());
  EXPECT_EQ(flags, (std::vector<bool>{false, true, false}));
  ds.First();
  EXPECT_TRUE(ds.FieldByName("FLAG")->IsNull());
  // A null field reads as empty text, not as "False".
  EXPECT_EQ(ds.FieldByName("FLAG")->AsString(), "");
}

// tblParts has two persistent fields and no QTY; dsParts refers to tblParts by name. The round
// trip compares exact text, so indentation and order here must match what the writer produces.
constexpr const char* ModuleText = R"(object Module: TDataModule
  object tblParts: TMemDataSet
    object tblPartsNAME: TStringField
      FieldName = 'NAME'
      Size = 4
    end
    object tblPartsFLAG: TBooleanField
      FieldName = 'FLAG'
    end
  end
  object dsParts: TDataSource
    DataSet = tblParts
  end
end
)";

TEST(PersistentFields, LoadNestedInTheirDataSetAndAreWrittenBackThere) {
  // The returned root owns every component read, so freeing module frees them all.
  std::unique_ptr<TComponent> module(ReadComponentFromText(ModuleText, "module.form", nullptr));
  auto* tbl = dynamic_cast<TMemDataSet*>(module->FindComponent("tblParts"));
  ASSERT_NE(tbl, nullptr);
  ASSERT_EQ(tbl->FieldCount(), 2);
  EXPECT_EQ(tbl->Fields(0)->Name(), "tblPartsNAME");
  // The field is written nested in tblParts, yet its owner is the root module.
  EXPECT_EQ(tbl->Fields(0)->Owner(), module.get());
  EXPECT_EQ(tbl->Fields(0)->Size(), 4);
  auto* ds = dynamic_cast<TDataSource*>(module->FindComponent("dsParts"));
  ASSERT_NE(ds, nullptr);
  EXPECT_EQ(ds->DataSet(), tbl);
  EXPECT_EQ(WriteComponentToText(module.get()), ModuleText);

  // Only the persistent fields take part: QTY is left out, and cuts follow the stored size.
  tbl->Rows = {{String("bolts"), int64_t{1}, int64_t{9}}};
  tbl->Open();
  EXPECT_EQ(tbl->FieldCount(), 2);
  EXPECT_EQ(tbl->FindField("QTY"), nullptr);
  EXPECT_EQ(tbl->FieldByName("NAME")->FieldNo(), 1);
  tbl->Append();
  tbl->FieldByName("NAME")->SetAsString("washers");
  tbl->Post();
  // Size 4 from the form text cuts "washers" to "wash"; QTY has no field, so its slot stays null.
  EXPECT_EQ(std::get<String>(tbl->Rows.back()[0]), "wash");
  EXPECT_TRUE(std::holds_alternative<std::monostate>(tbl->Rows.back()[2]));
}

// PRICE matches no definition, so opening with it as a persistent field must fail.
TEST(PersistentFields, AFieldTheDataSetDoesNotHaveFailsTheOpen) {
  TMemDataSet ds(nullptr);
  TStringField f(nullptr);
  f.SetFieldName("PRICE");
  f.SetDataSet(&ds);
  try {
    ds.Open();
    FAIL() << "no exception";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(e.Message.find("PRICE"), String::npos) << e.Message;
  }
  // The failed Open leaves the data set inactive and gives the field no field number.
  EXPECT_FALSE(ds.Active());
  EXPECT_EQ(f.FieldNo(), 0);
}

// f1 is freed with a raw delete, before its data set, to check the removal from that side.
TEST(PersistentFields, EitherSideMayBeFreedFirst) {
  auto ds = std::make_unique<TMemDataSet>(nullptr);
  auto* f1 = new TStringField(nullptr);
  f1->SetFieldName("NAME");
  f1->SetDataSet(ds.get());
  auto f2 = std::make_unique<TIntegerField>(nullptr);
  f2->SetFieldName("QTY");
  f2->SetDataSet(ds.get());
  delete f1;
  // Freeing a field removes it from its data set's fields.
  EXPECT_EQ(ds->FieldCount(), 1);
  ds.reset();
  // Freeing the data set clears the data set pointer of each field that remains.
  EXPECT_EQ(f2->DataSet(), nullptr);
}

TEST(DataSource, LetsGoOfAFreedDataSet) {
  TDataSource src(nullptr);
  auto ds = std::make_unique<TMemDataSet>(nullptr);
  src.SetDataSet(ds.get());
  EXPECT_EQ(src.DataSet(), ds.get());
  ds.reset();
  // Freeing the data set clears the source's pointer to it.
  EXPECT_EQ(src.DataSet(), nullptr);
}

} // namespace
