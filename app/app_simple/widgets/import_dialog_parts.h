#pragma once

class QLabel;
class QPushButton;
class QScrollArea;
class QString;
class QWidget;

// The pieces the snapshot, recognition and delivery-note dialogs share.
class ImportDialogParts
{
public:
    // "账户：" and the account's name, with the badge "信用账户" or "普通账户".
    static QWidget *accountLine(const QString &accountName, bool isCredit);
    // A light red box for an error text; hidden while it has none.
    static QLabel *errorBox(const QString &objectName);
    static void setError(QLabel *box, const QString &text);
    // Enter in a field must not press a button of the dialog ("取消" would be the first one).
    static void withoutDefaultButtons(QWidget *panel);
    // `body` scrolling up and down in the dialog's panel, whose ground shows through.
    static QScrollArea *scrolled(QWidget *body);
    // The "✕" at the end of a dialog's title row.
    static QPushButton *closeButton();
    // The text of a failure as the user reads it, without a leading "Exception: ".
    static QString failureText(const QString &message);
    // `prefix` ("清理失败: ") before the failure's text, unless the text already begins with its words.
    static QString prefixedFailure(const QString &prefix, const QString &message);
};
