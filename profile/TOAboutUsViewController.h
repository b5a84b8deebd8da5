#pragma once

#include "app/BaseViewController.h"

class Label;

// The "关于我们" page: the product picture, the product name with the app's version and the
// copyright line, placed from the top in proportion to the screen height.
class TOAboutUsViewController final : public BaseViewController {
    Q_OBJECT
public:
    explicit TOAboutUsViewController(QObject* parent = nullptr);

    void viewDidLoad() override;
    void customNavigationBar();
    void setSubViewsInSelfView();

    // The content's top: screen height × 175 / 568.
    [[nodiscard]] static double topForScreenHeight(double height) { return height * 175.0 / 568.0; }
    [[nodiscard]] Label* versionLabel() const { return m_versionLabel; }
    [[nodiscard]] Label* companyLabel() const { return m_companyLabel; }
    [[nodiscard]] double topLayoutConstraint() const { return m_top; }

private:
    Label* m_versionLabel = nullptr;
    Label* m_companyLabel = nullptr;
    QWidget* m_logo = nullptr;
    double m_top = 0;
};
