#include "LumoDriveQuery.h"

#include "Lumo.h"

#include <vcl/WinDrives.h>

VCL_IMPLEMENT_COMPONENT(TLumoDriveQuery, TComponent) {
  P.Set("DriveTypesToFind", &TLumoDriveQuery::DriveTypesToFind, &TLumoDriveQuery::SetDriveTypesToFind);
}

TLumoDriveQuery::TLumoDriveQuery(TComponent* owner) : TComponent(owner), FMatchingDrives(new TStringList) {}

TLumoDriveQuery::~TLumoDriveQuery() {
  FreeAndNil(FMatchingDrives);
}

void TLumoDriveQuery::ReturnMatchingDrives() {
  FMatchingDrives->Clear();
  TDriveTableSnapshot machine; // one reading of the mounts for all 26 letters
  for (char letter = 'a'; letter <= 'z'; ++letter)
    if (FDriveTypesToFind.Contains(ReturnDriveType(String(1, letter))))
      FMatchingDrives->Add(String(1, letter) + ":\\"); // the drive-root text of the model's platform
}

TDriveType TLumoDriveQuery::ReturnDriveType(const String& drive) const {
  // The whole argument goes into the root: "c:" makes "c::\" and anything longer is no root either, so
  // every argument but a single letter answers dtUnknown; nothing is cut to a fixed buffer. A NUL
  // inside would end the root early and let "c:\" plus a NUL pass for c:.
  if (drive.find('\0') != String::npos) return dtUnknown;
  String root = drive + ":\\";
  switch (GetDriveTypeA(root.c_str())) {
  case DRIVE_REMOVABLE:
    return dtRemovable;
  case DRIVE_FIXED:
    return dtFixed;
  case DRIVE_REMOTE:
    return dtNetwork;
  case DRIVE_CDROM:
    return dtCDROM;
  case DRIVE_RAMDISK:
    return dtRAMDrive;
  default: // undetermined, no such root, or a number we do not know
    return dtUnknown;
  }
}

namespace LumoDriveQuery {
void Register() {
  RegisterComponents(Lumo::PaletteName, {&TLumoDriveQuery::StaticClass()});
}
} // namespace LumoDriveQuery
