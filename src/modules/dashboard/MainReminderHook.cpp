/*
 * Keeps one callback in a function-local static; install replaces whatever was there, and
 * ShowMainReminder calls it only when one is set.
 */
#include "modules/dashboard/MainReminderHook.h"

namespace {

std::function<void()>& installed()
{
    static std::function<void()> show;
    return show;
}

} // namespace

namespace MainReminderHook {

void install(std::function<void()> showMainReminder)
{
    installed() = std::move(showMainReminder);
}

void ShowMainReminder()
{
    if (const auto& show = installed())
        show();
}

} // namespace MainReminderHook
