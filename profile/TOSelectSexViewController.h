#pragma once

#include "app/BaseViewController.h"

#include <functional>

class Button;
class Label;

// The sex chooser: male (tag 1) and female (tag 0) buttons with captions. Opened with the sex
// the opener shows (compared with the localised "男" and "女"); a tap hands "1" or "0" to
// sexBlock and pops the screen. Sends and stores nothing.
class TOSelectSexViewController final : public BaseViewController {
    Q_OBJECT
public:
    explicit TOSelectSexViewController(QObject* parent = nullptr);

    QString sexString;
    std::function<void(const QString& code)> sexBlock;

    void setSexString(const QString& sex) { sexString = sex; }
    void setSexBlock(std::function<void(const QString& code)> block) { sexBlock = std::move(block); }

    void viewDidLoad() override;
    void creatUI() override;
    void buttontouch(Button* sender);

    [[nodiscard]] Button* nanBtn() const { return m_nanBtn; }
    [[nodiscard]] Button* nvBtn() const { return m_nvBtn; }

private:
    Button* m_nanBtn = nullptr;
    Button* m_nvBtn = nullptr;
    Label* m_nanLabel = nullptr;
    Label* m_nvLabel = nullptr;
    bool m_built = false;
};
