#pragma once
// The Settings page: the preferences of the configuration file, each written the moment its
// control changes (configuration fields; a number a field cannot take is refused and not
// written), and the page's actions: another database file, the attachment folder, database
// compaction, a test e-mail, the user's own password and the odometer-accuracy calculator
// (OdometerOffsetCalculator). Its tabs, groups, tools and fields are declared in
// SettingsPageDecl.
//
// What a key's change does elsewhere (date formats, module buttons, language, the toolbar's
// picture and style, other pages' cost panels) follows the key's change notice where it
// shows; this page writes the keys only. Its own after-effects: the decimals give the
// DefaultDecimal mask, and the default date format switch enables the two date pickers.
//
// The page is built at start: its fields show the file's values, and a value that differs
// from a control's first state is written back, so that after the first start the file holds
// the page's keys.
//
// Compaction and the test e-mail run as jobs with a progress window; a failure is logged
// under "btnVacuumClick" and "btnTestEmailClick", and "Done!" follows only a mail the server
// took.
#include "pages/record/ToolPage.h"

#include <QPointer>

class ConfigForm;
class DataModule;
class JobHandle;
class JobRunner;
class OdometerOffsetCalculator;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

class SettingsPage : public ToolPage {
    Q_OBJECT
public:
    SettingsPage(DataModule& dataModule, JobRunner& jobs, QString programFolder, QWidget* parent = nullptr);

    // The job the page started last (compaction or test e-mail); nullptr once it has ended.
    JobHandle* job() const { return m_job; }
    // The test e-mail's time-outs (the transport's defaults otherwise).
    void setMailTimeouts(int connectMs, int transferMs);

    // ModulePage
    bool prepare() override;

signals:
    // Another database file was chosen: the program starts again on it.
    void restartRequested();

private:
    void buildCompany();
    void buildApplication();
    void buildDatabase();
    void buildOdometerAccuracy();
    // A form of configuration fields across a group of the page.
    ConfigForm* addForm(const QString& group, ConfigForm* form);

    void btnSetDatabaseClick();
    void btnSetAttachmentFolderClick();
    void btnVacuumClick();
    void btnTestEmailClick();
    void btnChangeUserPasswordClick();
    // Opens a guide picture of "doc/", in the language in force where one is drawn for it.
    void openGuide(const QString& fileName);
    void langlstClick(QListWidgetItem* item);
    void followDateFormatSwitch();
    void showDatabasePath();

    DataModule& m_dataModule;
    JobRunner& m_jobs;
    QString m_programFolder;
    QList<ConfigForm*> m_forms;
    QListWidget* m_languages = nullptr;
    QLineEdit* m_databasePath = nullptr;
    OdometerOffsetCalculator* m_odometer = nullptr;
    bool m_hideDatabasePath = false;
    QPointer<JobHandle> m_job;
    int m_connectTimeoutMs;
    int m_transferTimeoutMs;
};
