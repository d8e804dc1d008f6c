#pragma once
// The message catalogue: every message, caption and title by its id (msg_240, list_4,
// spktab_1, title_2_1, ...) with its English text from catalogue.txt, and the translation
// of the language in force. A missing id gives the id itself, so a gap shows on screen
// instead of failing.
//
// A text that names a count has a form for each plural of the language: in catalogue.txt the
// English singular and plural after the id, each after a TAB; in a translation file a plural
// entry whose forms the file's Plural-Forms rule picks among (PluralRule).
//
//   trn_("imp_done_refused", refused).arg(refused)   // "1 row has been refused", "3 rows ..."
#include "strings/PluralRule.h"
#include "strings/PoFile.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

class Catalogue {
public:
    // The text in the language in force: the translation when there is one, else English.
    static QString text(const QString& id);
    static QString english(const QString& id);
    // The form of a text for a count in the language in force; a text without plural forms is
    // the same for every count.
    static QString plural(const QString& id, quint64 count);
    // A word stored as the English text of one of the ids (an expense's origin module, the
    // source of an odometer reading) as the language in force shows it: that id's text; any
    // other word as it is. What is stored stays as it was written.
    static QString shownWord(const QString& stored, const QStringList& ids);
    static bool contains(const QString& id);
    static QStringList ids();

    // Replaces the translation in force by the entries of a translation file. An entry
    // names its id in msgctxt; an entry without msgctxt translates every id whose English
    // text is its msgid. Fuzzy and empty translations are left out, and so is the translation
    // of a text with plural forms that lacks one of the forms its rule counts. Returns how many
    // ids are translated.
    static int setTranslation(const std::vector<PoEntry>& entries);
    // Back to English.
    static void clearTranslation();

    struct Parsed {
        QHash<QString, QString> texts;     // the singular of a text with plural forms
        QHash<QString, QString> plurals{}; // the English plural of those texts
        QStringList order;
        QStringList problems; // malformed lines and repeated ids, with their line numbers
    };
    // Reads the catalogue's text form (see the head of catalogue.txt).
    static Parsed parse(const QString& content);
    // The problems found in the built-in catalogue.
    static QStringList problems();
};

// Shorthand for Catalogue::text.
QString tr_(const char* id);
QString tr_(const QString& id);
// Shorthand for Catalogue::plural.
QString trn_(const char* id, quint64 count);
