#include "app/AboutPage.h"
#include "app/AppIcons.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

AboutPage::AboutPage(QWidget* parent) : QWidget(parent), m_dbver(new QLabel)
{
    setObjectName(QStringLiteral("tab8"));
    auto* column = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    auto* home = new QPushButton(tr("Main"));
    home->setObjectName(QStringLiteral("btnHome5"));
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
    auto* name = new QLabel(tr("<b>Trovadex</b><br>Records of private vehicles and of a small fleet: "
                               "vehicles, fuel and consumption, costs, maintenance, parts and stock, "
                               "tires, trips, people and partners, documents, reminders and analyses."));
    name->setObjectName(QStringLiteral("lblAppName"));
    name->setWordWrap(true);
    text->addWidget(name);

    auto* ver = new QLabel(tr("Version: %1").arg(QStringLiteral(TROVADEX_VERSION)));
    ver->setObjectName(QStringLiteral("ver"));
    text->addWidget(ver);
    m_dbver->setObjectName(QStringLiteral("dbver"));
    text->addWidget(m_dbver);

    auto* memo = new QPlainTextEdit;
    memo->setObjectName(QStringLiteral("releasememo"));
    memo->setReadOnly(true);
    memo->setPlainText(tr("Trovadex %1\n\nOne database file for all records, shared by several "
                          "installations at once; changes made by another installation are shown "
                          "by the status dot.")
                           .arg(QStringLiteral(TROVADEX_VERSION)));
    text->addWidget(memo, 1);

    auto* credit = new QLabel(tr("Translations: the Trovadex translators"));
    credit->setObjectName(QStringLiteral("lbltranslation"));
    text->addWidget(credit);

    auto* contributors = new QTreeWidget;
    contributors->setObjectName(QStringLiteral("contributors"));
    contributors->setHeaderHidden(true);
    auto* root = new QTreeWidgetItem(contributors, {tr("Trovadex")});
    new QTreeWidgetItem(root, {tr("Development: the Trovadex developers")});
    contributors->expandAll();
    contributors->setMaximumHeight(120);
    text->addWidget(contributors);

    body->addLayout(text, 1);
    column->addLayout(body, 1);
}

void AboutPage::setDatabaseVersion(const QString& version)
{
    m_dbver->setText(version.isEmpty() ? QString() : tr("Database version: %1").arg(version));
}
