#pragma once
// The main window's status bar (StatusBar1): the data-version dot, the logged-in user, a free
// panel, the database path (cut on screen rather than widening the window) and the database
// version, which follows the language.
#include <QStatusBar>

class QLabel;
class StatusDot;

class WindowStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit WindowStatusBar(QWidget* parent = nullptr);

    StatusDot* dot() const { return m_dot; }
    QString user() const;
    void setUser(const QString& user);
    // The user's and the free panel emptied (a logout).
    void clearUser();
    void setDatabasePath(const QString& path);
    void clearDatabasePath();
    // "Database version: <n>"; 0 leaves it empty.
    void setDatabaseVersion(int version);

private:
    StatusDot* m_dot = nullptr;
    QLabel* m_user = nullptr;
    QLabel* m_info = nullptr;
    QLabel* m_path = nullptr;
    QLabel* m_dbVersion = nullptr;
    int m_version = 0;
};
