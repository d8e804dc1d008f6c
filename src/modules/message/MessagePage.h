#pragma once
// The Message page (module "message"): short messages between the users of one database.
// Three tabs: "Incoming" (the logged-in user's received messages, unread rows yellow and read
// ones green), "Sent Items" (his sent messages) and "Sending" (a new message, plain or in the
// encoded form). Clicking an incoming message shows it and marks it read; a sender may delete a
// message only while nobody has read it. Each tab has its Main button; leaving the page drops a
// message being written without a question.
//
// The lists are tblMessage and tblMessageSent with the user bound, read again when the page
// opens, when the user changes and, while the page is on screen, after each commit that wrote
// MESSAGE. The message being written is the one appended row of tblMessageSending.
//
// The page of the module "message", registered in app/ModulePages.cpp.
#include "pages/record/ToolPage.h"

class Connection;
class DataModule;
class Dataset;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class RecordGrid;

class MessagePage : public ToolPage {
    Q_OBJECT
public:
    // Row colours of the incoming list ($BBGGRR).
    static constexpr quint32 unreadColour = 0x93FFFF;
    static constexpr quint32 readColour = 0x8EE69B;

    explicit MessagePage(DataModule& dataModule, QWidget* parent = nullptr);

    RecordGrid* incomingGrid() const { return m_incoming.grid; }
    RecordGrid* sentGrid() const { return m_sent.grid; }
    QTabWidget* tabs() const { return m_tabs; }
    // Whether a message is being written.
    bool isWriting() const;

    // ModulePage: opening shows the incoming messages, read anew, and the plain editor.
    bool prepare() override;

public slots:
    void btnNewMessageClick();
    void btnSendMessageClick();
    void btnCancelMessageClick();
    void cbMesChange();
    void DBGrid6CellClick();
    void DBGrid7CellClick();
    void btnDeleteMessageClick();
    void btnDeleteSentMessageClick();

protected:
    // Main drops a message being written, without a question.
    bool mayLeave() override;

private:
    // One list with the fields that show its current message.
    struct Reader {
        Dataset* dataset = nullptr;
        RecordGrid* grid = nullptr;
        QLineEdit* sender = nullptr;
        QLineEdit* receiver = nullptr;
        QLineEdit* date = nullptr;
        QLineEdit* subject = nullptr;
        QPlainTextEdit* text = nullptr;    // the stored text
        QPlainTextEdit* decoded = nullptr; // the text of an encoded message
        QPushButton* remove = nullptr;
    };
    struct ReaderNames {
        const char* tab;
        const char* grid;
        const char* sender;
        const char* receiver;
        const char* date;
        const char* subject;
        const char* text;
        const char* decoded;
        const char* remove;
        const char* home;
    };

    QWidget* buildReader(Reader& reader, const QString& datasetName, const ReaderNames& names);
    QWidget* buildSending();
    // The fields of the reader's current message; the text shows in the memo of its kind
    // (showText), else both memos stay as they are.
    void showCurrent(Reader& reader, bool showText);
    void openLists();
    void refreshLists();
    // Deletes the list's current message after the user's Yes, through the data function
    // that checks the owner. False when the database refused it (nothing deleted).
    bool deleteCurrent(Reader& reader, bool (*remove)(Connection&, qint64, const QString&));
    // Drops the message being written and puts the Sending tab back to its rest state.
    void endWriting();
    void setWriting(bool on);

    DataModule& m_dataModule;
    QTabWidget* m_tabs = nullptr;
    Reader m_incoming;
    Reader m_sent;
    QComboBox* m_receiver = nullptr;
    QLineEdit* m_subject = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QCheckBox* m_encoded = nullptr;
    QPlainTextEdit* m_encodedText = nullptr;
    QPushButton* m_new = nullptr;
    QPushButton* m_send = nullptr;
    QPushButton* m_cancel = nullptr;
};
