#pragma once
// The state a page test starts from: a fresh copy of the default database opened by a data
// module with its datasets, a job runner on it as the window's (Session::jobs), the user
// "admin" logged in with every right, dates shown as
// "yyyy-MM-dd" and "." as the decimal separator, and scripted dialogs. Configuration keys
// set through setConfig and the display formats are put back afterwards.
#include "data/Config.h"
#include "data/DataModule.h"
#include "data/JobRunner.h"
#include "data/DisplayFormats.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

#include <vector>

class LoggedInDatabase : public ::testing::Test {
protected:
    using Kind = Dialogs::Kind;
    using Answer = Dialogs::Answer;

    void SetUp() override;
    void TearDown() override;

    void setDecimalSeparator(QChar separator);

    template <class Key, class Value>
    void setConfig(Key key, const Value& value)
    {
        Config::instance().write(key, value);
        m_configChanged.push_back(&key.info());
    }

    Connection& conn() { return dm.connection(); }
    QVariant scalar(const QString& sql, const QVariantList& params = {}) { return conn().scalar(sql, params); }
    int count(const QString& sql, const QVariantList& params = {}) { return scalar(sql, params).toInt(); }

    TempDatabase db;
    DataModule dm;
    JobRunner windowJobs{dm};
    ScriptedDialogs dialogs;

private:
    DisplayFormats m_savedFormats;
    std::vector<const ConfigKeyInfo*> m_configChanged;
};
