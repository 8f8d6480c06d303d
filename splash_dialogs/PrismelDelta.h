// A splash/about box shaped like a dart: the delta dialog filled from the component's properties.
#pragma once

#include "Prismel.h"
#include "Delta.h"

class TPrismelDelta : public TPrismel<TDelta> {
  VCL_DECLARE_CLASS(TPrismelDelta, TComponent)
  static constexpr bool InitialButtonVisible = true;
  explicit TPrismelDelta(TComponent* owner);
  ~TPrismelDelta() override;
};
