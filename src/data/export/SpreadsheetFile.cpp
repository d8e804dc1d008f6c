#include "data/export/SpreadsheetFile.h"

#include "data/AppError.h"
#include "data/FileWrite.h"
#include "data/export/SpreadsheetTable.h"
#include "data/export/XlsWriter.h"
#include "data/export/XlsxWriter.h"
#include "strings/Catalogue.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

namespace {

std::filesystem::path nativeFilePath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

} // namespace

QString SpreadsheetFile::exportName(const QString& chosen, const QString& extension)
{
    if (chosen.endsWith(QLatin1String(".xls")) || chosen.endsWith(QLatin1String(".xlsx")))
        return chosen;
    return chosen + extension;
}

bool SpreadsheetFile::isXlsx(const QString& fileName)
{
    return fileName.endsWith(QLatin1String(".xlsx"));
}

void SpreadsheetFile::write(const SpreadsheetTable& table, const QString& fileName, const SpreadsheetProgress& progress)
{
    const QFileInfo target(fileName);
    if (!target.absoluteDir().exists())
        throw FileWrite::refusal(fileName, tr_("file_nofolder"));
    FileWrite::refuseTheOpenDatabase(fileName);

    QTemporaryFile temporary(target.absoluteFilePath() + QStringLiteral(".XXXXXX"));
    if (!temporary.open())
        throw FileWrite::refusal(fileName, temporary.errorString());

    if (isXlsx(fileName)) {
        temporary.close();
        XlsxWriter::write(table, temporary.fileName(), fileName, progress);
    } else {
        try {
            XlsWriter::write(table, temporary, progress);
        } catch (const AppError&) {
            // A write the system refused (a full disk) is told as such.
            if (temporary.error() != QFileDevice::NoError)
                throw FileWrite::refusal(fileName, temporary.errorString());
            throw;
        }
        if (!temporary.flush())
            throw FileWrite::refusal(fileName, temporary.errorString());
        temporary.close();
        if (temporary.error() != QFileDevice::NoError)
            throw FileWrite::refusal(fileName, temporary.errorString());
    }

    // The temporary file is private to its owner; the export gets the permissions of the
    // file it replaces, or the usual ones of a new document.
    const QFileDevice::Permissions permissions =
        target.exists() ? QFile::permissions(fileName)
                        : (QFileDevice::ReadOwner | QFileDevice::WriteOwner
                           | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    QFile::setPermissions(temporary.fileName(), permissions);

    // The last moment to stop: until the rename the target is as it was.
    if (progress)
        progress(table.rowCount(), table.rowCount());

    std::error_code error;
    std::filesystem::rename(nativeFilePath(temporary.fileName()), nativeFilePath(fileName), error);
    if (error)
        throw FileWrite::refusal(fileName, QString::fromLocal8Bit(error.message()));
    temporary.setAutoRemove(false);
}
