// Built by the test LayersRefuseAnUndeclaredInclude as part of the config
// layer, which does not declare the programs: this include must not be found.
#include "notify/notify_driver.h"
