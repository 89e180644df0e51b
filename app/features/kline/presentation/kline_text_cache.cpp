#include "features/kline/presentation/kline_text_cache.h"

#include "shared/theme/app_theme.h"

#include <QHash>

namespace {

// Enough for the labels of many windows; the cache starts afresh beyond it.
constexpr qsizetype kMaxTexts = 1024;

struct Key
{
    QString text;
    AppTheme::TextStyle style;
    int weight;

    bool operator==(const Key &) const = default;
};

size_t qHash(const Key &key, size_t seed = 0)
{
    return qHashMulti(seed, key.text, int(key.style), key.weight);
}

} // namespace

QFont KLineTextCache::font(AppTheme::TextStyle style, QFont::Weight weight)
{
    QFont font = AppTheme::font(style);
    font.setWeight(weight);
    return font;
}

const QStaticText &KLineTextCache::text(const QString &text, AppTheme::TextStyle style, QFont::Weight weight)
{
    // Never destroyed: laid-out texts hold font engines, which must not outlive the application's fonts.
    static auto &texts = *new QHash<Key, QStaticText>;
    Key key{text, style, int(weight)};
    if (const auto found = texts.constFind(key); found != texts.constEnd())
        return *found;
    if (texts.size() >= kMaxTexts)
        texts.clear();
    QStaticText laidOut(text);
    laidOut.setTextFormat(Qt::PlainText);
    laidOut.prepare(QTransform(), font(style, weight));
    return *texts.insert(std::move(key), std::move(laidOut));
}
