/*
 * Declares a reusable row that keeps a copy of its last record next to the views showing it; the
 * record goes in through setDataDict, and the line is switched separately.
 */
#pragma once

#include "platform/ui/lists/TableViewCell.h"

#include <QVariantMap>

class Label;

// A name/content row: "name", "content" and "hidden" (a true boolean text hides the content).
class TOSafeCenterCell final : public TableViewCell {
    Q_OBJECT
public:
    // The constructor passes this as the reuse identifier, so a table has to dequeue these rows
    // under the same text.
    static constexpr const char* kIdentifier = "safeCenterCell";

    explicit TOSafeCenterCell(QWidget* parent = nullptr);

    void setDataDict(const QVariantMap& dataDict);
    [[nodiscard]] QVariantMap dataDict() const { return m_dataDict; }
    // Independent of the record: setDataDict does not touch the line, so a reused row keeps the
    // last setting.
    void cellUnderLineHidden(bool hidden);

    [[nodiscard]] Label* nameLabel() const { return m_nameLabel; }
    [[nodiscard]] Label* contentLabel() const { return m_contentLabel; }
    [[nodiscard]] QWidget* underLine() const { return m_underLine; }

    void setSelected(bool selected, bool animated = false) override;
    void layoutSubviews() override;

private:
    QVariantMap m_dataDict;
    Label* m_nameLabel = nullptr;
    Label* m_contentLabel = nullptr;
    QWidget* m_underLine = nullptr;
};
