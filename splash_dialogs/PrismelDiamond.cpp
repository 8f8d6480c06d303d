/*
 * Diamond component with the shared property table; OK button hidden at creation.
 */
#include "PrismelDiamond.h"

VCL_IMPLEMENT_COMPONENT(TPrismelDiamond, TComponent) {
  DeclarePrismelProperties(P);
}

TPrismelDiamond::TPrismelDiamond(TComponent* owner) : TPrismel(owner, InitialButtonVisible) {}

TPrismelDiamond::~TPrismelDiamond() {
  Destroying();
}
