#include "layers/IncludeRules.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QTextStream>

#include <functional>
#include <optional>

namespace IncludeRules {

namespace {

const QString anyModule = QStringLiteral("modules/*");
const QString anyStore = QStringLiteral("modules/*/store");

// The layers each layer includes besides its own.
const QHash<QString, QStringList>& lowerLayers()
{
    static const QStringList fromPages = {QStringLiteral("pages/record"), QStringLiteral("shell"),
                                          QStringLiteral("rules"), QStringLiteral("data"),
                                          QStringLiteral("strings")};
    static const QHash<QString, QStringList> table = {
        {QStringLiteral("app"),
         QStringList{anyModule, QStringLiteral("settings"), QStringLiteral("exchange")} + fromPages},
        {anyModule, fromPages},
        {anyStore, {QStringLiteral("rules"), QStringLiteral("data"), QStringLiteral("strings")}},
        {QStringLiteral("settings"), fromPages},
        {QStringLiteral("exchange"), fromPages},
        {QStringLiteral("pages/record"), fromPages.mid(1)},
        {QStringLiteral("shell"), fromPages.mid(2)},
        {QStringLiteral("rules"), {}},
        {QStringLiteral("data"), {QStringLiteral("rules"), QStringLiteral("strings")}},
        {QStringLiteral("strings"), {}},
    };
    return table;
}

bool isStore(const QString& layer)
{
    return layer.startsWith(QLatin1String("modules/")) && layer.endsWith(QLatin1String("/store"));
}

// The name of a layer in the table: every area of modules/ stands for "modules/*", and every
// area's store for "modules/*/store".
QString tableName(const QString& layer)
{
    if (isStore(layer))
        return anyStore;
    return layer.startsWith(QLatin1String("modules/")) ? anyModule : layer;
}

bool isLayer(const QString& layer)
{
    return lowerLayers().contains(tableName(layer));
}

} // namespace

QString layerOf(const QString& relativePath)
{
    const QStringList parts = QDir::cleanPath(relativePath).split(QLatin1Char('/'));
    if (parts.size() < 2)
        return QString();
    QString layer = parts.at(0);
    if (layer == QLatin1String("modules") || layer == QLatin1String("pages")) {
        if (parts.size() < 3)
            return QString();
        layer += QLatin1Char('/') + parts.at(1);
        // An area's store is a layer of its own, below the area's pages.
        if (layer.startsWith(QLatin1String("modules/")) && parts.size() > 3 && parts.at(2) == QLatin1String("store"))
            layer += QLatin1String("/store");
    }
    return isLayer(layer) ? layer : QString();
}

bool allowed(const QString& fromLayer, const QString& toLayer)
{
    if (!isLayer(fromLayer) || !isLayer(toLayer))
        return false;
    if (fromLayer == toLayer)
        return true;
    // A store serves its own area's pages alone.
    if (isStore(toLayer))
        return toLayer == fromLayer + QLatin1String("/store");
    return lowerLayers().value(tableName(fromLayer)).contains(tableName(toLayer));
}

bool coreAndSqlOnly(const QString& layer)
{
    return layer == QLatin1String("rules") || layer == QLatin1String("data") || layer == QLatin1String("strings")
        || isStore(layer);
}

QString qtHeadersPath()
{
    return QLibraryInfo::path(QLibraryInfo::HeadersPath);
}

QString qtModuleOf(const QString& include, const QString& qtHeaders)
{
    const QString first = include.section(QLatin1Char('/'), 0, 0);
    if (include.contains(QLatin1Char('/')))
        return first.startsWith(QLatin1String("Qt")) ? first : QString();
    // A module's own header (<QtWidgets>) or a class header (<QWidget>, <qwidget.h>), found in
    // the module's folder. Core and Sql are asked first: a name both know is theirs.
    const QDir headers(qtHeaders);
    QStringList modules = headers.entryList({QStringLiteral("Qt*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const char* preferred : {"QtSql", "QtCore"}) {
        const QString name = QString::fromLatin1(preferred);
        if (modules.removeAll(name) > 0)
            modules.prepend(name);
    }
    for (const QString& module : modules) {
        if (module == include || QFileInfo(headers.filePath(module + QLatin1Char('/') + include)).isFile())
            return module;
    }
    return QString();
}

namespace {

// The .h and .cpp files below the root, relative to it, sorted.
QStringList sourceFiles(const QDir& root)
{
    QDirIterator it(root.path(), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext())
        files << root.relativeFilePath(it.next());
    files.sort();
    return files;
}

// The lines of the file; none, with the file noted as unreadable, when it cannot be read.
std::optional<QStringList> linesOf(const QDir& root, const QString& file, std::vector<Violation>& found)
{
    QFile f(root.filePath(file));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        found.push_back({file, 0, QString(), QStringLiteral("the file cannot be read")});
        return std::nullopt;
    }
    QStringList lines;
    QTextStream in(&f);
    while (!in.atEnd())
        lines << in.readLine();
    return lines;
}

} // namespace

std::vector<Violation> check(const QString& sourceRoot, const QString& qtHeaders)
{
    static const QRegularExpression includeLine(QStringLiteral("^\\s*#\\s*include\\s*([\"<])([^\">]+)[\">]"));
    const QDir root(sourceRoot);
    std::vector<Violation> found;
    const QStringList files = sourceFiles(root);
    for (const QString& file : files) {
        const QString from = layerOf(file);
        if (from.isEmpty()) {
            found.push_back({file, 0, QString(), QStringLiteral("the file lies in no layer")});
            continue;
        }
        const std::optional<QStringList> lines = linesOf(root, file, found);
        if (!lines)
            continue;
        for (int line = 1; line <= lines->size(); ++line) {
            const QRegularExpressionMatch m = includeLine.match(lines->at(line - 1));
            if (!m.hasMatch())
                continue;
            const bool angled = m.captured(1) == QLatin1String("<");
            const QString include = m.captured(2).trimmed();
            if (include.contains(QLatin1Char('/')) && root.exists(include)) {
                const QString to = layerOf(include);
                if (to.isEmpty())
                    found.push_back({file, line, include, QStringLiteral("the header lies in no layer")});
                else if (!allowed(from, to))
                    found.push_back({file, line, include, QStringLiteral("%1 may not include %2").arg(from, to)});
                continue;
            }
            // A header beside the file ("Foo.h") or outside the tree ("ui_x.h") is no layer's;
            // a header in angle brackets may be Qt's.
            if (!angled || !coreAndSqlOnly(from))
                continue;
            const QString module = qtModuleOf(include, qtHeaders);
            if (!module.isEmpty() && module != QLatin1String("QtCore") && module != QLatin1String("QtSql"))
                found.push_back({file, line, include,
                                 QStringLiteral("%1 sees Qt Core and Sql only, not %2").arg(from, module)});
        }
    }
    return found;
}

namespace {

// Every code line (comment lines passed over) of the files a filter takes that matches the
// pattern, reported with its first captured text and the reason.
std::vector<Violation> linesMatching(const QString& sourceRoot, const std::function<bool(const QString&)>& takes,
                                     const QRegularExpression& pattern, const QString& reason)
{
    const QDir root(sourceRoot);
    std::vector<Violation> found;
    for (const QString& file : sourceFiles(root)) {
        if (!takes(file))
            continue;
        const std::optional<QStringList> lines = linesOf(root, file, found);
        if (!lines)
            continue;
        for (int line = 1; line <= lines->size(); ++line) {
            const QString& text = lines->at(line - 1);
            const QRegularExpressionMatch m = pattern.match(text);
            if (m.hasMatch() && !text.trimmed().startsWith(QLatin1String("//")))
                found.push_back({file, line, m.captured(1).trimmed(), reason});
        }
    }
    return found;
}

} // namespace

std::vector<Violation> clockReads(const QString& sourceRoot)
{
    static const QRegularExpression clockRead(
        QStringLiteral("\\b(QDateTime::current(DateTime|DateTimeUtc|MSecsSinceEpoch|SecsSinceEpoch)|"
                       "QDate::currentDate|QTime::currentTime)\\b"));
    return linesMatching(
        sourceRoot, [](const QString& file) { return file != QLatin1String("shell/Clock.cpp"); }, clockRead,
        QStringLiteral("reads the clock; ask Clock"));
}

std::vector<Violation> pageTransactions(const QString& sourceRoot)
{
    // A Transaction object (not a forward declaration or a reference to one), a transaction of
    // Qt's connection, a BEGIN statement.
    static const QRegularExpression opened(
        QStringLiteral("^(?!\\s*class )(?:.*?)(\\bTransaction\\s*>?\\s*\\w*\\s*[({;]|\\bTransaction\\s*>|"
                       "\\btransaction\\s*\\(\\)|\"\\s*BEGIN\\b)"));
    const auto pageSide = [](const QString& file) {
        const QString layer = layerOf(file);
        return (layer.startsWith(QLatin1String("modules/")) && !isStore(layer)) || layer == QLatin1String("settings")
            || layer == QLatin1String("exchange") || layer == QLatin1String("app");
    };
    return linesMatching(sourceRoot, pageSide, opened,
                         QStringLiteral("opens a transaction; call the data function that does"));
}

} // namespace IncludeRules
