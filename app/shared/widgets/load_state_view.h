#pragma once

#include "shared/widgets/button_size.h"

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QStackedLayout;

// Where a page that loads shows what it has: the spinner while it loads, its own picture and text when
// there is nothing, the failure's message with a way to load again, and otherwise its content; one of
// them at a time, in the same place.
//
//     m_state = new LoadStateView(m_table);
//     m_state->setEmptyView(LoadStateView::centred(emptyPicture));
//     m_state->setRetry(QStringLiteral("重试"), [this] { load(); });
//     ...
//     m_state->showError(QStringLiteral("加载失败: ") + error->message);
//
// The message is more often than not a server's text: it is shown as plain text, never as markup. The
// error view is made when a load first fails, which most pages never see.
class LoadStateView : public QWidget
{
    Q_OBJECT
public:
    enum class State { Loading, Empty, Error, Content };
    Q_ENUM(State)

    // Shows the loading view until told otherwise.
    explicit LoadStateView(QWidget *content = nullptr, QWidget *parent = nullptr);

    // `content` at its natural size in the middle of a new view: a picture with its text.
    static QWidget *centred(QWidget *content);

    // For a place that is built anew at every change of its load (the detail under a table's row, which
    // the table builds again whenever its rows change): a load-state view that holds only the one view it
    // shows, so that it is exactly as high as that view.
    static LoadStateView *onlyLoading(QWidget *view);
    static LoadStateView *onlyEmpty(QWidget *view);
    static LoadStateView *onlyContent(QWidget *view);
    // A failed load's message with the button that loads again.
    static LoadStateView *onlyError(const QString &message, const QString &retryLabel, std::function<void()> retry);

    // The views are the load-state view's from now on; a later one replaces the earlier. Without an
    // empty view of its page it shows nothing when empty; a page that shows more than the spinner while
    // it loads (a caption, a queue) gives its own loading view.
    void setContent(QWidget *content);
    void setEmptyView(QWidget *view);
    void setLoadingView(QWidget *view);
    // The page's picture above the message (none by default) and the message's colour (the body text's
    // by default).
    void setErrorIcon(const QPixmap &icon);
    void setErrorInk(const QColor &ink);
    // The button under the message that loads again, with its label and an icon before it; a page
    // without one offers no retry.
    void setRetry(const QString &label, std::function<void()> retry, const QIcon &icon = {});
    // The error view as one line, the message and a small button beside it, without the room around them:
    // the end of a list whose rows come a page at a time, where a page failed under the rows read.
    void setCompactError();

    void showLoading();
    void showEmpty();
    void showError(const QString &message);
    void showContent();

    State state() const { return m_state; }
    QWidget *currentView() const;
    QString errorMessage() const { return m_message; }

private:
    struct NoViews
    {
    };
    // Holds no view yet, not even the spinner.
    LoadStateView(NoViews, QWidget *parent);
    static LoadStateView *holdingOnly(State state, QPointer<QWidget> LoadStateView::*slot, QWidget *view);

    void switchTo(State state, QWidget *view);
    void replace(QPointer<QWidget> &slot, QWidget *view);
    QWidget *buildErrorView();
    QWidget *buildCompactErrorView();
    QWidget *buildRetryButton(ButtonSize size, QWidget *view);
    void rebuildErrorView();

    QStackedLayout *m_views;
    State m_state = State::Loading;
    QPointer<QWidget> m_content;
    QPointer<QWidget> m_empty;
    QPointer<QWidget> m_loading;
    QPointer<QWidget> m_error;
    QPointer<QLabel> m_messageLabel;
    QString m_message;
    QPixmap m_errorIcon;
    QColor m_errorInk;
    QString m_retryLabel;
    QIcon m_retryIcon;
    std::function<void()> m_retry;
    bool m_compactError = false;
};
