#pragma once
// The Online Data page: downloads the records of one account of the online service over
// HTTPS, shows them in a grid, marks those taken over already, and turns a chosen record into
// a new, unsaved row of the Fuel, Expense or Service page (through the module opener), which
// the user completes and saves there. Nothing is written here but the account, after a
// download that gave a records file.
//
// The account name and password travel in the file's address; that address is never logged
// or shown, and the password is masked in every log line while a download runs. The download
// runs as a job of the JobRunner, off the window's thread, behind a progress window with
// Cancel: a service that does not answer keeps nobody waiting on a frozen window.
#include "exchange/HttpClient.h"
#include "pages/record/ToolPage.h"

#include <QStringList>

class DataModule;
class JobRunner;
class QLineEdit;
class QTableWidget;

class OnlineDataPage : public ToolPage {
    Q_OBJECT
public:
    // `base`: the service's address ending in "/" (empty: no service; Download says it
    // failed without connecting). `http`: the client's options (tests trust their own CA).
    OnlineDataPage(DataModule& data, JobRunner& jobs, QString base, HttpOptions http = {}, QWidget* parent = nullptr);
    // The base the build names (TROVADEX_ONLINE_BASE), the system's CA store.
    OnlineDataPage(DataModule& data, JobRunner& jobs, QWidget* parent = nullptr);

    bool prepare() override;

    QTableWidget* grid() const { return m_grid; }

public slots:
    void btnOnlineLoginClick();
    void btnOnlineCheckClick();
    void csvgridClick();
    void btnOnlineFuelClick();
    void btnOnlineExpenseClick();
    void btnOnlineMaintenanceClick();

private:
    void showRows(const QList<QStringList>& rows);
    void takeOver(const QString& kind);
    void openServicePage(const QString& page);
    void setMark(int row, bool taken);

    DataModule& m_data;
    JobRunner& m_jobs;
    QString m_base;
    HttpClient m_http;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QTableWidget* m_grid = nullptr;
};
