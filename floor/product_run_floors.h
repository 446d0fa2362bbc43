#pragma once
// The run table of each floor (one function per floor, for ProductRunOf).
#include "floor/product_run_table.h"

namespace productrun {


ProductRun CupCakeRun();
ProductRun BrownieRun();
ProductRun CookiesRun();
ProductRun IceCreamRun();
ProductRun ChocoCupCakeRun();
ProductRun MacaronRun();
ProductRun DonutRun();
ProductRun WaffleRun();
ProductRun PanCakeRun();
ProductRun CakeRun();

}  // namespace productrun
