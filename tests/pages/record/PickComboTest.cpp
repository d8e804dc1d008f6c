// A picker of list values: its entries are an empty one and the list's values; a value shown
// that the list does not offer stands as one more entry only while it is shown.
#include "pages/record/PickCombo.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

QStringList entries(const QComboBox& combo)
{
    QStringList texts;
    for (int i = 0; i < combo.count(); ++i)
        texts << combo.itemText(i);
    return texts;
}

TEST(PickComboTest, ShownValuesKeepTheListAsItIs)
{
    PickCombo combo;
    combo.setItems({"Diesel", "Petrol"});
    QSignalSpy edited(&combo, &PickCombo::edited);
    struct Case {
        const char* shown;
        QStringList entries;
    };
    const Case cases[] = {
        {"Petrol", {"", "Diesel", "Petrol"}},
        {"LPG", {"", "Diesel", "Petrol", "LPG"}},    // not offered: shown as an extra entry
        {"Hydrogen", {"", "Diesel", "Petrol", "Hydrogen"}}, // the extra one before is gone
        {"Diesel", {"", "Diesel", "Petrol"}},
        {"", {"", "Diesel", "Petrol"}},
        {"LPG", {"", "Diesel", "Petrol", "LPG"}},
    };
    for (const Case& c : cases) {
        combo.setValue(QString::fromLatin1(c.shown));
        EXPECT_EQ(combo.value(), QString::fromLatin1(c.shown));
        EXPECT_EQ(entries(combo), c.entries) << c.shown;
    }
    // Other items: the list follows them, the value shown stays.
    combo.setItems({"LPG", "Electric"});
    EXPECT_EQ(entries(combo), (QStringList{"", "LPG", "Electric"}));
    EXPECT_EQ(combo.value(), QStringLiteral("LPG"));
    combo.setValue(QStringLiteral("Petrol"));
    EXPECT_EQ(entries(combo), (QStringList{"", "LPG", "Electric", "Petrol"}));
    // Showing a value is no edit.
    EXPECT_EQ(edited.count(), 0);
}

} // namespace
