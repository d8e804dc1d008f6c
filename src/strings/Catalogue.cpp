#include "strings/Catalogue.h"

#include <QFile>

// The catalogue is compiled into the static library as a resource; naming it here keeps
// the linker from dropping it.
static void initCatalogueResource()
{
    Q_INIT_RESOURCE(catalogue);
}

namespace {

QString unescape(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text[i];
        if (c == u'\\' && i + 1 < text.size()) {
            const QChar next = text[i + 1];
            if (next == u'n' || next == u't' || next == u'\\') {
                c = next == u'n' ? QChar(u'\n') : next == u't' ? QChar(u'\t') : QChar(u'\\');
                ++i;
            }
        }
        out += c;
    }
    return out;
}

struct State {
    Catalogue::Parsed english;
    QHash<QString, QString> translated;
};

State& state()
{
    static State s = [] {
        initCatalogueResource();
        State st;
        QFile file(QStringLiteral(":/strings/catalogue.txt"));
        if (file.open(QIODevice::ReadOnly))
            st.english = Catalogue::parse(QString::fromUtf8(file.readAll()));
        else
            st.english.problems.append(QStringLiteral("the catalogue resource is missing"));
        return st;
    }();
    return s;
}

} // namespace

Catalogue::Parsed Catalogue::parse(const QString& content)
{
    Parsed parsed;
    const QStringList lines = content.split(u'\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QString line = lines[n];
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        const qsizetype tab = line.indexOf(u'\t');
        const QString id = tab < 0 ? line.trimmed() : line.left(tab);
        if (tab < 0 || id.isEmpty() || id != id.trimmed()) {
            parsed.problems.append(QStringLiteral("line %1: not \"id<TAB>text\": %2").arg(n + 1).arg(line));
            continue;
        }
        if (parsed.texts.contains(id)) {
            parsed.problems.append(QStringLiteral("line %1: %2 appears again").arg(n + 1).arg(id));
            continue;
        }
        parsed.texts.insert(id, unescape(line.mid(tab + 1)));
        parsed.order.append(id);
    }
    return parsed;
}

QString Catalogue::text(const QString& id)
{
    const State& s = state();
    if (const auto it = s.translated.constFind(id); it != s.translated.constEnd())
        return *it;
    return s.english.texts.value(id, id);
}

QString Catalogue::english(const QString& id)
{
    return state().english.texts.value(id, id);
}

bool Catalogue::contains(const QString& id)
{
    return state().english.texts.contains(id);
}

QStringList Catalogue::ids()
{
    return state().english.order;
}

int Catalogue::setTranslation(const std::vector<PoEntry>& entries)
{
    State& s = state();
    QHash<QString, QString> byContext;
    QHash<QString, QString> byEnglish;
    for (const PoEntry& e : entries) {
        if (e.fuzzy || e.msgstr.isEmpty())
            continue;
        if (!e.context.isEmpty())
            byContext.insert(e.context, e.msgstr);
        else
            byEnglish.insert(e.msgid, e.msgstr);
    }
    QHash<QString, QString> translated;
    for (const QString& id : s.english.order) {
        if (const auto it = byContext.constFind(id); it != byContext.constEnd())
            translated.insert(id, *it);
        else if (const auto en = byEnglish.constFind(s.english.texts.value(id)); en != byEnglish.constEnd())
            translated.insert(id, *en);
    }
    s.translated = std::move(translated);
    return int(s.translated.size());
}

void Catalogue::clearTranslation()
{
    state().translated.clear();
}

QStringList Catalogue::problems()
{
    return state().english.problems;
}

QString tr_(const char* id)
{
    return Catalogue::text(QString::fromLatin1(id));
}

QString tr_(const QString& id)
{
    return Catalogue::text(id);
}
