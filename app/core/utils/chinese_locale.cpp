/*
 * Sets the default locale, then installs a translator for each Qt catalogue that loads.
 */
#include "core/utils/chinese_locale.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// qtbase: dialogs, menus and buttons; qtwebengine: the quote chart page's menus.
const char *const kQtCatalogues[] = {"qtbase", "qtwebengine"};

} // namespace

void ChineseLocale::install()
{
    static bool installed = false;
    // A call before the application exists leaves the flag unset, so a later one can still
    // succeed.
    if (installed || !QCoreApplication::instance())
        return;
    installed = true;
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char *catalogue : kQtCatalogues) {
        // Parented to the application, since installTranslator does not take ownership and the
        // translator must outlive this call.
        auto *translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(chinese, QString::fromLatin1(catalogue), QStringLiteral("_"), folder))
            QCoreApplication::installTranslator(translator);
        else
            delete translator;
    }
}
