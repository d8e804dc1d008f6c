#pragma once
// Fills the pickers of a page (ListLoader, the pattern of every Load<Page>Lists): each picker
// is emptied and filled with the active values of its LIST number, or with the names of the
// rows of its role source (active people with the DRIVER role, partners, sites, vehicles).
// Values keep the order in which they are stored (unless the source asks for sorting) and are
// neither sorted nor de-duplicated otherwise. The values are read from the database, so a page
// never disturbs the filter or sort of another page's dataset.
//
// A page that limits its pickers further (the site filter) gives the loader scopes: per table, a
// column and a test of its value that a row must pass. Each page keeps its own.
#include "pages/record/RoleSource.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

class Connection;
class PickCombo;

class ListLoader {
public:
    struct Picker {
        PickCombo* combo;
        int list = 0;                         // LIST number, or 0 for a role picker
        std::optional<RoleSource> roleSource; // the rows a role picker lists
    };

    struct Scope {
        QString column;
        std::function<bool(const QVariant&)> accept;
        bool optIn = false; // only for role sources that follow the site (RoleSource::followsSite)
    };
    using Scopes = QHash<QString, Scope>; // by upper-case table name

    explicit ListLoader(Connection& connection, Scopes scopes = {})
        : m_connection(connection), m_scopes(std::move(scopes))
    {
    }

    // The active values of every list asked for, each in stored order.
    QHash<int, QStringList> lookupValues(const QList<int>& lists) const;
    // The names of the rows that suit a role source.
    QStringList roleValues(const RoleSource& source) const;
    // Empties every picker and fills it again.
    void fill(const QList<Picker>& pickers) const;

private:
    Connection& m_connection;
    Scopes m_scopes;
};
