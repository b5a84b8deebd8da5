/*
 * Opens picture viewers over the key window and closes them again. Each viewer is a background
 * widget listed in g_backgrounds, with the picture as a tagged child that later steps find by its
 * tag. showImageView zooms out of a source view and may fetch the picture, while showImage puts up
 * an image it is given; a tap or a strong pinch ends in closeViewer. All viewers share
 * g_sourceView, so closing any of them flies the picture to the source of the latest showImageView
 * call.
 */
#include "media/TOShowImageControl.h"

#include "app/AppLocalizedString.h"
#include "app/TOShowLoding.h"
#include "messaging/MessageContent.h"
#include "messaging/TOMessageModel.h"
#include "platform/net/ReplyReadBuffer.h"
#include "platform/ui/gestures/PanGesture.h"
#include "platform/ui/gestures/PinchGesture.h"
#include "platform/ui/gestures/RotationGesture.h"
#include "platform/ui/gestures/TapGesture.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/kernel/Window.h"
#include "storage/TOSQDBMessageDataModel.h"

#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

#include <memory>

namespace {

// The last source view, held weakly: the viewer never keeps a bubble alive.
QPointer<QWidget> g_sourceView;
// Every open viewer, oldest first: each opening adds its own, each closes its own.
QList<QPointer<QWidget>> g_backgrounds;

// Entries turn null when their widget is destroyed by other means, such as with its host window;
// they are dropped first so that the last entry is a live viewer.
QWidget* lastBackground()
{
    g_backgrounds.removeAll(nullptr);
    return g_backgrounds.isEmpty() ? nullptr : g_backgrounds.last().data();
}

QNetworkAccessManager& pictureNetwork()
{
    static auto* network = new QNetworkAccessManager;
    return *network;
}

QWidget* viewerHost()
{
    return Window::keyWindow();
}

// Worked out anew at opening and at closing, so the picture flies back to where the source is now.
// If the source is gone, the zero-sized frame makes the picture shrink into the screen's centre.
QRectF sourceFrameInHost()
{
    QWidget* host = viewerHost();
    if (!g_sourceView || !host)
        return QRectF(Screen::bounds().center(), QSizeF(0, 0));
    return Geometry::convertRect(Geometry::bounds(g_sourceView), g_sourceView, host);
}

ImageView* pictureView(QWidget* background)
{
    return background ? qobject_cast<ImageView*>(Geometry::viewWithTag(background, TOShowImageControl::kPictureTag))
                      : nullptr;
}

void deleteMessage(const std::shared_ptr<TOMessageModel>& message)
{
    if (message && !message->msgId.isEmpty())
        TOSQDBMessageDataModel::sharedInstance()->deleteDataFromDataBaseWithmsgId(message->msgId);
}

void closeViewer(QWidget* viewer)
{
    QPointer<QWidget> background = viewer;
    ImageView* picture = pictureView(viewer);
    if (!background || !g_backgrounds.contains(background))
        return;
    // Taken off the list before the animation starts: a second tap during the 250 ms fails the
    // contains() check above, and hideImage without a tap moves on to the next viewer.
    g_backgrounds.removeAll(background);
    const QRectF back = sourceFrameInHost();
    QPointer<ImageView> pictureGuard(picture);
    Animation::animate(
        250,
        [pictureGuard, back] {
            if (pictureGuard)
                Geometry::setFrame(pictureGuard, back);
        },
        [background](bool) {
            // Deleting the background also deletes its child picture and its gestures' target.
            if (background)
                background->deleteLater();
        });
}

// Fetches an http(s) picture of at most kMaxBytes; done(image, ok) on the main thread.
void fetchPicture(const QUrl& url, QObject* context, std::function<void(const QImage&, bool)> done)
{
    // Only a web address is fetched (MessageContent::webAddress gives none for anything else).
    if (url.isEmpty()) {
        // Here done runs before fetchPicture returns, so the caller's state must be ready before
        // the call.
        done(QImage(), false);
        return;
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    constexpr int kTimeoutMs = 30000;
    request.setTransferTimeout(kTimeoutMs);
    QNetworkReply* reply = pictureNetwork().get(request);
    // The transfer timeout restarts whenever bytes move; the deadline also ends a fetch that keeps
    // trickling.
    endReplyAtDeadline(reply, kTimeoutMs);
    const auto body = readCappedReplyBody(reply, TOShowImageControl::kMaxBytes);
    // Tied to context: if the viewer's picture is destroyed first, done is not called, and a burn
    // message stays in the store.
    QObject::connect(reply, &QNetworkReply::finished, context, [reply, body, done] {
        reply->deleteLater();
        body->take(reply, TOShowImageControl::kMaxBytes);
        QImage image;
        if (!body->tooLarge && reply->error() == QNetworkReply::NoError)
            image = Images::fromDataAtSize(body->bytes, Screen::bounds().size().toSize() * Screen::kScale, Qt::KeepAspectRatio);
        // Success means a decoded image, so an oversized body, a network error and bytes that are
        // no picture all report false.
        done(image, !image.isNull());
    });
}

// The viewer's picture at frame: tagged, filling its frame cropped, taking touches.
void showPicture(ImageView* picture, const QRectF& frame)
{
    Geometry::setFrame(picture, frame);
    Geometry::setTag(picture, TOShowImageControl::kPictureTag);
    picture->setContentMode(ContentMode::ScaleAspectFill);
    picture->setClipsToBounds(true);
    picture->setUserInteractionEnabled(true);
    picture->show();
}

}  // namespace

QWidget* TOShowImageControl::backgroundView()
{
    return lastBackground();
}

void TOShowImageControl::showImageView(QWidget* source, int type, const std::shared_ptr<TOMessageModel>& message)
{
    QWidget* host = viewerHost();
    if (!source || !host)
        return;
    g_sourceView = source;
    auto* sourceImage = qobject_cast<ImageView*>(source);
    const QImage thumbnail = sourceImage ? sourceImage->image() : QImage();
    const QRectF screen = Screen::bounds();
    const double W = screen.width();
    const double H = screen.height();
    // The height comes from the bubble's thumbnail; a source without a picture takes its own
    // box, and one without either a square.
    const QSizeF thumbnailSize = Images::size(thumbnail);
    double w = thumbnailSize.width();
    double h = thumbnailSize.height();
    // Either side missing discards both, which keeps w and h from the same box and the division
    // below away from zero.
    if (w <= 0 || h <= 0) {
        w = Geometry::bounds(source).width();
        h = Geometry::bounds(source).height();
    }
    if (w <= 0 || h <= 0)
        w = h = 1;
    // Fits the screen's width and keeps the proportions: a 100 by 150 thumbnail on a 400 wide
    // screen gives 150 * 400 / 100 = 600.
    const double fullHeight = h * W / w;

    auto* background = new QWidget(host);
    background->setObjectName(QStringLiteral("showImageBackground"));
    Geometry::setFrame(background, screen);
    Geometry::setBackgroundColor(background, Qt::black);
    background->show();
    background->raise();
    g_backgrounds.append(background);
    addGestureRecognizerToView(background);

    auto* picture = new ImageView(background);
    picture->setObjectName(QStringLiteral("showImagePicture"));
    showPicture(picture, sourceFrameInHost());
    new TapGesture(background, [](GestureRecognizer& tap) { hideImage(&tap); });

    // For a burn picture: deleted once both the zoom has ended and the picture is on screen.
    struct Burn {
        bool zoomed = false;
        int loaded = -1;  // -1 pending, 0 failed, 1 shown
        bool done = false;
    };
    auto burn = std::make_shared<Burn>();
    // Called by both the fetch and the zoom; whichever comes second acts. If the fetch fails at
    // once, loaded is 0 but zoomed is still false, so the message about the failure waits for the
    // zoom to end.
    auto settleBurn = [burn, type, message] {
        if (type != 46 || burn->done || !burn->zoomed || burn->loaded < 0)
            return;
        burn->done = true;
        if (burn->loaded == 1)
            deleteMessage(message);
        else
            TOShowLoding::sharedInstance().showText(AppLocalizedString(QStringLiteral("图片加载失败")));
    };
    // This type shows the thumbnail itself and fetches nothing.
    if (type == 3) {
        picture->setImage(thumbnail);
        burn->loaded = 1;
    } else {
        // The placeholder stays if the fetch fails. A fetched picture keeps the frame derived from
        // the thumbnail, and the aspect-fill mode crops it where the proportions differ.
        picture->setImage(Images::named(QStringLiteral("my_placeholder_image")));
        QPointer<ImageView> guard(picture);
        fetchPicture(MessageContent::webAddress(message ? message->content : QString()), picture, [guard, burn, settleBurn](const QImage& image, bool ok) {
            if (guard && ok)
                guard->setImage(image);
            burn->loaded = ok ? 1 : 0;
            settleBurn();
        });
    }
    QPointer<ImageView> guard(picture);
    // Centred vertically: a height of 600 on an 800 high screen gives y = 100. A picture taller
    // than the screen gets a negative y and overflows equally above and below.
    const QRectF target(0, (H - fullHeight) / 2, W, fullHeight);
    Animation::animate(
        250,
        [guard, target] {
            if (guard)
                Geometry::setFrame(guard, target);
        },
        [burn, settleBurn](bool) {
            // Set whether or not the animation ran to its end, so an interrupted zoom does not
            // hold up the burn.
            burn->zoomed = true;
            settleBurn();
        });
}

// Leaves g_sourceView alone and adds no pinch. The block is called before this returns, and not at
// all when there is no key window.
void TOShowImageControl::showImage(const QImage& image, int type, const std::shared_ptr<TOMessageModel>& message,
                                   const std::function<void(const QString&)>& block)
{
    QWidget* host = viewerHost();
    if (!host)
        return;
    auto* background = new QWidget(host);
    background->setObjectName(QStringLiteral("showImageBackground"));
    Geometry::setFrame(background, Screen::bounds());
    Geometry::setBackgroundColor(background, QColor(0, 0, 0, 178));
    background->show();
    background->raise();
    g_backgrounds.append(background);
    auto* picture = new ImageView(image, background);
    showPicture(picture, Screen::bounds());
    new TapGesture(background, [](GestureRecognizer& tap) { hideImage(&tap); });
    // The picture is in hand and on screen, so a burn message can go now.
    if (type == 46)
        deleteMessage(message);
    if (block)
        block(QStringLiteral("yes"));
}

void TOShowImageControl::hideImage(GestureRecognizer* tap)
{
    // The tapped viewer; without a tap, the last one opened.
    closeViewer(tap && tap->view() ? tap->view() : lastBackground());
}

void TOShowImageControl::addGestureRecognizerToView(QWidget* view)
{
    new PinchGesture(view, [](GestureRecognizer& pinch) { pinchView(pinch); });
}

void TOShowImageControl::pinchView(GestureRecognizer& gesture)
{
    auto* pinch = dynamic_cast<PinchGesture*>(&gesture);
    QWidget* background = gesture.view();
    if (!pinch || !background)
        return;
    if (gesture.isUnderway()) {
        // Each step multiplies the scale so far, and the reset to 1 makes the next one relative:
        // two steps of 1.1 give 1.21. Without the reset, earlier growth would be applied again.
        Geometry::setTransform(background, Geometry::transform(background) * QTransform::fromScale(pinch->scale(), pinch->scale()));
        pinch->setScale(1);
        return;
    }
    const double W = Screen::bounds().width();
    // The width as scaled by the pinch. On a 400 wide screen, a scale of 0.7 gives 280, a gap of
    // 120, and closes; 0.8 gives 320 and springs back to full size; 1.5 stays enlarged.
    const double width = Geometry::transform(background).m11() * Geometry::bounds(background).width();
    if (W - width > 100) {
        closeViewer(background);
    } else if (width < W) {
        // The transform is cleared first, so the frame is set on an unscaled view.
        Geometry::setTransform(background, QTransform());
        Geometry::setFrame(background, Screen::bounds());
        if (ImageView* picture = pictureView(background))
            Geometry::setFrame(picture, Geometry::bounds(background));
    }
}

void TOShowImageControl::rotateView(GestureRecognizer& gesture)
{
    auto* rotation = dynamic_cast<RotationGesture*>(&gesture);
    QWidget* view = gesture.view();
    if (!rotation || !view || !gesture.isUnderway())
        return;
    // Adds only the turn since the last step, because the rotation is set back to 0 afterwards.
    Geometry::setTransform(view, Geometry::transform(view) * QTransform().rotateRadians(rotation->rotation()));
    rotation->setRotation(0);
}

void TOShowImageControl::panView(GestureRecognizer& gesture)
{
    auto* pan = dynamic_cast<PanGesture*>(&gesture);
    QWidget* view = gesture.view();
    if (!pan || !view || !gesture.isUnderway())
        return;
    QWidget* superview = view->parentWidget();
    // Measured in the superview's coordinates, the same ones the frame's origin uses; zeroing it
    // below keeps each step to the new movement.
    const QPointF translation = pan->translationIn(superview);
    Geometry::setOrigin(view, Geometry::frame(view).topLeft() + translation);
    pan->setTranslation(QPointF(), superview);
}
