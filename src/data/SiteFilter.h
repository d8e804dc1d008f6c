#pragma once
// The site chosen on the Main page, or none. While one is chosen, the lists that belong to sites
// (active vehicles, partners, people, catalogue items, kits, stock batches, purchase orders and
// the person, partner and some vehicle pickers) show the rows of that site and the rows without
// a site; a row without a site holds NULL or "" in its SITE column. New vehicles, people,
// partners, catalogue items and orders take the chosen site.
//
// The choice follows its SITE row: a rename changes the chosen name, a row made inactive or
// deleted clears the choice; each change is announced by changed().
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>

class CommitNotice;
class DataModule;

class SiteFilter : public QObject {
    Q_OBJECT
public:
    explicit SiteFilter(DataModule& dataModule, QObject* parent = nullptr);

    // The chosen site's name; "" while none is chosen.
    const QString& site() const { return m_site; }
    bool isChosen() const { return !m_site.isEmpty(); }

    // Chooses the site of this name ("" clears). The SITE row of that name is followed from now
    // on. changed() comes only when the choice differs.
    void choose(const QString& name);
    void clear() { choose(QString()); }

    // Whether a row whose SITE holds this value passes the site: with no site every row does,
    // otherwise rows of that site and rows without a site (NULL or "").
    static bool accepts(const QString& site, const QVariant& value);
    // The test of a SITE value for the chosen site as it stands now; nullptr while none is
    // chosen (nothing to narrow).
    std::function<bool(const QVariant&)> test() const;
    // The condition on a SITE column for a statement, with its one value bound to "?":
    // "(SITE IS NULL OR SITE = '' OR SITE = ?)".
    static QString condition(const QString& quotedColumn);

signals:
    void changed(const QString& site);

private:
    void follow(const CommitNotice& notice);
    void set(const QString& name, qint64 id);

    DataModule& m_dataModule;
    QString m_site;
    qint64 m_id = 0;
};
