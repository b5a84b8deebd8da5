#pragma once

#include <QString>

// The main resource bundle's lookup of texts that the platform and packages show (not the
// app's own texts, which go through AppLocalizedString). With an override language
// attached (BundleAppLanguageSwitch) it answers from that language's folder; otherwise
// from the first of the device's preferred languages that has a folder.
class ZZBundleEx final {
public:
    // The text for key in table (default "Localizable"); value, or the key when value is
    // empty, when the table has no entry.
    [[nodiscard]] static QString localizedStringForKey(const QString& key, const QString& value = {},
                                                       const QString& table = {});

    // The override folder ("…/ja.lproj"); empty when none is attached.
    [[nodiscard]] static QString overrideFolder();
    [[nodiscard]] static bool hasOverride();
    // Attaches a folder (empty: a null bundle) or detaches the override.
    static void attachOverride(bool attached, const QString& folder);
};
