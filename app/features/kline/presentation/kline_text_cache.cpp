#include "features/kline/presentation/kline_text_cache.h"

#include "shared/theme/app_theme.h"

#include <QHash>

namespace {

// Enough for the labels of many windows; the cache starts afresh beyond it.
constexpr qsizetype kMaxTexts = 1024;

struct Key
{
    QString text;
    int pixelSize;
    int weight;

    bool operator==(const Key &) const = default;
};

size_t qHash(const Key &key, size_t seed = 0)
{
    return qHashMulti(seed, key.text, key.pixelSize, key.weight);
}

} // namespace

QFont KLineTextCache::font(int pixelSize, QFont::Weight weight)
{
    QFont font = AppTheme::font(AppTheme::TextStyle::Caption);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

const QStaticText &KLineTextCache::text(const QString &text, int pixelSize, QFont::Weight weight)
{
    // Never destroyed: laid-out texts hold font engines, which must not outlive the application's fonts.
    static auto &texts = *new QHash<Key, QStaticText>;
    Key key{text, pixelSize, int(weight)};
    if (const auto found = texts.constFind(key); found != texts.constEnd())
        return *found;
    if (texts.size() >= kMaxTexts)
        texts.clear();
    QStaticText laidOut(text);
    laidOut.setTextFormat(Qt::PlainText);
    laidOut.prepare(QTransform(), font(pixelSize, weight));
    return *texts.insert(std::move(key), std::move(laidOut));
}
