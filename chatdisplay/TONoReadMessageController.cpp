#include "chatdisplay/TONoReadMessageController.h"

#include "app/AppLocalizedString.h"
#include "app/StringExtension.h"
#include "app/ViewDecorations.h"
#include "contacts/TODetailViewController.h"
#include "groups/TOGroupAllInfoModel.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/gestures/TapGesture.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/text/Fonts.h"

namespace {
constexpr double kGridTile = 42;
constexpr double kGridTileHeight = 66;
constexpr double kGridRowPitch = kGridTileHeight + 15;
constexpr double kGridTop = 12 + 15 + 13;
constexpr int kGridColumns = 6;
}  // namespace

TONoReadMessageController::TONoReadMessageController(QObject* parent) : BaseViewController(parent) {}

QRectF TONoReadMessageController::tileFrame(int index, double screenWidth)
{
    const double gap = (screenWidth - kGridColumns * kGridTile) / (kGridColumns + 1);
    return QRectF(gap + (index % kGridColumns) * (gap + kGridTile), kGridTop + (index / kGridColumns) * kGridRowPitch,
                  kGridTile, kGridTileHeight);
}

double TONoReadMessageController::panelHeight(qsizetype members)
{
    if (members <= 0)
        return 210;
    const qsizetype rows = (members + kGridColumns - 1) / kGridColumns;
    return kGridTop + kGridRowPitch * double(rows);
}

void TONoReadMessageController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    if (m_string != AppLocalizedString(QStringLiteral("群成员"))) {
        setTitle(AppLocalizedString(QStringLiteral("未接收人列表")));
        return;
    }
    setEdgesNone();
    setTitle(AppLocalizedString(QStringLiteral("群成员")));
    Geometry::setBackgroundColor(view(), QColor(229, 230, 231));
    buildGrid();
    if (!m_groupInfoArray.isEmpty())
        Geometry::setFrame(m_mainView, QRectF(0, 0, Screen::kWidth, panelHeight(m_groupInfoArray.size())));
}

void TONoReadMessageController::buildGrid()
{
    const double W = Screen::kWidth;
    m_mainView = new QWidget(view());
    m_mainView->setObjectName(QStringLiteral("memberGridPanel"));
    Geometry::setFrame(m_mainView, QRectF(0, 64, W, 210));
    Geometry::setBackgroundColor(m_mainView, Qt::white);

    m_lable = new Label(m_mainView);
    m_lable->setObjectName(QStringLiteral("memberGridCaption"));
    Geometry::setFrame(m_lable, QRectF(10, 15, 100, 12));
    m_lable->setTextColor(Qt::black);
    m_lable->setFont(Fonts::systemFont(12));
    m_lable->setText(QStringLiteral("%1(%2人)").arg(AppLocalizedString(QStringLiteral("群成员"))).arg(m_groupInfoArray.size()));

    const QImage placeholder = Images::named(QStringLiteral("my_placeholder_image"));
    QColor nameColor(Qt::black);
    nameColor.setAlphaF(0.6);
    QPointer<TONoReadMessageController> self(this);
    for (int i = 0; i < m_groupInfoArray.size(); ++i) {
        const auto& member = m_groupInfoArray.at(i);
        auto* tile = new View(tileFrame(i, W), m_mainView);
        tile->setObjectName(QStringLiteral("memberTile_%1").arg(i));
        tile->setTag(i);
        new TapGesture(tile, [self](GestureRecognizer& tap) {
            if (self)
                self->clickToUserInfo(tap);
        });
        auto* avatar = new ImageView(tile);
        Geometry::setFrame(avatar, QRectF(0, 0, kGridTile, kGridTile));
        // Avatars come only from web addresses.
        const QUrl url = member ? StringExtension::returnImageUrlWithImageName(member->head_img) : QUrl();
        if (url.isEmpty())
            avatar->setImage(placeholder);
        else
            avatar->setImageWithURL(url, placeholder);
        ViewRadius::radiusWithAngle(avatar, 3);
        auto* name = new Label(tile);
        Geometry::setFrame(name, QRectF(0, 55, kGridTile, 11));
        name->setTextAlignment(TextAlignment::Center);
        name->setFont(Fonts::systemFont(11));
        name->setTextColor(nameColor);
        name->setText(member ? member->name : QString());
        m_nameView = tile;
    }
}

void TONoReadMessageController::clickToUserInfo(GestureRecognizer& tap)
{
    const auto* tile = dynamic_cast<View*>(tap.view());
    if (!tile)
        return;
    const auto member = m_groupInfoArray.value(tile->tag());
    if (!member)
        return;
    auto* detail = new TODetailViewController;
    detail->setGroupId(member->groupId);
    detail->setUserId(member->user_id);
    if (navigationController())
        navigationController()->pushViewController(detail, true);
    else
        delete detail;
}
