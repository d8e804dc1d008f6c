/*
 * Builds the Message page: two reader tabs over the incoming and sent datasets, and a sending tab,
 * with tab captions fed by the caption registry. The lists are opened for the session's user,
 * reopened on a user change and in prepare, and refreshed after commits to MESSAGE while the page
 * is visible. Clicking a row enables its delete button and shows the message; an unread incoming
 * one is also marked read in the database. Deletes go through MessageStore functions that take the
 * user, and each successful write remembers the data module's version.
 */
#include "modules/message/MessagePage.h"

#include "data/CommitWatch.h"
#include "data/DataModule.h"
#include "data/Dataset.h"
#include "modules/message/store/MessageStore.h"
#include "modules/message/MessageWidgets.h"
#include "pages/record/RecordGrid.h"
#include "shell/CaptionRegistry.h"
#include "shell/Clock.h"
#include "shell/Dialogs.h"
#include "shell/ErrorLog.h"
#include "shell/Session.h"
#include "strings/Catalogue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

using messageWidgets::named;

namespace {

ToolPageDecl messageDecl()
{
    ToolPageDecl d;
    d.home = QStringLiteral("btnHome30");
    d.homeOnToolBar = false; // each tab has its Main
    return d;
}

} // namespace

MessagePage::MessagePage(DataModule& dataModule, QWidget* parent)
    : ToolPage(messageDecl(), parent), m_dataModule(dataModule)
{
    setObjectName(QStringLiteral("tab8"));
    // The lists hold the user's own messages from the start, never every message of the file.
    const QString user = Session::instance().currentUser();
    // Without a connection or a logged-in user the lists stay unopened; openLists closes them in
    // that case.
    if (m_dataModule.isConnected() && !user.isEmpty())
        MessageStore::openLists(m_dataModule, user);
    m_tabs = named(new QTabWidget, "mespages");
    m_tabs->addTab(buildReader(m_incoming, QStringLiteral("tblMessage"),
                               {"mestab1", "DBGrid6", "dbsentsender1", "dbsentreceiver1", "dbsentdate1",
                                "dbsentsubject1", "dbsenttext1", "dbsenttext2", "btnDeleteMessage", "btnHome30"}),
                   QString());
    m_tabs->addTab(buildReader(m_sent, QStringLiteral("tblMessageSent"),
                               {"mestab2", "DBGrid7", "dbsentsender", "dbsentreceiver", "dbsentdate", "dbsentsubject",
                                "dbsenttext", "dbsenttext3", "btnDeleteSentMessage", "btnHome37"}),
                   QString());
    m_tabs->addTab(buildSending(), QString());
    // Captions map to tabs by the order they were added (incoming 0, sent 1, sending 2); each
    // registered setter renames its tab whenever the registry delivers a caption.
    const char* tabCaptions[] = {"mes_incoming", "mes_sentitems", "mes_sending"};
    for (int i = 0; i < 3; ++i) {
        CaptionRegistry::instance().add(m_tabs, QLatin1String(tabCaptions[i]),
                                        [this, i](const QString& t) { m_tabs->setTabText(i, t); });
    }
    addBody(m_tabs, 1);

    // Unread incoming messages are yellow, read ones green; the sent list has no colours.
    Dataset* incoming = m_incoming.dataset;
    // The painter returns a colouring function bound to the incoming dataset that reads STATUS at
    // paint time, so a row just marked read turns green on the next paint.
    m_incoming.grid->gridModel()->setRowPainter([incoming]() -> RecordGridModel::RowColour {
        return [incoming](int row) {
            return MessageStore::isUnread(incoming->value(row, QStringLiteral("STATUS"))) ? unreadColour : readColour;
        };
    });
    connect(m_incoming.grid, &RecordGrid::rowClicked, this, &MessagePage::DBGrid6CellClick);
    connect(m_sent.grid, &RecordGrid::rowClicked, this, &MessagePage::DBGrid7CellClick);
    connect(m_incoming.remove, &QPushButton::clicked, this, &MessagePage::btnDeleteMessageClick);
    connect(m_sent.remove, &QPushButton::clicked, this, &MessagePage::btnDeleteSentMessageClick);

    // The lists belong to the logged-in user; on screen they follow what is written to MESSAGE.
    connect(&Session::instance(), &Session::currentUserChanged, this,
            [this] { guarded("btnLoginClick", [&] { openLists(); }); });
    new CommitWatch(m_dataModule, {QStringLiteral("MESSAGE")}, [this](const auto&) {
        // A hidden page skips the refresh; prepare reads its lists anew when it is next opened.
        if (isVisible())
            guarded("MessageListRefresh", [&] { refreshLists(); });
    }, this);
    // The Sending tab starts at rest, with no message being written.
    setWriting(false);
}

bool MessagePage::prepare()
{
    // Any message still being written is dropped first. The encoded check is then reset and
    // applied through cbMesChange, so the plain editor shows.
    endWriting();
    m_encoded->setChecked(false);
    cbMesChange();
    m_tabs->setCurrentIndex(0);
    openLists();
    return true;
}

void MessagePage::openLists()
{
    // Both memos are hidden and both delete buttons disabled first, so no earlier row or user's
    // message stays on screen while the lists change.
    for (Reader* reader : {&m_incoming, &m_sent}) {
        reader->remove->setEnabled(false);
        reader->text->hide();
        reader->decoded->hide();
    }
    const QString user = Session::instance().currentUser();
    // With no connection or no user, both lists are closed rather than left showing the previous
    // user's rows.
    if (!m_dataModule.isConnected() || user.isEmpty()) {
        m_incoming.dataset->close();
        m_sent.dataset->close();
        return;
    }
    MessageStore::openLists(m_dataModule, user);
}

void MessagePage::refreshLists()
{
    for (Reader* reader : {&m_incoming, &m_sent}) {
        // Only open lists are refreshed; a closed list stays closed until openLists.
        if (reader->dataset->isOpen())
            reader->dataset->refresh();
    }
}


void MessagePage::DBGrid6CellClick()
{
    guarded("DBGrid6CellClick", [&] {
        const Dataset& ds = *m_incoming.dataset;
        if (!ds.isOpen() || ds.currentRow() < 0)
            return;
        m_incoming.remove->setEnabled(true);
        showCurrent(m_incoming, true);
        // Read once: the write itself checks that the message is the user's and still unread.
        const int row = ds.currentRow();
        // markRead runs only for a row read as unread, and rememberDataVersion follows only a
        // write that changed something.
        if (MessageStore::isUnread(ds.value(row, QStringLiteral("STATUS")))
            && MessageStore::markRead(m_dataModule.connection(), ds.id(row), Session::instance().currentUser(),
                                      Clock::now()))
            m_dataModule.rememberDataVersion();
    });
}

void MessagePage::DBGrid7CellClick()
{
    guarded("DBGrid7CellClick", [&] {
        const Dataset& ds = *m_sent.dataset;
        if (!ds.isOpen() || ds.currentRow() < 0)
            return;
        m_sent.remove->setEnabled(true);
        showCurrent(m_sent, true);
    });
}

// Returns true whenever no delete was tried (no row, no delete right, no Yes) and false only when
// the store function refused. The button is disabled before the write in both outcomes.
bool MessagePage::deleteCurrent(Reader& reader, bool (*remove)(Connection&, qint64, const QString&))
{
    const Dataset& ds = *reader.dataset;
    if (!ds.isOpen() || ds.currentRow() < 0)
        return true;
    if (!Session::instance().checkOperation(Rights::Operation::Delete))
        return true;
    const qint64 id = ds.id(ds.currentRow());
    if (Dialogs::instance().question(tr_("msg_7"), tr_("msg_19")) != Dialogs::Answer::Yes)
        return true;
    reader.remove->setEnabled(false);
    // The database decides, not the list read before.
    if (!remove(m_dataModule.connection(), id, Session::instance().currentUser()))
        return false;
    // The version is remembered only after a delete the store accepted.
    m_dataModule.rememberDataVersion();
    return true;
}

void MessagePage::btnDeleteMessageClick()
{
    // An incoming message may go read or unread; one already gone needs no word.
    guarded("btnDeleteMessageClick", [&] { deleteCurrent(m_incoming, &MessageStore::deleteIncoming); });
}

void MessagePage::btnDeleteSentMessageClick()
{
    // Only a refusal by deleteSent brings the warning; declining the question or lacking the right
    // stays silent.
    guarded("btnDeleteSentMessageClick", [&] {
        // A message read since the list was read stays.
        if (!deleteCurrent(m_sent, &MessageStore::deleteSent))
            Dialogs::instance().warning(tr_("msg_31"), tr_("msg_33"));
    });
}


bool MessagePage::mayLeave()
{
    // Always returns true, so this page never keeps the user from leaving.
    endWriting();
    return true;
}

