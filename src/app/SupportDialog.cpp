#include "app/SupportDialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

SupportDialog::SupportDialog(bool hidden, QWidget* parent) : QDialog(parent), m_hide(new QCheckBox)
{
    setObjectName(QStringLiteral("Tsupportfrm"));
    setWindowTitle(tr("Support Page"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    auto* column = new QVBoxLayout(this);
    auto* thanks = new QLabel(tr("Thank you for using Trovadex!\n\nYour records stay in your own "
                                 "database file. The readme file and the user guide on the Support "
                                 "tab of the ribbon explain how to get the most out of the program."));
    thanks->setObjectName(QStringLiteral("lblsupport"));
    thanks->setWordWrap(true);
    column->addWidget(thanks);

    m_hide->setObjectName(QStringLiteral("hidesupportpage"));
    m_hide->setText(tr("not show again"));
    m_hide->setChecked(hidden);
    connect(m_hide, &QCheckBox::toggled, this, &SupportDialog::hideSupportPageChanged);

    auto* ok = new QPushButton(tr("OK"));
    ok->setObjectName(QStringLiteral("btnSupportOK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* row = new QHBoxLayout;
    row->addWidget(m_hide);
    row->addStretch(1);
    row->addWidget(ok);
    column->addLayout(row);
    setMinimumWidth(420);
}
