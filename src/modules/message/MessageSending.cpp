// The Message page's Sending tab: a new message written, sent or dropped.
#include "modules/message/MessagePage.h"

#include "data/DataModule.h"
#include "data/Dataset.h"
#include "data/TextEncoder.h"
#include "modules/message/store/MessageStore.h"
#include "modules/message/MessageWidgets.h"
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
#include <QPushButton>
#include <QVBoxLayout>

using messageWidgets::caption;
using messageWidgets::memo;
using messageWidgets::named;

QWidget* MessagePage::buildSending()
{
    auto* tab = named(new QWidget, "mestab3");
    m_receiver = named(new QComboBox, "dbnewmesreceiver");
    m_receiver->setEditable(true); // any text may be typed; Send checks it
    // NoInsert keeps a typed name out of the item list; it stays only as the edit text that Send
    // reads.
    m_receiver->setInsertPolicy(QComboBox::NoInsert);
    m_subject = named(new QLineEdit, "dbnewmessubject");
    m_text = memo("dbnewmestext", false);
    // The encoded editor starts hidden; cbMesChange swaps it with the plain editor when cbMes is
    // toggled.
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

// Writing means the draft dataset tblMessageSending is open and holds changes. After endWriting
// closes it, this is false.
bool MessagePage::isWriting() const
{
    return m_dataModule.isOpen(QStringLiteral("tblMessageSending"))
           && m_dataModule.dataset(QStringLiteral("tblMessageSending")).hasChanges();
}

void MessagePage::btnNewMessageClick()
{
    guarded("btnNewMessageClick", [&] {
        // A second New while writing does nothing, so typed text is not wiped.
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
        // No receiver is preselected and the edit text is cleared. Unless the user picks or types
        // a name, Send stores a null RECEIVER and gets NoReceiver.
        m_receiver->setCurrentIndex(-1);
        m_receiver->clearEditText();
        m_subject->clear();
        m_text->clear();
        m_encodedText->clear();
        // The draft opens with no rows and gets one appended row; MessageStore::send finds that
        // row by its Inserted state.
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
        // The rights check runs before any input is copied into the draft.
        if (!Session::instance().checkOperation(Rights::Operation::Create))
            return;
        Dataset& draft = m_dataModule.dataset(QStringLiteral("tblMessageSending"));
        const int row = draft.currentRow();
        const bool encoded = m_encoded->isChecked();
        const QString receiver = m_receiver->currentText().trimmed();
        // A blank or all-space receiver is stored as null rather than an empty string.
        draft.setValue(row, QStringLiteral("RECEIVER"), receiver.isEmpty() ? QVariant() : QVariant(receiver));
        draft.setValue(row, QStringLiteral("SUBJECT"), m_subject->text());
        // When encoding is ticked, TEXT holds EncodeText of the encoded editor and the plain
        // editor is ignored. CRYPTED records which form TEXT holds, and the readers use it to
        // choose the memo.
        draft.setValue(row, QStringLiteral("TEXT"),
                       encoded ? EncodeText(m_encodedText->toPlainText()) : m_text->toPlainText());
        draft.setValue(row, QStringLiteral("CRYPTED"), encoded);
        // The sender is the session's current user and the time is the clock's now. send may
        // throw, in which case guarded handles it.
        switch (MessageStore::send(draft, Session::instance().currentUser(), Clock::now())) {
        // On either refusal, writing stays on and the inputs keep their text, so the user can
        // correct the receiver and press Send again. The draft's values are rewritten from the
        // inputs on that next press.
        case MessageStore::SendResult::NoReceiver:
            Dialogs::instance().warning(tr_("msg_31"), tr_("msg_39"));
            return;
        case MessageStore::SendResult::UnknownReceiver:
            Dialogs::instance().warning(tr_("msg_31"), tr_("mes_unknownreceiver").arg(receiver));
            return;
        case MessageStore::SendResult::Sent:
            break;
        }
        // Reached only after a successful send and before the draft is closed.
        m_dataModule.rememberDataVersion();
        // endWriting closes the draft and receiver datasets and empties the inputs. The
        // confirmation is shown after that, so the form is already reset behind it.
        endWriting();
        Dialogs::instance().information(tr_("msg_31"), tr_("msg_32"));
    });
}

void MessagePage::btnCancelMessageClick()
{
    // Cancel only ends writing; the draft row is never passed to MessageStore::send.
    guarded("btnCancelMessageClick", [&] { endWriting(); });
}

void MessagePage::cbMesChange()
{
    // The encoded form is typed into its own editor.
    const bool encoded = m_encoded->isChecked();
    // Exactly one editor is visible, matching the check box.
    m_text->setVisible(!encoded);
    m_encodedText->setVisible(encoded);
}

void MessagePage::endWriting()
{
    // Each dataset is closed only if open, so this can run when nothing is being written.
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
    // The inputs are editable only while writing, and New is the opposite of Send and Cancel.
    for (QWidget* input : std::initializer_list<QWidget*>{m_receiver, m_subject, m_text, m_encoded, m_encodedText})
        input->setEnabled(on);
    // The receiver is yellow while a message is written, as a required field of a new record.
    QPalette palette;
    // Off: a default-constructed QPalette is set, dropping the yellow. On: the receiver's own
    // palette is taken, and Base (edit area) and Button (combo button) are coloured.
    if (on) {
        const QColor yellow = RowColouring::toColor(RowColouring::NewRecordMarker);
        palette = m_receiver->palette();
        palette.setColor(QPalette::Base, yellow);
        palette.setColor(QPalette::Button, yellow);
    }
    m_receiver->setPalette(palette);
}
