#include "modules/message/MessagePage.h"

#include "data/CommitWatch.h"
#include "data/DataModule.h"
#include "data/Dataset.h"
#include "data/DisplayFormats.h"
#include "data/StoredFormat.h"
#include "data/TextEncoder.h"
#include "modules/message/MessageStore.h"
#include "pages/record/RecordGrid.h"
#include "pages/record/RowColouring.h"
#include "shell/CaptionRegistry.h"
#include "shell/Clock.h"
#include "shell/Dialogs.h"
#include "shell/ErrorLog.h"
#include "shell/Session.h"
#include "strings/Catalogue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

ToolPageDecl messageDecl()
{
    ToolPageDecl d;
    d.home = QStringLiteral("btnHome30");
    d.homeOnToolBar = false; // each tab has its Main
    return d;
}

template <class W>
W* named(W* widget, const char* objectName)
{
    widget->setObjectName(QLatin1String(objectName));
    return widget;
}

QLineEdit* readOnlyEdit(const char* objectName)
{
    auto* edit = named(new QLineEdit, objectName);
    edit->setReadOnly(true);
    return edit;
}

QPlainTextEdit* memo(const char* objectName, bool readOnly)
{
    auto* m = named(new QPlainTextEdit, objectName);
    m->setReadOnly(readOnly);
    m->setMinimumHeight(80);
    return m;
}

QLabel* caption(const char* id, QWidget* buddy)
{
    auto* label = new QLabel;
    CaptionRegistry::instance().addProperty(label, "text", QLatin1String(id));
    label->setBuddy(buddy);
    return label;
}

// A stored date-time in the program's date and time formats.
QString shownDateTime(const QVariant& stored)
{
    const std::optional<QDateTime> when = StoredFormat::parseDateTime(stored.toString());
    if (!when)
        return stored.toString();
    const DisplayFormats& formats = DisplayFormats::current();
    return when->date().toString(formats.shortDateFormat) + QLatin1Char(' ')
           + when->time().toString(formats.longTimeFormat);
}

} // namespace

MessagePage::MessagePage(DataModule& dataModule, QWidget* parent)
    : ToolPage(messageDecl(), parent), m_dataModule(dataModule)
{
    setObjectName(QStringLiteral("tab8"));
    // The lists hold the user's own messages from the start, never every message of the file.
    const QString user = Session::instance().currentUser();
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
    const char* tabCaptions[] = {"mes_incoming", "mes_sentitems", "mes_sending"};
    for (int i = 0; i < 3; ++i) {
        CaptionRegistry::instance().add(m_tabs, QLatin1String(tabCaptions[i]),
                                        [this, i](const QString& t) { m_tabs->setTabText(i, t); });
    }
    addBody(m_tabs, 1);

    // Unread incoming messages are yellow, read ones green; the sent list has no colours.
    Dataset* incoming = m_incoming.dataset;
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
        if (isVisible())
            guarded("MessageListRefresh", [&] { refreshLists(); });
    }, this);
    setWriting(false);
}

QWidget* MessagePage::buildReader(Reader& reader, const QString& datasetName, const ReaderNames& names)
{
    auto* tab = named(new QWidget, names.tab);
    reader.dataset = &m_dataModule.dataset(datasetName);
    reader.grid = named(new RecordGrid(*reader.dataset, tab), names.grid);
    const bool incoming = reader.dataset == &m_dataModule.dataset(QStringLiteral("tblMessage"));
    reader.grid->setColumns({{QStringLiteral("ID"), QStringLiteral("mesgrid_id")},
                             incoming ? GridColumn{QStringLiteral("SENDER"), QStringLiteral("mesgrid_sender")}
                                      : GridColumn{QStringLiteral("RECEIVER"), QStringLiteral("mesgrid_receiver")},
                             {QStringLiteral("DATE"), QStringLiteral("mesgrid_date")},
                             {QStringLiteral("SUBJECT"), QStringLiteral("mesgrid_subject")},
                             {QStringLiteral("READDATE"), QStringLiteral("mesgrid_readdate")},
                             {QStringLiteral("STATUS"), QStringLiteral("mesgrid_status")}});
    reader.sender = readOnlyEdit(names.sender);
    reader.receiver = readOnlyEdit(names.receiver);
    reader.date = readOnlyEdit(names.date);
    reader.subject = readOnlyEdit(names.subject);
    reader.text = memo(names.text, true);
    reader.decoded = memo(names.decoded, true);
    reader.text->hide();
    reader.decoded->hide();
    reader.remove = captionedButton(tab, QLatin1String(names.remove), QStringLiteral("rec_delete"));
    reader.remove->setEnabled(false);

    auto* form = new QFormLayout;
    form->addRow(caption("mes_sender", reader.sender), reader.sender);
    form->addRow(caption("mes_receiver", reader.receiver), reader.receiver);
    form->addRow(caption("mes_sendingtime", reader.date), reader.date);
    form->addRow(caption("mes_subject", reader.subject), reader.subject);
    auto* texts = new QVBoxLayout;
    texts->addWidget(reader.text);
    texts->addWidget(reader.decoded);
    form->addRow(caption("mes_message", reader.text), texts);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(reader.remove);
    buttons->addStretch(1);
    buttons->addWidget(homeButton(tab, QLatin1String(names.home)));
    auto* column = new QVBoxLayout(tab);
    column->addLayout(form);
    column->addLayout(buttons);
    column->addWidget(reader.grid, 1);

    // The fields follow the list's current message, as fields bound to it would.
    connect(reader.dataset, &Dataset::currentRowChanged, this, [this, &reader] { showCurrent(reader, false); });
    connect(reader.dataset, &Dataset::reset, this, [this, &reader] { showCurrent(reader, false); });
    return tab;
}

QWidget* MessagePage::buildSending()
{
    auto* tab = named(new QWidget, "mestab3");
    m_receiver = named(new QComboBox, "dbnewmesreceiver");
    m_receiver->setEditable(true); // any text may be typed; Send checks it
    m_receiver->setInsertPolicy(QComboBox::NoInsert);
    m_subject = named(new QLineEdit, "dbnewmessubject");
    m_text = memo("dbnewmestext", false);
    m_encodedText = memo("encyptedmessage", false);
    m_encodedText->hide();
    m_encoded = named(new QCheckBox, "cbMes");
    CaptionRegistry::instance().addProperty(m_encoded, "text", QStringLiteral("mes_useencrypted"));
    connect(m_encoded, &QCheckBox::toggled, this, &MessagePage::cbMesChange);
    m_new = captionedButton(tab, QStringLiteral("btnNewMessage"), QStringLiteral("rec_new"));
    m_send = captionedButton(tab, QStringLiteral("btnSendMessage"), QStringLiteral("mes_send"));
    m_cancel = captionedButton(tab, QStringLiteral("btnCancelMessage"), QStringLiteral("rec_cancel"));
    connect(m_new, &QPushButton::clicked, this, &MessagePage::btnNewMessageClick);
    connect(m_send, &QPushButton::clicked, this, &MessagePage::btnSendMessageClick);
    connect(m_cancel, &QPushButton::clicked, this, &MessagePage::btnCancelMessageClick);

    auto* form = new QFormLayout;
    form->addRow(caption("mes_receiver", m_receiver), m_receiver);
    form->addRow(caption("mes_subject", m_subject), m_subject);
    form->addRow(caption("mes_message", m_text), m_text);
    auto* encodedBox = named(new QGroupBox, "gbencrypted");
    CaptionRegistry::instance().addProperty(encodedBox, "title", QStringLiteral("mes_encryptedgroup"));
    auto* encodedColumn = new QVBoxLayout(encodedBox);
    encodedColumn->addWidget(m_encoded);
    encodedColumn->addWidget(m_encodedText);
    auto* notice = named(new QLabel, "lbmesnotice");
    notice->setWordWrap(true);
    CaptionRegistry::instance().addProperty(notice, "text", QStringLiteral("mes_notice"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_new);
    buttons->addWidget(m_send);
    buttons->addWidget(m_cancel);
    buttons->addStretch(1);
    buttons->addWidget(homeButton(tab, QStringLiteral("btnHome38")));
    auto* column = new QVBoxLayout(tab);
    column->addLayout(form);
    column->addWidget(encodedBox);
    column->addWidget(notice);
    column->addLayout(buttons);
    column->addStretch(1);
    return tab;
}

bool MessagePage::isWriting() const
{
    return m_dataModule.isOpen(QStringLiteral("tblMessageSending"))
           && m_dataModule.dataset(QStringLiteral("tblMessageSending")).hasChanges();
}

bool MessagePage::prepare()
{
    endWriting();
    m_encoded->setChecked(false);
    cbMesChange();
    m_tabs->setCurrentIndex(0);
    openLists();
    return true;
}

void MessagePage::openLists()
{
    for (Reader* reader : {&m_incoming, &m_sent}) {
        reader->remove->setEnabled(false);
        reader->text->hide();
        reader->decoded->hide();
    }
    const QString user = Session::instance().currentUser();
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
        if (reader->dataset->isOpen())
            reader->dataset->refresh();
    }
}

void MessagePage::showCurrent(Reader& reader, bool showText)
{
    const Dataset& ds = *reader.dataset;
    const int row = ds.isOpen() ? ds.currentRow() : -1;
    const auto value = [&](const char* column) {
        return row >= 0 ? ds.value(row, QLatin1String(column)) : QVariant();
    };
    reader.sender->setText(value("SENDER").toString());
    reader.receiver->setText(value("RECEIVER").toString());
    reader.date->setText(row >= 0 ? shownDateTime(value("DATE")) : QString());
    reader.subject->setText(value("SUBJECT").toString());
    const bool encoded = StoredFormat::toBool(value("CRYPTED"));
    const QString stored = value("TEXT").toString();
    reader.text->setPlainText(stored);
    reader.decoded->setPlainText(encoded ? DecodeText(stored) : QString());
    if (row < 0) {
        reader.text->hide();
        reader.decoded->hide();
    } else if (showText) {
        reader.text->setVisible(!encoded);
        reader.decoded->setVisible(encoded);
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
    guarded("btnDeleteSentMessageClick", [&] {
        // A message read since the list was read stays.
        if (!deleteCurrent(m_sent, &MessageStore::deleteSent))
            Dialogs::instance().warning(tr_("msg_31"), tr_("msg_33"));
    });
}

void MessagePage::btnNewMessageClick()
{
    guarded("btnNewMessageClick", [&] {
        if (isWriting())
            return;
        // Every user may receive, active or not, the sender too; a name may also be typed.
        Dataset& users =
            m_dataModule.reopen(QStringLiteral("tblUsersReceiver"), QStringLiteral("SELECT USERNAME FROM USERS ORDER BY ID"));
        QStringList names;
        for (int r = 0; r < users.rowCount(); ++r) {
            const QString name = users.value(r, 0).toString();
            if (!name.isEmpty())
                names.append(name);
        }
        m_receiver->clear();
        m_receiver->addItems(names);
        m_receiver->setCurrentIndex(-1);
        m_receiver->clearEditText();
        m_subject->clear();
        m_text->clear();
        m_encodedText->clear();
        Dataset& draft = MessageStore::openDraft(m_dataModule);
        draft.appendRow();
        setWriting(true);
        m_receiver->setFocus();
    });
}

void MessagePage::btnSendMessageClick()
{
    guarded("btnSendMessageClick", [&] {
        if (!isWriting())
            return;
        if (!Session::instance().checkOperation(Rights::Operation::Create))
            return;
        Dataset& draft = m_dataModule.dataset(QStringLiteral("tblMessageSending"));
        const int row = draft.currentRow();
        const bool encoded = m_encoded->isChecked();
        const QString receiver = m_receiver->currentText().trimmed();
        draft.setValue(row, QStringLiteral("RECEIVER"), receiver.isEmpty() ? QVariant() : QVariant(receiver));
        draft.setValue(row, QStringLiteral("SUBJECT"), m_subject->text());
        draft.setValue(row, QStringLiteral("TEXT"),
                       encoded ? EncodeText(m_encodedText->toPlainText()) : m_text->toPlainText());
        draft.setValue(row, QStringLiteral("CRYPTED"), encoded);
        switch (MessageStore::send(draft, Session::instance().currentUser(), Clock::now())) {
        case MessageStore::SendResult::NoReceiver:
            Dialogs::instance().warning(tr_("msg_31"), tr_("msg_39"));
            return;
        case MessageStore::SendResult::UnknownReceiver:
            Dialogs::instance().warning(tr_("msg_31"), tr_("mes_unknownreceiver").arg(receiver));
            return;
        case MessageStore::SendResult::Sent:
            break;
        }
        m_dataModule.rememberDataVersion();
        endWriting();
        Dialogs::instance().information(tr_("msg_31"), tr_("msg_32"));
    });
}

void MessagePage::btnCancelMessageClick()
{
    guarded("btnCancelMessageClick", [&] { endWriting(); });
}

void MessagePage::cbMesChange()
{
    // The encoded form is typed into its own editor.
    const bool encoded = m_encoded->isChecked();
    m_text->setVisible(!encoded);
    m_encodedText->setVisible(encoded);
}

bool MessagePage::mayLeave()
{
    endWriting();
    return true;
}

void MessagePage::endWriting()
{
    if (m_dataModule.isOpen(QStringLiteral("tblMessageSending")))
        m_dataModule.dataset(QStringLiteral("tblMessageSending")).close();
    if (m_dataModule.isOpen(QStringLiteral("tblUsersReceiver")))
        m_dataModule.dataset(QStringLiteral("tblUsersReceiver")).close();
    m_receiver->clear();
    m_subject->clear();
    m_text->clear();
    m_encodedText->clear();
    setWriting(false);
}

void MessagePage::setWriting(bool on)
{
    m_new->setEnabled(!on);
    m_send->setEnabled(on);
    m_cancel->setEnabled(on);
    for (QWidget* input : std::initializer_list<QWidget*>{m_receiver, m_subject, m_text, m_encoded, m_encodedText})
        input->setEnabled(on);
    // The receiver is yellow while a message is written, as a required field of a new record.
    QPalette palette;
    if (on) {
        const QColor yellow = RowColouring::toColor(RowColouring::NewRecordMarker);
        palette = m_receiver->palette();
        palette.setColor(QPalette::Base, yellow);
        palette.setColor(QPalette::Button, yellow);
    }
    m_receiver->setPalette(palette);
}
