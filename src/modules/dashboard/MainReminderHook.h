#pragma once
// ShowMainReminder for the pages that bring the Main page's reminder list up to date after
// their save (the vehicle's Reminders tab, the vehicle page) without knowing the Main page:
// the list installs itself here when it is built.
#include <functional>

namespace MainReminderHook {

// nullptr removes the installed list.
void install(std::function<void()> showMainReminder);
// Runs the installed ShowMainReminder; does nothing while none is installed.
void ShowMainReminder();

} // namespace MainReminderHook
