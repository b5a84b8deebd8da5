#pragma once

#include "translation/TKTranslationModel.h"

#include "platform/ui/kernel/View.h"
#include "platform/ui/lists/TableViewDataSource.h"
#include "platform/ui/lists/TableViewDelegate.h"

#include <QImage>
#include <QList>
#include <QPointer>

#include <functional>
#include <QString>
#include <QUrl>

class Button;
class ImageView;
class Switch;
class TableView;

// One page of the full-screen photo browser: the photo, and for chat pictures a "开始识别"
// button that recognises the photo's text, translates it into the app language, shows the
// photo with the translations drawn over it and offers a switch to list the texts.
// Results are cached by the SHA-256 of the photo's JPEG in a bounded Caches folder.
class ZLPhotoPickerBrowserPhotoScrollView final : public View,
                                                  public TableViewDataSource,
                                                  public TableViewDelegate {
    Q_OBJECT
public:
    // isHiddenReconrizeBtn is read once here: true makes the button start hidden.
    explicit ZLPhotoPickerBrowserPhotoScrollView(bool isHiddenReconrizeBtn = false, QWidget* parent = nullptr);

    void setImage(const QImage& image);
    // Loads the photo from a web address into the page.
    // done, when given, hears whether the picture came.
    void setImageWithURL(const QUrl& url, std::function<void(bool loaded)> done = {});
    [[nodiscard]] ImageView* photoImageView() const { return m_imageView; }
    [[nodiscard]] QImage shownImage() const;
    // The language id of the chat message the photo came with.
    void setFromLangaueCode(const QString& languageId) { m_fromLangaueCode = languageId; }
    [[nodiscard]] QString fromLangaueCode() const { return m_fromLangaueCode; }

    [[nodiscard]] Button* recongizeBtn() const { return m_recongizeBtn; }
    [[nodiscard]] bool isHiddenReconrizeBtn() const { return m_isHiddenReconrizeBtn; }
    void setIsHiddenReconrizeBtn(bool hidden) { m_isHiddenReconrizeBtn = hidden; }
    [[nodiscard]] TableView* mytableView() const { return m_tableView; }
    [[nodiscard]] Switch* swith() const { return m_switch; }
    [[nodiscard]] QList<TKTranslationModel> TranResultArray() const { return m_results; }
    void setTranResultArray(const QList<TKTranslationModel>& results);

    void recongize();
    void switchBtn();

    // The cache: the result picture and list stored for a photo's JPEG bytes.
    [[nodiscard]] static QString cacheFolder();
    [[nodiscard]] static QString cacheKey(const QByteArray& jpeg);
    static constexpr int kMaxCachedPhotos = 50;

    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

private:
    bool showCached(const QString& key);
    static void store(const QString& key, const QImage& picture, const QList<TKTranslationModel>& results);

    ImageView* m_imageView = nullptr;
    Button* m_recongizeBtn = nullptr;
    TableView* m_tableView = nullptr;
    Switch* m_switch = nullptr;
    QImage m_image;
    // The page shows its result (a cached one may be no picture at all): photos arriving later stay off it.
    bool m_showsResult = false;
    QString m_fromLangaueCode;
    QList<TKTranslationModel> m_results;
    bool m_isHiddenReconrizeBtn = false;
};
