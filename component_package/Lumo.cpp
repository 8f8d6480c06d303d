#include "Lumo.h"
