// gallery: one form with every LumoVol1 component.
//   gallery               shows the form until it is closed
//   gallery --png OUT     renders the form headless into OUT and ends
//   gallery --close       shows the form, lets it paint, closes it (a check that it runs)
//   gallery --resources   lists the resources vclrc compiled into the program (resources/gallery.rc)
#include "GalleryForm.h"

#include <vcl/Forms.h>
#include <vcl/Graphics.h>
#include <vcl/Resources.h>

#include <cstring>
#include <iostream>

namespace {

// The program's own file, read as data: its resource section as a package's would be read.
void ListResources() {
  HMODULE self = LoadLibraryAsDatafile("/proc/self/exe");
  for (const TResource& r : EnumResources(self)) {
    std::cout << r.Type << " " << r.Name << " " << r.Data.size() << " bytes";
    if (r.Type == RT_BITMAP) {
      std::unique_ptr<TBitmap> picture = LoadBitmap(self, r.Name);
      std::cout << ", " << picture->Width() << " x " << picture->Height();
    }
    std::cout << "\n";
  }
  FreeLibrary(self);
}

} // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--resources") == 0) {
    try {
      ListResources();
      return 0;
    } catch (const std::exception& e) {
      std::cerr << "gallery: " << e.what() << "\n";
      return 1;
    }
  }
  Application->Initialize();
  Application->SetTitle("LumoVol1 gallery");
  TGalleryForm* form = nullptr;
  try {
    Application->CreateForm(form);
    if (argc == 3 && std::strcmp(argv[1], "--png") == 0) {
      TBitmap bitmap(form->ClientWidth(), form->ClientHeight());
      form->PaintTo(bitmap.Canvas(), 0, 0);
      TPngImage png;
      png.Assign(&bitmap);
      png.SaveToFile(argv[2]);
      return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--close") == 0) {
      form->Show();
      form->Update();
      Application->ProcessMessages();
      form->Close();
      return 0;
    }
    Application->Run();
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "gallery: " << e.what() << "\n";
    return 1;
  }
}
