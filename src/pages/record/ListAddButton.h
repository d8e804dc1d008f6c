#pragma once
// The "+" buttons beside the pickers (ListAddButton). Each checks the create right, asks for the
// new value and stores it in one transaction; an empty answer writes nothing. The page does not
// look for duplicates: a value that already exists is refused by the table's unique key, and
// that refusal reaches the error log through the caller's guard (the failed row is dropped from
// the dataset's buffer first).
#include "pages/record/RoleSource.h"

#include <functional>

class DataModule;

namespace ListAddButton {

// Lookup value: asks msg_67 / msg_68 and appends an active LIST row of the list number; then
// remembers the data version and reloads the page's lists. True when a value was added.
bool addLookupValue(DataModule& dataModule, int listNumber, const std::function<void()>& reloadLists);

// Person or partner: asks msg_24 / msg_34 and appends an active PEOPLE (FULLNAME) or PARTNER
// (NAME) row with the role flags of the picker and the audit stamps of a new record; refreshes
// that dataset, reloads the page's lists, remembers the data version and shows msg_233.
bool addRoleEntry(DataModule& dataModule, const RoleSource& role, const std::function<void()>& reloadLists);

} // namespace ListAddButton
