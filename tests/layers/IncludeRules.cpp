#include "layers/IncludeRules.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

namespace IncludeRules {

namespace {

// Rank of each layer folder: a layer includes only its own and lower ranks; two layers of
// one rank stay apart.
int rank(const QString& layer)
{
    if (layer.startsWith(QLatin1String("modules/")))
        return 6;
    static const QList<QPair<QString, int>> ranks = {
        {QStringLiteral("app"), 7},    {QStringLiteral("settings"), 5}, {QStringLiteral("exchange"), 5},
        {QStringLiteral("pages/record"), 4}, {QStringLiteral("shell"), 3}, {QStringLiteral("rules"), 2},
        {QStringLiteral("data"), 1},   {QStringLiteral("strings"), 0},
    };
    for (const auto& [name, r] : ranks)
        if (name == layer)
            return r;
    return -1;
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
    }
    return rank(layer) >= 0 ? layer : QString();
}

bool allowed(const QString& fromLayer, const QString& toLayer)
{
    if (fromLayer == toLayer)
        return true;
    const int from = rank(fromLayer);
    const int to = rank(toLayer);
    return from >= 0 && to >= 0 && to < from;
}

std::vector<Violation> check(const QString& sourceRoot)
{
    static const QRegularExpression includeLine(QStringLiteral("^\\s*#\\s*include\\s*\"([^\"]+)\""));
    const QDir root(sourceRoot);
    std::vector<Violation> found;
    QDirIterator it(sourceRoot, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext())
        files << root.relativeFilePath(it.next());
    files.sort();
    for (const QString& file : files) {
        const QString from = layerOf(file);
        if (from.isEmpty()) {
            found.push_back({file, 0, QString(), QStringLiteral("the file lies in no layer")});
            continue;
        }
        QFile f(root.filePath(file));
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
            found.push_back({file, 0, QString(), QStringLiteral("the file cannot be read")});
            continue;
        }
        QTextStream in(&f);
        int line = 0;
        while (!in.atEnd()) {
            const QString text = in.readLine();
            ++line;
            const QRegularExpressionMatch m = includeLine.match(text);
            if (!m.hasMatch())
                continue;
            const QString include = m.captured(1);
            // A header beside the file ("Foo.h") or outside the tree ("ui_x.h") is no layer's.
            if (!include.contains(QLatin1Char('/')) || !root.exists(include))
                continue;
            const QString to = layerOf(include);
            if (to.isEmpty())
                found.push_back({file, line, include, QStringLiteral("the header lies in no layer")});
            else if (!allowed(from, to))
                found.push_back({file, line, include, QStringLiteral("%1 may not include %2").arg(from, to)});
        }
    }
    return found;
}

} // namespace IncludeRules
