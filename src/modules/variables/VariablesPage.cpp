#include "modules/variables/VariablesPage.h"

#include "data/DataModule.h"
#include "shell/CaptionRegistry.h"
#include "shell/ErrorLog.h"
#include "pages/record/InPlaceGridEditor.h"
#include "pages/record/ModuleOpener.h"
#include "shell/Session.h"
#include "strings/Catalogue.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int ListCount = 49;

} // namespace

VariablesPage::VariablesPage(DataModule& dataModule, QWidget* parent) : QWidget(parent), m_dataModule(dataModule)
{
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    layout->addLayout(top);
    top->addStretch(1);
    auto* home = captionedButton(this, QStringLiteral("btnHome18"), QStringLiteral("rec_main"));
    connect(home, &QPushButton::clicked, this, &VariablesPage::btnHome18Click);
    top->addWidget(home);

    auto* body = new QHBoxLayout;
    layout->addLayout(body, 1);

    auto* listsBox = new QGroupBox(this);
    CaptionRegistry::instance().addProperty(listsBox, "title", QStringLiteral("variables_lists"));
    auto* listsLayout = new QHBoxLayout(listsBox);
    m_listTypes = new QListWidget(listsBox);
    m_listTypes->setObjectName(QStringLiteral("listtypes"));
    connect(m_listTypes, &QListWidget::itemClicked, this, &VariablesPage::listtypesClick);
    connect(m_listTypes, &QListWidget::currentRowChanged, this, &VariablesPage::listtypesClick);
    listsLayout->addWidget(m_listTypes);

    InPlaceGridDecl lists;
    lists.dataset = QStringLiteral("tblList");
    lists.table = QStringLiteral("LIST");
    lists.grid = QStringLiteral("DBGrid21");
    lists.columns = {{QStringLiteral("VALUE"), QStringLiteral("title_21_1")},
                     {QStringLiteral("ACTIVE"), QStringLiteral("title_21_2")}};
    lists.editable = {QStringLiteral("VALUE"), QStringLiteral("ACTIVE")};
    lists.newButton = QStringLiteral("btnNewListItem");
    lists.save = QStringLiteral("btnSaveListItem");
    lists.remove = QStringLiteral("btnDeleteListItem");
    lists.cancel = QStringLiteral("btnCancelListItem");
    lists.postAtOnce = true;
    lists.postProcedure = QStringLiteral("btnSaveListItemClick");
    lists.newShowsError = true;
    lists.deleteQuestion = {QStringLiteral("delete_listvalue"), {QStringLiteral("VALUE")}};
    m_lists = new InPlaceGridEditor(m_dataModule, lists, listsBox);
    m_lists->setNewRow([this](Dataset& ds, int row) {
        ds.setValue(row, QStringLiteral("TYPE"), QString::number(selectedList()));
    });
    auto* load = captionedButton(listsBox, QStringLiteral("btnLoadListItem"), QStringLiteral("variables_load"));
    connect(load, &QPushButton::clicked, this, &VariablesPage::btnLoadListItemClick);
    m_lists->buttonBar()->insertWidget(0, load);
    listsLayout->addWidget(m_lists, 1);
    body->addWidget(listsBox, 1);

    auto* exchangeBox = new QGroupBox(this);
    CaptionRegistry::instance().addProperty(exchangeBox, "title", QStringLiteral("variables_currencies"));
    auto* exchangeLayout = new QVBoxLayout(exchangeBox);
    InPlaceGridDecl exchange;
    exchange.dataset = QStringLiteral("tblExchange");
    exchange.table = QStringLiteral("EXCHANGE");
    exchange.grid = QStringLiteral("DBGrid23");
    exchange.columns = {{QStringLiteral("CURRENCYFROM"), QStringLiteral("title_23_1")},
                        {QStringLiteral("CURRENCYTO"), QStringLiteral("title_23_2")},
                        {QStringLiteral("RATIO"), QStringLiteral("title_23_3")},
                        {QStringLiteral("NOTE"), QStringLiteral("title_23_4")}};
    exchange.editable = {QStringLiteral("CURRENCYFROM"), QStringLiteral("CURRENCYTO"), QStringLiteral("RATIO"),
                         QStringLiteral("NOTE")};
    exchange.newButton = QStringLiteral("btnNewExchange");
    exchange.save = QStringLiteral("btnSaveExchange");
    exchange.remove = QStringLiteral("btnDeleteExchange");
    exchange.cancel = QStringLiteral("btnCancelExchange");
    exchange.deleteQuestion = {QStringLiteral("delete_ratio"), {QStringLiteral("CURRENCYFROM"), QStringLiteral("CURRENCYTO")}};
    m_exchange = new InPlaceGridEditor(m_dataModule, exchange, exchangeBox);
    exchangeLayout->addWidget(m_exchange);
    body->addWidget(exchangeBox, 1);
}

bool VariablesPage::prepare()
{
    btnLoadListItemClick();
    return true;
}

int VariablesPage::selectedList() const
{
    const int row = m_listTypes->currentRow();
    return row >= 0 ? row + 1 : 1;
}

void VariablesPage::filterList(int list)
{
    const QString type = QString::number(list);
    m_lists->dataset().setFilter(
        [type](const Dataset::RowView& row) { return row.value(QStringLiteral("TYPE")).toString() == type; });
}

void VariablesPage::btnLoadListItemClick()
{
    guarded("btnLoadListItemClick", [&] {
        {
            const QSignalBlocker block(m_listTypes);
            m_listTypes->clear();
            for (int n = 1; n <= ListCount; ++n)
                m_listTypes->addItem(tr_(QStringLiteral("list_%1").arg(n)));
            m_listTypes->setCurrentRow(0);
        }
        filterList(1);
    });
}

void VariablesPage::listtypesClick()
{
    guarded("listtypesClick", [&] {
        if (m_listTypes->currentRow() >= 0)
            filterList(m_listTypes->currentRow() + 1);
    });
}

void VariablesPage::btnHome18Click()
{
    guarded("btnHome18Click", [&] {
        m_lists->cancel();
        m_exchange->cancel();
        if (ModuleOpener* opener = Session::instance().moduleOpener())
            opener->showMainPage();
    });
}
