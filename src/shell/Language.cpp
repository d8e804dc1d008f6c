#include "shell/Language.h"

#include "shell/CaptionRegistry.h"
#include "strings/Catalogue.h"
#include "strings/PoFile.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QTranslator>

namespace {

// The language the texts are in: the code last applied when its translation was read, else
// English.
QString& textsCode()
{
    static QString code = QStringLiteral("en");
    return code;
}

// A code names a file in the languages folder, so it may not reach outside it.
bool isPlainCode(const QString& code)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]{1,32}$"));
    return plain.match(code).hasMatch();
}

// Qt's own texts (standard buttons, file, input and print dialogs) in the language, from the
// translations Qt installs; without them, or for a language the program has no translation
// of (empty code), Qt's texts stay English.
void applyQtTranslation(const QString& code)
{
    static QTranslator translator;
    QCoreApplication::removeTranslator(&translator);
    if (!code.isEmpty()
        && translator.load(QStringLiteral("qtbase_") + code, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&translator);
}

// The month and day names of the language in force; the week still starts on the system's day.
void nameMonthsAndDays(QCalendarWidget& calendar)
{
    calendar.setLocale(Language::locale());
    calendar.setFirstDayOfWeek(QLocale().firstDayOfWeek());
}

// Gives a calendar the names of the language in force each time it is shown.
class CalendarNames : public QObject {
public:
    explicit CalendarNames(QCalendarWidget* calendar) : QObject(calendar) { calendar->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            nameMonthsAndDays(*static_cast<QCalendarWidget*>(watched));
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

QStringList Language::available(const QString& languagesDir)
{
    QFile file(languagesDir + QStringLiteral("/language.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList codes;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        const QString code = line.trimmed();
        if (!code.isEmpty())
            codes.append(code);
    }
    return codes;
}

bool Language::apply(const QString& code, const QString& languagesDir)
{
    bool loaded = false;
    const QString path = languagesDir + u'/' + code + QStringLiteral(".po");
    if (isPlainCode(code) && QFile::exists(path)) {
        Catalogue::setTranslation(PoFile::load(path));
        loaded = true;
    } else {
        Catalogue::clearTranslation();
    }
    applyQtTranslation(loaded ? code : QString());
    textsCode() = loaded ? code : QStringLiteral("en");
    ApplyCaptions();
    return loaded;
}

QString Language::file(const QString& folder, const QString& fileName)
{
    const QDir dir(folder);
    const QString own = dir.filePath(textsCode() + u'/' + fileName);
    return QFileInfo(own).isFile() ? own : dir.filePath(fileName);
}

QLocale Language::locale()
{
    const QLocale named(textsCode());
    return named.language() == QLocale::C ? QLocale() : named;
}

void Language::nameCalendar(QCalendarWidget* calendar)
{
    if (!calendar)
        return;
    nameMonthsAndDays(*calendar);
    new CalendarNames(calendar);
}
