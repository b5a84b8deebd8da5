#pragma once

#include "translation/TKLanguageModel.h"
#include "translation/TKTranslator.h"

#include "platform/ui/lists/TableView.h"
#include "platform/ui/controllers/ViewController.h"

#include <QHash>
#include <QStringList>
#include <QVariantList>

#include <functional>

class BRLanguageCell;

// The language lists, chosen by type: "multiple" picks the UI language (a follow-the-device
// row first, then every language of the language table) and rebuilds the whole interface
// in it; any other type lists the languages whose incoming messages are not translated,
// each row showing its name and that name translated into the UI language.
class BRLanguagesViewController final : public ViewController, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    static constexpr const char* kTypeMultiple = "multiple";
    static constexpr int kToggleDelayMs = 200;

    // The translation of one row's name (the translator's signature). It runs on a worker
    // queue; tests give their own.
    using TranslateFunction = std::function<QString(const QString& text, const QString& fromLanguageCode,
                                                    const QString& toLanguageCode, const TKTranslator::CallBack&)>;
    static void setTranslateFunction(TranslateFunction function);

    explicit BRLanguagesViewController(QObject* parent = nullptr);
    ~BRLanguagesViewController() override;

    [[nodiscard]] QString type() const { return m_type; }
    void setType(const QString& type) { m_type = type; }
    [[nodiscard]] bool isUiLanguageList() const { return m_type == QLatin1String(kTypeMultiple); }
    [[nodiscard]] QList<TKLanguageModel> languages() const { return m_languages; }
    [[nodiscard]] QVariantList languageDicts() const { return m_languageDicts; }
    [[nodiscard]] QStringList flagArray() const { return m_flagArray; }
    [[nodiscard]] TableView* tableView() const { return m_tableView; }
    // Kept for callers that hand the screen a flag; the screen never reads it.
    [[nodiscard]] bool* selected() const { return m_selected; }
    void setSelected(bool* selected) { m_selected = selected; }

    // The screen's own resource bundle: none, its texts come from the main one (null).
    [[nodiscard]] static QString bundle() { return {}; }

    void loadView() override;
    void viewDidLoad() override;

    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

    // Presents the blank switch screen, not animated; completion runs once it is on screen.
    void showHUDCompletion(std::function<void()> completion);
    // Drops the view of a screen that is not showing, so that it is built anew.
    void languageChange();

    // The shell for a UI language: the tab shell on its Me tab for the Chinese, Japanese and
    // Korean languages; for any other, the side-drawer shell after a moment on the tab shell.
    static void switchRootForLanguage(const QString& code);

    // The kit codes stored as not translated ("langCodeString", joined with ",").
    [[nodiscard]] static QStringList untranslatedCodes();

private:
    void buildLists();
    void configureUiLanguageCell(BRLanguageCell* cell, int row);
    void configureDisplayCell(BRLanguageCell* cell, int row);
    void chooseUiLanguage(int row);
    void toggleUntranslated(int row);
    void requestTranslation(const QString& name, const QString& from, const QString& to);
    void translationArrived(const QString& key, const QString& translation);
    void hideLoadingWhenIdle();
    [[nodiscard]] static QString translationKey(const QString& from, const QString& to);

    QString m_type;
    QList<TKLanguageModel> m_languages;
    QVariantList m_languageDicts;
    QStringList m_flagArray;
    bool* m_selected = nullptr;
    TableView* m_tableView = nullptr;
    // The translator's last answer for a row's name, by "<from>><to>", shown until the next.
    QHash<QString, QString> m_translations;
    QHash<QString, int> m_pending;  // requests still running, by language pair
    bool m_loadingShown = false;
};
