#include "shell/ConfigWrite.h"
#include "data/AppError.h"
#include "data/Config.h"
#include "shell/Clock.h"
#include "shell/Dialogs.h"
#include "shell/ErrorLog.h"
#include "strings/Catalogue.h"

#include <QDir>
#include <QSet>

bool writeConfiguration(const char* procedureName, const std::function<void()>& write)
{
    try {
        write();
        return true;
    } catch (const AppError& e) {
        if (e.className() != ErrorClass::InOutError)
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
            tr_("app_configcaption"), tr_("app_confignotsaved").arg(message, QDir::toNativeSeparators(file)));
        return false;
    }
}
