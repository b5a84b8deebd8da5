// Kit pieces: person runs on the rich label, the library image picker and the square crop screen.
#include "TestSupport.h"
#include "UiDriver.h"

#include "platform/foundation/Sandbox.h"
#include "platform/ui/controllers/ImageCropViewController.h"
#include "platform/ui/controllers/ImagePickerController.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/RichLabel.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

TEST(PersonRunsTest, FirstFreeOccurrenceOfEachNameInOrder)
{
    struct Case {
        const char* text;
        QStringList names;
        QList<std::pair<int, int>> runs;  // (start, name index)
    };
    const QList<Case> cases{
        {"李博文 回复 陈安娜: 好", {"李博文", "陈安娜"}, {{0, 0}, {7, 1}}},
        {"安娜 回复 安娜: 你好", {"安娜", "安娜"}, {{0, 0}, {6, 1}}},
        {"陈安娜: 好", {"陈安娜", ""}, {{0, 0}}},
        {"陈安娜: 好", {"", "王五"}, {}},
        {"ab 回复 a: x", {"ab", "a"}, {{0, 0}, {6, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RichLabel label;
        label.setDetectors(RichLabel::DetectorFlag::None);
        label.setText(QString::fromUtf8(c.text));
        label.addRunsForNames(c.names);
        const QList<RichLabel::Link> links = label.links();
        ASSERT_EQ(links.size(), c.runs.size());
        for (int i = 0; i < links.size(); ++i) {
            EXPECT_EQ(links.at(i).start, c.runs.at(i).first);
            EXPECT_EQ(links.at(i).value, QString::number(c.runs.at(i).second));
        }
    }
}

TEST(PersonRunsTest, TappingARunHandsBackItsName)
{
    auto* root = new ViewController;
    showInWindow(root);
    auto* label = new RichLabel(root->view());
    label->setDetectors(RichLabel::DetectorFlag::None);
    label->setText(QStringLiteral("李博文 回复 陈安娜: http://example.com 13800000000"));
    label->addRunsForNames({"李博文", "陈安娜"});
    Geometry::setFrame(label, QRectF(10, 100, 355, 40));
    label->show();
    QStringList tapped;
    label->setOnLinkTapped([&](const RichLabel::Link& link) { tapped << link.value; });
    settle();
    // Addresses and numbers in the text are plain text here.
    EXPECT_EQ(label->links().size(), 2);
    tap(label, label->rectsForLink(label->links().at(1)).first().center());
    tap(label, label->rectsForLink(label->links().at(0)).first().center());
    EXPECT_EQ(tapped, (QStringList{"1", "0"}));
}

class RecordingPicker final : public ImagePickerControllerDelegate, public ImageCropViewControllerDelegate {
public:
    void imagePickerDidFinishPickingImage(ImagePickerController*, const QImage& original) override { picked = original; }
    void imagePickerDidCancel(ImagePickerController*) override { ++cancelled; }
    void imageCropperDidFinished(ImageCropViewController*, const QImage& edited) override { cropped = edited; }
    void imageCropperDidCancel(ImageCropViewController*) override { ++cancelled; }
    QImage picked;
    QImage cropped;
    int cancelled = 0;
};

TEST(ImagePickerTest, LibraryIsThePicturesFolderAndTheCameraIsAbsent)
{
    EXPECT_EQ(ImagePickerController::libraryFolder(), Sandbox::home() + "/Pictures");
    QDir().mkpath(ImagePickerController::libraryFolder());
    QImage red(40, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(ImagePickerController::libraryFolder() + "/red.png"));
    ASSERT_TRUE(QFile(ImagePickerController::libraryFolder() + "/notes.txt").open(QIODevice::WriteOnly));
    EXPECT_EQ(ImagePickerController::libraryPictures().size(), 1);
    EXPECT_TRUE(ImagePickerController::isSourceTypeAvailable(ImagePickerController::SourceType::PhotoLibrary));
    EXPECT_FALSE(ImagePickerController::isSourceTypeAvailable(ImagePickerController::SourceType::Camera));

    auto* root = new ViewController;
    showInWindow(root);
    RecordingPicker delegate;
    auto* picker = new ImagePickerController;
    picker->setPickerDelegate(&delegate);
    root->presentViewController(picker, false);
    settle();
    screenshot(QStringLiteral("kit_image_picker"));
    QWidget* photo = findByName(QStringLiteral("pickerPhoto"));
    ASSERT_NE(photo, nullptr);
    tap(photo);
    EXPECT_EQ(delegate.picked.size(), QSize(40, 30));
    tap(findByText(QStringLiteral("取消")));
    EXPECT_EQ(delegate.cancelled, 1);
}

TEST(ImageCropTest, CropsTheSquareInsideTheFrameWithinTheZoomLimit)
{
    QImage image(800, 400, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int x = 400; x < 800; ++x)
        for (int y = 0; y < 400; ++y)
            image.setPixel(x, y, qRgb(255, 0, 0));
    auto* root = new ViewController;
    showInWindow(root);
    RecordingPicker delegate;
    auto* cropper = new ImageCropViewController(image, QRectF(0, 100, 375, 375), 3);
    cropper->setCropDelegate(&delegate);
    root->presentViewController(cropper, false);
    settle();
    // Starts filling the frame, centred: a 400 x 400 square from the middle.
    EXPECT_EQ(cropper->croppedImage().size(), QSize(400, 400));
    cropper->moveBy(QPointF(10000, 0));  // cannot leave the frame uncovered
    EXPECT_DOUBLE_EQ(cropper->imageFrame().left(), 0);
    EXPECT_EQ(QColor(cropper->croppedImage().pixel(10, 10)), QColor(Qt::blue));
    cropper->zoomBy(100);  // at most three times
    EXPECT_NEAR(cropper->imageFrame().height(), 375 * 3, 0.5);
    cropper->zoomBy(0.001);  // never smaller than the frame
    EXPECT_NEAR(cropper->imageFrame().height(), 375, 0.5);
    screenshot(QStringLiteral("kit_image_cropper"));
    tap(findByName(QStringLiteral("cropConfirm")));
    EXPECT_EQ(delegate.cropped.width(), delegate.cropped.height());
    tap(findByName(QStringLiteral("cropCancel")));
    EXPECT_EQ(delegate.cancelled, 1);
}

}  // namespace
