#include "rules/BackupProgress.h"

#include <algorithm>

namespace BackupProgress {

Shown of(long long remaining, long long pageCount)
{
    if (pageCount <= 0)
        return {};
    remaining = std::clamp(remaining, 0LL, pageCount);
    // remaining / pageCount x 100 in whole numbers, so that a half is told exactly.
    const long long scaled = remaining * 100;
    long long percent = scaled / pageCount;
    const long long left = scaled % pageCount;
    if (2 * left > pageCount || (2 * left == pageCount && percent % 2 == 1))
        ++percent;
    return {int(percent), int(100 - percent)};
}

} // namespace BackupProgress
