#include "shell/ConfigWrite.h"
#include "data/AppError.h"
#include "data/Config.h"
#include "shell/Clock.h"
#include "shell/Dialogs.h"
#include "shell/ErrorLog.h"

#include <QDir>
#include <QSet>

bool writeConfiguration(const char* procedureName, const std::function<void()>& write)
{
    try {
        write();
        return true;
    } catch (const AppError& e) {
        if (e.className() != QLatin1String("EInOutError"))
            throw;
        // Told once for each file, however many writes it refuses.
        static QSet<QString> told;
        const QString file = Config::instance().file().fileName();
        if (told.contains(file))
            return false;
        told.insert(file);
        const QString message = ErrorLog::scrub(e.message(), ErrorLog::secrets());
        try {
            ErrorLog::append(QString::fromUtf8(procedureName), e.className(), message, Clock::now());
        } catch (...) {
            // The log may stand in the same unwritable folder; the warning still tells it.
        }
        Dialogs::instance().warning(
            QStringLiteral("Configuration"),
            QStringLiteral("The settings could not be saved: %1. The program goes on with them in memory, but "
                           "they are lost when the program ends. To keep your settings, make the configuration "
                           "file %2 and its folder writable for you, or remove what stands in the file's place.")
                .arg(message, QDir::toNativeSeparators(file)));
        return false;
    }
}
