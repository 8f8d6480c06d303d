/*
 * Jagged component with the shared property table; OK button hidden at creation.
 */
#include "PrismelJagged.h"

VCL_IMPLEMENT_COMPONENT(TPrismelJagged, TComponent) {
  DeclarePrismelProperties(P);
}

TPrismelJagged::TPrismelJagged(TComponent* owner) : TPrismel(owner, InitialButtonVisible) {}

TPrismelJagged::~TPrismelJagged() {
  Destroying();
}
