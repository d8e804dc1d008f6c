// The Administration page: new users with a typed password stored as its hash, the refusals of a
// bad password or a taken name, the reserved users, what a user who is no administrator may do
// here (his own password only), pictures, deletes refused by the records that use the user, row
// colours and the switches.
#include "settings/AdministrationPage.h"

#include "app/RibbonLayout.h"
#include "data/UserLogin.h"
#include "data/JobRunner.h"
#include "data/PasswordHash.h"
#include "pages/record/RecordGridModel.h"
#include "pages/record/RowColouring.h"
#include "pages/record/RecordPageFixture.h"
#include "settings/LevelAccessPicker.h"
#include "settings/ModuleAccessPicker.h"
#include "shell/ErrorLog.h"
#include "support/PageTest.h"
#include "support/TestFiles.h"
#include "settings/PasswordChangeCases.h"

#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString NewPassword = QStringLiteral("Wheel-Nut-7");

class AdministrationPageTest : public PageTest<AdministrationPage> {
protected:
    void SetUp() override
    {
        PageTest<AdministrationPage>::SetUp();
        Session::instance().setRights(QString(), QString(), true);
        // erin holds module code ",31,", which the module picker shows as "Fuel"; her password
        // "erin-pw" is the one later checked to still log in after every refused change.
        erin = Builders::addUser(conn(), {.name = QStringLiteral("erin"), .password = QStringLiteral("erin-pw"),
                                          .modules = QStringLiteral(",31,")});
        // dave holds code ",1,", the Administration module, so asDave can open this page as a user
        // who is no administrator.
        dave = Builders::addUser(conn(), {.name = QStringLiteral("dave"), .password = QStringLiteral("dave-pw"),
                                          .modules = QStringLiteral(",1,")});
    }

    // After the page opens, the module list from the ribbon is handed to the picker: tickModule
    // and tickedModules look boxes up by those captions, and the stored numbers are mapped through
    // that list.
    AdministrationPage& open()
    {
        openPage(jobs, folder.path());
        page->setModuleChoices(RibbonLayout::moduleChoices());
        return *page;
    }
    ModuleAccessPicker* modules() { return widget<ModuleAccessPicker>(QStringLiteral("dbUserModules")); }
    // The user ticks or clears a module's box, found by its caption.
    void tickModule(const QString& caption, bool on)
    {
        // A module's box, not its tab's (the tab "Vehicle" holds the module "Vehicle").
        QList<QTreeWidgetItem*> found = modules()->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        // Tab items are top-level, so they have no parent and are dropped here; exactly one module
        // item must remain, so a caption that is both a tab and a module (such as "Vehicle") still
        // finds only the module.
        found.removeIf([](const QTreeWidgetItem* item) { return !item->parent(); });
        ASSERT_EQ(found.size(), 1) << caption.toStdString();
        found[0]->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    }
    // Returns the captions of the ticked modules in the order checkedNumbers gives them; for
    // erin's ",31," this is {"Fuel"}.
    QStringList tickedModules()
    {
        QStringList captions;
        for (int number : modules()->checkedNumbers())
            captions.append(modules()->moduleItem(number)->text(0));
        return captions;
    }
    // Ticks or clears one operation's box in the level picker; the saved ACCESSLEVEL then lists
    // the letters of the ticked boxes, as in ",N,S," once Delete is cleared.
    void tickLevel(Rights::Operation op, bool on)
    {
        widget<LevelAccessPicker>(QStringLiteral("dbUserLevel"))->box(op)->setChecked(on);
    }
    // A name with no row gives a null value, and toLongLong turns it into 0, so a deleted user's
    // id reads as 0.
    qint64 idOf(const QString& name) { return scalar(QStringLiteral("SELECT ID FROM USERS WHERE USERNAME = ?"), {name}).toLongLong(); }
    // The column name is spliced into the SQL text, so only the literal column names of these
    // tests are passed; the id is bound as a parameter.
    QString stored(qint64 id, const char* column)
    {
        return scalar(QStringLiteral("SELECT %1 FROM USERS WHERE ID = ?").arg(QLatin1String(column)), {id}).toString();
    }
    // Goes through the real login check, so it is true only when the stored hash matches the typed
    // password.
    bool logsIn(const QString& user, const QString& password)
    {
        return UserLogin::checkLogin(conn(), user, password).has_value();
    }
    // A user who is no administrator, with the Administration module, logged in.
    void asDave()
    {
        // The empty first argument and ",1," give the Administration module and nothing more, and
        // false makes the session no administrator; dave is set as the current user so his own row
        // can be told from erin's.
        Session::instance().setRights(QString(), QStringLiteral(",1,"), false);
        Session::instance().setCurrentUser(QStringLiteral("dave"));
    }
    // Reads the whole error log; tests compare it before and after an action, or search it for a
    // typed password.
    QString logText() const { return TestFiles::readText(ErrorLog::fileName()); }
    // Scripts the three prompts of the New User button in the order it asks them: the name, then
    // the password twice in masked boxes.
    void startNewUser(const QString& name, const QString& first, const QString& second)
    {
        dialogs.expectInput(QStringLiteral("Please give a new username!"), name)
            .expectMaskedInput(QStringLiteral("password of the new user"), first)
            .expectMaskedInput(QStringLiteral("same password again"), second);
    }

    // The page's background jobs run on the same data module; the temporary folder is handed to
    // the page as its folder.
    JobRunner jobs{dm};
    QTemporaryDir folder;
    qint64 erin = 0;
    qint64 dave = 0;
};

TEST_F(AdministrationPageTest, ANewUserLogsInWithTheTypedPasswordStoredAsItsHash)
{
    open();
    // The count before is kept so the test proves that exactly one row was added.
    const int users = count(QStringLiteral("SELECT COUNT(*) FROM USERS"));
    startNewUser(QStringLiteral("carol"), NewPassword, NewPassword);
    dialogs.expect(Kind::Information, QStringLiteral("User has been created!"));
    click(QStringLiteral("btnNewUser"));

    ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM USERS")), users + 1);
    const qint64 carol = idOf(QStringLiteral("carol"));
    const QString hash = stored(carol, "PASSWORD");
    // The stored value must have the form of a hash and must not contain the typed text anywhere.
    EXPECT_TRUE(PasswordHash::isHash(hash));
    EXPECT_FALSE(hash.contains(NewPassword));
    EXPECT_TRUE(logsIn(QStringLiteral("carol"), NewPassword));
    // A login with the name as the password must fail, which rules out the name having been stored
    // in place of the typed password.
    EXPECT_FALSE(logsIn(QStringLiteral("carol"), QStringLiteral("carol")));
    EXPECT_EQ(stored(carol, "ADMINISTRATOR").toInt(), 0);
    // CREATEDBY takes the name of the session's current user, which this fixture leaves as
    // "admin".
    EXPECT_EQ(stored(carol, "CREATEDBY"), QStringLiteral("admin"));
    // The new user becomes the selected row, and with nothing edited yet both Save and Change
    // Password stay disabled.
    EXPECT_EQ(currentId(), carol);
    EXPECT_FALSE(enabled(QStringLiteral("btnSaveUser")));
    EXPECT_FALSE(enabled(QStringLiteral("btnChangePassword")));
    EXPECT_FALSE(logText().contains(NewPassword));
}

TEST_F(AdministrationPageTest, ABadPasswordOrATakenNameCreatesNoUser)
{
    const struct {
        const char* label;
        const char* name;
        const char* first;
        const char* second;
        const char* refusal;
    } cases[] = {
        {"the name as password", "carol", "Carol", "Carol", "can not be the same as the user name"},
        {"empty", "carol", "", "", "can not be empty"},
        {"typed differently", "carol", "Wheel-Nut-7", "Wheel-Nut-8", "differ"},
    };
    open();
    const int users = count(QStringLiteral("SELECT COUNT(*) FROM USERS"));
    // Each case scripts a full attempt, and a pending count of 0 shows that every scripted prompt
    // was asked, so the refusal comes only after both password boxes; the user count stays
    // unchanged each time.
    for (const auto& c : cases) {
        startNewUser(QString::fromUtf8(c.name), QString::fromUtf8(c.first), QString::fromUtf8(c.second));
        dialogs.expect(Kind::Warning, QString::fromUtf8(c.refusal));
        click(QStringLiteral("btnNewUser"));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM USERS")), users) << c.label;
        EXPECT_EQ(dialogs.pending(), 0u) << c.label;
    }
    // A taken name is refused before any password is asked for.
    for (const char* taken : {"erin", "admin"}) {
        // Only the name prompt and the warning are scripted, so the refusal must come before any
        // password box; "admin" is refused in the same way as an ordinary user's name.
        dialogs.expectInput(QStringLiteral("Please give a new username!"), QString::fromLatin1(taken))
            .expect(Kind::Warning, QStringLiteral("There is already a user named \"%1\"").arg(QLatin1String(taken)));
        click(QStringLiteral("btnNewUser"));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM USERS")), users) << taken;
    }
    // Cancelling the name writes nothing and says nothing.
    dialogs.expectInput(QStringLiteral("Please give a new username!"), std::nullopt);
    click(QStringLiteral("btnNewUser"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM USERS")), users);
}

TEST_F(AdministrationPageTest, TheReservedAdminIsNeitherChangedNorDeleted)
{
    open();
    const qint64 admin = idOf(QStringLiteral("admin"));
    // MODIFIEDON is kept so the test can prove that no write at all reached the reserved row, not
    // merely that the values stayed the same.
    const QString before = stored(admin, "MODIFIEDON");
    clickRow(admin);
    // Every editing control of the reserved admin is disabled, yet its password can still be
    // changed.
    for (const char* name : {"dbUserName", "dbUserAdministrator", "dbUserModules", "dbUserLevel",
                             "btnAttachUserPicture", "btnDeleteUserPicture"})
        EXPECT_FALSE(enabled(QLatin1String(name))) << name;
    EXPECT_TRUE(enabled(QStringLiteral("btnChangePassword")));

    dialogs.expect(Kind::Warning, QStringLiteral("This user can not be saved!"));
    // Calls the page's save handler directly, so the page's own refusal is reached whichever
    // controls are enabled.
    page->saveClick();
    dialogs.expect(Kind::Warning, QStringLiteral("This user can not be deleted!"));
    click(QStringLiteral("btnDeleteUser"));
    EXPECT_EQ(idOf(QStringLiteral("admin")), admin);
    EXPECT_EQ(stored(admin, "MODIFIEDON"), before);

    // The automatic start's account gets no password either.
    const qint64 autoAdmin = idOf(QStringLiteral("auto-admin"));
    clickRow(autoAdmin);
    EXPECT_FALSE(enabled(QStringLiteral("btnChangePassword")));
    // The automatic start's account keeps an empty PASSWORD, which is why it is offered no
    // password change.
    EXPECT_TRUE(stored(autoAdmin, "PASSWORD").isEmpty());

    // Another user's panel is open to the administrator.
    clickRow(erin);
    EXPECT_TRUE(enabled(QStringLiteral("dbUserName")));
    EXPECT_TRUE(enabled(QStringLiteral("btnAttachUserPicture")));
}

TEST_F(AdministrationPageTest, AUserWhoIsNoAdministratorChangesOnlyHisOwnPassword)
{
    asDave();
    open();
    const QString erinHash = stored(erin, "PASSWORD");
    // The admin row's ACCESSMODULE is kept here and checked at the end, to prove that dave's
    // password change wrote nothing to it.
    const QString switches = stored(idOf(QStringLiteral("admin")), "ACCESSMODULE");
    const QString refusal = QStringLiteral("Only an administrator");

    // Granting administrator rights, changing rights.
    clickRow(erin);
    // Ticking the administrator box is refused on Save; Cancel then drops the edit, so the next
    // row click starts again from the stored values.
    widget<QCheckBox>(QStringLiteral("dbUserAdministrator"))->click();
    dialogs.expect(Kind::Warning, refusal);
    click(QStringLiteral("btnSaveUser"));
    click(QStringLiteral("btnCancelUser"));
    clickRow(erin);
    // Administration, Settings and SQL are the modules ticked; granting any rights is refused in
    // the same way.
    for (const char* caption : {"Administration", "Settings", "SQL"})
        tickModule(QLatin1String(caption), true);
    dialogs.expect(Kind::Warning, refusal);
    click(QStringLiteral("btnSaveUser"));
    click(QStringLiteral("btnCancelUser"));
    EXPECT_EQ(stored(erin, "ADMINISTRATOR").toInt(), 0);
    EXPECT_EQ(stored(erin, "ACCESSMODULE"), QStringLiteral(",31,"));

    // Another user's password: refused before anything is asked.
    clickRow(erin);
    dialogs.expect(Kind::Warning, refusal);
    click(QStringLiteral("btnChangePassword"));
    // The refusal comes before any prompt, so erin's hash is byte for byte the same as before.
    EXPECT_EQ(stored(erin, "PASSWORD"), erinHash);

    // A new user, a switch.
    dialogs.expect(Kind::Warning, refusal);
    click(QStringLiteral("btnNewUser"));
    // A switch ticked by a user who is no administrator is refused. The stored value stays "0",
    // the box is cleared again, and the session's flag stays off.
    widget<QCheckBox>(QStringLiteral("cbclosedfrozen"))->setChecked(true);
    dialogs.expect(Kind::Warning, refusal);
    click(QStringLiteral("btnSaveSpecialSettings"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT VALUE FROM SETTINGS WHERE PARAMETER = 'CLOSEDFROZEN'")).toString(),
              QStringLiteral("0"));
    EXPECT_FALSE(widget<QCheckBox>(QStringLiteral("cbclosedfrozen"))->isChecked());
    EXPECT_FALSE(Session::instance().closedFrozen());

    // His own password is his.
    clickRow(dave);
    // Dave's own row is answered with the same two prompts used for any password change; the old
    // password must then fail and the new one must work.
    dialogs.expectMaskedInput(QStringLiteral("Please give a new password!"), NewPassword)
        .expectMaskedInput(QStringLiteral("Please give the same password again!"), NewPassword)
        .expect(Kind::Information, QStringLiteral("Password has been successfully changed!"));
    click(QStringLiteral("btnChangePassword"));
    EXPECT_TRUE(logsIn(QStringLiteral("dave"), NewPassword));
    EXPECT_FALSE(logsIn(QStringLiteral("dave"), QStringLiteral("dave-pw")));
    EXPECT_TRUE(PasswordHash::isHash(stored(dave, "PASSWORD")));
    EXPECT_EQ(stored(idOf(QStringLiteral("admin")), "ACCESSMODULE"), switches);
}

TEST_F(AdministrationPageTest, AnAdministratorSetsAnotherUsersPasswordOnlyWhenTypedTheSameTwice)
{
    open();
    const QString before = stored(erin, "PASSWORD");
    // The cases run in order on the same user, and each one selects erin's row again first. After
    // a refusal, the hash and the old login are both unchanged. Only the last case succeeds, so
    // the checks after the loop see the new password.
    for (const PasswordChangeCase& c : passwordChangeCases) {
        clickRow(erin);
        expectPasswordChange(dialogs, c);
        click(QStringLiteral("btnChangePassword"));
        EXPECT_EQ(dialogs.pending(), 0u) << c.label;
        if (c.refusal) {
            EXPECT_EQ(stored(erin, "PASSWORD"), before) << c.label;
            EXPECT_TRUE(logsIn(QStringLiteral("erin"), QStringLiteral("erin-pw"))) << c.label;
        }
    }
    EXPECT_TRUE(logsIn(QStringLiteral("erin"), NewPassword));
    EXPECT_FALSE(logsIn(QStringLiteral("erin"), QStringLiteral("erin-pw")));
    // MODIFIEDBY records the session's user who set the password.
    EXPECT_EQ(stored(erin, "MODIFIEDBY"), QStringLiteral("admin"));
    EXPECT_EQ(currentId(), erin);
    EXPECT_FALSE(logText().contains(NewPassword));
}

TEST_F(AdministrationPageTest, AnAdministratorSavesAUsersRightsAndPicture)
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    const QString file = folder.filePath(QStringLiteral("erin.png"));
    // The picture is written to a real file, and its bytes are read back so the stored PICTURE can
    // be compared byte for byte.
    ASSERT_TRUE(image.save(file));
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    open();

    clickRow(erin);
    widget<QCheckBox>(QStringLiteral("dbUserAdministrator"))->click();
    tickModule(QStringLiteral("Administration"), true);
    // The open-file dialog is answered with the picture's path.
    dialogs.expectFile(Kind::OpenFile, file);
    click(QStringLiteral("btnAttachUserPicture"));
    click(QStringLiteral("btnSaveUser"));

    EXPECT_EQ(stored(erin, "ADMINISTRATOR").toInt(), 1);
    // Administration (1) is added to erin's Fuel (31), and the codes are stored in ascending order
    // between commas: ",1,31,".
    EXPECT_EQ(stored(erin, "ACCESSMODULE"), QStringLiteral(",1,31,"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT PICTURE FROM USERS WHERE ID = ?"), {erin}).toByteArray(), bytes);
    EXPECT_EQ(stored(erin, "MODIFIEDBY"), QStringLiteral("admin"));

    // A rename onto another user's name is told, not left to the index.
    clickRow(erin);
    type(QStringLiteral("dbUserName"), QStringLiteral("dave"));
    dialogs.expect(Kind::Warning, QStringLiteral("There is already a user named \"dave\""));
    click(QStringLiteral("btnSaveUser"));
    EXPECT_EQ(stored(erin, "USERNAME"), QStringLiteral("erin"));
}

// The rights are picked by the modules' captions and the operations' boxes; the stored codes keep
// their meaning: an empty code shows what it grants, and a number the list does not offer stays.
TEST_F(AdministrationPageTest, TheRightsArePickedByCaptionAndStoredAsTheirCodes)
{
    // anna's ",1,2," shows as Administration and Settings. bert has no codes, so he shows what an
    // empty code grants. cleo holds 99, which no module in the list has, and only Save as her
    // level.
    const qint64 anna = Builders::addUser(conn(), {.name = QStringLiteral("anna"), .modules = QStringLiteral(",1,2,")});
    const qint64 bert = Builders::addUser(conn(), {.name = QStringLiteral("bert")});
    const qint64 cleo = Builders::addUser(conn(), {.name = QStringLiteral("cleo"), .modules = QStringLiteral(",31,99,"),
                                                   .level = QStringLiteral(",S,")});
    open();
    clickRow(anna);
    EXPECT_EQ(tickedModules(), (QStringList{"Administration", "Settings"}));
    clickRow(bert);
    // An empty module code shows these four modules ticked, and an empty level shows all three
    // operation boxes ticked.
    EXPECT_EQ(tickedModules(), (QStringList{"Settings", "About", "Message", "Calculator"}));
    for (Rights::Operation op : {Rights::Operation::Create, Rights::Operation::Save, Rights::Operation::Delete})
        EXPECT_TRUE(widget<LevelAccessPicker>(QStringLiteral("dbUserLevel"))->box(op)->isChecked());

    // Vehicle and Fuel for erin, who had Fuel; no Delete.
    clickRow(erin);
    EXPECT_EQ(tickedModules(), QStringList{"Fuel"});
    tickModule(QStringLiteral("Vehicle"), true);
    tickLevel(Rights::Operation::Delete, false);
    click(QStringLiteral("btnSaveUser"));
    // Vehicle is 30 and Fuel is 31; with Delete cleared, the level keeps the letters of the other
    // two boxes.
    EXPECT_EQ(stored(erin, "ACCESSMODULE"), QStringLiteral(",30,31,"));
    EXPECT_EQ(stored(erin, "ACCESSLEVEL"), QStringLiteral(",N,S,"));

    // A number no module of the list has stays; nothing ticked grants nothing.
    clickRow(cleo);
    tickModule(QStringLiteral("Fuel"), false);
    tickLevel(Rights::Operation::Save, false);
    click(QStringLiteral("btnSaveUser"));
    // The unlisted 99 survives the save, and with nothing ticked the level is stored as a bare
    // ",", which grants nothing; the module rights read from ",99," are empty.
    EXPECT_EQ(stored(cleo, "ACCESSMODULE"), QStringLiteral(",99,"));
    EXPECT_EQ(stored(cleo, "ACCESSLEVEL"), QStringLiteral(","));
    EXPECT_TRUE(Rights::ModuleRights(stored(cleo, "ACCESSMODULE"), false).isEmpty());

    // A user left as he was keeps his codes exactly.
    clickRow(bert);
    type(QStringLiteral("dbUserFullName"), QStringLiteral("Bert B."));
    click(QStringLiteral("btnSaveUser"));
    // An untouched user's codes are not written, so ACCESSMODULE stays NULL or empty; only the
    // edited full name changes.
    EXPECT_TRUE(scalar(QStringLiteral("SELECT ACCESSMODULE FROM USERS WHERE ID = ?"), {bert}).isNull()
                || stored(bert, "ACCESSMODULE").isEmpty());
    EXPECT_EQ(stored(bert, "FULLNAME"), QStringLiteral("Bert B."));
}

TEST_F(AdministrationPageTest, TheGridNeverShowsPasswords)
{
    open();
    // The hashes are not even read: no column of the grid's rows holds them.
    const QAbstractItemModel* model = page->grid()->model();
    // The grid must have at least one row, or the cell check below would pass vacuously.
    ASSERT_GT(model->rowCount(), 0);
    int shown = 0;
    for (int c = 0; c < model->columnCount(); ++c) {
        EXPECT_NE(model->headerData(c, Qt::Horizontal).toString(), QStringLiteral("PASSWORD"));
        if (!page->grid()->isColumnHidden(c))
            ++shown;
    }
    // PASSWORD is not even a column of the page's dataset, and exactly nine of the grid's columns
    // are visible.
    EXPECT_EQ(page->dataset().columnIndex(QStringLiteral("PASSWORD")), -1);
    EXPECT_EQ(shown, 9);
    // No cell in any row or column holds a value of hash form.
    for (int r = 0; r < model->rowCount(); ++r)
        for (int c = 0; c < model->columnCount(); ++c)
            EXPECT_FALSE(PasswordHash::isHash(model->index(r, c).data().toString()));
}

TEST_F(AdministrationPageTest, AUserStillNamedByRecordsIsNotDeletedAndTheMessageSaysWhy)
{
    // The breakdown row names vehicle CAR1, so the vehicle is added first.
    Builders::addVehicle(conn(), {.idName = QStringLiteral("CAR1")});
    // A breakdown's audit column refers to the user by name.
    conn().exec(QStringLiteral("INSERT INTO BREAKDOWN (NAME, VEHICLEID, CREATEDBY) VALUES ('flat tyre', 'CAR1', 'erin')"));
    const QString logBefore = logText();
    open();

    clickRow(erin);
    // The delete is confirmed with Yes, then refused with a warning that names the breakdowns that
    // still use the user.
    dialogs.expect(Kind::Question, QStringLiteral("Would you like to delete this user?"), Answer::Yes)
        .expect(Kind::Warning, QStringLiteral("still used by breakdowns"));
    click(QStringLiteral("btnDeleteUser"));
    EXPECT_EQ(idOf(QStringLiteral("erin")), erin);
    EXPECT_EQ(logText(), logBefore) << "a refusal is no failure";

    // One that nothing names goes; the logged-in user does not.
    clickRow(dave);
    dialogs.expect(Kind::Question, QStringLiteral("Would you like to delete this user?"), Answer::Yes);
    click(QStringLiteral("btnDeleteUser"));
    // A deleted user's id reads as 0 through idOf.
    EXPECT_EQ(idOf(QStringLiteral("dave")), 0);
    // Once erin is the logged-in user, her own delete is refused without the question being asked.
    Session::instance().setCurrentUser(QStringLiteral("erin"));
    clickRow(erin);
    dialogs.expect(Kind::Warning, QStringLiteral("This user can not be deleted!"));
    click(QStringLiteral("btnDeleteUser"));
}

TEST_F(AdministrationPageTest, RowsAreColouredByKindOfUser)
{
    // Row colours are on only while this configuration switch is set.
    setConfig(ConfigKeys::ColouredGrid, true);
    Builders::addUser(conn(), {.name = QStringLiteral("boss"), .administrator = true});
    open();
    clickRow(dave); // the selected row has the selection's colour
    // Finds the row by id in the dataset and reads the background of column 1; dave's selected row
    // is left out, because a selected row has the selection's colour.
    const auto colour = [&](const QString& name) {
        const int row = page->dataset().findId(idOf(name));
        return page->grid()->model()->index(row, 1).data(Qt::BackgroundRole).value<QColor>();
    };
    // An ordinary user, an administrator, and the reserved users each have their own colour; admin
    // and auto-admin share one.
    EXPECT_EQ(colour(QStringLiteral("erin")), RowColouring::toColor(0x8EE69B));
    EXPECT_EQ(colour(QStringLiteral("boss")), RowColouring::toColor(0x93FFFF));
    EXPECT_EQ(colour(QStringLiteral("admin")), RowColouring::toColor(0x6262FF));
    EXPECT_EQ(colour(QStringLiteral("auto-admin")), RowColouring::toColor(0x6262FF));
}

TEST_F(AdministrationPageTest, ClosedRecordsFrozenSavedLocksAClosedRecordAtOnce)
{
    Builders::addVehicle(conn(), {.idName = QStringLiteral("CAR1")});
    // A closed accident on CAR1 with LOCATION "A"; the page must refuse to change it.
    const qint64 closed = Builders::insertRow(conn(), QStringLiteral("ACCIDENT"),
                                              {{QStringLiteral("VEHICLEID"), QStringLiteral("CAR1")},
                                               {QStringLiteral("LOCATION"), QStringLiteral("A")},
                                               {QStringLiteral("CLOSED"), 1}});
    // The current vehicle is set so that the accident page can show CAR1's records.
    Session::instance().setCurrentVehicle(QStringLiteral("CAR1"));
    open();
    widget<QCheckBox>(QStringLiteral("cbclosedfrozen"))->setChecked(true);
    widget<QCheckBox>(QStringLiteral("cbuserlog"))->setChecked(true);
    click(QStringLiteral("btnSaveSpecialSettings"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT VALUE FROM SETTINGS WHERE PARAMETER = 'CLOSEDFROZEN'")).toString(),
              QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT VALUE FROM SETTINGS WHERE PARAMETER = 'USERLOG'")).toString(),
              QStringLiteral("1"));
    // AUTOSTART is stored alongside the two ticked switches and keeps "0", since its box was not
    // touched.
    EXPECT_EQ(scalar(QStringLiteral("SELECT VALUE FROM SETTINGS WHERE PARAMETER = 'AUTOSTART'")).toString(),
              QStringLiteral("0"));
    // Saving updates the session at once, so a page already running sees the switch without a
    // restart.
    EXPECT_TRUE(Session::instance().closedFrozen());

    // Another page of the same run refuses the closed record's Save.
    TestAccidentPage accidents(dm);
    accidents.show();
    // The grid is filtered to CAR1 and the closed row is selected before its location is edited.
    accidents.filterByVehicle(QStringLiteral("CAR1"));
    accidents.rowClick();
    UserInput::clickRow(accidents.grid(), closed);
    UserInput::type(&accidents, QStringLiteral("dbaccidentlocation"), QStringLiteral("changed"));
    dialogs.expect(Kind::Warning, QStringLiteral("Closed records can not be modified!"));
    UserInput::click(&accidents, QStringLiteral("btnSaveAccident"));
    // The refused Save leaves the stored location as "A".
    EXPECT_EQ(scalar(QStringLiteral("SELECT LOCATION FROM ACCIDENT WHERE ID = ?"), {closed}).toString(),
              QStringLiteral("A"));
}

} // namespace
