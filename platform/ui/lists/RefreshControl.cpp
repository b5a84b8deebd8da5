/*
 * Holds the state, title and spinner shared by the header and the footer, and runs the refreshing
 * block. State changes go through setState(), which updates the label and spinner and then has the
 * subclass place the control again through placeAt().
 */
#include "platform/ui/lists/RefreshControl.h"

#include "platform/ui/controls/ActivityIndicator.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/lists/ScrollView.h"

#include <cmath>

RefreshControl::RefreshControl(const QString& name, double height, QHash<int, QString> titles, Block block,
                               QWidget* parent)
    : QWidget(parent), m_height(height), m_block(std::move(block)), m_titles(std::move(titles))
{
    setObjectName(name);
    setAttribute(Qt::WA_NoSystemBackground);
    m_label = new Label(this);
    m_label->setFont(Fonts::boldSystemFont(14));
    m_label->setTextColor(QColor(0x5a, 0x5a, 0x5a));
    m_label->setTextAlignment(TextAlignment::Center);
    m_spinner = new ActivityIndicator(ActivityIndicatorStyle::Gray, this);
    // Fills the label directly, since setState() would call the pure virtual placeInScrollView()
    // during construction.
    m_label->setText(m_titles.value(int(m_state)));
    resize(375, int(height));
}

void RefreshControl::setTitle(const QString& title, RefreshState state)
{
    m_titles.insert(int(state), title);
    // Entering the current state again shows a changed title at once and moves the spinner to suit
    // its width.
    setState(m_state);
}

QString RefreshControl::title(RefreshState state) const
{
    return m_titles.value(int(state));
}

QString RefreshControl::currentTitle() const
{
    return m_label->text();
}

void RefreshControl::setState(RefreshState state)
{
    m_state = state;
    m_label->setText(m_titles.value(int(state)));
    if (state == RefreshState::Refreshing)
        m_spinner->startAnimating();
    else
        m_spinner->stopAnimating();
    // Comes after the label's text is set, because placeAt() measures that text.
    placeInScrollView();
    update();
}

void RefreshControl::trackPull(bool dragging, double pulled)
{
    if (m_state == RefreshState::Refreshing)
        return;
    if (dragging) {
        if (m_state == RefreshState::Idle && pulled > m_height)
            setState(RefreshState::Pulling);
        else if (m_state == RefreshState::Pulling && pulled <= m_height)
            setState(RefreshState::Idle);
    } else if (m_state == RefreshState::Pulling) {
        setState(RefreshState::Idle);
    }
}

void RefreshControl::beginRefreshing()
{
    if (m_state != RefreshState::Idle && m_state != RefreshState::Pulling)
        return;
    setState(RefreshState::Refreshing);
    // The state is already Refreshing here, so a nested beginRefreshing() returns at once. The
    // hook may scroll and so reach code that deletes this control, hence the check before the
    // block.
    QPointer<RefreshControl> self(this);
    willBeginRefreshing();
    if (self && m_block)
        m_block();
}

void RefreshControl::endRefreshing()
{
    if (m_state != RefreshState::Refreshing)
        return;
    setState(RefreshState::Idle);
    didEndRefreshing();
}

void RefreshControl::placeAt(double y)
{
    if (!m_scrollView)
        return;
    setGeometry(0, int(std::lround(y)), m_scrollView->width(), int(m_height));
    m_label->setGeometry(0, 0, width(), int(m_height));
    const QSizeF text = m_label->sizeThatFits(QSizeF());
    // With a width of 375 and a title 100 wide, the spinner's left edge is 187.5 - 50 - 40 = 97.5,
    // cut to 97.
    m_spinner->move(int(width() / 2.0 - text.width() / 2.0 - 30 - 10), int(m_height / 2 - 10));
}
