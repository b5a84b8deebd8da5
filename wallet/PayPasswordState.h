#pragma once

// Where the app notes that the current user has a pay password: the user default "payInfo",
// the "payInfo" of the stored profile "myInfo" and the account table's column. Each holds the
// marker "1" after a password was set, never the password nor its digest.
namespace PayPasswordState {

inline constexpr char kMarker[] = "1";

// Whether the user default "payInfo" says a pay password exists (present and not empty).
[[nodiscard]] bool isSet();
// Whether the current user's record (TOAccountModel::myself) says that the user has no pay
// password: its payInfo is the empty text. A record without the field does not say so.
[[nodiscard]] bool userRecordSaysNone();
// Writes the marker in all three places and saves the defaults at once.
void markSet();

}  // namespace PayPasswordState
