/*
 * Brings each page test to its starting state and puts the shared settings back afterwards.
 */
#include "support/LoggedInDatabase.h"

#include "shell/Session.h"

void LoggedInDatabase::SetUp()
{
    // Saved before the separator changes, so TearDown restores the formats the run had before the
    // test.
    m_savedFormats = DisplayFormats::current();
    setDecimalSeparator(QLatin1Char('.'));
    dm.open(db.path());
    dm.openDatasets();
    Session& s = Session::instance();
    s.reset();
    // The job runner on the test's own data module becomes the window's.
    s.setJobRunner(&windowJobs);
    s.setRights(QString(), QString(), false);
    s.setCurrentUser(QStringLiteral("admin"));
}

void LoggedInDatabase::TearDown()
{
    Session::instance().reset();
    // Keys written by setConfig are removed, not set back to an earlier value.
    for (const ConfigKeyInfo* key : m_configChanged)
        Config::instance().remove(*key);
    DisplayFormats::setCurrent(m_savedFormats);
    dm.close();
}

void LoggedInDatabase::setDecimalSeparator(QChar separator)
{
    DisplayFormats formats = DisplayFormats::current();
    formats.decimalSeparator = separator;
    formats.shortDateFormat = QStringLiteral("yyyy-MM-dd");
    DisplayFormats::setCurrent(formats);
}
