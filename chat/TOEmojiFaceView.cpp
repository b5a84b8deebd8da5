#include "chat/TOEmojiFaceView.h"

#include "app/AppLocalizedString.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Resources.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/PageControl.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/text/Label.h"

#include <QCollator>

#include <algorithm>

namespace {

constexpr double kEmojiSide = 44;
constexpr double kGridHeight = 175;

QCollator& numericCollator()
{
    static QCollator collator = [] {
        QCollator c(QLocale::c());
        c.setNumericMode(true);
        return c;
    }();
    return collator;
}

}  // namespace

TOEmojiFaceView::TOEmojiFaceView(QWidget* parent) : View(QRectF(0, 0, 375, 210), parent)
{
    createSubViews();
}

TOEmojiFaceView::TOEmojiFaceView(const QRectF& frame, QWidget* parent) : View(frame, parent)
{
    createSubViews();
}

QVariantMap TOEmojiFaceView::localEmojiDict()
{
    const QString path = Resources::path(QStringLiteral("Face.plist"));
    if (path.isEmpty())
        return {};
    return PropertyList::readFile(path).toMap();
}

const QVariantMap& TOEmojiFaceView::emojiDict()
{
    static const QVariantMap faces = localEmojiDict();
    return faces;
}

const QStringList& TOEmojiFaceView::sortArray()
{
    static const QStringList names = [] {
        QStringList list;
        for (const QVariant& v : emojiDict())
            list << v.toString();
        std::sort(list.begin(), list.end(), [](const QString& a, const QString& b) { return numericCollator().compare(a, b) < 0; });
        return list;
    }();
    return names;
}

QString TOEmojiFaceView::getEmojiNameStrWithIndex(int index)
{
    return index >= 0 && index < sortArray().size() ? sortArray().at(index) : QString();
}

QString TOEmojiFaceView::getEmojiFaceStrWithIndex(int index)
{
    static const QStringList tokens = [] {
        QStringList keys = emojiDict().keys();
        const QVariantMap& dict = emojiDict();
        std::sort(keys.begin(), keys.end(), [&dict](const QString& a, const QString& b) {
            return numericCollator().compare(dict.value(a).toString(), dict.value(b).toString()) < 0;
        });
        return keys;
    }();
    return index >= 0 && index < tokens.size() ? tokens.at(index) : QString();
}

QList<TOEmojiFaceView::GridSlot> TOEmojiFaceView::gridSlots(int emojiCount, double width)
{
    const int columns = std::max(1, int(width / kEmojiSide));
    const int rows = std::max(1, int(kGridHeight / kEmojiSide));
    const float columnGap = columns > 1 ? float(width - columns * kEmojiSide) / float(columns - 1) : 0.f;
    const float rowGap = rows > 1 ? float(kGridHeight - 35 - rows * kEmojiSide) / float(rows - 1) : 0.f;
    const int perPage = rows * columns;
    QList<GridSlot> slots;
    const auto add = [&](int emoji) {
        const int slot = int(slots.size());
        const int page = (slot / columns) / rows;
        const int column = slot % columns;
        const int row = (slot / columns) % rows;
        slots.append({emoji, page,
                      QRectF(column * (kEmojiSide + columnGap) + page * width, row * (kEmojiSide + rowGap), kEmojiSide, kEmojiSide)});
    };
    for (int i = 0; i < emojiCount; ++i) {
        // The last slot of every page holds a delete button.
        if (slots.size() % perPage == perPage - 1)
            add(-1);
        add(i);
    }
    // So does the slot after the last emoji.
    if (emojiCount > 0 && slots.size() % perPage != 0)
        add(-1);
    return slots;
}

void TOEmojiFaceView::createSubViews()
{
    setObjectName(QStringLiteral("emojiFaceView"));
    const double W = bounds().width();
    const double H = bounds().height();
    setBackgroundColor(Color::rgb(235, 235, 235));

    m_scrollView = new ScrollView(this);
    Geometry::setFrame(m_scrollView, QRectF(0, 0, W, kGridHeight));
    m_scrollView->setPagingEnabled(true);
    Geometry::setBackgroundColor(m_scrollView, Color::rgb(244, 244, 245));
    // A scroll view draws no background of its own; this one fills its colour.
    m_scrollView->setAttribute(Qt::WA_NoSystemBackground, false);
    m_scrollView->contentView()->setAttribute(Qt::WA_NoSystemBackground, false);
    Geometry::setBackgroundColor(m_scrollView->contentView(), Color::rgb(244, 244, 245));
    m_scrollView->setShowsVerticalScrollIndicator(false);
    m_scrollView->setShowsHorizontalScrollIndicator(false);

    const double scrollWidth = W;
    int lastPage = 0;
    const QList<GridSlot> slots = gridSlots(int(sortArray().size()), scrollWidth);
    for (const GridSlot& slot : slots) {
        auto* button = new Button(ButtonType::Custom);
        if (slot.emoji < 0) {
            button->setObjectName(QStringLiteral("emojiDeleteButton"));
            button->setImage(Images::named(QStringLiteral("emoji_delete_button")), ControlStateFlag::Normal);
            button->setImage(Images::named(QStringLiteral("emoji_delete_button")), ControlStateFlag::Highlighted);
            button->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { deleteButtonOnClick(); }, this);
        } else {
            const int tag = kEmojiTagBase + slot.emoji;
            button->setTag(tag);
            button->setObjectName(QStringLiteral("emoji_%1").arg(slot.emoji));
            button->setImage(Images::named(sortArray().at(slot.emoji)), ControlStateFlag::Normal);
            button->setImage(Images::named(sortArray().at(slot.emoji)), ControlStateFlag::Highlighted);
            button->addTarget(ControlEventFlag::TouchUpInside, [this, tag](Control*) { emojiButtonOnClick(tag); }, this);
            lastPage = slot.page;
        }
        m_scrollView->addSubview(button);
        Geometry::setFrame(button, slot.frame);
    }
    m_pages = slots.isEmpty() ? 1 : lastPage + 1;
    m_scrollView->setContentSize(QSizeF(m_pages * scrollWidth, 0));

    m_pageControl = new PageControl(this);
    m_pageControl->setNumberOfPages(m_pages);
    m_pageControl->setCurrentPage(0);
    m_pageControl->setCurrentPageIndicatorTintColor(Color::rgb(140, 144, 148));
    m_pageControl->setPageIndicatorTintColor(Color::rgb(203, 203, 203));
    const QSizeF dots = m_pageControl->sizeForNumberOfPages(m_pages);
    Geometry::setFrame(m_pageControl, QRectF((W - dots.width()) / 2, kGridHeight - dots.height(), dots.width(), dots.height()));
    m_scrollView->setScrollDelegate(this);

    auto* tab = new View(QRectF(0, kGridHeight, 52, H - kGridHeight), this);
    tab->setBackgroundColor(Color::rgb(244, 244, 245));
    auto* tabImage = new ImageView(tab);
    tabImage->setImage(Images::named(QStringLiteral("f1")));
    Geometry::setFrame(tabImage, QRectF((52 - 22) / 2.0, (H - kGridHeight - 22) / 2, 22, 22));

    m_sendButton = new Button(ButtonType::Custom, this);
    m_sendButton->setObjectName(QStringLiteral("emojiSendButton"));
    Geometry::setFrame(m_sendButton, QRectF(W - 60, kGridHeight, 60, H - kGridHeight));
    Geometry::setBackgroundColor(m_sendButton, Qt::white);
    m_sendButton->setTitle(AppLocalizedString(QStringLiteral("发送")), ControlStateFlag::Normal);
    m_sendButton->setTitleColor(Color::rgb(80, 80, 80), ControlStateFlag::Normal);
    m_sendButton->setTitleColor(Color::rgb(80, 80, 80), ControlStateFlag::Highlighted);
    QFont f = m_sendButton->titleLabel()->font();
    f.setPixelSize(16);
    m_sendButton->titleLabel()->setFont(f);
    m_sendButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { sendButtonOnClick(); }, this);
}

void TOEmojiFaceView::scrollViewDidEndDecelerating(ScrollView* scrollView)
{
    if (scrollView->width() > 0)
        m_pageControl->setCurrentPage(int(scrollView->contentOffset().x() / scrollView->width()));
}

void TOEmojiFaceView::emojiButtonOnClick(int tag)
{
    const int index = tag - kEmojiTagBase;
    const QString name = getEmojiNameStrWithIndex(index);
    const QString token = getEmojiFaceStrWithIndex(index);
    if (m_delegate && !token.isEmpty())
        m_delegate->emojiFaceViewDidClickOnEmojiButton(token, name);
}

void TOEmojiFaceView::deleteButtonOnClick()
{
    if (m_delegate)
        m_delegate->emojiFaceViewDidClickOnDeleteButton();
}

void TOEmojiFaceView::sendButtonOnClick()
{
    if (m_delegate)
        m_delegate->emojiFaceViewDidClickOnSendButton();
}
