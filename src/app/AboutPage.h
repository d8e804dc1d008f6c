#pragma once
// The About page of the work area: the product's name and description, the release notes,
// the program and database versions, and its Main button.
#include <QWidget>

class QLabel;

class AboutPage : public QWidget {
    Q_OBJECT
public:
    explicit AboutPage(QWidget* parent = nullptr);

    // "Database version: <n>"; an empty text leaves the label empty (no database open).
    void setDatabaseVersion(const QString& version);

signals:
    // btnHome5: back to the Main page.
    void homeClicked();

private:
    QLabel* m_dbver;
    QString m_databaseVersion;
};
