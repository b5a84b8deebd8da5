#include "groups/TOCompanyGroupChatFooterView.h"

#include "app/AppLocalizedString.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

#include <QLocale>

#include <unicode/locid.h>
#include <unicode/rbnf.h>
#include <unicode/unistr.h>

#include <memory>

TOCompanyGroupChatFooterView::TOCompanyGroupChatFooterView(const QRectF& frame, QWidget* parent) : View(frame, parent)
{
    setObjectName(QStringLiteral("companyGroupChatFooterView"));
    const double width = Screen::bounds().width();
    auto* line = new QWidget(this);
    Geometry::setFrame(line, QRectF(0, 0, width, 0.5));
    Geometry::setBackgroundColor(line, Color::rgb(204, 204, 204));
    m_textLabel = new Label(this);
    m_textLabel->setObjectName(QStringLiteral("footerTextLabel"));
    Geometry::setFrame(m_textLabel, QRectF(0, 20, width, 21));
    m_textLabel->setTextAlignment(TextAlignment::Center);
    m_textLabel->setFont(Fonts::systemFont(16));
    m_textLabel->setTextColor(QColor(0, 0, 0, 102));
}

QString TOCompanyGroupChatFooterView::spellOut(qint64 count, const QString& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale icuLocale(locale.toUtf8().constData());
    auto format = std::make_unique<icu::RuleBasedNumberFormat>(icu::URBNF_SPELLOUT, icuLocale, status);
    if (U_FAILURE(status))
        return QString::number(count);
    icu::UnicodeString out;
    format->format(static_cast<int64_t>(count), out);
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(out.getBuffer()), out.length());
}

void TOCompanyGroupChatFooterView::creatFooterViewWithArray(const QVariantList& groups)
{
    creatFooterViewWithCount(groups.size());
}

void TOCompanyGroupChatFooterView::creatFooterViewWithCount(qsizetype count)
{
    if (count <= 0) {
        m_textLabel->setText(AppLocalizedString(QStringLiteral("你还没有群聊")));
        return;
    }
    // The count is spelled in the UI's language; a sentence without "%@" is shown unchanged.
    const QString chosen = UserDefaults::standard().stringForKey(QStringLiteral("appLanguage"));
    QString text = AppLocalizedString(QStringLiteral("xx个群聊"));
    QString spellLocale = chosen.isEmpty() ? QLocale().name() : chosen;
    spellLocale.replace(QLatin1Char('-'), QLatin1Char('_'));
    m_textLabel->setText(text.replace(QStringLiteral("%@"), spellOut(count, spellLocale)));
}
