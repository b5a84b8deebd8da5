#include "groups/TOGroupAnnouncementViewController.h"

#include "app/AppLocalizedString.h"
#include "app/StringSize.h"
#include "groups/TOGroupAnnouncementEditViewController.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

#include <limits>

namespace {
constexpr double kAnnouncementContentTop = 75.5;
}

TOGroupAnnouncementViewController::TOGroupAnnouncementViewController(QObject* parent) : BaseViewController(parent) {}

double TOGroupAnnouncementViewController::returnHeightWithContent(const QString& text)
{
    return StringSize::returnStrSizeWithFont(text, Fonts::systemFont(16),
                                             QSizeF(Screen::bounds().width() - 20, std::numeric_limits<double>::max()))
        .height();
}

void TOGroupAnnouncementViewController::creatUI()
{
    setTitle(AppLocalizedString(QStringLiteral("群公告")));
    QWidget* root = view();
    const double width = Geometry::bounds(root).width();
    Geometry::setBackgroundColor(root, Qt::white);
    m_bgView = new QWidget(root);
    Geometry::setFrame(m_bgView, Geometry::bounds(root));
    m_iconImageView = new ImageView(Images::named(QStringLiteral("my_placeholder_image")), m_bgView);
    Geometry::setFrame(m_iconImageView, QRectF(10, 15, 40, 40));
    Geometry::setCornerRadius(m_iconImageView, 20);
    m_nameLabel = new Label(m_bgView);
    m_nameLabel->setFont(Fonts::systemFont(16));
    Geometry::setFrame(m_nameLabel, QRectF(60, 15, width - 70, 20));
    m_timeLabel = new Label(m_bgView);
    m_timeLabel->setFont(Fonts::systemFont(13));
    m_timeLabel->setTextColor(QColor(0, 0, 0, 102));
    Geometry::setFrame(m_timeLabel, QRectF(60, 37, width - 70, 18));
    m_lineView = new QWidget(m_bgView);
    Geometry::setBackgroundColor(m_lineView, QColor(204, 204, 204));
    Geometry::setFrame(m_lineView, QRectF(10, 65, width - 20, 0.5));
    m_contentLabel = new Label(m_bgView);
    m_contentLabel->setObjectName(QStringLiteral("announcementContent"));
    m_contentLabel->setNumberOfLines(0);
    m_contentLabel->setFont(Fonts::systemFont(16));
    setContentText(pass);

    auto* edit = new BarButtonItem(Images::named(QStringLiteral("group_announcement_edit")), BarButtonItem::Style::Plain,
                                   [this](BarButtonItem&) { editButtonOnClick(); });
    edit->setObjectName(QStringLiteral("announcementEdit"));
    navigationItem()->setRightBarButtonItem(edit);
}

void TOGroupAnnouncementViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // This screen's back button leaves through popViewController, so the opener gets the text.
    auto* back = new Button(ButtonType::Custom);
    back->setObjectName(QStringLiteral("backButton"));
    back->setImage(Images::named(QStringLiteral("return")));
    back->setContentHorizontalAlignment(ContentHorizontalAlignment::Left);
    back->sizeToFit();
    back->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { popViewController(); }, this);
    navigationItem()->setLeftBarButtonItem(new BarButtonItem(back));
}

void TOGroupAnnouncementViewController::setContentText(const QString& text)
{
    if (!m_contentLabel)
        return;
    m_contentLabel->setText(text);
    m_contentLabelHeight = returnHeightWithContent(text) + 10;
    Geometry::setFrame(m_contentLabel,
                       QRectF(10, kAnnouncementContentTop, Screen::bounds().width() - 20, m_contentLabelHeight));
}

void TOGroupAnnouncementViewController::editButtonOnClick()
{
    auto* edit = new TOGroupAnnouncementEditViewController;
    edit->groupId = groupId;
    edit->content = m_contentLabel ? m_contentLabel->text() : pass;
    QPointer<TOGroupAnnouncementViewController> self(this);
    edit->editAnnouncementBlock = [self](const QString& text) {
        if (self)
            self->setContentText(text);
    };
    if (NavigationController* navigation = navigationController())
        navigation->pushViewController(edit, true);
    else
        delete edit;
}

void TOGroupAnnouncementViewController::popViewController()
{
    if (groupAnnoucementBlock)
        groupAnnoucementBlock(m_contentLabel ? m_contentLabel->text() : pass);
    BaseViewController::popViewController();
}
