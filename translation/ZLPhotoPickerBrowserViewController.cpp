#include "translation/ZLPhotoPickerBrowserViewController.h"

#include "app/AppLocalizedString.h"
#include "platform/ui/controls/ActivityIndicator.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/gestures/SwipeGesture.h"
#include "platform/ui/gestures/TapGesture.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/overlays/ActionSheet.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

#include <QPointer>

#include <algorithm>

ZLPhotoPickerBrowserViewController::ZLPhotoPickerBrowserViewController(QObject* parent)
    : ViewController(parent)
{
}

void ZLPhotoPickerBrowserViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    QWidget* root = view();
    root->setObjectName(QStringLiteral("photoBrowser"));
    Geometry::setBackgroundColor(root, Qt::black);
    const QRectF bounds = Screen::bounds();

    m_loadingRing = new ActivityIndicator(ActivityIndicatorStyle::WhiteLarge, root);
    m_loadingRing->setObjectName(QStringLiteral("photoBrowserLoading"));
    Geometry::setFrame(m_loadingRing, QRectF((bounds.width() - 37) / 2, (bounds.height() - 37) / 2, 37, 37));
    m_loadingRing->hide();

    m_failedLabel = new Label(AppLocalizedString(QStringLiteral("图片加载失败")), root);
    m_failedLabel->setObjectName(QStringLiteral("photoBrowserFailed"));
    m_failedLabel->setTextColor(Qt::white);
    m_failedLabel->setFont(Fonts::systemFont(16));
    m_failedLabel->setTextAlignment(TextAlignment::Center);
    Geometry::setFrame(m_failedLabel, QRectF(20, (bounds.height() - 24) / 2, bounds.width() - 40, 24));
    m_failedLabel->hide();

    m_indexLabel = new Label(root);
    m_indexLabel->setObjectName(QStringLiteral("photoBrowserIndex"));
    m_indexLabel->setTextColor(Qt::white);
    m_indexLabel->setFont(Fonts::systemFont(16));
    m_indexLabel->setTextAlignment(TextAlignment::Center);
    Geometry::setFrame(m_indexLabel, QRectF(0, 30, bounds.width(), 24));
    m_indexLabel->setHidden(m_pageLabelHidden);

    m_deleteButton = new Button(ButtonType::Custom, root);
    m_deleteButton->setObjectName(QStringLiteral("photoBrowserDelete"));
    m_deleteButton->setTitle(AppLocalizedString(QStringLiteral("删除")));
    m_deleteButton->setTitleColor(Qt::white);
    m_deleteButton->titleLabel()->setFont(Fonts::systemFont(16));
    Geometry::setFrame(m_deleteButton, QRectF(bounds.width() - 70, 24, 60, 36));
    m_deleteButton->setVisible(m_editing);
    m_deleteButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { confirmDeletion(); }, this);

    new TapGesture(root, [this](GestureRecognizer&) { dismissViewController(true); });
    auto* left = new SwipeGesture(root, [this](GestureRecognizer&) { showPhotoAtIndex(m_currentIndex + 1); });
    left->setDirection(SwipeGesture::Left);
    auto* right = new SwipeGesture(root, [this](GestureRecognizer&) { showPhotoAtIndex(m_currentIndex - 1); });
    right->setDirection(SwipeGesture::Right);
    showPhotoAtIndex(m_currentIndex);
}

void ZLPhotoPickerBrowserViewController::showPhotoAtIndex(int index)
{
    if (m_photos.isEmpty() || index < 0 || index >= m_photos.size())
        return;
    m_currentIndex = index;
    if (!isViewLoaded())
        return;
    // A page is built afresh for every photo shown, below the label and the buttons.
    if (m_page)
        m_page->deleteLater();
    const ZLPhotoPickerBrowserPhoto& photo = m_photos.at(index);
    m_page = new ZLPhotoPickerBrowserPhotoScrollView(m_isHiddenReconrizeBtn, view());
    m_page->setObjectName(QStringLiteral("photoBrowserPage"));
    m_page->photoImageView()->setObjectName(QStringLiteral("photoBrowserImage"));
    m_page->setFromLangaueCode(photo.fromLangaueCode);
    if (!photo.photoImage.isNull()) {
        m_page->setImage(photo.photoImage);
        showLoadState(LoadState::Shown);
    } else if (photo.photoURL.isValid()) {
        showLoadState(LoadState::Loading);
        QPointer<ZLPhotoPickerBrowserViewController> self(this);
        m_page->setImageWithURL(photo.photoURL, [self, index](bool loaded) {
            if (self && self->m_currentIndex == index)
                self->showLoadState(loaded ? LoadState::Shown : LoadState::Failed);
        });
    } else {
        showLoadState(LoadState::Failed);
    }
    m_page->show();
    m_page->lower();
    m_indexLabel->setText(QStringLiteral("%1/%2").arg(index + 1).arg(m_photos.size()));
}

void ZLPhotoPickerBrowserViewController::showLoadState(LoadState state)
{
    if (m_loadingRing) {
        m_loadingRing->setVisible(state == LoadState::Loading);
        if (state == LoadState::Loading)
            m_loadingRing->startAnimating();
        else
            m_loadingRing->stopAnimating();
    }
    if (m_failedLabel)
        m_failedLabel->setVisible(state == LoadState::Failed);
}

void ZLPhotoPickerBrowserViewController::setPageLabelHidden(bool hidden)
{
    m_pageLabelHidden = hidden;
    if (m_indexLabel)
        m_indexLabel->setHidden(hidden);
}

void ZLPhotoPickerBrowserViewController::confirmDeletion()
{
    if (!m_editing || m_photos.isEmpty())
        return;
    auto* sheet = new ActionSheet(AppLocalizedString(QStringLiteral("您确定要删除这张照片吗？")), nullptr,
                                  AppLocalizedString(QStringLiteral("取消")), AppLocalizedString(QStringLiteral("删除")), {},
                                  this);
    QPointer<ZLPhotoPickerBrowserViewController> self(this);
    sheet->setClickHandler([self, sheet](int index) {
        if (self && index == sheet->destructiveButtonIndex())
            self->deleteCurrentPhoto();
        sheet->deleteLater();
    });
    sheet->showInView(view());
}

void ZLPhotoPickerBrowserViewController::deleteCurrentPhoto()
{
    if (m_photos.isEmpty() || m_currentIndex < 0 || m_currentIndex >= m_photos.size())
        return;
    const int removed = m_currentIndex;
    m_photos.removeAt(removed);
    QPointer<ZLPhotoPickerBrowserViewController> self(this);
    if (m_delegate)
        m_delegate->photoBrowserRemovePhotoAtIndex(this, removed);
    if (!self)
        return;
    if (m_photos.isEmpty()) {
        dismissViewController(true);
        return;
    }
    showPhotoAtIndex(std::min(removed, int(m_photos.size()) - 1));
}

void ZLPhotoPickerBrowserViewController::showPickerVc(ViewController* presenter)
{
    if (presenter)
        presenter->presentViewController(this, true);
}
