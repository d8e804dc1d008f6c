/*
 * Writes report lines to a .txt file the user chooses, on the calling thread, after asking before
 * it replaces an existing file. The dialog starts in startDir or the dialogs' start folder, never
 * in the last export's folder.
 */
#include "pages/record/TextFileExport.h"

#include "data/FileWrite.h"
#include "shell/DialogFolder.h"
#include "shell/Dialogs.h"
#include "strings/Catalogue.h"

#include <QFileInfo>

bool ExportToTextFile(const QStringList& lines, const QString& startDir)
{
    Dialogs& dialogs = Dialogs::instance();
    const QString folder = startDir.isEmpty() ? DialogFolder::start() : startDir;
    const QString chosen = dialogs.saveFile(QString(), folder, tr_("filter_text"));
    if (chosen.isEmpty())
        return false;
    // The extension check is case-sensitive, so "a.TXT" becomes "a.TXT.txt".
    const QString fileName = chosen.endsWith(QLatin1String(".txt")) ? chosen : chosen + QStringLiteral(".txt");
    if (QFileInfo::exists(fileName) && dialogs.question(tr_("msg_125"), tr_("msg_126")) != Dialogs::Answer::Yes)
        return false;

    QByteArray text;
    for (const QString& line : lines)
        text += (line + QLatin1Char('\n')).toUtf8();
    FileWrite::whole(fileName, text, QIODevice::Text);
    dialogs.information(tr_("msg_125"), tr_("msg_124"));
    return true;
}
