#pragma once
// A reader of translation files in the PO form: entries of msgctxt (optional), msgid and
// msgstr, each possibly continued over several quoted lines, with C escapes inside quotes.
// Comments, obsolete entries ("#~") and the header entry (empty msgid) are skipped; entries
// flagged "#, fuzzy" are kept but marked. For plural entries msgstr[0] is taken.
#include <QString>

#include <vector>

struct PoEntry {
    QString context;
    QString msgid;
    QString msgstr;
    bool fuzzy = false;
};

class PoFile {
public:
    static std::vector<PoEntry> parse(const QString& content);
    // A missing or unreadable file gives no entries.
    static std::vector<PoEntry> load(const QString& path);
};
