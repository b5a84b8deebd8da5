#pragma once

#include <QString>

// The size of the app's caches folder as a short text, and emptying it.
class BRClearCache final {
public:
    BRClearCache() = delete;

    // "%.1fB" up to 1000 bytes, "%.1fKB" up to 1000000, "%.2fM" above (decimal units).
    [[nodiscard]] static QString getCacheSize();
    // Removes every top-level entry; true when at least one removal succeeded.
    static bool clearCaches();
};
