#pragma once

#include <QVariantList>

// The region table of the region pickers, built once for the process: when the device's first
// preferred language (the system locale) is simplified Chinese, the provinces of address.plist
// ({"state", "cities": [{"city", "areas"}]}); otherwise four country entries ("中国", "美国",
// "韩国", "日本" in the UI language of that moment) with no cities. A missing or unreadable
// file gives an empty table. Main thread.
class HXAddressManager final {
public:
    static HXAddressManager& shareInstance();
    [[nodiscard]] const QVariantList& provinceDicAry();
    // Forgets the table (tests that change the device language).
    void reset();

private:
    HXAddressManager() = default;
    QVariantList m_provinceDicAry;
    bool m_built = false;
};
