#include "pages/record/AttachedFile.h"

#include "data/Config.h"
#include "data/Connection.h"
#include "data/DataModule.h"
#include "data/FileRead.h"
#include "data/FileWrite.h"
#include "data/JobContext.h"
#include "data/StoredFile.h"
#include "pages/record/RecordChecks.h"
#include "pages/record/RecordPage.h"
#include "shell/DesktopFile.h"
#include "shell/DialogFolder.h"
#include "shell/Dialogs.h"
#include "shell/ErrorLog.h"
#include "shell/WaitCursor.h"
#include "strings/Catalogue.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QScopeGuard>

namespace {

// Where the file dialogs start: the configured attachment folder, else the dialogs' own.
QString attachmentFolder()
{
    const QString folder = Config::instance().read(ConfigKeys::AttachmentFolderName);
    return folder.isEmpty() ? DialogFolder::start() : folder;
}

QByteArray procedure(const QString& button)
{
    return (button + QStringLiteral("Click")).toLatin1();
}

} // namespace

AttachedFile::AttachedFile(RecordPage& page, AttachedFileDecl decl)
    : QObject(&page), m_page(page), m_decl(std::move(decl))
{
    const auto onClick = [this](const QString& name, void (AttachedFile::*slot)()) {
        if (QPushButton* b = m_page.button(name))
            connect(b, &QPushButton::clicked, this, slot);
    };
    onClick(m_decl.attach, &AttachedFile::attachClick);
    onClick(m_decl.open, &AttachedFile::openClick);
    onClick(m_decl.save, &AttachedFile::saveClick);
    onClick(m_decl.remove, &AttachedFile::removeClick);
    // The buttons were switched for one row: another row, or the rows read again, need the
    // next row click.
    Dataset& rows = m_page.dataset();
    connect(&rows, &Dataset::currentRowChanged, this, &AttachedFile::setOff);
    connect(&rows, &Dataset::reset, this, &AttachedFile::setOff);
    setOff();
}

void AttachedFile::enable(const QString& objectName, bool on) const
{
    if (QPushButton* b = m_page.button(objectName))
        b->setEnabled(on);
}

void AttachedFile::setOff()
{
    for (const QString* name : {&m_decl.attach, &m_decl.open, &m_decl.save, &m_decl.remove})
        enable(*name, false);
}

int AttachedFile::storedRow() const
{
    const Dataset& ds = m_page.dataset();
    const int row = ds.isOpen() ? ds.currentRow() : -1;
    return row >= 0 && ds.id(row) > 0 ? row : -1;
}

void AttachedFile::followRow(int row)
{
    const Dataset& ds = m_page.dataset();
    if (row < 0 || row != storedRow()) {
        setOff();
        return;
    }
    // A row stored by a Save carries its creator; the file goes into that row only.
    const int creator = ds.columnIndex(QStringLiteral("CREATEDBY"));
    const bool saved = creator < 0 || !ds.originalValue(row, creator).toString().isEmpty();
    const bool hasBytes = ds.hasBlob(row, ds.column(m_decl.bytesColumn));
    const QString path = ds.originalValue(row, ds.column(m_decl.pathColumn)).toString();
    enable(m_decl.attach, saved);
    enable(m_decl.save, hasBytes);
    enable(m_decl.remove, hasBytes);
    enable(m_decl.open, !path.isEmpty() && QFileInfo(path).isFile());
}

bool AttachedFile::writeContent(const QString& button, Write what, const std::function<bool(QString& file)>& ask)
{
    const int row = storedRow();
    if (row < 0)
        return false;
    Dataset& ds = m_page.dataset();
    const qint64 id = ds.id(row);
    const QVariant oldPath = ds.originalValue(row, ds.column(m_decl.pathColumn));
    const StoredFileColumns columns{m_page.decl().table, m_decl.bytesColumn, m_decl.pathColumn};
    QString file;
    OutsideWrite write;
    write.button = button;
    write.right = Rights::Operation::Save;
    write.closedLock = true;
    // The two columns are written by their own statement and the rows read again: edits
    // pending in the row would be neither written nor kept, so they are asked about.
    write.pendingConflict = false;
    write.rereadRows = true;
    write.collect = [&] { return ask(file); };
    if (what == Write::Clear) {
        write.write = [&](Connection& connection) { StoredFile::clear(connection, columns, id, oldPath); };
    } else {
        // A file of hundreds of megabytes takes seconds to read and to store: both run off the
        // window's thread, behind the progress window with Cancel. The texts are taken here.
        write.jobCaption = tr_("file_attach");
        write.job = [&file, columns, id, oldPath, reading = tr_("file_reading"),
                     storing = tr_("file_storing")](JobContext& context) {
            const QString path = QFileInfo(file).absoluteFilePath();
            const QString name = QDir::toNativeSeparators(path);
            store(context, columns, id, path, oldPath, reading.arg(name), storing.arg(name));
        };
    }
    if (!m_page.writeOutsideSave(write))
        return false;
    // The buttons follow what the row keeps now.
    m_page.cellClick();
    return true;
}

void AttachedFile::store(JobContext& context, const StoredFileColumns& columns, qint64 id, const QString& path,
                         const QVariant& oldPath, const QString& reading, const QString& storing)
{
    // Cancel stops the reading between two pieces, the statement while it runs, and anything
    // until the commit begins; nothing is stored then.
    const QByteArray bytes = FileRead::whole(path, FileRead::reporting(context, reading));
    context.throwIfCancelled();
    context.progress(0, 0, storing);
    Connection& connection = context.connection();
    Transaction tx(connection);
    StoredFile::write(connection, columns, id, bytes, path, oldPath);
    context.commit(tx, storing);
}

void AttachedFile::attachClick()
{
    guarded(procedure(m_decl.attach).constData(), [&] {
        writeContent(m_decl.attach, Write::Store, [&](QString& chosen) {
            const QString file = Dialogs::instance().openFile(tr_("file_attach"), attachmentFolder(), tr_("filter_all"));
            if (file.isEmpty())
                return false;
            // A file the database cannot keep is not read at all.
            const qint64 size = QFileInfo(file).size();
            const qint64 largest = StoredFile::largestValue(m_page.dataModule().connection());
            if (size > largest) {
                Dialogs::instance().warning(tr_("msg_24"), tr_("file_toolarge")
                                                               .arg(QFileInfo(file).fileName())
                                                               .arg(size)
                                                               .arg(largest));
                return false;
            }
            // One that is gone since it was chosen, a folder, a pipe or a device, or one the
            // system will not read is told by the refusal of its reading, before a byte of it is
            // read.
            chosen = file;
            return true;
        });
    });
}

void AttachedFile::removeClick()
{
    guarded(procedure(m_decl.remove).constData(), [&] {
        // Removing the file deletes what the row keeps and changes the row.
        if (storedRow() < 0 || !RecordChecks::operationAllowed(Rights::Operation::Delete))
            return;
        // The question names the file the row keeps.
        Dataset& ds = m_page.dataset();
        const QString name =
            QFileInfo(ds.originalValue(storedRow(), ds.column(m_decl.pathColumn)).toString()).fileName();
        writeContent(m_decl.remove, Write::Clear,
                     [name](QString&) { return RecordChecks::confirmDelete(tr_("delete_file").arg(name)); });
    });
}

void AttachedFile::openClick()
{
    guarded(procedure(m_decl.open).constData(), [&] {
        // The buttons follow the row afterwards: a file gone meanwhile turns Open File off.
        const auto follow = qScopeGuard([this] { followRow(storedRow()); });
        const int row = storedRow();
        if (row < 0)
            return;
        const Dataset& ds = m_page.dataset();
        const QString path = ds.originalValue(row, ds.column(m_decl.pathColumn)).toString();
        if (!path.isEmpty() && QFileInfo(path).isFile())
            DesktopFile::open(path);
    });
}

void AttachedFile::saveClick()
{
    guarded(procedure(m_decl.save).constData(), [&] {
        // The buttons follow the row afterwards, whether a file was written or not.
        const auto follow = qScopeGuard([this] { followRow(storedRow()); });
        const int row = storedRow();
        const Dataset& ds = m_page.dataset();
        const int column = ds.column(m_decl.bytesColumn);
        if (row < 0 || !ds.hasBlob(row, column))
            return;
        const QString name = QFileInfo(ds.originalValue(row, ds.column(m_decl.pathColumn)).toString()).fileName();
        const QString folder = attachmentFolder();
        const QString target = Dialogs::instance().saveFile(tr_("file_save"),
                                                            name.isEmpty() ? folder : QDir(folder).filePath(name), tr_("filter_all"));
        if (target.isEmpty())
            return;
        WaitCursor wait;
        FileWrite::whole(target, ds.blob(row, column));
    });
}
