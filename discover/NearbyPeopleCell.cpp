#include "discover/NearbyPeopleCell.h"

#include "app/AppLocalizedString.h"
#include "contacts/TOContactsModel.h"
#include "platform/sdk/LocationManager.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Label.h"

#include <QUrl>

#include <cmath>

NearbyPeopleCell::NearbyPeopleCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier, parent)
{
    QWidget* content = contentView();
    m_iconView = new ImageView(content);
    m_iconView->setCornerRadius(25);
    m_iconView->setClipsToBounds(true);
    m_nameView = new Label(content);
    m_nameView->setObjectName(QStringLiteral("nearbyName"));
    m_sexView = new ImageView(content);
    m_distanceView = new Label(content);
    m_distanceView->setObjectName(QStringLiteral("nearbySign"));
    m_distanceView->setTextColor(QColor(120, 120, 120));
    QFont small = m_distanceView->font();
    small.setPixelSize(13);
    m_distanceView->setFont(small);
    m_describeView = new Label(content);
    m_describeView->setObjectName(QStringLiteral("nearbyDistance"));
    m_describeView->setTextColor(Color::lightGrey());
    m_describeView->setCornerRadius(3);  // clips, as the label's layer does
    m_describeView->setFont(small);
    m_describeView->setTextAlignment(TextAlignment::Right);
}

double NearbyPeopleCell::coordinate(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

QString NearbyPeopleCell::distanceText(double metres)
{
    const qint64 whole = qint64(std::trunc(metres));
    if (whole > 1000)
        return QString::asprintf("%0.2lf", metres / 1000) + AppLocalizedString(QStringLiteral("km"));
    return QString::number(whole) + QStringLiteral("米");
}

void NearbyPeopleCell::setContacts(const std::shared_ptr<TOContactsModel>& person)
{
    m_contacts = person;
    m_iconView->cancelImageLoad();
    m_iconView->setImage({});
    if (!person) {
        m_nameView->setText({});
        m_distanceView->setText({});
        m_describeView->setText({});
        return;
    }
    const QUrl avatar(person->headUrl);
    if (avatar.isValid() && !avatar.isRelative())
        m_iconView->setImageWithURL(avatar);
    m_nameView->setText(person->name);
    m_distanceView->setText(person->sign);
    m_sexView->setImage(Images::named(person->sex == QStringLiteral("男") ? QStringLiteral("my_Sex_nan_select")
                                                                          : QStringLiteral("my_Sex_nv_select")));
    Location phone;
    phone.latitude = coordinate(m_userLat);
    phone.longitude = coordinate(m_userLng);
    Location other;
    other.latitude = coordinate(person->latitude);
    other.longitude = coordinate(person->longitude);
    m_describeView->setText(distanceText(phone.distanceFromLocation(other)));
    layoutSubviews();
}

void NearbyPeopleCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const double w = contentView()->width();
    const double h = contentView()->height();
    Geometry::setFrame(m_iconView, QRectF(10, (h - 50) / 2, 50, 50));
    const double nameWidth = std::min(m_nameView->sizeHint().width() + 2.0, std::max(0.0, w - 200));
    Geometry::setFrame(m_nameView, QRectF(70, 8, nameWidth, 22));
    Geometry::setFrame(m_sexView, QRectF(70 + nameWidth + 5, 12, 15, 15));
    Geometry::setFrame(m_distanceView, QRectF(70, 32, std::max(0.0, w - 180), 20));
    // At least 200 from the row's left edge, at most 40 high.
    Geometry::setFrame(m_describeView, QRectF(std::max(200.0, w - 110), (h - 20) / 2, 100, 20));
}
