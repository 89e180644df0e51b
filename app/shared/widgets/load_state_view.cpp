/*
 * Keeps the views of a load's states in one stacked layout and switches between them, recording
 * the state along with the view. A view comes from a setter or is made by the first show call that
 * needs it, and replace() is the one place where views enter and leave the layout. The error view
 * is built from the stored message, ink, icon and retry, so a setter called before the first
 * failure only stores its value, while a later one has the view built again.
 */
#include "shared/widgets/load_state_view.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/platform_button.h"
#include "shared/widgets/spinner.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

constexpr int kErrorIconGap = 12;
constexpr int kRetryGap = 16;
constexpr int kCompactRetryGap = 8;

} // namespace

LoadStateView::LoadStateView(QWidget *content, QWidget *parent)
    : LoadStateView(NoViews{}, parent)
{
    if (content)
        setContent(content);
    // A stacked layout makes the first view added to it current, here the content, so the loading
    // view is switched to after that.
    showLoading();
}

LoadStateView::LoadStateView(NoViews, QWidget *parent)
    : QWidget(parent),
      m_views(new QStackedLayout(this)),
      m_errorInk(AppTheme::textColor(AppTheme::TextStyle::Body))
{
    m_views->setContentsMargins(0, 0, 0, 0);
}

// Equal stretches above and below keep the content in the middle, and the horizontal alignment
// keeps it from being widened to the view. The new view has no parent until a layout takes it.
QWidget *LoadStateView::centred(QWidget *content)
{
    auto *view = new QWidget;
    auto *layout = new QVBoxLayout(view);
    layout->addStretch();
    layout->addWidget(content, 0, Qt::AlignHCenter);
    layout->addStretch();
    return view;
}

LoadStateView *LoadStateView::onlyLoading(QWidget *view)
{
    return holdingOnly(State::Loading, &LoadStateView::m_loading, view);
}

LoadStateView *LoadStateView::onlyEmpty(QWidget *view)
{
    return holdingOnly(State::Empty, &LoadStateView::m_empty, view);
}

LoadStateView *LoadStateView::onlyContent(QWidget *view)
{
    return holdingOnly(State::Content, &LoadStateView::m_content, view);
}

LoadStateView *LoadStateView::onlyError(const QString &message, const QString &retryLabel,
                                       std::function<void()> retry)
{
    auto *shown = new LoadStateView(NoViews{}, nullptr);
    // Set before the error is shown, so that the view is built once, with its button already in
    // it.
    shown->setRetry(retryLabel, std::move(retry));
    shown->showError(message);
    return shown;
}

// A stacked layout is as high as the highest of its views, shown or not: the views of the other states
// are never made.
LoadStateView *LoadStateView::holdingOnly(State state, QPointer<QWidget> LoadStateView::*slot, QWidget *view)
{
    auto *shown = new LoadStateView(NoViews{}, nullptr);
    // The pointer to member says which state's slot records the view, so that a later show call
    // for that state finds it and makes no default.
    shown->replace(shown->*slot, view);
    shown->switchTo(state, view);
    return shown;
}

void LoadStateView::setContent(QWidget *content)
{
    replace(m_content, content);
}

void LoadStateView::setEmptyView(QWidget *view)
{
    replace(m_empty, view);
}

void LoadStateView::setLoadingView(QWidget *view)
{
    replace(m_loading, view);
}

void LoadStateView::setErrorIcon(const QPixmap &icon)
{
    m_errorIcon = icon;
    rebuildErrorView();
}

void LoadStateView::setErrorInk(const QColor &ink)
{
    m_errorInk = ink;
    rebuildErrorView();
}

void LoadStateView::setRetry(const QString &label, std::function<void()> retry, const QIcon &icon)
{
    m_retryLabel = label;
    m_retry = std::move(retry);
    m_retryIcon = icon;
    rebuildErrorView();
}

// Lasts for the life of the object: no call goes back to the full error view.
void LoadStateView::setCompactError()
{
    m_compactError = true;
    rebuildErrorView();
}

void LoadStateView::showLoading()
{
    // Made on first use, so a page that sets its own loading view before this call never builds a
    // spinner. The constructor that takes a content already calls this, and there a later view
    // replaces the spinner.
    if (!m_loading) {
        auto *spinner = centred(new Spinner);
        spinner->setObjectName(QStringLiteral("loadingView"));
        setLoadingView(spinner);
    }
    switchTo(State::Loading, m_loading);
}

void LoadStateView::showEmpty()
{
    // A blank widget stands in, because the layout can switch only to a view it holds.
    if (!m_empty)
        setEmptyView(new QWidget);
    switchTo(State::Empty, m_empty);
}

void LoadStateView::showError(const QString &message)
{
    // Stored before anything is built, since both builders read the message from here, as does a
    // later rebuild.
    m_message = message;
    // A repeated failure changes only the text, keeping the view and its button.
    if (m_error)
        m_messageLabel->setText(message);
    else
        replace(m_error, m_compactError ? buildCompactErrorView() : buildErrorView());
    switchTo(State::Error, m_error);
}

void LoadStateView::showContent()
{
    if (!m_content)
        setContent(new QWidget);
    switchTo(State::Content, m_content);
}

QWidget *LoadStateView::currentView() const
{
    return m_views->currentWidget();
}

void LoadStateView::switchTo(State state, QWidget *view)
{
    m_state = state;
    m_views->setCurrentWidget(view);
}

// The view that is replaced goes once the event that replaced it is over: it may be the one that asked.
void LoadStateView::replace(QPointer<QWidget> &slot, QWidget *view)
{
    // Setting the same view twice has to end here: further down it would be removed and deleted as
    // its own predecessor.
    if (slot == view)
        return;
    QWidget *old = slot;
    slot = view;
    if (view)
        m_views->addWidget(view);
    if (!old)
        return;
    // The successor is made current before the old view is taken out; otherwise the layout would
    // choose a neighbour itself, and the view shown would no longer fit m_state.
    if (m_views->currentWidget() == old && view)
        m_views->setCurrentWidget(view);
    m_views->removeWidget(old);
    // Taking a widget out of the layout neither hides it nor changes its parent, so it would stay
    // painted over the others until its deletion.
    old->hide();
    old->deleteLater();
}

// The error icon is not used in this form. Stretches at both ends keep the message and its button
// together in the middle of the row.
QWidget *LoadStateView::buildCompactErrorView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("errorView"));
    view->setAttribute(Qt::WA_StyledBackground);
    auto *row = new QHBoxLayout(view);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kCompactRetryGap);
    row->addStretch();
    m_messageLabel = TextLabel::sized(m_message, AppTheme::TextStyle::Caption, m_errorInk, view);
    m_messageLabel->setObjectName(QStringLiteral("errorMessage"));
    m_messageLabel->setWordWrap(true);
    row->addWidget(m_messageLabel);
    if (m_retry)
        row->addWidget(buildRetryButton(ButtonSize::small, view));
    row->addStretch();
    return view;
}

QWidget *LoadStateView::buildRetryButton(ButtonSize size, QWidget *view)
{
    // The button calls whatever m_retry holds at the click, and an empty function would throw, so
    // the builders add the button only when one is set.
    auto *retry = new PlatformButton(m_retryLabel, [this] { m_retry(); }, false, size, view);
    retry->setObjectName(QStringLiteral("retryButton"));
    retry->setIcon(m_retryIcon);
    return retry;
}

QWidget *LoadStateView::buildErrorView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("errorView"));
    // A page may give it a ground of its own in a style sheet (`#errorView`), as a card among cards.
    view->setAttribute(Qt::WA_StyledBackground);
    auto *column = new QVBoxLayout(view);
    // No general spacing: each gap is added together with the part it belongs to, 12 under an icon
    // and 16 above a button, so a message alone has neither.
    column->setSpacing(0);
    column->addStretch();
    if (!m_errorIcon.isNull()) {
        QLabel *icon = TextLabel::plain({}, view);
        icon->setPixmap(m_errorIcon);
        column->addWidget(icon, 0, Qt::AlignHCenter);
        column->addSpacing(kErrorIconGap);
    }
    // Coloured by a style sheet too: the ink holds inside a dialog that has a style sheet of its own.
    m_messageLabel = TextLabel::sized(m_message, AppTheme::TextStyle::Body, m_errorInk, view);
    m_messageLabel->setObjectName(QStringLiteral("errorMessage"));
    m_messageLabel->setAlignment(Qt::AlignCenter);
    m_messageLabel->setWordWrap(true);
    column->addWidget(m_messageLabel);
    if (m_retry) {
        column->addSpacing(kRetryGap);
        column->addWidget(buildRetryButton(ButtonSize::medium, view), 0, Qt::AlignHCenter);
    }
    column->addStretch();
    return view;
}

// A look or retry that changes after the error view was made makes it anew, in place when it is shown.
void LoadStateView::rebuildErrorView()
{
    // Before the first failure there is nothing to rebuild, and showError() will read the new
    // values. Afterwards the new view takes over the stored message, and replace() keeps it
    // current if the old one was.
    if (m_error)
        replace(m_error, m_compactError ? buildCompactErrorView() : buildErrorView());
}
