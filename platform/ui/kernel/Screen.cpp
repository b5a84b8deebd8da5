#include "platform/ui/kernel/Screen.h"

#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Keyboard.h"
#include "platform/ui/kernel/Window.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QSaveFile>
#include <QTime>

namespace {

QPointer<Screen> g_screen;

}  // namespace

// The status bar: time, signal and battery drawn in the style's colour; it takes no touches.
class Screen::StatusBar final : public QWidget {
public:
    explicit StatusBar(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("statusBar"));
        setGeometry(0, 0, int(kWidth), int(kStatusBarHeight));
    }

    StatusBarStyle style = StatusBarStyle::Default;

    // The ink of the style the app set: white for the light style, black for the default
    // (dark content), whatever lies under the bar, as on the phone.
    [[nodiscard]] QColor inkColor() const
    {
        return style == StatusBarStyle::LightContent ? QColor(Qt::white) : QColor(Qt::black);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor ink = inkColor();
        p.setPen(ink);
        // Signal bars.
        for (int i = 0; i < 5; ++i) {
            const QRectF dot(6 + i * 6.5, 7, 5.5, 5.5);
            if (i < 4)
                p.setBrush(ink);
            else
                p.setBrush(Qt::NoBrush);
            p.drawEllipse(dot);
        }
        QFont font = Fonts::boldSystemFont(12);
        p.setFont(font);
        p.drawText(QRectF(0, 0, width(), height()), Qt::AlignCenter, QStringLiteral("9:41"));
        // Battery.
        const QRectF battery(width() - 33, 5, 24, 11);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(battery, 2.5, 2.5);
        p.setBrush(ink);
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(battery.adjusted(2, 2, -5, -2), 1, 1);
        p.drawRect(QRectF(battery.right() + 1, 8.5, 1.5, 4));
    }
};

Screen& Screen::main()
{
    if (!g_screen)
        g_screen = new Screen;
    return *g_screen;
}

bool Screen::exists()
{
    return !g_screen.isNull();
}

void Screen::tearDown()
{
    delete g_screen.data();
}

Screen::Screen()
{
    setObjectName(QStringLiteral("screen"));
    setWindowTitle(QStringLiteral("Tavrendo"));
    setFixedSize(int(kWidth), int(kHeight));
    setAttribute(Qt::WA_DeleteOnClose, false);
    // The screen holds the focus itself, so showing it gives no text input the keyboard.
    setFocusPolicy(Qt::StrongFocus);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
    setAutoFillBackground(true);
    setFocus(Qt::OtherFocusReason);
    m_statusBar = new StatusBar(this);
    m_keyboard = new Keyboard(this);
    restack();
}

Screen::~Screen()
{
    // Windows first, so their controllers go while the keyboard still exists.
    for (Window* window : windows())
        delete window;
}

double Screen::statusBarHeight() const
{
    return m_statusBar->isHidden() ? 0.0 : kStatusBarHeight;
}

QRectF Screen::statusBarFrame() const
{
    return QRectF(0, 0, kWidth, statusBarHeight());
}

void Screen::setStatusBarHidden(bool hidden)
{
    m_statusBar->setVisible(!hidden);
}

bool Screen::isStatusBarHidden() const
{
    return m_statusBar->isHidden();
}

void Screen::setStatusBarStyle(StatusBarStyle style)
{
    m_statusBar->style = style;
    m_statusBar->update();
}

Screen::StatusBarStyle Screen::statusBarStyle() const
{
    return m_statusBar->style;
}

Keyboard& Screen::keyboard()
{
    return *m_keyboard;
}

QList<Window*> Screen::windows() const
{
    QList<Window*> result;
    for (QObject* child : children())
        if (auto* window = dynamic_cast<Window*>(child))
            result.append(window);
    std::stable_sort(result.begin(), result.end(),
                     [](const Window* a, const Window* b) { return a->windowLevel() < b->windowLevel(); });
    return result;
}

void Screen::restack()
{
    bool statusBarPlaced = false;
    for (Window* window : windows()) {
        if (!statusBarPlaced && window->windowLevel() >= Window::kLevelStatusBar) {
            m_statusBar->raise();
            statusBarPlaced = true;
        }
        window->raise();
    }
    if (!statusBarPlaced)
        m_statusBar->raise();
    // The keyboard stands above every window, as the phone's keyboard window does.
    m_keyboard->raise();
}

QImage Screen::screenshot()
{
    QImage image(QSize(int(kWidth * kScale), int(kHeight * kScale)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(kScale);
    image.fill(Qt::black);
    render(&image);
    return image;
}

bool Screen::saveScreenshot(const QString& path)
{
    return writeScreenshot(screenshot(), path);
}

bool Screen::writeScreenshot(const QImage& shot, const QString& path)
{
    // Written often and read rarely: zlib's fastest level (a PNG quality of 80 or more).
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && shot.save(&file, "PNG", 80) && file.commit();
}
