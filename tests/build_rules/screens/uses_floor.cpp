// A source of a folder that includes the floor: allowed only when the folder declares it.
#include "floor/playarea.h"
#include "ui/popup.h"
#include <vector>
