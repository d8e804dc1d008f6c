// The pictures beside the login and the current vehicle come from their blob columns, found by
// the user's name and the vehicle's IDNAME; a row without one, or no row, gives nothing.
#include "data/Connection.h"
#include "data/StoredPicture.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

TEST(StoredPictureTest, ReadsThePictureOfTheNamedUserAndVehicleOnly)
{
    TempDatabase db;
    Connection c(db.path());
    const QByteArray userBytes("\x89PNG user", 9);
    const QByteArray vehicleBytes("\xFF\xD8 vehicle", 10);
    c.exec(QStringLiteral("INSERT INTO USERS (USERNAME, PICTURE) VALUES ('anna', ?), ('bert', NULL)"), {userBytes});
    c.exec(QStringLiteral("INSERT INTO VEHICLE (IDNAME, PLATE, ACTIVE, PICTURE) VALUES ('CAR-1', 'A', 1, ?), "
                          "('CAR-2', 'B', 1, NULL)"),
           {vehicleBytes});

    EXPECT_EQ(StoredPicture::ofUser(c, QStringLiteral("anna")), userBytes);
    EXPECT_TRUE(StoredPicture::ofUser(c, QStringLiteral("bert")).isEmpty());
    EXPECT_TRUE(StoredPicture::ofUser(c, QStringLiteral("nobody")).isEmpty());
    EXPECT_EQ(StoredPicture::ofVehicle(c, QStringLiteral("CAR-1")), vehicleBytes);
    EXPECT_TRUE(StoredPicture::ofVehicle(c, QStringLiteral("CAR-2")).isEmpty());
    // The key is a value, never a piece of the statement.
    EXPECT_TRUE(StoredPicture::ofVehicle(c, QStringLiteral("x' OR '1'='1")).isEmpty());
}
