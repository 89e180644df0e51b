#pragma once

// The program speaks Chinese, and so do Qt's own texts in it: the standard dialogs (the file chooser's
// "查找范围：", "文件名：", "打开", "取消"), the context menus of text fields and the web view, the
// standard buttons. Dates and numbers are written the Chinese way wherever the desktop's own language is
// another.
class ChineseLocale
{
public:
    // Loads Qt's Chinese catalogues from Qt's translations folder (Debian's qt6-translations-l10n) and
    // makes Chinese the default locale, once; later calls change nothing.
    static void install();
};
