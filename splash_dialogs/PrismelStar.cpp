/*
 * Star component: shared property table, OK button hidden at creation.
 */
#include "PrismelStar.h"

VCL_IMPLEMENT_COMPONENT(TPrismelStar, TComponent) {
  DeclarePrismelProperties(P);
}

TPrismelStar::TPrismelStar(TComponent* owner) : TPrismel(owner, InitialButtonVisible) {}

TPrismelStar::~TPrismelStar() {
  Destroying();
}
