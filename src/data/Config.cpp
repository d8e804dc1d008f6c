/*
 * Reads and writes the configuration file through registry handles. Each method looks up the key's
 * section, name and default, converts between the file's text and the key's type, and encodes or
 * decodes keys flagged Encoded. Every write and removal of a registry key goes through announcing,
 * which runs the file operation and then announces the key to ConfigNotice. A single Current
 * object, made on first use, owns the installed IniFile and the Config over it; install swaps the
 * file and rebinds that Config, so references from instance() stay valid.
 */
#include "data/Config.h"

#include "data/ConfigNotice.h"
#include "data/DisplayFormats.h"
#include "data/TextEncoder.h"

#include <exception>

namespace {

QString str(std::string_view s)
{
    // The length is passed explicitly because a string_view need not end in a null character.
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

QString sectionOf(const ConfigKeyInfo& key)
{
    return str(key.section);
}

QString nameOf(const ConfigKeyInfo& key)
{
    return str(key.name);
}

bool isEncoded(const ConfigKeyInfo& key)
{
    return key.flags & ConfigFlag::Encoded;
}

// The file of this run and the Config over it.
struct Current {
    std::unique_ptr<IniFile> file = std::make_unique<IniFile>();
    Config config{*file};
};

Current& current()
{
    // Built on the first call with a default-constructed IniFile, so instance() works before
    // install has run.
    static Current c;
    return c;
}

// Runs a write of the key and tells its followers afterwards. A write that the file refuses
// still holds in memory for the rest of the run (IniFile keeps it), so it is told as well
// before the refusal goes on to the writer.
template <class Write>
void announcing(const ConfigKeyInfo& key, Write&& write)
{
    std::exception_ptr failure;
    try {
        write();
    } catch (...) {
        // The exception is held rather than let through, so the announce below runs whatever the
        // write did; it is then rethrown unchanged.
        failure = std::current_exception();
    }
    ConfigNotice::instance().announce(key);
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace

bool Config::read(BoolKey key) const
{
    const ConfigKeyInfo& k = key.info();
    // Only the exact default "1" gives true; "0" and any other text give false.
    return m_file->readBool(sectionOf(k), nameOf(k), k.defaultValue == "1");
}

int Config::read(IntKey key) const
{
    const ConfigKeyInfo& k = key.info();
    // For Height, the default text "1024" gives 1024; an empty default would give 0.
    return m_file->readInteger(sectionOf(k), nameOf(k), str(k.defaultValue).toInt());
}

double Config::read(FloatKey key) const
{
    const ConfigKeyInfo& k = key.info();
    return m_file->readFloat(sectionOf(k), nameOf(k), str(k.defaultValue).toDouble(),
                             DisplayFormats::current().decimalSeparator);
}

QString Config::read(TextKey key) const
{
    return read(key, str(key.info().defaultValue));
}

QString Config::read(TextKey key, const QString& readerDefault) const
{
    const ConfigKeyInfo& k = key.info();
    // Whether the key exists decides this, not whether it is empty: a key stored with an empty
    // value returns that value (decoded if Encoded), and readerDefault covers only a missing key.
    if (!m_file->valueExists(sectionOf(k), nameOf(k)))
        return readerDefault;
    const QString value = rawText(k);
    return isEncoded(k) ? DecodeText(value) : value;
}

QDate Config::read(DateKey key, const QDate& today) const
{
    const ConfigKeyInfo& k = key.info();
    // today is the fallback for a missing value; the registry default of a Date key is never
    // consulted.
    return m_file->readDate(sectionOf(k), nameOf(k), today, DisplayFormats::current().shortDateFormat);
}

void Config::write(BoolKey key, bool value)
{
    announcing(key.info(), [&] { m_file->writeBool(sectionOf(key.info()), nameOf(key.info()), value); });
}

void Config::write(IntKey key, int value)
{
    announcing(key.info(), [&] { m_file->writeInteger(sectionOf(key.info()), nameOf(key.info()), value); });
}

void Config::write(FloatKey key, double value)
{
    announcing(key.info(), [&] {
        m_file->writeFloat(sectionOf(key.info()), nameOf(key.info()), value,
                           DisplayFormats::current().decimalSeparator);
    });
}

void Config::write(TextKey key, const QString& value)
{
    writeText(key.info(), value);
}

void Config::write(DateKey key, const QDate& value)
{
    announcing(key.info(), [&] {
        m_file->writeDate(sectionOf(key.info()), nameOf(key.info()), value,
                          DisplayFormats::current().shortDateFormat);
    });
}

void Config::writeText(const ConfigKeyInfo& key, const QString& value)
{
    announcing(key, [&] {
        m_file->writeString(sectionOf(key), nameOf(key), isEncoded(key) ? EncodeText(value) : value);
    });
}

bool Config::exists(const ConfigKeyInfo& key) const
{
    return m_file->valueExists(sectionOf(key), nameOf(key));
}

void Config::remove(const ConfigKeyInfo& key)
{
    // Removal is announced too, so followers are told when reads of the key go back to its
    // default.
    announcing(key, [&] { m_file->deleteKey(sectionOf(key), nameOf(key)); });
}

QString Config::consumptionPrice(const QString& consumptionType) const
{
    return m_file->readString(str(ConsumptionsSection), consumptionType, str(ConsumptionPriceDefault));
}

void Config::setConsumptionPrice(const QString& consumptionType, const QString& price)
{
    // Written straight to the file, outside announcing, so ConfigNotice announces nothing for it;
    // the consumption type itself is the key name.
    m_file->writeString(str(ConsumptionsSection), consumptionType, price);
}

QStringList Config::protectedValues() const
{
    QStringList values;
    for (const ConfigKeyInfo& k : ConfigKeys::all) {
        // Keys with neither flag are skipped without reading the file.
        if (!isEncoded(k) && !(k.flags & ConfigFlag::Secret))
            continue;
        const QString stored = rawText(k);
        if (stored.isEmpty())
            continue;
        values.append(stored);
        // For OnlinePW stored as text S that decodes to P, the list gets S and then P;
        // DatabaseName, which is Encoded only, contributes just its stored text.
        if ((k.flags & ConfigFlag::Secret) && isEncoded(k)) {
            const QString decoded = DecodeText(stored);
            if (!decoded.isEmpty())
                values.append(decoded);
        }
    }
    return values;
}

QString Config::rawText(const ConfigKeyInfo& key) const
{
    return m_file->readString(sectionOf(key), nameOf(key), QString());
}

Config& Config::instance()
{
    return current().config;
}

std::unique_ptr<IniFile> Config::install(std::unique_ptr<IniFile> file)
{
    // A null file is replaced by a fresh in-memory IniFile, so instance() always has a file to
    // work on.
    if (!file)
        file = std::make_unique<IniFile>();
    Current& c = current();
    std::swap(c.file, file);
    // Reassigned in place, so references obtained earlier from instance() now reach the new file;
    // the returned old file must outlive any Config copy that still points at it.
    c.config = Config(*c.file);
    return file;
}
