/*
 * Tests reference-counted interfaces, the holders that release them, partly written experts and
 * the packing of menu flags. TCounted raises a counter it borrows from the test when it is
 * destroyed, so each test can see exactly which release frees an object. The holder tests cover
 * moves, exception unwinding, Detach and assignment. The expert tests check that each operation a
 * subclass leaves out raises EAbstractError with that operation's name.
 */
#include <vcl/ToolsAPI.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Counts how often it was destroyed, so a test sees exactly when the last release frees it.
class TCounted : public TInterface {
public:
  // The counter is held by reference, so it must outlive the object; each test keeps it in its own
  // stack frame.
  explicit TCounted(int& destroyed) : FDestroyed(destroyed) {}

protected:
  // Protected, so code outside the class cannot delete it; the tests free it only through Release.
  ~TCounted() override { ++FDestroyed; }

private:
  int& FDestroyed;
};

TEST(Interface, CountsReferencesAndDestroysItselfOnTheLastRelease) {
  int destroyed = 0;
  auto* obj = new TCounted(destroyed);
  EXPECT_EQ(obj->RefCount(), 1);
  struct {
    bool Add;
    int32_t Result;
  } steps[] = {{true, 2}, {true, 3}, {false, 2}, {true, 3}, {false, 2}, {false, 1}};
  for (const auto& s : steps) {
    EXPECT_EQ(s.Add ? obj->AddRef() : obj->Release(), s.Result);
    EXPECT_EQ(destroyed, 0);
  }
  EXPECT_EQ(obj->GetVersion(), 2);
  EXPECT_EQ(obj->Release(), 0);
  EXPECT_EQ(destroyed, 1);
}

TEST(Interface, HoldersReleaseOnEveryPathAndSkipNull) {
  int destroyed = 0;
  auto* obj = new TCounted(destroyed);
  // The count is now 2. The holder takes over one reference without adding one, the move empties
  // `held`, and unwinding releases `moved`'s reference, leaving 1.
  obj->AddRef(); // the test's own reference, released last
  try {
    TInterfaceRef<TCounted> held(obj);
    TInterfaceRef<TCounted> moved(std::move(held));
    EXPECT_FALSE(held);
    EXPECT_EQ(moved.Get(), obj);
    throw Exception("a later step failed");
  } catch (const Exception&) {
  }
  EXPECT_EQ(obj->RefCount(), 1);
  EXPECT_EQ(destroyed, 0);

  TCounted* none = nullptr;
  ReleaseInterface(none); // a null reference is skipped
  TInterfaceRef<TCounted> empty;
  empty.Reset();
  TCounted* reference = obj;
  ReleaseInterface(reference);
  EXPECT_EQ(reference, nullptr);
  EXPECT_EQ(destroyed, 1);
}

TEST(Interface, DetachHandsTheReferenceOnAndAssignmentReleasesTheOldOne) {
  int destroyedA = 0, destroyedB = 0;
  TInterfaceRef<TCounted> a(new TCounted(destroyedA));
  TInterfaceRef<TCounted> b(new TCounted(destroyedB));
  // Detach passes b's reference to the caller without releasing it, so B survives.
  TCounted* detached = b.Detach();
  EXPECT_FALSE(b);
  EXPECT_EQ(destroyedB, 0);
  // Assignment releases A's only reference, which destroys it, and takes over the detached one.
  a = TInterfaceRef<TCounted>(detached);
  EXPECT_EQ(destroyedA, 1);
  EXPECT_EQ(destroyedB, 0);
  a.Reset();
  EXPECT_EQ(destroyedB, 1);
}

// Supplies the name, style and identifier only, as an add-in expert does.
class TPartialExpert : public TIExpert {
public:
  String GetName() override { return "Partial Expert"; }
  TExpertStyle GetStyle() override { return esAddIn; }
  String GetIDString() override { return "Test.PartialExpert"; }
};

TEST(Expert, SuppliedOperationsAnswerAndTheOthersRaiseAbstractErrors) {
  auto* expert = new TPartialExpert;
  EXPECT_EQ(expert->GetName(), "Partial Expert");
  EXPECT_EQ(expert->GetStyle(), 3);
  EXPECT_EQ(expert->GetIDString(), "Test.PartialExpert");
  EXPECT_EQ(expert->GetVersion(), 2);
  TIExpert* base = expert;
  struct {
    const char* Operation;
    std::function<void()> Call;
  } cases[] = {
      {"GetAuthor", [&] { base->GetAuthor(); }}, {"GetComment", [&] { base->GetComment(); }},
      {"GetPage", [&] { base->GetPage(); }},     {"GetGlyph", [&] { base->GetGlyph(); }},
      {"GetState", [&] { base->GetState(); }},   {"GetMenuText", [&] { base->GetMenuText(); }},
      {"Execute", [&] { base->Execute(); }},
  };
  for (const auto& c : cases) {
    try {
      c.Call();
      ADD_FAILURE() << c.Operation << " did not raise";
    } catch (const EAbstractError& e) {
      EXPECT_NE(String(e.what()).find(c.Operation), String::npos) << e.what();
    }
  }
  // The expert starts with a count of one, so this single Release frees it.
  EXPECT_EQ(base->Release(), 0);
}

TEST(Expert, TheBaseSuppliesNothing) {
  struct TBare : TIExpert {};
  TInterfaceRef<TIExpert> bare(new TBare);
  EXPECT_THROW(bare->GetName(), EAbstractError);
  EXPECT_THROW(bare->GetStyle(), EAbstractError);
  EXPECT_THROW(bare->GetIDString(), EAbstractError);
}

TEST(MenuFlags, EachFlagIsItsOwnBitOfOneByte) {
  EXPECT_EQ(MenuFlags({mfEnabled, mfVisible}), 6);
  EXPECT_EQ(sizeof(TIMenuFlags), 1u);
  struct {
    TIMenuFlag Flag;
    int Bit;
  } cases[] = {{mfInvalid, 0}, {mfEnabled, 1},  {mfVisible, 2},  {mfChecked, 3},
               {mfBreak, 4},   {mfBarBreak, 5}, {mfRadioItem, 6}};
  for (const auto& c : cases) {
    EXPECT_EQ(MenuFlags({c.Flag}), 1 << c.Bit) << c.Bit;
    // 6 sets bits 1 and 2, so only mfEnabled and mfVisible test true.
    EXPECT_TRUE(HasMenuFlag(6, c.Flag) == (c.Bit == 1 || c.Bit == 2)) << c.Bit;
  }
  EXPECT_EQ(MenuFlags({}), 0);
  // A repeated flag sets its bit once: the result is 4, not 8.
  EXPECT_EQ(MenuFlags({mfVisible, mfVisible}), 4);
}

} // namespace
