#pragma once
// The commit notice reaches its listeners when control is back in the event loop; a test
// lets that happen here, as the loop would after the user's click.
namespace CommitNotices {

void deliver();

} // namespace CommitNotices
