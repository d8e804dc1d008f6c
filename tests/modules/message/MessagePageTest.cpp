// The Message page with two users, A and B, on one database: sending, reading, the envelope
// through the commit notice, both deletes and their owner checks, the encoded form, refused
// receivers and a draft dropped by Main.
#include "modules/message/MessagePage.h"
#include "modules/message/store/MessageStore.h"
#include "modules/message/NewMessageCheck.h"

#include "data/StoredFormat.h"
#include "data/TextEncoder.h"
#include "pages/record/RecordGrid.h"
#include "shell/Clock.h"
#include "support/CommitNotices.h"
#include "support/PageTest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Two users, A and B, who write to each other throughout these tests.
const QString A = QStringLiteral("A");
const QString B = QStringLiteral("B");

// Each test starts with three users with an empty access level: A, B, and O'Neil, whose name holds
// a single quote.
class MessagePageTest : public PageTest<MessagePage> {
protected:
    void SetUp() override
    {
        PageTest<MessagePage>::SetUp();
        for (const QString& name : {A, B, QStringLiteral("O'Neil")})
            conn().exec(QStringLiteral("INSERT INTO USERS (USERNAME, ACCESSLEVEL) VALUES (?, '')"), {name});
    }

    // The user logs in and opens the page (the window's steps).
    void as(const QString& user)
    {
        Session::instance().setCurrentUser(user);
        if (page)
            open(*page);
        else
            openPage();
    }
    // Tab 0 holds incoming messages, tab 1 sent ones, and tab 2 the new-message form.
    void toTab(int index) { page->tabs()->setCurrentIndex(index); }

    // setEditText lets a receiver be typed that is not among the combo's items. The draft is left
    // unsent.
    void write(const QString& receiver, const QString& subject, const QString& text)
    {
        toTab(2);
        click(QStringLiteral("btnNewMessage"));
        widget<QComboBox>(QStringLiteral("dbnewmesreceiver"))->setEditText(receiver);
        type(QStringLiteral("dbnewmessubject"), subject);
        widget<QPlainTextEdit>(QStringLiteral("dbnewmestext"))->setPlainText(text);
    }
    // Commit notices are delivered after the send, so both lists and any envelope see the new row.
    void send(const QString& receiver, const QString& subject, const QString& text = QStringLiteral("text"))
    {
        write(receiver, subject, text);
        dialogs.expect(Kind::Information, QStringLiteral("Message was successfully sent!"));
        click(QStringLiteral("btnSendMessage"));
        CommitNotices::deliver();
    }

    qint64 idOf(const QString& subject)
    {
        return scalar(QStringLiteral("SELECT ID FROM MESSAGE WHERE SUBJECT = ?"), {subject}).toLongLong();
    }
    int messages() { return count(QStringLiteral("SELECT COUNT(*) FROM MESSAGE")); }
    // Opening an incoming message writes its reading, so the notices are delivered right after the
    // click. Opening a sent message writes nothing.
    void clickIncoming(qint64 id)
    {
        toTab(0);
        UserInput::clickRow(page->incomingGrid(), id);
        CommitNotices::deliver();
    }
    void clickSent(qint64 id)
    {
        toTab(1);
        UserInput::clickRow(page->sentGrid(), id);
    }
    // Ids come back in the grid's row order.
    QList<qint64> ids(RecordGrid* grid) const
    {
        QList<qint64> found;
        for (int r = 0; r < grid->dataset().rowCount(); ++r)
            found.append(grid->dataset().id(r));
        return found;
    }
    // The row's own colour, as painted while another row (or none) is the current one.
    quint32 colourOf(RecordGrid* grid, qint64 id) const
    {
        Dataset& ds = grid->dataset();
        const int current = ds.currentRow();
        ds.setCurrentRow(-1);
        const int row = ds.findId(id);
        const QColor c = grid->gridModel()->data(grid->gridModel()->index(row, 0), Qt::BackgroundRole).value<QColor>();
        ds.setCurrentRow(current);
        return quint32(c.blue()) << 16 | quint32(c.green()) << 8 | quint32(c.red());
    }
};

// After A sends, the row holds sender A, receiver B, status 0 and no read date. Only A's sent list
// shows it and A's envelope stays clear. Once B logs in the envelope waits. Opening the message
// sets status 1 and a read date that parses, and clears the envelope. A second opening a minute
// later leaves the date unchanged.
TEST_F(MessagePageTest, BReadsWhatASentAndTheEnvelopeFollowsTheCommits)
{
    NewMessageCheck envelope(dm);
    as(A);
    send(B, QStringLiteral("Tyres"), QStringLiteral("Change them on Monday"));

    const qint64 id = idOf(QStringLiteral("Tyres"));
    ASSERT_GT(id, 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT SENDER FROM MESSAGE WHERE ID = ?"), {id}).toString(), A);
    EXPECT_EQ(scalar(QStringLiteral("SELECT RECEIVER FROM MESSAGE WHERE ID = ?"), {id}).toString(), B);
    EXPECT_EQ(scalar(QStringLiteral("SELECT STATUS FROM MESSAGE WHERE ID = ?"), {id}).toInt(), 0);
    EXPECT_TRUE(scalar(QStringLiteral("SELECT READDATE FROM MESSAGE WHERE ID = ?"), {id}).isNull());
    EXPECT_EQ(ids(page->sentGrid()), QList<qint64>{id});
    EXPECT_TRUE(ids(page->incomingGrid()).isEmpty());
    // A is the sender, not the receiver, so nothing waits for A.
    EXPECT_FALSE(envelope.isWaiting()) << "A has nothing waiting";

    as(B);
    envelope.CheckNewMessage(); // the login's CheckNewMessage
    EXPECT_TRUE(envelope.isWaiting());
    ASSERT_EQ(ids(page->incomingGrid()), QList<qint64>{id});
    EXPECT_EQ(colourOf(page->incomingGrid(), id), MessagePage::unreadColour);

    clickIncoming(id);

    EXPECT_EQ(scalar(QStringLiteral("SELECT STATUS FROM MESSAGE WHERE ID = ?"), {id}).toInt(), 1);
    EXPECT_TRUE(StoredFormat::parseDateTime(
        scalar(QStringLiteral("SELECT READDATE FROM MESSAGE WHERE ID = ?"), {id}).toString()));
    EXPECT_FALSE(envelope.isWaiting()) << "reading reaches the envelope through the commit notice";
    EXPECT_EQ(widget<QPlainTextEdit>(QStringLiteral("dbsenttext1"))->toPlainText(), QStringLiteral("Change them on Monday"));
    EXPECT_TRUE(widget<QPlainTextEdit>(QStringLiteral("dbsenttext1"))->isVisible());
    EXPECT_EQ(widget<QLineEdit>(QStringLiteral("dbsentsender1"))->text(), A);
    EXPECT_TRUE(enabled(QStringLiteral("btnDeleteMessage")));
    // The list shows the reading; another click writes nothing more.
    const Dataset& incoming = page->incomingGrid()->dataset();
    // The incoming dataset shows status 1 without a reload.
    EXPECT_EQ(incoming.value(incoming.findId(id), QStringLiteral("STATUS")).toInt(), 1);
    const QVariant readDate = scalar(QStringLiteral("SELECT READDATE FROM MESSAGE WHERE ID = ?"), {id});
    Clock::setFixed(Clock::now().addSecs(60)); // a second reading would stamp another moment
    clickIncoming(id);
    EXPECT_EQ(scalar(QStringLiteral("SELECT READDATE FROM MESSAGE WHERE ID = ?"), {id}), readDate);
}

// A NULL status counts as unread, so 2 of the 3 messages are unread. Once both are opened the
// envelope clears, and the old row turns to the read colour.
TEST_F(MessagePageTest, ReadRowsAreGreenAndUnreadOnesYellowAlsoWithTheNullStatusOfOlderFiles)
{
    conn().exec(QStringLiteral("INSERT INTO MESSAGE (SENDER, RECEIVER, SUBJECT, STATUS) VALUES "
                               "('A', 'B', 'old', NULL), ('A', 'B', 'unread', 0), ('A', 'B', 'read', 1)"));
    NewMessageCheck envelope(dm);
    as(B);
    envelope.CheckNewMessage();
    EXPECT_TRUE(envelope.isWaiting());
    EXPECT_EQ(MessageStore::unreadCount(conn(), B), 2);
    EXPECT_EQ(colourOf(page->incomingGrid(), idOf(QStringLiteral("old"))), MessagePage::unreadColour);
    EXPECT_EQ(colourOf(page->incomingGrid(), idOf(QStringLiteral("unread"))), MessagePage::unreadColour);
    EXPECT_EQ(colourOf(page->incomingGrid(), idOf(QStringLiteral("read"))), MessagePage::readColour);

    clickIncoming(idOf(QStringLiteral("old")));
    clickIncoming(idOf(QStringLiteral("unread")));
    EXPECT_FALSE(envelope.isWaiting()) << "after the last unread message is opened";
    EXPECT_EQ(colourOf(page->incomingGrid(), idOf(QStringLiteral("old"))), MessagePage::readColour);
}

// The sender may delete only what nobody has read; the database decides, not a list read before.
TEST_F(MessagePageTest, ASentMessageReadByTheReceiverCannotBeDeleted)
{
    // Each send delivers its notices, so A's sent list holds both messages before the other
    // connection marks one read.
    as(A);
    send(B, QStringLiteral("kept"));
    send(B, QStringLiteral("taken back"));
    const qint64 kept = idOf(QStringLiteral("kept"));
    const qint64 takenBack = idOf(QStringLiteral("taken back"));
    ASSERT_EQ(ids(page->sentGrid()).size(), 2);

    // B reads "kept" on another installation while A's list still shows it unread.
    {
        // A second connection to the same file stands for B's installation and is closed at the
        // end of the block.
        Connection other(db.path());
        ASSERT_TRUE(MessageStore::markRead(other, kept, B, Clock::now()));
    }
    clickSent(kept);
    dialogs.expect(Kind::Question, QStringLiteral("Are you sure to delete?"), Answer::Yes)
        .expect(Kind::Warning, QStringLiteral("receiver has already read it"));
    // The sender's delete is refused with a warning even though A's list still shows the message
    // unread, and the delete button is then disabled.
    click(QStringLiteral("btnDeleteSentMessage"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MESSAGE WHERE ID = ?"), {kept}), 1);
    EXPECT_FALSE(enabled(QStringLiteral("btnDeleteSentMessage")));

    clickSent(takenBack);
    dialogs.expect(Kind::Question, QStringLiteral("Are you sure to delete?"), Answer::Yes);
    click(QStringLiteral("btnDeleteSentMessage"));
    CommitNotices::deliver();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MESSAGE WHERE ID = ?"), {takenBack}), 0);
    // After the notices only kept remains in the sent list.
    EXPECT_EQ(ids(page->sentGrid()), QList<qint64>{kept});
}

// MessageStore returns false when the user is not the message's receiver, or not its sender for
// deleteSent. Each call here leaves the row and its status untouched. B's delete is undone by the
// answer No and carried out by the answer Yes.
TEST_F(MessagePageTest, TheReceiverDeletesReadOrUnreadAndOnlyHisOwn)
{
    as(A);
    send(B, QStringLiteral("one"));
    // The message to A itself gives a second row, so a correct delete leaves exactly 1.
    send(A, QStringLiteral("to myself"));
    const qint64 one = idOf(QStringLiteral("one"));

    // The statements themselves check the owner.
    EXPECT_FALSE(MessageStore::deleteIncoming(conn(), one, A));
    EXPECT_FALSE(MessageStore::markRead(conn(), one, A, Clock::now()));
    EXPECT_FALSE(MessageStore::deleteSent(conn(), one, B));
    EXPECT_EQ(messages(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT STATUS FROM MESSAGE WHERE ID = ?"), {one}).toInt(), 0);

    as(B);
    clickIncoming(one);
    dialogs.expect(Kind::Question, QStringLiteral("Are you sure to delete?"), Answer::No);
    click(QStringLiteral("btnDeleteMessage"));
    EXPECT_EQ(messages(), 2);
    dialogs.expect(Kind::Question, QStringLiteral("Are you sure to delete?"), Answer::Yes);
    click(QStringLiteral("btnDeleteMessage"));
    CommitNotices::deliver();
    EXPECT_EQ(messages(), 1);
    EXPECT_TRUE(ids(page->incomingGrid()).isEmpty());
}

// A message to oneself appears in both lists. Reading it from the incoming list sets status 1 in
// the sent dataset as well, so the sender's delete is then refused as already read.
TEST_F(MessagePageTest, AMessageToOneselfShowsInBothListsAndOpeningItLocksTheSendersDelete)
{
    as(A);
    send(A, QStringLiteral("note to self"));
    const qint64 id = idOf(QStringLiteral("note to self"));
    EXPECT_EQ(ids(page->incomingGrid()), QList<qint64>{id});
    EXPECT_EQ(ids(page->sentGrid()), QList<qint64>{id});

    clickIncoming(id);
    const Dataset& sent = page->sentGrid()->dataset();
    EXPECT_EQ(sent.value(sent.findId(id), QStringLiteral("STATUS")).toInt(), 1) << "the sent list shows the reading";

    clickSent(id);
    dialogs.expect(Kind::Question, QString(), Answer::Yes).expect(Kind::Warning, QStringLiteral("already read it"));
    click(QStringLiteral("btnDeleteSentMessage"));
    EXPECT_EQ(messages(), 1);
}

// Checking the box hides the plain editor and shows the encoded one. Only the text typed there is
// sent, and the earlier text is dropped. The stored TEXT equals EncodeText of the plain text with
// CRYPTED set. The sender sees it in dbsenttext3 and the receiver in dbsenttext2, both in plain
// text.
TEST_F(MessagePageTest, AnEncodedMessageIsStoredEncodedAndBothReadersSeeThePlainText)
{
    as(A);
    write(B, QStringLiteral("secret plan"), QStringLiteral("typed before the box was checked"));
    widget<QCheckBox>(QStringLiteral("cbMes"))->setChecked(true);
    EXPECT_FALSE(widget<QPlainTextEdit>(QStringLiteral("dbnewmestext"))->isVisible());
    EXPECT_TRUE(widget<QPlainTextEdit>(QStringLiteral("encyptedmessage"))->isVisible());
    const QString plain = QStringLiteral("Meet at the depot, gate 3 – ÄÖÜ");
    widget<QPlainTextEdit>(QStringLiteral("encyptedmessage"))->setPlainText(plain);
    dialogs.expect(Kind::Information, QStringLiteral("successfully sent"));
    click(QStringLiteral("btnSendMessage"));
    CommitNotices::deliver();

    const qint64 id = idOf(QStringLiteral("secret plan"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT TEXT FROM MESSAGE WHERE ID = ?"), {id}).toString(), EncodeText(plain));
    EXPECT_TRUE(StoredFormat::toBool(scalar(QStringLiteral("SELECT CRYPTED FROM MESSAGE WHERE ID = ?"), {id})));

    clickSent(id);
    EXPECT_TRUE(widget<QPlainTextEdit>(QStringLiteral("dbsenttext3"))->isVisible());
    EXPECT_FALSE(widget<QPlainTextEdit>(QStringLiteral("dbsenttext"))->isVisible());
    EXPECT_EQ(widget<QPlainTextEdit>(QStringLiteral("dbsenttext3"))->toPlainText(), plain);

    as(B);
    clickIncoming(id);
    EXPECT_TRUE(widget<QPlainTextEdit>(QStringLiteral("dbsenttext2"))->isVisible());
    EXPECT_FALSE(widget<QPlainTextEdit>(QStringLiteral("dbsenttext1"))->isVisible());
    EXPECT_EQ(widget<QPlainTextEdit>(QStringLiteral("dbsenttext2"))->toPlainText(), plain);
}

// A refused receiver stores nothing and the draft stays for the user to mend.
TEST_F(MessagePageTest, AnEmptyOrUnknownReceiverIsRefusedAndTheDraftStays)
{
    // Blank and whitespace-only receivers give "Missing data!". An unknown name is quoted back in
    // the warning. Lower-case "a" is refused although "A" exists, so receiver matching is
    // case-sensitive.
    const struct {
        const char* receiver;
        const char* message;
    } cases[] = {{"", "Missing data!"}, {"   ", "Missing data!"}, {"nosuchuser", "nosuchuser"}, {"a", "not a user"}};
    as(A);
    for (const auto& c : cases) {
        write(QLatin1String(c.receiver), QStringLiteral("draft"), QStringLiteral("kept text"));
        dialogs.expect(Kind::Warning, QLatin1String(c.message));
        click(QStringLiteral("btnSendMessage"));
        EXPECT_EQ(messages(), 0) << c.receiver;
        // After a refusal the page is still writing, Send is still enabled and the subject is
        // kept, so the user can correct the draft.
        EXPECT_TRUE(page->isWriting()) << c.receiver;
        EXPECT_TRUE(enabled(QStringLiteral("btnSendMessage"))) << c.receiver;
        EXPECT_EQ(text(QStringLiteral("dbnewmessubject")), QStringLiteral("draft")) << c.receiver;
        click(QStringLiteral("btnCancelMessage"));
        EXPECT_FALSE(page->isWriting());
    }
    // Mended, the same draft goes out.
    write(QStringLiteral("nosuchuser"), QStringLiteral("mended"), QStringLiteral("x"));
    dialogs.expect(Kind::Warning, QStringLiteral("nosuchuser"));
    click(QStringLiteral("btnSendMessage"));
    // Correcting the receiver in the same draft and sending again stores exactly one message.
    widget<QComboBox>(QStringLiteral("dbnewmesreceiver"))->setEditText(B);
    dialogs.expect(Kind::Information, QStringLiteral("successfully sent"));
    click(QStringLiteral("btnSendMessage"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MESSAGE WHERE SUBJECT = 'mended' AND RECEIVER = 'B'")), 1);
}

// The receiver list offers every user, including admin. While writing, New is disabled and Cancel
// is enabled.
TEST_F(MessagePageTest, TheReceiverListOffersEveryUser)
{
    as(A);
    toTab(2);
    click(QStringLiteral("btnNewMessage"));
    auto* receivers = widget<QComboBox>(QStringLiteral("dbnewmesreceiver"));
    QStringList offered;
    for (int i = 0; i < receivers->count(); ++i)
        offered.append(receivers->itemText(i));
    EXPECT_TRUE(offered.contains(A) && offered.contains(B) && offered.contains(QStringLiteral("O'Neil"))
                && offered.contains(QStringLiteral("admin")))
        << offered.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(enabled(QStringLiteral("btnNewMessage")));
    EXPECT_TRUE(enabled(QStringLiteral("btnCancelMessage")));
}

// With the quote in O'Neil's name, the incoming list holds only "to Neil", the sent list only
// "from Neil", and unreadCount is 1. An envelope created after the login also waits.
TEST_F(MessagePageTest, AUserWithAQuoteInTheNameGetsHisOwnListsAndCount)
{
    const QString oneil = QStringLiteral("O'Neil");
    as(A);
    send(oneil, QStringLiteral("to Neil"));
    send(B, QStringLiteral("to B"));
    as(oneil);
    send(A, QStringLiteral("from Neil"));
    EXPECT_EQ(ids(page->incomingGrid()), QList<qint64>{idOf(QStringLiteral("to Neil"))});
    EXPECT_EQ(ids(page->sentGrid()), QList<qint64>{idOf(QStringLiteral("from Neil"))});
    EXPECT_EQ(MessageStore::unreadCount(conn(), oneil), 1);
    NewMessageCheck envelope(dm);
    envelope.CheckNewMessage();
    EXPECT_TRUE(envelope.isWaiting());
}

TEST_F(MessagePageTest, LeavingThePageMidDraftStoresNothingAndAsksNothing)
{
    as(A);
    // Each of the three home buttons drops the draft without storing it or asking. The dialog list
    // is empty once all three have been used.
    for (const char* home : {"btnHome38", "btnHome30", "btnHome37"}) {
        write(B, QStringLiteral("half written"), QStringLiteral("..."));
        ASSERT_TRUE(page->isWriting());
        click(QLatin1String(home));
        EXPECT_FALSE(page->isWriting()) << home;
        EXPECT_EQ(messages(), 0) << home;
        EXPECT_TRUE(enabled(QStringLiteral("btnNewMessage"))) << home;
    }
    EXPECT_TRUE(dialogs.shown().empty());
}

// With the rights set to ",S,", sending is refused with "no right to create" and deleting with "no
// right to delete". The message count stays at 1.
TEST_F(MessagePageTest, SendAndDeleteFollowTheUsersRights)
{
    as(A);
    send(B, QStringLiteral("mine"));
    Session::instance().setRights(QStringLiteral(",S,"), QString(), false);
    write(B, QStringLiteral("not allowed"), QStringLiteral("x"));
    dialogs.expect(Kind::Warning, QStringLiteral("You have no right to create!"));
    click(QStringLiteral("btnSendMessage"));
    EXPECT_EQ(messages(), 1);
    click(QStringLiteral("btnCancelMessage"));

    clickSent(idOf(QStringLiteral("mine")));
    dialogs.expect(Kind::Warning, QStringLiteral("You have no right to delete!"));
    click(QStringLiteral("btnDeleteSentMessage"));
    EXPECT_EQ(messages(), 1);
}

} // namespace
