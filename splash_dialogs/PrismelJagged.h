// A splash/about box with a jagged outline: the jagged dialog filled from the component's properties.
#pragma once

#include "Prismel.h"
#include "Jagged.h"

class TPrismelJagged : public TPrismel<TJagged> {
  VCL_DECLARE_CLASS(TPrismelJagged, TComponent)
  static constexpr bool InitialButtonVisible = false;
  explicit TPrismelJagged(TComponent* owner);
  ~TPrismelJagged() override;
};
