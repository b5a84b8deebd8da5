#include "contacts/TOContactTableViewCell.h"

#include "contacts/TOFriendsInfoModel.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/AttributedString.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

#include <QUrl>

namespace {
const QColor kContactRowGray(94, 94, 94);
const QColor kContactRowGreen(64, 194, 46);
}  // namespace

TOContactTableViewCell::TOContactTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier, parent)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    m_hearImageview = new ImageView(contentView());
    m_hearImageview->setObjectName(QStringLiteral("hearImageview"));
    m_hearImageview->setContentMode(ContentMode::ScaleAspectFill);
    m_hearImageview->setCornerRadius(4);
    m_hearImageview->setClipsToBounds(true);
    m_nameLable = new Label(contentView());
    m_nameLable->setObjectName(QStringLiteral("nameLable"));
    m_nameLable->setFont(Fonts::systemFont(16));
    m_nameLable->setTextColor(Qt::black);
    m_phoneNumber = new Label(contentView());
    m_phoneNumber->setObjectName(QStringLiteral("phoneNumber"));
    m_phoneNumber->setFont(Fonts::systemFont(12));
    m_phoneNumber->setTextColor(kContactRowGray);
}

std::pair<int, int> TOContactTableViewCell::highlightRange(const QString& number, const QString& searchContent)
{
    if (searchContent.isEmpty())
        return {-1, 0};
    const int at = int(number.indexOf(searchContent));
    return at < 0 ? std::pair{-1, 0} : std::pair{at, int(searchContent.size())};
}

void TOContactTableViewCell::setSearchModel(const TOSearchPeopleModel& model)
{
    m_searchModel = model;
    fill(model.nameString, model.hearImageString, model.PhoneNumberString, model.searchContent);
}

void TOContactTableViewCell::setFriendModel(const std::shared_ptr<TOFriendsInfoModel>& model)
{
    m_friendModel = model;
    if (model)
        fill(model->mark_name, model->head_img, model->mobile, model->searchContent);
    else
        fill({}, {}, {}, {});
}

void TOContactTableViewCell::fill(const QString& name, const QString& avatar, const QString& number,
                                  const QString& searchContent)
{
    m_nameLable->setText(name);
    const QImage placeholder = Images::named(QStringLiteral("my_placeholder_image"));
    const QUrl url(avatar);
    if (avatar.isEmpty() || !url.isValid() || url.scheme().isEmpty()) {
        m_hearImageview->cancelImageLoad();
        m_hearImageview->setImage(placeholder);
    } else {
        m_hearImageview->setImageWithURL(url, placeholder);
    }
    if (searchContent.isEmpty()) {
        m_phoneNumber->setText(number);
        return;
    }
    AttributedString line(number);
    line.setFont(Fonts::systemFont(12));
    line.setForegroundColor(kContactRowGray);
    const auto [start, length] = highlightRange(number, searchContent);
    if (start >= 0)
        line.setForegroundColor(kContactRowGreen, start, length);
    m_phoneNumber->setAttributedText(line);
}

void TOContactTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const QRectF bounds = Geometry::bounds(contentView());
    const double side = 44;
    Geometry::setFrame(m_hearImageview, QRectF(10, (bounds.height() - side) / 2, side, side));
    const double x = 10 + side + 10;
    Geometry::setFrame(m_nameLable, QRectF(x, bounds.height() / 2 - 22, bounds.width() - x - 10, 22));
    Geometry::setFrame(m_phoneNumber, QRectF(x, bounds.height() / 2 + 2, bounds.width() - x - 10, 18));
}
