/*
 * Builds a CostBoxes value from the shared Config, each field read from the ConfigKeys entry of
 * the same name. Each call reads the configuration anew and returns a fresh copy; nothing is
 * cached here.
 */
#include "data/CostBoxesConfig.h"

#include "data/Config.h"

namespace CostBoxesConfig {

CostBoxes read()
{
    const Config& c = Config::instance();
    // Fields are filled one by one, so a field added to CostBoxes needs its own line here or keeps
    // its default.
    CostBoxes b;
    b.Vf1 = c.read(ConfigKeys::Vf1);
    b.Vf2 = c.read(ConfigKeys::Vf2);
    b.Vv1 = c.read(ConfigKeys::Vv1);
    b.Vv2 = c.read(ConfigKeys::Vv2);
    b.Vv3 = c.read(ConfigKeys::Vv3);
    b.Vv4 = c.read(ConfigKeys::Vv4);
    b.Vv5 = c.read(ConfigKeys::Vv5);
    b.Vs1 = c.read(ConfigKeys::Vs1);
    b.Vs2 = c.read(ConfigKeys::Vs2);
    b.Vs3 = c.read(ConfigKeys::Vs3);
    b.Vs4 = c.read(ConfigKeys::Vs4);
    b.Vs5 = c.read(ConfigKeys::Vs5);
    b.Vs6 = c.read(ConfigKeys::Vs6);
    b.Vs7 = c.read(ConfigKeys::Vs7);
    b.Vs8 = c.read(ConfigKeys::Vs8);
    b.Vs9 = c.read(ConfigKeys::Vs9);
    b.Vs10 = c.read(ConfigKeys::Vs10);
    b.Vt1 = c.read(ConfigKeys::Vt1);
    b.Vt2 = c.read(ConfigKeys::Vt2);
    b.Vt3 = c.read(ConfigKeys::Vt3);
    b.Vt4 = c.read(ConfigKeys::Vt4);
    b.Va1 = c.read(ConfigKeys::Va1);
    b.Va2 = c.read(ConfigKeys::Va2);
    b.Vb1 = c.read(ConfigKeys::Vb1);
    b.Vb2 = c.read(ConfigKeys::Vb2);
    b.Vo1 = c.read(ConfigKeys::Vo1);
    b.Vo2 = c.read(ConfigKeys::Vo2);
    return b;
}

} // namespace CostBoxesConfig
