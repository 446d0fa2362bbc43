#pragma once
// The installation's settings live with the state, so that every folder may read them; the
// launch loads them.
#include "core/install_config.h"
