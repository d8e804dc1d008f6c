#pragma once
// The "+" buttons beside the pickers (ListAddButton). Each checks the create right, asks for the
// new value and stores it in one transaction; an empty answer writes nothing. A lookup value
// that exists already (list values are unique across all lists) is not stored again: when it
// is a value of the same list it is picked instead, when it belongs to another list the user
// is told which one. The picker takes the value added (or found) at once.
#include "pages/record/RoleSource.h"

#include <QString>

#include <functional>

class DataModule;

namespace ListAddButton {

// Lookup value: asks msg_67 / msg_68 and appends an active LIST row of the list number; then
// remembers the data version, reloads the page's lists and hands the value to `select` (the
// picker takes it as if picked). True when a value was added. A value the list has already
// is handed to `select` too.
bool addLookupValue(DataModule& dataModule, int listNumber, const std::function<void()>& reloadLists,
                    const std::function<void(const QString& value)>& select = {});

// Person, partner or site: asks msg_24 / msg_34 and appends an active PEOPLE (FULLNAME),
// PARTNER (NAME) or SITE (NAME) row with the role flags of the picker and the audit stamps of a new record; refreshes
// that dataset, reloads the page's lists, hands the new name to `select`, remembers the data
// version and shows msg_233.
bool addRoleEntry(DataModule& dataModule, const RoleSource& role, const std::function<void()>& reloadLists,
                  const std::function<void(const QString& value)>& select = {});

} // namespace ListAddButton
