// The SQL page's command files: ".sql" files opened into the command, saved over or saved as.
#include "modules/reports/SqlPage.h"

#include "data/DatabaseFile.h"
#include "data/FileRead.h"
#include "data/FileWrite.h"
#include "rules/FileNames.h"
#include "shell/Dialogs.h"
#include "shell/ErrorLog.h"
#include "strings/Catalogue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

QString SqlPage::commandFolder() const
{
    const QString folder =
        m_folder.isEmpty()
            ? QDir(FileLocations::standard(QCoreApplication::applicationDirPath()).runtimeFolder()).filePath(QStringLiteral("sql"))
            : m_folder;
    QDir().mkpath(folder);
    return folder;
}

void SqlPage::btnOpenSQLCommandClick()
{
    guarded("btnOpenSQLCommandClick", [&] {
        const QString path = Dialogs::instance().openFile(tr_("sql_openfile"), commandFolder(), tr_("filter_sql"));
        if (path.isEmpty())
            return;
        // Read as text: the carriage returns of another system's line ends go. A file that
        // cannot be read, one too large for a statement and one that is no text are told, and
        // the command stays with its file.
        const QString tooLarge = tr_("sql_file_toolarge").arg(largestCommandFile / 1024);
        m_command->setPlainText(FileRead::text(path, largestCommandFile, tooLarge).remove(u'\r'));
        m_file->setText(path);
        button(SaveFile_)->setEnabled(true);
    });
}

void SqlPage::writeCommandFile(const QString& path)
{
    FileWrite::whole(path, m_command->toPlainText().toUtf8(), QIODevice::Text);
}

void SqlPage::btnSaveSQLCommandClick()
{
    guarded("btnSaveSQLCommandClick", [&] {
        const QString named = m_file->text();
        if (named.isEmpty() || !QFileInfo::exists(named))
            return;
        writeCommandFile(FileNames::withExtension(named, QStringLiteral(".sql")));
    });
}

void SqlPage::btnSaveAsSQLCommandClick()
{
    guarded("btnSaveAsSQLCommandClick", [&] {
        Dialogs& dialogs = Dialogs::instance();
        const QString chosen = dialogs.saveFile(tr_("sql_saveasfile"), commandFolder(), tr_("filter_sql"));
        if (chosen.isEmpty())
            return;
        const QString path = FileNames::withExtension(chosen, QStringLiteral(".sql"));
        if (QFileInfo::exists(path) && dialogs.question(tr_("msg_122"), tr_("msg_139")) != Dialogs::Answer::Yes)
            return;
        writeCommandFile(path);
        m_file->setText(path);
        button(SaveFile_)->setEnabled(true);
    });
}
