#pragma once
// Typed access to the configuration file through the key registry: each read passes the
// key's registered default, encoded keys are encoded on write and decoded on read, numbers
// and dates use the formats in force (DisplayFormats). Each write and removal of a key is told
// to the followers of that key (ConfigNotice).
//
// The program keeps one configuration file for the whole run: start-up opens it with
// Config::install(std::make_unique<IniFile>(path)) and everything else reads and writes
// through Config::instance(). Until a file is installed, Config::instance() works on an
// in-memory file, so every reader gets its default and nothing touches the disk.
#include "data/ConfigKeys.h"
#include "data/IniFile.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>

class Config {
public:
    explicit Config(IniFile& file) : m_file(&file) {}

    IniFile& file() const { return *m_file; }

    bool read(BoolKey key) const;
    int read(IntKey key) const;
    double read(FloatKey key) const;
    QString read(TextKey key) const;
    // For the one key whose readers differ in their default (EmailPort in the Settings edit).
    QString read(TextKey key, const QString& readerDefault) const;
    QDate read(DateKey key, const QDate& today) const;

    void write(BoolKey key, bool value);
    void write(IntKey key, int value);
    void write(FloatKey key, double value);
    void write(TextKey key, const QString& value);
    void write(DateKey key, const QDate& value);
    // Writes a value as typed into a Settings-page edit (the "(text)" keys); encoded keys
    // are still encoded.
    void writeText(const ConfigKeyInfo& key, const QString& value);

    bool exists(const ConfigKeyInfo& key) const;
    void remove(const ConfigKeyInfo& key);

    // Section Consumptions: the last unit price entered for a consumption type.
    QString consumptionPrice(const QString& consumptionType) const;
    void setConsumptionPrice(const QString& consumptionType, const QString& price);

    // The values that must never reach a log or a dialog: the stored form of every encoded
    // key and the decoded form of every secret key, as far as they are set.
    QStringList protectedValues() const;

    // The configuration of this run.
    static Config& instance();
    // Installs the configuration file of this run and returns the one it replaces.
    static std::unique_ptr<IniFile> install(std::unique_ptr<IniFile> file);

private:
    QString rawText(const ConfigKeyInfo& key) const;

    IniFile* m_file;
};
