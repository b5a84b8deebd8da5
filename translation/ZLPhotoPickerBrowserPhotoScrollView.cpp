/*
 * Shows one photo on a full-screen page, has its text recognised and translated, and lets a switch
 * lay the list of texts over the picture. Tapping the button runs recongize, which encodes the
 * shown image as JPEG, derives a cache key from the bytes and either shows a stored result or asks
 * the image recogniser. Both ways end with m_showsResult set, the result picture in the image view
 * and the texts in m_results, which feeds the table. From then on setImage and setImageWithURL no
 * longer replace the picture. The cache holds two files for each photo, a .jpg and a .list, under
 * the same key.
 */
#include "translation/ZLPhotoPickerBrowserPhotoScrollView.h"

#include "app/AppLocalizedString.h"
#include "app/TOShowLoding.h"
#include "translation/TKDataProcessor.h"
#include "translation/TKImageRecognizer.h"
#include "translation/TKLanguageModel.h"

#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/text/Label.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>

#include <algorithm>

namespace {

// Returns empty bytes for a null image or a failed encoding, which recongize takes to mean that
// there is no picture yet.
QByteArray photoPageJpeg(const QImage& image)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "JPEG", 100))
        return {};
    return jpeg;
}

// QSaveFile writes to a temporary file and puts it in place on commit. After a short write or a
// failed commit the old file, if there was one, stays intact.
bool photoPageWrite(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

}  // namespace

ZLPhotoPickerBrowserPhotoScrollView::ZLPhotoPickerBrowserPhotoScrollView(bool isHiddenReconrizeBtn, QWidget* parent)
    : View(Screen::bounds(), parent), m_isHiddenReconrizeBtn(isHiddenReconrizeBtn)
{
    setObjectName(QStringLiteral("photoPage"));
    setBackgroundColor(Qt::black);
    const QRectF screen = Screen::bounds();
    const double w = screen.width();
    const double h = screen.height();

    m_imageView = new ImageView(this);
    m_imageView->setContentMode(ContentMode::ScaleAspectFit);
    Geometry::setFrame(m_imageView, screen);

    m_recongizeBtn = new Button(ButtonType::Custom, this);
    Geometry::setBackgroundColor(m_recongizeBtn, Qt::white);
    Geometry::setCornerRadius(m_recongizeBtn, 20);
    // On a screen of 375 × 667 the button sits at x = (375 − 120) / 2 = 127.5 and y = 607, so it
    // ends 20 above the bottom.
    Geometry::setFrame(m_recongizeBtn, QRectF((w - 120) / 2, h - 60, 120, 40));
    m_recongizeBtn->setTitle(AppLocalizedString(QStringLiteral("开始识别")));
    m_recongizeBtn->setTitleColor(QColor(99, 184, 255));
    m_recongizeBtn->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { recongize(); });
    m_recongizeBtn->setHidden(m_isHiddenReconrizeBtn);

    m_tableView = new TableView(TableViewStyle::Plain, this);
    m_tableView->setObjectName(QStringLiteral("photoTextList"));
    Geometry::setFrame(m_tableView, screen);
    m_tableView->setSeparatorColor(Qt::transparent);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    // List and switch both start hidden: recongize brings out the switch, and the switch brings
    // out the list.
    m_tableView->setHidden(true);
    // The first row starts below the status bar, the last above the switch.
    auto* statusBarSpace = new QWidget;
    Geometry::setFrame(statusBarSpace, QRectF(0, 0, w, Screen::kStatusBarHeight + 10));
    m_tableView->setTableHeaderView(statusBarSpace);
    // The switch starts 50 above the bottom, so an inset of 60 lets the last row scroll 10 clear
    // of it.
    m_tableView->setContentInset(QMarginsF(0, 0, 0, 60));

    // The switch keeps its own size (a 40 × 30 frame would cut it), from the same corner.
    m_switch = new Switch(this);
    const QSizeF switchSize = m_switch->sizeHint();
    // Takes the larger of 40 × 30 and the switch's own size: a hint of 51 × 31 is used as it is,
    // one of 36 × 20 grows to 40 × 30.
    Geometry::setFrame(m_switch, QRectF(w - 60, h - 50, std::max(40.0, switchSize.width()), std::max(30.0, switchSize.height())));
    m_switch->addTarget(ControlEventFlag::ValueChanged, [this](Control*) { switchBtn(); });
    m_switch->setHidden(true);
}

// The image is remembered in any case but drawn only while no result is up, so a photo that
// arrives late cannot cover the result picture.
void ZLPhotoPickerBrowserPhotoScrollView::setImage(const QImage& image)
{
    m_image = image;
    if (!m_showsResult)
        m_imageView->setImage(image);
}

// With a result on show nothing is loaded and done hears true at once. Otherwise done hears
// whether the load gave a usable image. m_image is emptied because the picture then lives in the
// image view alone.
void ZLPhotoPickerBrowserPhotoScrollView::setImageWithURL(const QUrl& url, std::function<void(bool loaded)> done)
{
    m_image = QImage();
    if (m_showsResult) {
        if (done)
            done(true);
        return;
    }
    m_imageView->setImageWithURL(url, {}, [done = std::move(done)](const QImage& image, const QString&) {
        if (done)
            done(!image.isNull());
    });
}

QImage ZLPhotoPickerBrowserPhotoScrollView::shownImage() const
{
    return m_imageView->image();
}

void ZLPhotoPickerBrowserPhotoScrollView::setTranResultArray(const QList<TKTranslationModel>& results)
{
    // The rows are replaced and the table reloaded in one go, so its row count never refers to an
    // older list.
    m_results = results;
    m_tableView->reloadData();
}

QString ZLPhotoPickerBrowserPhotoScrollView::cacheFolder()
{
    return QDir(Sandbox::cachesPath()).filePath(QStringLiteral("PhotoText"));
}

QString ZLPhotoPickerBrowserPhotoScrollView::cacheKey(const QByteArray& jpeg)
{
    // The hash gives 64 hex digits, which serve directly as a file name without dots or
    // separators.
    return QString::fromLatin1(QCryptographicHash::hash(jpeg, QCryptographicHash::Sha256).toHex());
}

// The .list file alone decides whether there is a hit. On a miss the page is left untouched, and
// recongize goes on to the recogniser.
bool ZLPhotoPickerBrowserPhotoScrollView::showCached(const QString& key)
{
    const QDir folder(cacheFolder());
    QFile list(folder.filePath(key + QStringLiteral(".list")));
    if (!list.open(QIODevice::ReadOnly))
        return false;
    const QList<TKTranslationModel> results = TKTranslationModel::unarchivedList(list.readAll());
    const QImage picture(folder.filePath(key + QStringLiteral(".jpg")));
    // Touched, so the oldest entries go first when the folder is trimmed.
    list.close();
    // Setting the time needs an open file, and this mode does not truncate it. If the second open
    // fails, the result is still shown and the entry just keeps its old age.
    if (list.open(QIODevice::ReadWrite))
        list.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
    // A result picture that does not decode leaves the page without an image; the list shows.
    m_showsResult = true;
    m_imageView->setImage(picture);
    setTranResultArray(results);
    return true;
}

// The picture is written before the list. As showCached looks for the list first, a failure in
// between leaves a picture that counts as a miss, not a hit that lacks its picture.
void ZLPhotoPickerBrowserPhotoScrollView::store(const QString& key, const QImage& picture,
                                               const QList<TKTranslationModel>& results)
{
    const QDir folder(cacheFolder());
    if (!QDir().mkpath(folder.path()))
        return;
    if (!photoPageWrite(folder.filePath(key + QStringLiteral(".jpg")), photoPageJpeg(picture))
        || !photoPageWrite(folder.filePath(key + QStringLiteral(".list")), TKTranslationModel::archivedList(results)))
        return;
    // Bounded: the least recently used photos go.
    QFileInfoList lists = folder.entryInfoList({QStringLiteral("*.list")}, QDir::Files, QDir::Time);
    // QDir::Time sorts the newest first, so the entries from the limit onward are the oldest. With
    // a limit of 3 and five lists, those at index 3 and 4 go.
    for (qsizetype i = kMaxCachedPhotos; i < lists.size(); ++i) {
        const QString stale = lists.at(i).completeBaseName();
        // The list goes first: once it is gone, the entry can no longer count as a hit.
        QFile::remove(folder.filePath(stale + QStringLiteral(".list")));
        QFile::remove(folder.filePath(stale + QStringLiteral(".jpg")));
    }
}

void ZLPhotoPickerBrowserPhotoScrollView::recongize()
{
    // Taken from the image view and not from m_image, which is null for a photo loaded from an
    // address.
    const QImage shown = m_imageView->image();
    const QByteArray jpeg = photoPageJpeg(shown);
    if (jpeg.isEmpty()) {
        TOShowLoding::sharedInstance().showText(AppLocalizedString(QStringLiteral("图片还未加载完成")));
        return;
    }
    // Hidden before the request starts, so a second tap cannot send the same photo again while the
    // first is running.
    m_recongizeBtn->setHidden(true);
    m_switch->setHidden(false);
    // The texts are translated into the app's own language, looked up from the user's setting; the
    // source language comes from the id that the photo was given.
    const QString target =
        TKLanguageModel::queryLanguagesWithAppleCode(UserDefaults::standard().stringForKey(QStringLiteral("appLanguage")))
            .language_code;
    const QString source = TKLanguageModel::queryLanguagesWithLanguageType(m_fromLangaueCode).language_code;
    const QString key = cacheKey(jpeg);
    // A hit returns before the loading indicator appears, so there is nothing to take down.
    if (showCached(key))
        return;
    TOShowLoding::sharedInstance().showLoadingWithTitle(AppLocalizedString(QStringLiteral("努力识别中...")));
    // The reply may come after the page was closed. This pointer turns null when the page is
    // deleted, and both handlers test it before they go on to the page.
    QPointer<ZLPhotoPickerBrowserPhotoScrollView> self(this);
    TKImageRecognizer::sharedRecognizer().recognizeWithImage(
        shown, source, target,
        [self, key](const QImage& picture, const QList<TKTranslationModel>& results) {
            TOShowLoding::sharedInstance().hiddenLoading();
            // Cached even when the page has gone meanwhile; only the drawing needs the page.
            store(key, picture, results);
            if (!self)
                return;
            // Set before the picture, as in showCached, so that a later setImage leaves the result
            // in place.
            self->m_showsResult = true;
            self->m_imageView->setImage(picture);
            self->setTranResultArray(results);
        },
        [self](const QString&) {
            TOShowLoding::sharedInstance().hiddenLoading();
            // With the page gone the failure stays silent, since the user has moved on.
            if (!self)
                return;
            // The user hears of the failure; the page stays as it is (button gone, switch and
            // an empty list).
            TOShowLoding::sharedInstance().showText(AppLocalizedString(QStringLiteral("识别失败，请稍后重试")));
        });
    // The request goes on in the background: the indicator goes as soon as it is handed over.
    TOShowLoding::sharedInstance().hideLoadingIndicators();
}

// Table and switch overlap because the table fills the screen. The table is raised first and the
// switch after it; the other way round, the table would cover the switch and could not be turned
// off again.
void ZLPhotoPickerBrowserPhotoScrollView::switchBtn()
{
    m_tableView->setHidden(!m_switch->isOn());
    if (m_switch->isOn()) {
        m_tableView->raise();
        m_switch->raise();
        m_tableView->reloadData();
    }
}

int ZLPhotoPickerBrowserPhotoScrollView::tableViewNumberOfRowsInSection(TableView*, int)
{
    // Zero until a result arrives, so turning the switch on early shows an empty list.
    return int(m_results.size());
}

TableViewCell* ZLPhotoPickerBrowserPhotoScrollView::tableViewCellForRowAtIndexPath(TableView* tableView,
                                                                                   const IndexPath& indexPath)
{
    const QString identifier = QStringLiteral("cell");
    TableViewCell* cell = tableView->dequeueReusableCell(identifier);
    if (!cell)
        cell = new TableViewCell(TableViewCellStyle::Subtitle, identifier);
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    Geometry::setBackgroundColor(cell, Qt::black);
    // The index is in range because the row count comes from the same list, and each change of the
    // list reloads the table.
    const TKTranslationModel& model = m_results.at(indexPath.row);
    cell->textLabel()->setText(model.srcText);
    cell->textLabel()->setTextColor(Qt::white);
    cell->detailTextLabel()->setText(model.dstText);
    cell->detailTextLabel()->setTextColor(Qt::red);
    return cell;
}
