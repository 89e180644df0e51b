#pragma once

class QObject;
class QWidget;

// Desktop keyboard behaviour that the forms need beyond the toolkit's own.
class PlatformUtils
{
public:
    // Makes the Tab key in `field` move the focus to `nextFocusNode`, and returns the key handler that
    // does it (owned by `field`). Without a next field, and for every other key, auto-repeated Tabs
    // included, the toolkit's own focus chain applies.
    static QObject *getWindowsFocusNode(QWidget *field, QWidget *nextFocusNode = nullptr);
};
