#pragma once

// Where the app notes that the current user has a pay password: the user default "payInfo",
// the "payInfo" of the stored profile "myInfo" and the account table's column. Each holds the
// marker "1" after a password was set, never the password nor its digest.
namespace PayPasswordState {

inline constexpr char kMarker[] = "1";

// Whether the user default "payInfo" says a pay password exists (present and not empty).
[[nodiscard]] bool isSet();
// Writes the marker in all three places and saves the defaults at once.
void markSet();

}  // namespace PayPasswordState
