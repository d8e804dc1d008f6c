#pragma once
// The message catalogue: every message, caption and title by its id (msg_240, list_4,
// spktab_1, title_2_1, ...) with its English text from catalogue.txt, and the translation
// of the language in force. A missing id gives the id itself, so a gap shows on screen
// instead of failing.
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
    static bool contains(const QString& id);
    static QStringList ids();

    // Replaces the translation in force by the entries of a translation file. An entry
    // names its id in msgctxt; an entry without msgctxt translates every id whose English
    // text is its msgid. Fuzzy and empty translations are left out. Returns how many ids
    // are translated.
    static int setTranslation(const std::vector<PoEntry>& entries);
    // Back to English.
    static void clearTranslation();

    struct Parsed {
        QHash<QString, QString> texts;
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
