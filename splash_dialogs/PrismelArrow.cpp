/*
 * Arrow component: shared published properties; its dialog's OK button starts visible.
 */
#include "PrismelArrow.h"

VCL_IMPLEMENT_COMPONENT(TPrismelArrow, TComponent) {
  DeclarePrismelProperties(P);
}

TPrismelArrow::TPrismelArrow(TComponent* owner) : TPrismel(owner, InitialButtonVisible) {}

TPrismelArrow::~TPrismelArrow() {
  Destroying();
}
