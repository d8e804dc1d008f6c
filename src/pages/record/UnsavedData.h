#pragma once
// The unsaved-data question that Main and Refresh ask before they drop changes not saved yet
// (msg_156 "Save" / msg_155, Yes/No), on the record pages and on the tool pages that keep edits.

namespace UnsavedData {

// Asks; true when the user lets the changes go.
bool ask();
// The same unless the setting ConfirmNoSave is off: the changes then go without a question.
bool mayDrop();

} // namespace UnsavedData
