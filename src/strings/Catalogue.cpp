/*
 * Loads the English catalogue from a compiled-in resource on the first use of state() and keeps
 * the translation in force beside it. A lookup tries the translated text first, then the English
 * text, then the id itself. parse reads "id<TAB>text" and "id<TAB>singular<TAB>plural" lines.
 * setTranslation matches translation entries to ids by msgctxt or by English text and replaces the
 * whole translation at once. plural picks a form through the translation's PluralRule, or else
 * takes the English singular or plural.
 */
#include "strings/Catalogue.h"

#include <QFile>

// The catalogue is compiled into the static library as a resource; naming it here keeps
// the linker from dropping it.
static void initCatalogueResource()
{
    // Called from state() before the resource file is opened.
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

// A translated text with plural forms: its forms and the rule that picks among them.
struct TranslatedPlural {
    // Indexed by rule.form(count).
    QStringList forms;
    PluralRule rule = PluralRule::english();
};

// translated also holds the first form of each plural text, so text() finds plural ids too.
struct State {
    Catalogue::Parsed english;
    QHash<QString, QString> translated;
    QHash<QString, TranslatedPlural> translatedPlurals;
};

// The plural forms of a translation, when it has every form its rule counts.
std::optional<TranslatedPlural> pluralOf(const PoEntry& entry)
{
    if (entry.plurals.isEmpty())
        return std::nullopt;
    // An unreadable Plural-Forms header falls back to the English rule of two forms. Under
    // "nplurals=3", three non-empty forms are kept, but two forms, or three with one empty, are
    // refused.
    TranslatedPlural plural{entry.plurals, PluralRule::parse(entry.pluralForms).value_or(PluralRule::english())};
    if (plural.forms.size() < plural.rule.forms() || plural.forms.contains(QString()))
        return std::nullopt;
    return plural;
}

State& state()
{
    // If the resource is missing, texts stay empty and a problem is recorded, so every lookup then
    // returns the id itself.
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
    // Line numbers in the problems count every line from 1, including the blank and comment lines
    // that are skipped.
    const QStringList lines = content.split(u'\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QString line = lines[n];
        // Allows files saved with CRLF line ends.
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        const qsizetype tab = line.indexOf(u'\t');
        const QString id = tab < 0 ? line.trimmed() : line.left(tab);
        // A line without a TAB, or with an empty or space-padded id, is reported and skipped.
        if (tab < 0 || id.isEmpty() || id != id.trimmed()) {
            parsed.problems.append(QStringLiteral("line %1: not \"id<TAB>text\": %2").arg(n + 1).arg(line));
            continue;
        }
        // The first line with an id wins; later repeats are reported and ignored.
        if (parsed.texts.contains(id)) {
            parsed.problems.append(QStringLiteral("line %1: %2 appears again").arg(n + 1).arg(id));
            continue;
        }
        // "id<TAB>text", or "id<TAB>singular<TAB>plural".
        const qsizetype pluralTab = line.indexOf(u'\t', tab + 1);
        // For "a<TAB>one<TAB>many", the text is "one" and the plural is "many". Any further TAB
        // stays inside the plural.
        parsed.texts.insert(id, unescape(line.mid(tab + 1, pluralTab < 0 ? -1 : pluralTab - tab - 1)));
        if (pluralTab >= 0)
            parsed.plurals.insert(id, unescape(line.mid(pluralTab + 1)));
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

QString Catalogue::plural(const QString& id, quint64 count)
{
    const State& s = state();
    if (const auto it = s.translatedPlurals.constFind(id); it != s.translatedPlurals.constEnd())
        return it->forms.at(it->rule.form(count));
    // A translated text without plural forms, or an id with no English plural, gives the same text
    // for every count.
    if (s.translated.contains(id) || !s.english.plurals.contains(id))
        return text(id);
    // Only a count of 1 takes the English singular, so 0 takes the plural.
    return count == 1 ? s.english.texts.value(id) : s.english.plurals.value(id);
}

QString Catalogue::shownWord(const QString& stored, const QStringList& ids)
{
    // The first id whose English text equals the stored word wins.
    for (const QString& id : ids)
        if (stored == english(id))
            return text(id);
    return stored;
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
    QHash<QString, const PoEntry*> byContext;
    QHash<QString, const PoEntry*> byEnglish;
    for (const PoEntry& e : entries) {
        // Fuzzy or empty translations are skipped. Among the rest, a later entry with the same key
        // replaces an earlier one, because QHash::insert replaces.
        if (e.fuzzy || e.msgstr.isEmpty())
            continue;
        if (!e.context.isEmpty())
            byContext.insert(e.context, &e);
        else
            byEnglish.insert(e.msgid, &e);
    }
    QHash<QString, QString> translated;
    QHash<QString, TranslatedPlural> translatedPlurals;
    for (const QString& id : s.english.order) {
        // A msgctxt match is preferred over a match on the English text. The English-text lookup
        // uses the singular of a plural text.
        const PoEntry* entry = byContext.value(id, byEnglish.value(s.english.texts.value(id)));
        if (!entry)
            continue;
        // A plural text whose forms pluralOf refuses gets no entry at all, so it stays in English.
        if (!s.english.plurals.contains(id)) {
            translated.insert(id, entry->msgstr);
        } else if (const std::optional<TranslatedPlural> plural = pluralOf(*entry)) {
            translated.insert(id, plural->forms.first());
            translatedPlurals.insert(id, *plural);
        }
    }
    // Both maps are built in locals and then moved in, so each call replaces the previous
    // translation entirely.
    s.translated = std::move(translated);
    s.translatedPlurals = std::move(translatedPlurals);
    // Plural texts are included in this count.
    return int(s.translated.size());
}

void Catalogue::clearTranslation()
{
    // Only the translation is cleared; the English catalogue stays loaded.
    state().translated.clear();
    state().translatedPlurals.clear();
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

QString trn_(const char* id, quint64 count)
{
    return Catalogue::plural(QString::fromLatin1(id), count);
}
