// An expert that adds the command "&Test Command" directly after the host's Project Manager command,
// the way a real expert extends the host's menu, releasing every interface object it obtains. Built a
// second time with TEST_EXPERT_FAILS, its entry point fails after adding the command and reports that
// to the host. The tests read its click count through TestExpertClicks.
#include <vcl/ToolsAPI.h>

namespace {

THostServices* Services = nullptr;
int Clicks = 0;
String LastClicked;

class TTestExpert : public TIExpert {
public:
  TTestExpert() {
    TInterfaceRef<THostMainMenu> menu(Services->GetMainMenu());
    if (!menu) return;
    TInterfaceRef<THostMenuItem> items(menu->GetMenuItems());
    if (!items) return;
    TInterfaceRef<THostMenuItem> anchor(menu->FindMenuItem("ViewPrjMgrItem"));
    if (!anchor) return;
    TInterfaceRef<THostMenuItem> parent(anchor->GetParent());
    if (!parent) return;
    FItem = parent->InsertItem(anchor->GetIndex() + 1, "&Test Command", "ViewTestCommandItem",
                               "Tries the host", 0x4000 | 'T', 0, 0, MenuFlags({mfEnabled, mfVisible}),
                               THostMenuClick(this, &TTestExpert::Click));
  }
  String GetName() override { return "Test Expert"; }
  TExpertStyle GetStyle() override { return esAddIn; }
  String GetIDString() override { return "Test.MenuExpert"; }

  void Click(THostMenuItem* item) {
    ++Clicks;
    LastClicked = item->GetName();
  }

protected:
  ~TTestExpert() override { ReleaseInterface(FItem); }

private:
  THostMenuItem* FItem = nullptr;
};

// Each load makes one expert, kept (never freed) as the host expects of an expert.
TTestExpert* Experts[64];
int ExpertCount = 0;

} // namespace

extern "C" __attribute__((visibility("default"))) bool
INITEXPERT0016(THostServices* services, TExpertRegisterProc, TExpertTerminateProc*) {
  try {
    Services = services;
    if (ExpertCount == 64) throw Exception("Too many test experts");
    Experts[ExpertCount++] = new TTestExpert;
#ifdef TEST_EXPERT_FAILS
    throw EAbstractError("The test expert failed on purpose");
#endif
  } catch (const std::exception& e) {
    services->ReportError(e.what());
  }
  return true;
}

extern "C" __attribute__((visibility("default"))) int TestExpertClicks() {
  return Clicks;
}

extern "C" __attribute__((visibility("default"))) const char* TestExpertLastClicked() {
  return LastClicked.c_str();
}
