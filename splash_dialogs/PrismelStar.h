// A splash/about box in the star shape: the star dialog filled from the component's properties.
#pragma once

#include "Prismel.h"
#include "Star.h"

class TPrismelStar : public TPrismel<TStar> {
  VCL_DECLARE_CLASS(TPrismelStar, TComponent)
  static constexpr bool InitialButtonVisible = false;
  explicit TPrismelStar(TComponent* owner);
  ~TPrismelStar() override;
};
