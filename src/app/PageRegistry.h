#pragma once
// The module pages by their ModuleKey: a factory for each, registered at start, and the page it
// built when its module first opened. What the window may ask of a page is taken from the page's
// type when it is built (its opening steps, and for a record page a new record with given
// values), so the window never looks a page up to cast it.
#include "pages/record/ModulePage.h"
#include "pages/record/RecordPage.h"

#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>

// A module page as the window holds it once built.
class BuiltPage {
public:
    BuiltPage() = default;
    // From the page a factory made: a widget, usually with its opening steps.
    template <class Page>
    BuiltPage(std::unique_ptr<Page> page) // NOLINT(google-explicit-constructor): a factory returns its page
    {
        static_assert(std::is_base_of_v<QWidget, Page>, "a module page is a widget");
        Page* typed = page.get();
        m_widget = typed;
        if constexpr (std::is_base_of_v<ModulePage, Page>)
            m_steps = typed;
        if constexpr (std::is_base_of_v<RecordPage, Page>)
            m_newWith = [typed](const QVariantMap& values) { return typed->newWith(values); };
        m_owned = std::move(page);
    }

    QWidget* widget() const { return m_widget; }
    // The page's own opening steps; null for a page that has none.
    ModulePage* steps() const { return m_steps; }
    // A new record on the page with these values (RecordPage::newWith); false for a page that
    // keeps no records.
    bool newWith(const QVariantMap& values) const { return m_newWith && m_newWith(values); }
    // The widget for its owner (the work area), once.
    std::unique_ptr<QWidget> release() { return std::move(m_owned); }

private:
    std::unique_ptr<QWidget> m_owned;
    QWidget* m_widget = nullptr;
    ModulePage* m_steps = nullptr;
    std::function<bool(const QVariantMap&)> m_newWith;
};

class PageRegistry {
public:
    using Factory = std::function<BuiltPage()>;

    // The factory of a module's page; a module registered again forgets its earlier page
    // (the caller removes that one from the screen).
    void add(const QString& moduleKey, Factory factory);
    bool contains(const QString& moduleKey) const { return m_entries.count(moduleKey) > 0; }
    // The module's page once built; null before its module first opened.
    BuiltPage* built(const QString& moduleKey);
    const BuiltPage* built(const QString& moduleKey) const;
    // The module's page, built now by its factory when it is not yet; null for a module
    // without a factory.
    BuiltPage* build(const QString& moduleKey);
    // Forgets the built pages (their owner deletes them); the factories stay.
    void forgetBuilt();
    // Each page built so far, in the order of the module keys.
    void forEachBuilt(const std::function<void(BuiltPage&)>& visit);

private:
    struct Entry {
        Factory factory;
        std::optional<BuiltPage> page;
    };
    // A map keeps each entry where it is, so a built page's address holds while others are added.
    std::map<QString, Entry> m_entries;
};
