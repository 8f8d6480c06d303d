// TLumoDriveQuery: lists the drive roots of the kinds asked for, and tells the kind of one drive.
#pragma once

#include <vcl/Classes.h>

#include "Lumo.h"

LUMO_INTERFACE_BEGIN

enum TDriveType { dtRemovable, dtCDROM, dtNetwork, dtFixed, dtRAMDrive, dtUnknown };
VCL_ENUM_NAMES(TDriveType, "dtRemovable", "dtCDROM", "dtNetwork", "dtFixed", "dtRAMDrive", "dtUnknown")
using TDriveTypes = TSet<TDriveType>;

class TLumoDriveQuery : public TComponent {
  VCL_DECLARE_CLASS(TLumoDriveQuery, TComponent)
  explicit TLumoDriveQuery(TComponent* owner);
  ~TLumoDriveQuery() override;

  // The kinds ReturnMatchingDrives reports; no declared default, so always stored.
  TDriveTypes DriveTypesToFind() const { return FDriveTypesToFind; }
  void SetDriveTypesToFind(TDriveTypes value) { FDriveTypesToFind = value; }
  // The roots found by the last ReturnMatchingDrives, "c:\" style: owned by the component.
  TStrings* MatchingDrives() const { return FMatchingDrives; }

  // Refills MatchingDrives with the root of every letter a..z whose kind is in DriveTypesToFind.
  void ReturnMatchingDrives();
  // The kind of the drive with the letter `drive`; a letter without a volume, and any text that is not
  // a single letter, is dtUnknown.
  TDriveType ReturnDriveType(const String& drive) const;

private:
  TDriveTypes FDriveTypesToFind;
  TStringList* FMatchingDrives = nullptr;
};

namespace LumoDriveQuery {
void Register();
} // namespace LumoDriveQuery

LUMO_INTERFACE_END
