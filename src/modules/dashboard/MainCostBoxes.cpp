#include "modules/dashboard/MainCostBoxes.h"

#include "data/Config.h"
#include "data/ConfigNotice.h"
#include "pages/record/ConfigForm.h"

#include <QCheckBox>

namespace {

// The boxes of the "Settings" tab, each kept in the configuration key of its name.
QList<ConfigFieldDecl> boxFields()
{
    using ConfigField::check;
    return {
        check(ConfigKeys::Vf1, "Vf1", "main_vf1"),    check(ConfigKeys::Vf2, "Vf2", "main_vf2"),
        check(ConfigKeys::Vv1, "Vv1", "main_vv1"),    check(ConfigKeys::Vv2, "Vv2", "main_vv2"),
        check(ConfigKeys::Vv3, "Vv3", "main_vv3"),    check(ConfigKeys::Vv4, "Vv4", "main_vv4"),
        check(ConfigKeys::Vv5, "Vv5", "main_vv5"),    check(ConfigKeys::Vs1, "Vs1", "main_vs1"),
        check(ConfigKeys::Vs2, "Vs2", "main_vs2"),    check(ConfigKeys::Vs3, "Vs3", "main_vs3"),
        check(ConfigKeys::Vs4, "Vs4", "main_vs4"),    check(ConfigKeys::Vs5, "Vs5", "main_vs5"),
        check(ConfigKeys::Vs6, "Vs6", "main_vs6"),    check(ConfigKeys::Vs7, "Vs7", "main_vs7"),
        check(ConfigKeys::Vs8, "Vs8", "main_vs8"),    check(ConfigKeys::Vs9, "Vs9", "main_vs9"),
        check(ConfigKeys::Vs10, "Vs10", "main_vs10"), check(ConfigKeys::Vt1, "Vt1", "main_vt1"),
        check(ConfigKeys::Vt2, "Vt2", "main_vt2"),    check(ConfigKeys::Vt3, "Vt3", "main_vt3"),
        check(ConfigKeys::Vt4, "Vt4", "main_vt4"),    check(ConfigKeys::Va1, "Va1", "main_va1"),
        check(ConfigKeys::Va2, "Va2", "main_va2"),    check(ConfigKeys::Vb1, "Vb1", "main_vb1"),
        check(ConfigKeys::Vb2, "Vb2", "main_vb2"),    check(ConfigKeys::Vo1, "Vo1", "main_vo1"),
        check(ConfigKeys::Vo2, "Vo2", "main_vo2"),
    };
}

// A box that, checked, unchecks and disables others (unchecked, it enables them again), or
// unchecks its one partner.
struct Coupling {
    BoolKey key;
    QStringList others;
    bool disables;
};

const std::vector<Coupling>& couplings()
{
    static const std::vector<Coupling> list = {
        {ConfigKeys::Vv1, {"Vv2"}, false},
        {ConfigKeys::Vv2, {"Vv1"}, false},
        {ConfigKeys::Vs5, {"Vs1", "Vs2", "Vs3", "Vs4"}, true},
        {ConfigKeys::Vs10, {"Vs6", "Vs7", "Vs8", "Vs9"}, true},
    };
    return list;
}

// The coupling once its box's key has changed.
void applyCoupling(const ConfigForm& form, const Coupling& c)
{
    const bool checked = Config::instance().read(c.key);
    for (const QString& other : c.others) {
        QCheckBox* box = form.control<QCheckBox>(other);
        // Unchecking the box writes its key, as a click on it would.
        if (checked && box->isChecked())
            box->setChecked(false);
        if (c.disables)
            box->setEnabled(!checked);
    }
}

} // namespace

namespace MainCostBoxes {

ConfigForm* build(QWidget* parent)
{
    auto* form = new ConfigForm(boxFields(), 14, parent);
    for (const Coupling& c : couplings()) {
        if (c.disables && Config::instance().read(c.key))
            for (const QString& other : c.others)
                form->control<QCheckBox>(other)->setEnabled(false);
        ConfigNotice::follow(c.key, form, [form, &c] { applyCoupling(*form, c); });
    }
    return form;
}

} // namespace MainCostBoxes
