/*
 * Keeps each ModuleKey's factory and at most one page built from it. build() runs the factory only
 * the first time and returns the stored page after that. add() on an existing key replaces both
 * the factory and the page, and forgetBuilt() drops every page while keeping the factories.
 */
#include "app/PageRegistry.h"

void PageRegistry::add(const QString& moduleKey, Factory factory)
{
    m_entries.insert_or_assign(moduleKey, Entry{std::move(factory), std::nullopt});
}

BuiltPage* PageRegistry::built(const QString& moduleKey)
{
    const auto it = m_entries.find(moduleKey);
    return it != m_entries.end() && it->second.page ? &*it->second.page : nullptr;
}

const BuiltPage* PageRegistry::built(const QString& moduleKey) const
{
    const auto it = m_entries.find(moduleKey);
    return it != m_entries.end() && it->second.page ? &*it->second.page : nullptr;
}

BuiltPage* PageRegistry::build(const QString& moduleKey)
{
    const auto it = m_entries.find(moduleKey);
    if (it == m_entries.end())
        return nullptr;
    // The factory runs only while no page is stored, so a second build() returns the same page.
    if (!it->second.page)
        it->second.page = it->second.factory();
    return &*it->second.page;
}

void PageRegistry::forEachBuilt(const std::function<void(BuiltPage&)>& visit)
{
    for (auto& [key, entry] : m_entries)
        if (entry.page)
            visit(*entry.page);
}

void PageRegistry::forgetBuilt()
{
    for (auto& [key, entry] : m_entries)
        entry.page.reset();
}
