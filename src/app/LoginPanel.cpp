/*
 * Lays out the login panel: a title, then the picture beside a form with the user list and the
 * password, then the login button. Its captions are registered so they follow the language. The
 * button and Enter in the password edit both emit loginRequested, and a change in the pick list
 * emits userChosen.
 */
#include "app/LoginPanel.h"
#include "app/AppIcons.h"
#include "shell/CaptionRegistry.h"

#include <QColor>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The four widgets are created without a parent and become the panel's children once their layouts
// are set on it.
LoginPanel::LoginPanel(QWidget* parent)
    : QFrame(parent), m_userName(new QComboBox), m_password(new QLineEdit), m_login(new QPushButton),
      m_picture(new QLabel)
{
    setObjectName(QStringLiteral("pnlLogin"));
    setFrameShape(QFrame::StyledPanel);
    setMaximumWidth(420);

    m_userName->setObjectName(QStringLiteral("username"));
    // The user list is not editable, so only listed names can be chosen.
    m_userName->setEditable(false);
    m_password->setObjectName(QStringLiteral("password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_login->setObjectName(QStringLiteral("btnLogin"));
    CaptionRegistry& captions = CaptionRegistry::instance();
    captions.addProperty(m_login, "text", QStringLiteral("login_button"));
    m_login->setDefault(true);
    m_login->setAutoDefault(true);
    m_picture->setObjectName(QStringLiteral("DBImage2"));
    m_picture->setFixedSize(96, 96);
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setFrameShape(QFrame::StyledPanel);

    auto* form = new QFormLayout;
    // Each row gets a label whose text is registered under the row's caption id.
    const auto addRow = [&](const char* captionId, QWidget* field) {
        auto* label = new QLabel;
        captions.addProperty(label, "text", QLatin1String(captionId));
        form->addRow(label, field);
    };
    addRow("login_username", m_userName);
    addRow("login_password", m_password);

    auto* row = new QHBoxLayout;
    row->addWidget(m_picture, 0, Qt::AlignTop);
    row->addLayout(form, 1);

    auto* column = new QVBoxLayout(this);
    auto* title = new QLabel;
    captions.addProperty(title, "text", QStringLiteral("login_title"));
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    column->addLayout(row);
    column->addWidget(m_login, 0, Qt::AlignRight);

    // Login is requested from the button or from Enter in the password edit.
    connect(m_login, &QPushButton::clicked, this, &LoginPanel::loginRequested);
    connect(m_password, &QLineEdit::returnPressed, this, &LoginPanel::loginRequested);
    connect(m_userName, &QComboBox::currentTextChanged, this, &LoginPanel::userChosen);
}

void LoginPanel::setUserNames(const QStringList& names)
{
    // The name chosen before stays chosen while it is still listed.
    const QString chosen = m_userName->currentText();
    // While the list is refilled its current text changes, and each change reaches userChosen
    // through the constructor's connection.
    m_userName->clear();
    m_userName->addItems(names);
    // If the earlier name is no longer listed, the first new name stays chosen.
    if (const int index = m_userName->findText(chosen); index >= 0)
        m_userName->setCurrentIndex(index);
}

void LoginPanel::setInputEnabled(bool enabled)
{
    // The login button is left as it is.
    m_userName->setEnabled(enabled);
    m_password->setEnabled(enabled);
}

void LoginPanel::showPicture(QPixmap picture, const QString& userName)
{
    // Without a stored picture, a 64-by-64 tile with the user's upper-cased initials on a fixed
    // blue is drawn instead.
    if (picture.isNull())
        picture = AppIcons::tile(AppIcons::initials(userName).toUpper(), QColor(0x5A, 0x7F, 0xA8)).pixmap(64, 64);
    // Either picture is scaled to the label's contents rect, the 96-by-96 box less its frame,
    // keeping its aspect ratio.
    m_picture->setPixmap(picture.scaled(m_picture->contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}
