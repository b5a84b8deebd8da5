/*
 * Declares the photo viewer screen: the caller supplies a feed id and a contact id, and the
 * accessors expose what is then loaded and built. Both ids belong in place before the view loads,
 * because viewDidLoad requests the post by feed id and its reply uses the contact id to decide on
 * the foot bar. The accessors for the bars, pager, labels and buttons return null until that reply
 * has built them.
 */
#pragma once

#include "platform/ui/text/Label.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/ScrollView.h"
#include "app/BRVerticalLabel.h"

#include "moments/BRFieldMessageModel.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/lists/ScrollViewDelegate.h"
#include "translation/ZLPhotoPickerBrowserPhoto.h"

#include <QList>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>


// The photos of one post full screen on black, one per page, with a head bar (back, time,
// page counter), the post text and a foot bar (praise, comment, and the counts that open the
// post detail). A tap beside the photos hides or shows both bars.
class BRPhotoViewController : public ViewController, public ScrollViewDelegate {
    Q_OBJECT
public:
    explicit BRPhotoViewController(QObject* parent = nullptr);
    ~BRPhotoViewController() override;

    [[nodiscard]] QString feedId() const { return m_feedId; }
    void setFeedId(const QString& feedId) { m_feedId = feedId; }
    [[nodiscard]] QString contactId() const { return m_contactId; }
    void setContactId(const QString& contactId) { m_contactId = contactId; }

    [[nodiscard]] const std::shared_ptr<BRFieldMessageModel>& feed() const { return m_feed; }
    [[nodiscard]] const QStringList& images() const { return m_images; }
    [[nodiscard]] bool isFriend() const { return m_isFriend; }
    [[nodiscard]] bool barHidden() const { return m_barHidden; }
    [[nodiscard]] View* headBar() const { return m_headBar; }
    [[nodiscard]] View* footBar() const { return m_footBar; }
    [[nodiscard]] ScrollView* pager() const { return m_scrollView; }
    [[nodiscard]] Label* countLabel() const { return m_countLabel; }
    [[nodiscard]] Button* praiseButton() const { return m_praiseButton; }
    [[nodiscard]] Button* commentButton() const { return m_commentButton; }
    [[nodiscard]] Button* rPraiseButton() const { return m_rPraiseButton; }
    [[nodiscard]] Button* rCommentButton() const { return m_rCommentButton; }
    [[nodiscard]] BRVerticalLabel* contentLabel() const { return m_contentLabel; }

    void backAction();
    void praiseAction(Button* sender);
    void commentAction(Button* sender);
    void overturnToDetail();
    void hideBar();
    void showImageView(int index);
    void getOneFieldWithFinishBlock(std::function<void(const std::shared_ptr<BRFieldMessageModel>&)> finishBlock);
    [[nodiscard]] QList<ZLPhotoPickerBrowserPhoto> photes() const;

    void scrollViewDidEndDecelerating(ScrollView* scrollView) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void setupScrollViewWithImages(const QString& feedImgs);
    void setupHeadBarWithField(const BRFieldMessageModel& field);
    void setupFootBar();
    void setupContent(const QString& text);
    void praise();
    void cancelPraise();
    void showInputView(const QString& placeholder);
    void postCommentWithText(const QString& text, std::function<void()> finishBlock);

    QString m_feedId;
    // Looked up among the friends and compared with the current user's id; if it is empty, the
    // foot bar stays hidden.
    QString m_contactId;
    // Null until the first reply, so code that can run earlier has to test it.
    std::shared_ptr<BRFieldMessageModel> m_feed;
    // Filled once, when the views are built. A later reload replaces m_feed but neither this list
    // nor the pages made from it.
    QStringList m_images;
    // Worked out once, when the views are built; also true for the user's own post.
    bool m_isFriend = false;
    // Tracks just the sliding done by hideBar. A foot bar hidden because the author is no friend
    // does not change it.
    bool m_barHidden = false;
    bool m_built = false;
    // The widgets belong to their parent views. These guarded pointers turn null when a widget is
    // destroyed, which is why the methods test them before use.
    QPointer<ScrollView> m_scrollView;
    QPointer<View> m_headBar;
    QPointer<View> m_footBar;
    QPointer<BRVerticalLabel> m_contentLabel;
    QPointer<Label> m_countLabel;
    QPointer<Button> m_praiseButton;
    QPointer<Button> m_commentButton;
    QPointer<Button> m_rPraiseButton;
    QPointer<Button> m_rCommentButton;
};
