#include "pages/record/TextFileExport.h"

#include "data/AppError.h"
#include "shell/Dialogs.h"
#include "strings/Catalogue.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSaveFile>

bool ExportToTextFile(const QStringList& lines, const QString& startDir)
{
    Dialogs& dialogs = Dialogs::instance();
    const QString folder = startDir.isEmpty() ? QCoreApplication::applicationDirPath() : startDir;
    const QString chosen = dialogs.saveFile(QString(), folder, QStringLiteral("Text file (*.txt)"));
    if (chosen.isEmpty())
        return false;
    const QString fileName = chosen.endsWith(QLatin1String(".txt")) ? chosen : chosen + QStringLiteral(".txt");
    if (QFileInfo::exists(fileName) && dialogs.question(tr_("msg_125"), tr_("msg_126")) != Dialogs::Answer::Yes)
        return false;

    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        throw AppError(ErrorClass::InOutError, QStringLiteral("%1: %2").arg(fileName, file.errorString()));
    for (const QString& line : lines)
        file.write((line + QLatin1Char('\n')).toUtf8());
    if (!file.commit())
        throw AppError(ErrorClass::InOutError, QStringLiteral("%1: %2").arg(fileName, file.errorString()));
    dialogs.information(tr_("msg_125"), tr_("msg_124"));
    return true;
}
