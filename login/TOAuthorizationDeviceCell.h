#pragma once

#include "platform/ui/text/Label.h"
#include "platform/ui/lists/TableViewCell.h"

#include <QPointer>
#include <QVariantMap>


// A row showing one authorised device by name and type.
class TOAuthorizationDeviceCell : public TableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kIdentifier = "TOAuthorizationDeviceCell";

    explicit TOAuthorizationDeviceCell(QWidget* parent = nullptr);

    [[nodiscard]] Label* nameLabel() const { return m_nameLabel; }
    [[nodiscard]] Label* typeLabel() const { return m_typeLabel; }
    [[nodiscard]] QVariantMap dataDict() const { return m_dataDict; }
    // A non-empty dictionary fills the labels from "name" and "type"; an empty one only
    // replaces the stored dictionary.
    void setDataDict(const QVariantMap& dataDict);
    void layoutSubviews() override;

private:
    QPointer<Label> m_nameLabel;
    QPointer<Label> m_typeLabel;
    QVariantMap m_dataDict;
};
