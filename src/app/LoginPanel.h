#pragma once
// The login panel (pnlLogin): the user pick list, the masked password edit, the login button
// and the chosen user's picture.
#include <QFrame>
#include <QPixmap>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class LoginPanel : public QFrame {
    Q_OBJECT
public:
    explicit LoginPanel(QWidget* parent = nullptr);

    QComboBox* userName() const { return m_userName; }
    QLineEdit* password() const { return m_password; }
    QPushButton* loginButton() const { return m_login; }

    void setUserNames(const QStringList& names);
    // Enables or disables the user list and the password edit together.
    void setInputEnabled(bool enabled);
    // The chosen user's stored picture, or a tile of the user's initials when there is none.
    void showPicture(QPixmap picture, const QString& userName);

signals:
    void loginRequested();
    // The pick list moved to another user (its picture is shown).
    void userChosen(const QString& userName);

private:
    QComboBox* m_userName;
    QLineEdit* m_password;
    QPushButton* m_login;
    QLabel* m_picture;
};
