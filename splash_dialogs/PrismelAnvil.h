// A splash/about box in the anvil shape: the anvil dialog filled from the component's properties.
#pragma once

#include "Prismel.h"
#include "Anvil.h"

class TPrismelAnvil : public TPrismel<TAnvil> {
  VCL_DECLARE_CLASS(TPrismelAnvil, TComponent)
  static constexpr bool InitialButtonVisible = true;
  explicit TPrismelAnvil(TComponent* owner);
  ~TPrismelAnvil() override;
};
