#pragma once
// A reader of translation files in the PO form: entries of msgctxt (optional), msgid and
// msgstr, each possibly continued over several quoted lines, with C escapes inside quotes.
// Comments, obsolete entries ("#~") and the header entry (empty msgid) are skipped; entries
// flagged "#, fuzzy" are kept but marked. A plural entry (msgid_plural, msgstr[0], msgstr[1],
// ...) keeps its forms in order, msgstr[0] also as its msgstr, and the header's Plural-Forms
// value that picks among them.
#include <QString>
#include <QStringList>

#include <vector>

struct PoEntry {
    QString context;
    QString msgid;
    QString msgstr;
    bool fuzzy = false;
    // A plural entry's forms and the file's "Plural-Forms" value; empty for the others.
    QStringList plurals{};
    QString pluralForms{};
};

class PoFile {
public:
    static std::vector<PoEntry> parse(const QString& content);
    // A missing or unreadable file gives no entries.
    static std::vector<PoEntry> load(const QString& path);
};
