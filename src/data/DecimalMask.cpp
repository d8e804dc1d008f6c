#include "data/DecimalMask.h"

#include "data/Config.h"

DecimalMask DecimalMask::fromConfig()
{
    return DecimalMask(Config::instance().read(ConfigKeys::DefaultDecimal));
}
