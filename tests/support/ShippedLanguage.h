#pragma once
// A test's language: the shipped translation of a code (from the source tree's "languages/")
// applied for the test's scope, English again at its end, so later tests start in English.
//
//   ShippedLanguage language(QStringLiteral("de"));
//   ...
//   language.apply(QStringLiteral("en"));
#include "shell/Language.h"

#include <QString>

class ShippedLanguage {
public:
    explicit ShippedLanguage(const QString& code) { apply(code); }
    ~ShippedLanguage() { Language::apply(QStringLiteral("en"), dir()); }
    ShippedLanguage(const ShippedLanguage&) = delete;
    ShippedLanguage& operator=(const ShippedLanguage&) = delete;

    // Switches to another shipped language, as the program does (the captions re-applied).
    void apply(const QString& code) const { Language::apply(code, dir()); }
    static QString dir() { return QStringLiteral(TROVADEX_SOURCE_DIR "/languages"); }
};
