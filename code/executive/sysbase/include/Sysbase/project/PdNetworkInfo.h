// PdNetworkInfo: the project model's name for the controller address record of the core classes.
#pragma once

#include <Ifaceset/sysblock/PdNetworkInfo.h>
