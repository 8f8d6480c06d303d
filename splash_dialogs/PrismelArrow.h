// A splash/about box in the arrow shape: the arrow dialog filled from the component's properties.
#pragma once

#include "Prismel.h"
#include "Arrow.h"

class TPrismelArrow : public TPrismel<TArrow> {
  VCL_DECLARE_CLASS(TPrismelArrow, TComponent)
  static constexpr bool InitialButtonVisible = true;
  explicit TPrismelArrow(TComponent* owner);
  ~TPrismelArrow() override;
};
