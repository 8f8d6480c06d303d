/*
 * Delta component with the shared property table; OK button visible at creation.
 */
#include "PrismelDelta.h"

VCL_IMPLEMENT_COMPONENT(TPrismelDelta, TComponent) {
  DeclarePrismelProperties(P);
}

TPrismelDelta::TPrismelDelta(TComponent* owner) : TPrismel(owner, InitialButtonVisible) {}

TPrismelDelta::~TPrismelDelta() {
  Destroying();
}
