/*
 * Asks whether unsaved changes may be dropped, and drops them without a question when
 * ConfirmNoSave is off.
 */
#include "pages/record/UnsavedData.h"

#include "data/Config.h"
#include "data/ConfigKeys.h"
#include "shell/Dialogs.h"
#include "strings/Catalogue.h"

namespace UnsavedData {

bool ask()
{
    return Dialogs::instance().question(tr_("msg_156"), tr_("msg_155")) == Dialogs::Answer::Yes;
}

bool mayDrop()
{
    return !Config::instance().read(ConfigKeys::ConfirmNoSave) || ask();
}

} // namespace UnsavedData
