// A splash/about box in the diamond shape: the diamond dialog filled from the component's properties.
#pragma once

#include "Prismel.h"
#include "Diamond.h"

class TPrismelDiamond : public TPrismel<TDiamond> {
  VCL_DECLARE_CLASS(TPrismelDiamond, TComponent)
  static constexpr bool InitialButtonVisible = false;
  explicit TPrismelDiamond(TComponent* owner);
  ~TPrismelDiamond() override;
};
