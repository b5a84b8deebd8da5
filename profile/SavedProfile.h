#pragma once

#include "net/TOAccountModel.h"

#include <QVariant>

// What the profile editors do with a profile the server saved.
namespace SavedProfile {

// Stores data (the user record the server answered) as the current user: what it leaves out of
// the stored "myInfo" (the pay-password state) is kept; it is written as "userInfo" with the
// account row, the user default "myInfo" is removed, the account row follows the new record,
// and "myInfo" is written again and synchronised. Returns the new record.
TOAccountModel store(const QVariant& data);

}  // namespace SavedProfile
