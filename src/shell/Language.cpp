#include "shell/Language.h"

#include "data/Config.h"
#include "shell/CaptionRegistry.h"
#include "strings/Catalogue.h"
#include "strings/PoFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

namespace {

QString& currentCode()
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

} // namespace

QString Language::defaultDir()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/languages");
}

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
    currentCode() = code;
    ApplyCaptions();
    return loaded;
}

bool Language::select(const QString& code, const QString& languagesDir)
{
    Config::instance().write(ConfigKeys::Language, code);
    return apply(code, languagesDir);
}

QString Language::current()
{
    return currentCode();
}
