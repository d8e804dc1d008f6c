#pragma once
// Which of the read rows a record page shows: the filter radios (all, flag set, flag not set),
// the page's own term (setExtraFilter) and the scope of the site chosen on the Main page, which
// the page's person, partner and opted-in vehicle pickers follow too (RecordPageDecl::siteColumn
// narrows the rows themselves).
#include "pages/record/ListLoader.h"

#include "data/Dataset.h"

#include <QObject>

#include <functional>

class RecordPage;

class RowFilter : public QObject {
    Q_OBJECT
public:
    explicit RowFilter(RecordPage& page);

    // Follows the site chosen on the Main page from now on.
    void start();
    // The radios, the page's term and the scope applied to the dataset.
    void apply() const;
    void setScope(Dataset::Filter filter, bool siteMessage);
    void setExtra(Dataset::Filter filter);
    void setListScope(const QString& table, const QString& column, std::function<bool(const QVariant&)> accept,
                      bool optIn);
    const ListLoader::Scopes& listScopes() const { return m_listScopes; }

    bool hasExtra() const { return bool(m_extra); }
    // A scope that hides rows of other sites, which a restored position announces (msg_229).
    bool hidesSites() const { return m_scope && m_siteMessage; }

private:
    void followSite();

    RecordPage& m_page;
    Dataset::Filter m_scope;
    Dataset::Filter m_extra;
    ListLoader::Scopes m_listScopes;
    bool m_siteMessage = false;
};
