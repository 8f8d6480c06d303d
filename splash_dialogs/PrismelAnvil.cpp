/*
 * Anvil component: the shared property table, and the OK button shown initially.
 */
#include "PrismelAnvil.h"

VCL_IMPLEMENT_COMPONENT(TPrismelAnvil, TComponent) {
  DeclarePrismelProperties(P);
}

TPrismelAnvil::TPrismelAnvil(TComponent* owner) : TPrismel(owner, InitialButtonVisible) {}

TPrismelAnvil::~TPrismelAnvil() {
  Destroying();
}
