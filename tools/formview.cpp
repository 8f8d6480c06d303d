// formview: loads a form file (any registered class, the component package's included) and shows it
// again. One entry of the mode table per way of showing it.
#include <vcl/Classes.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string_view>

namespace {

struct TArgs {
  String File;  // the form file
  String Value; // the mode's own argument, when it takes one
};

struct TMode {
  const char* Option;
  const char* ArgName; // nullptr: the mode takes no argument
  bool NeedsFile;
  int (*Run)(const TArgs& args);
};

std::unique_ptr<TComponent> LoadForm(const String& path) {
  return std::unique_ptr<TComponent>(ReadComponentFromFile(path, nullptr));
}

int WriteText(const TArgs& args) {
  auto root = LoadForm(args.File);
  std::cout << WriteComponentToText(root.get());
  return std::cout.good() ? 0 : 1;
}

const TMode Modes[] = {
    {"--text", nullptr, true, WriteText},
};

const TMode* FindMode(std::string_view option) {
  for (const TMode& m : Modes)
    if (option == m.Option) return &m;
  return nullptr;
}

int Usage() {
  String modes;
  for (const TMode& m : Modes) {
    if (!modes.empty()) modes += " | ";
    modes += m.Option + (m.ArgName ? " " + String(m.ArgName) : String());
  }
  std::cerr << "usage: formview FILE.form " << modes << "\n";
  return 2;
}

} // namespace

int main(int argc, char** argv) {
  // Headless unless told otherwise, one model pixel per screen pixel.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
  setenv("QT_FONT_DPI", "96", 1);
  TArgs args;
  const TMode* mode = nullptr;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg.starts_with("--")) {
      const TMode* m = FindMode(arg);
      if (!m || mode) return Usage();
      mode = m;
      if (m->ArgName) {
        if (++i >= argc) return Usage();
        args.Value = argv[i];
      }
    } else if (args.File.empty()) {
      args.File = String(arg);
    } else {
      return Usage();
    }
  }
  if (!mode || (mode->NeedsFile && args.File.empty())) return Usage();
  try {
    return mode->Run(args);
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
}
