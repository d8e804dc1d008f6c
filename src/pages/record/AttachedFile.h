#pragma once
// The file kept in a record page's row (a document's file, a vehicle's picture): its bytes in a
// blob column and the full name it was attached from in a text column. The page declares the
// buttons where it places them (tools on its tool bar or its panel) and names them here; this
// part connects them and switches them with the row:
//
//   Attach File  (stored rows only: CREATEDBY set) puts a chosen file's bytes and full name into
//                the stored row at once, by one statement that touches no other column (the
//                audit stamps stay as they are); the save right counts, and unsaved edits of
//                the page, which the write would neither keep nor save, are asked about
//                before it writes. The file is read and stored off the window's thread,
//                behind the progress window with Cancel; a Cancel stores nothing.
//   Open File    (while the file at the kept name exists) opens it with the desktop's program
//                for its kind, never a shell; when no program takes it the user is told.
//   Save File    (a row that keeps bytes) writes them unchanged into a chosen file, the kept
//                name's file part proposed; a write that fails leaves no part of a file.
//   Delete File  (where the page has it; a row that keeps bytes) clears both columns after
//                the delete question; the delete right and the save right count. The row stays.
//
// Every button is off until the page's row click on a stored row (followRow), and off again
// whenever the current row changes or the rows are read again; after Open File and Save File
// the buttons follow the current row as it is then. The bytes are read for the current row
// only: once when the row becomes current (the stamp its writes are checked against) and when
// Save File needs them.
//
//   m_file = new AttachedFile(*this, {"FILE", "PATH", "btnAttachDocumentFile", "btnOpenDocument",
//                                     "btnSaveAttachDocument", "btnDeleteDocumentFile"});
//   void DocumentPage::onRowClick(int row) { m_file->followRow(row); }
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>

class JobContext;
class RecordPage;
struct StoredFileColumns;

struct AttachedFileDecl {
    QString bytesColumn;  // "FILE"
    QString pathColumn;   // "PATH"
    QString attach;       // the buttons' object names ("btnAttachDocumentFile")
    QString open;
    QString save;
    QString remove{};     // empty: the page has no Delete File
};

class AttachedFile : public QObject {
    Q_OBJECT
public:
    AttachedFile(RecordPage& page, AttachedFileDecl decl);

    // The buttons as the stored row of the page's row click allows them.
    void followRow(int row);
    // Every button off.
    void setOff();

public slots:
    // The handlers, each guarded under its button's name with "Click".
    void attachClick();
    void openClick();
    void saveClick();
    void removeClick();

private:
    // What a write does to the row: the chosen file's bytes and full name put into it, or both
    // columns emptied (which only Delete File does).
    enum class Write { Store, Clear };
    // The current row when it is stored, else -1.
    int storedRow() const;
    void enable(const QString& objectName, bool on) const;
    // Attach File's and Delete File's write as one operation of the page (writeOutsideSave):
    // the save right, the closed-record lock, then `ask` (false stops; for Store it names the
    // file), the unsaved-data question, the write (Store: a job that reads and stores the file
    // behind the progress window with Cancel), the rows read again and the row clicked.
    bool writeContent(const QString& button, Write what, const std::function<bool(QString& file)>& ask);
    // The job's work of Store: the file read in pieces, then put into the row in one
    // transaction of the job's connection, each step reported with its text.
    static void store(JobContext& context, const StoredFileColumns& columns, qint64 id, const QString& path,
                      const QVariant& oldPath, const QString& reading, const QString& storing);

    RecordPage& m_page;
    AttachedFileDecl m_decl;
};
