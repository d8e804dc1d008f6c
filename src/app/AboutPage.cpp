/*
 * Builds the About page as one column: a Main button row on top, then the application tile beside
 * a column of name, program version, database version, release notes, translation credit and a
 * small contributors tree. Every text comes from CaptionRegistry. addProperty binds a widget
 * property to a catalogue key. add binds a callback that gets the key's text, so texts holding a
 * placeholder have the program or database version put in whenever the registry hands them over.
 * setDatabaseVersion stores the version that the dbver callback reads later.
 */
#include "app/AboutPage.h"
#include "app/AppIcons.h"
#include "shell/CaptionRegistry.h"
#include "strings/Catalogue.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// m_dbver is made in the initialiser list, before the constructor body, so the callback that
// captures this can reach it.
AboutPage::AboutPage(QWidget* parent) : QWidget(parent), m_dbver(new QLabel)
{
    setObjectName(QStringLiteral("tab8"));
    auto* column = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    CaptionRegistry& captions = CaptionRegistry::instance();
    auto* home = new QPushButton;
    home->setObjectName(QStringLiteral("btnHome5"));
    captions.addProperty(home, "text", QStringLiteral("app_main"));
    connect(home, &QPushButton::clicked, this, &AboutPage::homeClicked);
    top->addWidget(home);
    top->addStretch(1);
    column->addLayout(top);

    auto* body = new QHBoxLayout;
    auto* picture = new QLabel;
    picture->setObjectName(QStringLiteral("aboutpicture"));
    picture->setPixmap(AppIcons::application().pixmap(96, 96));
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    body->addWidget(picture);

    auto* text = new QVBoxLayout;
    auto* name = new QLabel;
    name->setObjectName(QStringLiteral("lblAppName"));
    captions.addProperty(name, "text", QStringLiteral("about_name"));
    name->setWordWrap(true);
    text->addWidget(name);

    auto* ver = new QLabel;
    ver->setObjectName(QStringLiteral("ver"));
    captions.add(ver, QStringLiteral("about_version"),
                 [ver](const QString& t) { ver->setText(t.arg(QStringLiteral(TROVADEX_VERSION))); });
    text->addWidget(ver);
    m_dbver->setObjectName(QStringLiteral("dbver"));
    text->addWidget(m_dbver);
    // The callback reads m_databaseVersion when it runs, so a new caption text keeps the version
    // set last; before any version is set, the label stays empty.
    captions.add(m_dbver, QStringLiteral("app_dbversion"), [this](const QString& t) {
        m_dbver->setText(m_databaseVersion.isEmpty() ? QString() : t.arg(m_databaseVersion));
    });

    auto* memo = new QPlainTextEdit;
    memo->setObjectName(QStringLiteral("releasememo"));
    memo->setReadOnly(true);
    captions.add(memo, QStringLiteral("about_release"),
                 [memo](const QString& t) { memo->setPlainText(t.arg(QStringLiteral(TROVADEX_VERSION))); });
    text->addWidget(memo, 1);

    auto* credit = new QLabel;
    credit->setObjectName(QStringLiteral("lbltranslation"));
    captions.addProperty(credit, "text", QStringLiteral("about_translation"));
    text->addWidget(credit);

    auto* contributors = new QTreeWidget;
    contributors->setObjectName(QStringLiteral("contributors"));
    contributors->setHeaderHidden(true);
    // Both items are created before their callbacks are added, so each lambda captures a live
    // item; development is a child of root and shows under the product line.
    auto* root = new QTreeWidgetItem(contributors);
    auto* development = new QTreeWidgetItem(root);
    captions.add(contributors, QStringLiteral("about_product"), [root](const QString& t) { root->setText(0, t); });
    captions.add(contributors, QStringLiteral("about_development"),
                 [development](const QString& t) { development->setText(0, t); });
    contributors->expandAll();
    contributors->setMaximumHeight(120);
    text->addWidget(contributors);

    body->addLayout(text, 1);
    column->addLayout(body, 1);
}

void AboutPage::setDatabaseVersion(const QString& version)
{
    m_databaseVersion = version;
    // Sets the label at once with the current catalogue text rather than waiting for the caption
    // callback; for "12" it shows the app_dbversion text with its placeholder replaced by 12.
    m_dbver->setText(version.isEmpty() ? QString() : tr_("app_dbversion").arg(version));
}
