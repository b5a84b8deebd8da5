#pragma once

#include "platform/ui/lists/TableViewCell.h"

#include <QPointer>

#include <memory>

#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

class TOContactsModel;

// The row of the nearby and shake-history lists: round avatar, name, sex icon, signature and
// the distance from the phone ("532米", or "1.53km" above 1000 metres). Set the phone's
// position (setUserLat, setUserLng) before the person (setContacts), which fills every view.
class NearbyPeopleCell final : public TableViewCell {
    Q_OBJECT
public:
    explicit NearbyPeopleCell(const QString& reuseIdentifier = QStringLiteral("nearbyPeopleCell"),
                              QWidget* parent = nullptr);

    [[nodiscard]] QString userLat() const { return m_userLat; }
    void setUserLat(const QString& lat) { m_userLat = lat; }
    [[nodiscard]] QString userLng() const { return m_userLng; }
    void setUserLng(const QString& lng) { m_userLng = lng; }
    [[nodiscard]] std::shared_ptr<TOContactsModel> contacts() const { return m_contacts; }
    void setContacts(const std::shared_ptr<TOContactsModel>& person);

    [[nodiscard]] ImageView* iconView() const { return m_iconView; }
    [[nodiscard]] Label* nameView() const { return m_nameView; }
    [[nodiscard]] ImageView* sexView() const { return m_sexView; }
    [[nodiscard]] Label* distanceView() const { return m_distanceView; }
    [[nodiscard]] Label* describeView() const { return m_describeView; }

    // The distance text for whole metres.
    [[nodiscard]] static QString distanceText(double metres);
    // A decimal text, or 0 for an absent or unreadable one.
    [[nodiscard]] static double coordinate(const QString& text);

    void layoutSubviews() override;

private:
    QPointer<ImageView> m_iconView;
    QPointer<Label> m_nameView;
    QPointer<ImageView> m_sexView;
    QPointer<Label> m_distanceView;
    QPointer<Label> m_describeView;
    std::shared_ptr<TOContactsModel> m_contacts;
    QString m_userLat;
    QString m_userLng;
};
