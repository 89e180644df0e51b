/*
 * Shows one account form under an app bar and turns what the user does into account events or, for
 * clearing, into a direct API request. Save and delete raise a flag, add an event to the bloc and
 * return; the answer comes back later through onAccountState, where the flag tells this page's own
 * answer from one meant for another screen. Dialogs and requests run as coroutines that check a
 * QPointer before they touch the page again. The form and the app bar must exist before the bloc
 * is attached, because attaching applies the loading state to both.
 */
#include "features/account/presentation/account_edit_page.h"

#include "shared/theme/app_theme.h"
#include "app_simple/widgets/trade_date_picker.h"
#include "shared/bloc/bloc_registry.h"
#include "core/errors/error_handler.h"
#include "core/utils/clock.h"
#include "features/account/bloc/account_bloc.h"
#include "features/account/presentation/dialogs/account_password_dialog.h"
#include "features/account/presentation/form/account_form.h"
#include "features/account/presentation/widgets/account_form_view.h"
#include "features/account/presentation/widgets/account_icons.h"
#include "features/account/presentation/widgets/account_text_field.h"
#include "features/account/presentation/widgets/create_time_sheet.h"
#include "core/services/journal_changes.h"
#include "core/services/mobile_account_scope.h"
#include "shared/navigation/navigator.h"
#include "shared/widgets/adaptive_dialog.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/spinner.h"
#include "shared/widgets/text_label.h"
#include "core/utils/journal_time.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The form keeps a readable width when the page fills a large window.
constexpr int maxFormWidth = 960;
// Lower bound of the calendar in wide windows; the sheet used in narrow ones is not given it.
const QDate earliestCreateDay(2000, 1, 1);
// The two results that the buttons of the "saved" dialog pop and showSaved compares. Any other
// result, such as that of a dismissed dialog, matches neither and leaves the page open.
const QString backToList = QStringLiteral("back");
const QString addAnother = QStringLiteral("next");

// The button has no parent yet and is owned once a layout takes it. It shows no text, so the
// tooltip also serves as its name for screen readers.
QToolButton *iconButton(AccountIcons::Shape shape, const QColor &color, const QString &toolTip, const QString &name)
{
    auto *button = new QToolButton;
    button->setObjectName(name);
    button->setIcon(AccountIcons::icon(shape, color, 20));
    button->setIconSize(QSize(20, 20));
    button->setToolTip(toolTip);
    button->setAccessibleName(toolTip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Plain text format keeps Qt from reading markup in a message, part of which comes from the bloc.
QLabel *messageLabel(const QString &text)
{
    auto *label = TextLabel::plain(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// "确认" of a dialog after which the editor closes.
AdaptiveDialogAction confirmAction()
{
    return {QStringLiteral("确认"), [](OverlayDialog &dialog) { dialog.pop(true); }};
}

// The clock is read once and handed to the form in both cases, for a stored account as well as for
// a new one.
AccountFormTexts initialForm(const std::optional<Account> &account)
{
    const qint64 now = Clock::nowMsecs();
    return account ? AccountForm::forAccount(*account, now) : AccountForm::forNewAccount(now);
}

} // namespace

// m_reads is made from m_apiService, so the header must keep declaring m_apiService first: members
// are constructed in the order of declaration, not in that of this list.
AccountEditPage::AccountEditPage(AccountBloc *bloc, std::optional<Account> account, QWidget *parent)
    : QWidget(parent), m_account(std::move(account)), m_bloc(bloc), m_reads(m_apiService.readingFor(*this))
{
    setObjectName(QStringLiteral("AccountEditPage"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, AppTheme::subtleBackground());
    setPalette(palette);

    // Created before the app bar, the bloc and the first show or resize event: updateLayoutWidth
    // uses the form without a null check.
    m_form = new AccountFormView(initialForm(m_account), isEditing());
    connect(m_form, &AccountFormView::createTimeRequested, this, &AccountEditPage::selectCreateTime);

    // The scroll area stretches its widget to the viewport, so the width limit sits on the form
    // inside this column. Set on the column itself, it would limit the scrolled widget instead.
    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("accountFormColumn"));
    auto *columnLayout = new QHBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    m_form->setMaximumWidth(maxFormWidth);
    columnLayout->addWidget(m_form);

    auto *scroll = new QScrollArea;
    m_scroll = scroll;
    scroll->setObjectName(QStringLiteral("accountFormScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(column);
    scroll->viewport()->setAutoFillBackground(false);
    // The selector names the column alone; a rule without it would pass the transparent background
    // on to the fields inside.
    column->setStyleSheet(QStringLiteral("#accountFormColumn { background: transparent; }"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildAppBar());
    layout->addWidget(scroll, 1);

    // Comes after buildAppBar, since attach calls applyLoading, which uses the buttons and the
    // spinner without checking them.
    if (m_bloc)
        attach();
    if (isEditing())
        refreshInitialFund();
}

AccountEditPage::~AccountEditPage()
{
    // The calendar is built on the window, not on this page, so it has to be dismissed here or it
    // could outlive the page it reports to.
    hideCreateTimeCalendar();
}

QWidget *AccountEditPage::buildAppBar()
{
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("accountEditAppBar"));
    bar->setStyleSheet(QStringLiteral("#accountEditAppBar { background: %1; border-bottom: 1px solid %2; }")
                           .arg(AppTheme::surface().name(), AppTheme::divider().name()));
    bar->setAttribute(Qt::WA_StyledBackground);

    m_save = new QPushButton(QStringLiteral("保存"));
    m_save->setObjectName(QStringLiteral("saveButton"));
    // Enter in a field does not save: in a dialog the first button would otherwise take it.
    m_save->setAutoDefault(false);
    m_save->setIcon(AccountIcons::icon(AccountIcons::Shape::Save, AppTheme::accent(), 18));
    m_save->setFlat(true);
    m_save->setCursor(Qt::PointingHandCursor);
    m_save->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 6px 10px; }"
                                         "QPushButton:disabled { color: %2; }")
                              .arg(AppTheme::accent().name(), AppTheme::disabledText().name()));
    connect(m_save, &QPushButton::clicked, this, &AccountEditPage::submit);

    m_delete = iconButton(AccountIcons::Shape::Delete, AppTheme::errorRed(), QStringLiteral("删除账户"),
                          QStringLiteral("deleteAccountButton"));
    connect(m_delete, &QToolButton::clicked, this, [this] { confirmDeleteAccount(); });
    m_clear = iconButton(AccountIcons::Shape::Broom, AppTheme::strongCaution(), QStringLiteral("清空数据"),
                         QStringLiteral("clearDataButton"));
    connect(m_clear, &QToolButton::clicked, this, [this] { confirmClearData(); });
    m_spinner = new Spinner(nullptr, 18);
    m_spinner->setObjectName(QStringLiteral("accountEditSpinner"));

    m_title = TextLabel::plain(isEditing() ? QStringLiteral("编辑账户") : QStringLiteral("新增账户"));
    m_title->setObjectName(QStringLiteral("pageTitle"));
    m_title->setFont(AppTheme::font(AppTheme::TextStyle::Subtitle));
    m_title->setAlignment(Qt::AlignCenter);

    auto *close = iconButton(AccountIcons::Shape::Close, AppTheme::secondaryText(), QStringLiteral("关闭"),
                             QStringLiteral("closeButton"));
    connect(close, &QToolButton::clicked, this, [this] { closePage(QVariant()); });

    auto *leading = new QWidget;
    auto *leadingLayout = new QHBoxLayout(leading);
    leadingLayout->setContentsMargins(0, 0, 0, 0);
    leadingLayout->setSpacing(2);
    leadingLayout->addWidget(m_save);
    leadingLayout->addWidget(m_delete);
    leadingLayout->addWidget(m_clear);
    leadingLayout->addWidget(m_spinner);
    leadingLayout->addStretch(1);

    // Equal side columns keep the title in the middle whatever the actions take.
    auto *layout = new QGridLayout(bar);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->addWidget(leading, 0, 0);
    layout->addWidget(m_title, 0, 1);
    layout->addWidget(close, 0, 2, Qt::AlignRight);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(2, 1);
    // Sets the first visibility only now that the layouts have given the buttons and the spinner a
    // parent: showing a widget without one would open it as a window of its own.
    applyLoading();
    return bar;
}

void AccountEditPage::attach()
{
    // Called from the constructor and from each show event. The flag keeps a page that is shown
    // again from connecting twice, which would run onAccountState twice for one state.
    if (m_attached || !m_bloc)
        return;
    m_attached = true;
    connect(m_bloc, &AccountBloc::stateChanged, this, &AccountEditPage::onAccountState);
    // The bloc may already be loading when the page joins it, and no signal will repeat that, so
    // the current state is read once.
    m_loading = std::holds_alternative<AccountLoading>(m_bloc->state());
    applyLoading();
}

void AccountEditPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The registry is searched from this widget, so the lookup waits until the page is shown and
    // sits in its tree. Until a bloc is found, submit and delete do nothing.
    if (!m_bloc) {
        if (BlocRegistry *registry = BlocRegistry::find(this))
            m_bloc = &registry->get<AccountBloc>();
    }
    attach();
    updateLayoutWidth();
}

void AccountEditPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateLayoutWidth();
}

void AccountEditPage::updateLayoutWidth()
{
    // Measures the window rather than the page, as selectCreateTime does, so that layout and
    // picker agree: 501 pixels is wide, 500 is not.
    m_form->setWide(window()->width() >= wideLayoutFrom);
}

void AccountEditPage::onAccountState()
{
    // A copy, so that the pointers taken from it below stay valid even if the bloc changes its
    // state while a dialog is being opened.
    const AccountState state = m_bloc->state();
    m_loading = std::holds_alternative<AccountLoading>(state);
    if (const auto *success = std::get_if<AccountOperationSuccess>(&state)) {
        // The flag is dropped before the dialog opens, so that a later success from another screen
        // is not taken for this page's. A success with neither flag set is ignored. A loading
        // state leaves the flags alone, so they last from the request to its answer.
        if (m_deleting) {
            m_deleting = false;
            showDeleted();
        } else if (m_saving) {
            m_saving = false;
            showSaved(success->message);
        }
    } else if (const auto *failure = std::get_if<AccountFailure>(&state)) {
        // Only the answers to this page's own requests concern it.
        if (m_saving || m_deleting) {
            // A failure ends whichever request was waiting. The form keeps its texts, and the user
            // can correct them and save again.
            m_saving = false;
            m_deleting = false;
            ErrorHandler::showErrorDialog(this, failure->failure);
        }
    }
    applyLoading();
}

void AccountEditPage::applyLoading()
{
    m_save->setVisible(!m_loading);
    // Covers the time between the request and the bloc's loading state: the button is still
    // visible then, but a second click must not send the same account again.
    m_save->setEnabled(!m_saving);
    m_delete->setVisible(isEditing() && !m_loading);
    m_clear->setVisible(isEditing() && !m_loading);
    m_spinner->setVisible(m_loading);
    if (m_form)
        m_form->setLoading(m_loading);
}

void AccountEditPage::submit()
{
    // Repeats what the button's state already prevents, for calls that do not come from a click,
    // and covers a page that has no bloc yet.
    if (m_loading || m_saving || !m_bloc)
        return;
    hideCreateTimeCalendar();
    // showChecks puts the messages on the fields; when it returns false nothing is sent, and the
    // first field with a message is scrolled into view, as it may lie outside the viewport.
    if (!m_form->showChecks()) {
        if (QWidget *first = m_form->firstFieldWithMessage())
            m_scroll->ensureWidgetVisible(first);
        return;
    }
    const AccountFormValues values = AccountForm::values(m_form->form(), m_account);
    // Raised before the event is added: if the bloc answered within add, onAccountState would
    // otherwise find no request waiting and drop the answer.
    m_saving = true;
    applyLoading();
    if (m_account)
        m_bloc->add(AccountEditEvent{m_account->id, values});
    else
        m_bloc->add(AccountCreateEvent{values});
}

// A new account's dialog closes only by its buttons, so that "保存" cannot create it twice.
QCoro::Task<> AccountEditPage::showSaved(QString message)
{
    // The page can be destroyed while the dialog is open. The message is a parameter by value for
    // the same reason: it must live in the coroutine, not in the state it came from.
    QPointer guard(this);
    const bool creating = !isEditing();
    QList<AdaptiveDialogAction> actions{
        {QStringLiteral("返回列表"), [](OverlayDialog &dialog) { dialog.pop(backToList); }}};
    if (creating)
        actions.append({QStringLiteral("继续新增"), [](OverlayDialog &dialog) { dialog.pop(addAnother); }});
    const QVariant choice
        = co_await AdaptiveDialog::show(this, QStringLiteral("操作成功"), messageLabel(message), actions, !creating);
    if (!guard)
        co_return;
    // An edit's dialog can be dismissed without a button. The result is then neither text, and the
    // page stays open with the form as it was.
    if (choice.toString() == backToList) {
        closePage(true);
    } else if (choice.toString() == addAnother) {
        // Works on a copy of the form's texts: prepareNextAccount changes the copy, setForm puts
        // it back, and the view returns to the top for the next entry.
        AccountFormTexts next = m_form->form();
        AccountForm::prepareNextAccount(next);
        m_form->setForm(next);
        m_scroll->ensureVisible(0, 0);
    }
}

// The account is gone: the page may only close, so the dialog closes only by "确认".
QCoro::Task<> AccountEditPage::showDeleted()
{
    QPointer guard(this);
    const QList<AdaptiveDialogAction> actions{confirmAction()};
    co_await AdaptiveDialog::show(this, QStringLiteral("删除成功"), messageLabel(QStringLiteral("账户已成功删除")),
                                  actions, false);
    if (guard)
        closePage(true);
}

QCoro::Task<> AccountEditPage::refreshInitialFund()
{
    const qint64 id = m_account->id;
    QPointer guard(this);
    const ApiResult<QList<QJsonObject>> accounts = co_await m_reads.getAccountListRaw();
    // A failed read is not reported; the form then keeps the fund it got from the account passed
    // to the constructor.
    if (!guard || !accounts)
        co_return;
    for (const QJsonObject &entry : *accounts) {
        // An entry whose id is missing or no integer reads as -1 and so does not match an ordinary
        // account id.
        if (entry.value(QStringLiteral("id")).toInteger(-1) != id)
            continue;
        m_form->setInitialFundText(AccountForm::initialFundText(entry.value(QStringLiteral("initialFund")).toDouble()));
        co_return;
    }
}

QCoro::Task<> AccountEditPage::confirmDeleteAccount()
{
    if (!m_account || !m_bloc || m_loading)
        co_return;
    // Copied before the wait, so that the name and id used afterwards do not depend on the page
    // still being there.
    const Account account = *m_account;
    QPointer guard(this);
    const bool accepted = co_await AccountPasswordDialog::ask(this, AccountPasswordDialog::Purpose::Delete,
                                                              account.accountName, m_apiService);
    // The bloc is checked again because it can go away while the password is being typed; the
    // QPointer is then null.
    if (!guard || !accepted || !m_bloc)
        co_return;
    m_deleting = true;
    m_bloc->add(AccountDeleteEvent{account.id});
}

QCoro::Task<> AccountEditPage::confirmClearData()
{
    if (!m_account || m_loading)
        co_return;
    // Clearing does not pass through the bloc, so neither m_saving nor m_deleting is raised and
    // the reply is handled here to the end.
    const Account account = *m_account;
    QPointer guard(this);
    const bool accepted = co_await AccountPasswordDialog::ask(this, AccountPasswordDialog::Purpose::Clear,
                                                              account.accountName, m_apiService);
    if (!guard || !accepted)
        co_return;
    const ApiResult<QJsonObject> reply = co_await m_apiService.clearAccountData(account.id);
    // The account's journal is gone on the server, whether this page is still there to say so or not.
    if (reply && reply->value(QStringLiteral("code")).toInteger(-1) == 200)
        JournalChanges::note(account.id);
    if (!guard)
        co_return;
    // Two kinds of failure are told apart: a request without a reply shows the error's own
    // message, a reply with another code the server's text. A reply of code 500 with an empty
    // "msg" shows the fixed text below.
    if (!reply) {
        ErrorHandler::showErrorDialog(this, Failure::business(reply.error().message()));
        co_return;
    }
    if (reply->value(QStringLiteral("code")).toInteger(-1) != 200) {
        const QString msg = reply->value(QStringLiteral("msg")).toString();
        ErrorHandler::showErrorDialog(this, Failure::business(msg.isEmpty() ? QStringLiteral("清空数据失败") : msg));
        co_return;
    }
    MobileAccountScope::notifyDataChanged();
    const QList<AdaptiveDialogAction> actions{confirmAction()};
    co_await AdaptiveDialog::show(this, QStringLiteral("清空成功"),
                                  messageLabel(QStringLiteral("账户数据已清空，资金已重置为初始资金")), actions, false);
    if (guard)
        closePage(true);
}

void AccountEditPage::closePage(const QVariant &result)
{
    // The calendar goes first, since it belongs to the window and would stay open above the page
    // that appears next. An invalid QVariant as result means that nothing was changed.
    hideCreateTimeCalendar();
    if (Navigator *navigator = Navigator::of(this))
        navigator->pop(result);
}

void AccountEditPage::selectCreateTime()
{
    // The creation time can be chosen for a new account only; an existing one keeps its own.
    if (isEditing() || m_loading)
        return;
    if (window()->width() >= wideLayoutFrom)
        showPcCreateTimePicker();
    else
        showMobileCreateTimePicker();
}

void AccountEditPage::showPcCreateTimePicker()
{
    // Removes an earlier calendar first, so that at most one is open and m_createTimePicker refers
    // to it.
    hideCreateTimeCalendar();
    AccountTextField *field = m_form->createTimeField();
    if (!field->isVisible())
        return;
    QWidget *host = window();
    QLineEdit *box = field->lineEdit();
    // The field's box in window coordinates, because the calendar is placed in the window: a box
    // of 300 by 36 whose corner lies at (120, 210) in the window gives the rectangle (120, 210,
    // 300, 36).
    const QRect anchor(box->mapTo(host, QPoint(0, 0)), box->size());
    auto *picker = new TradeDatePicker(host, anchor, JournalTime::at(m_form->form().createTimeMs),
                                       Clock::today(), earliestCreateDay);
    picker->setObjectName(QStringLiteral("createTimePicker"));
    // With the page as context object the connection ends when the page is destroyed, so the
    // lambda cannot reach a form that is gone.
    connect(picker, &TradeDatePicker::dateTimeChosen, this,
            [this](const QDateTime &chosen) { m_form->setCreateTime(chosen.toMSecsSinceEpoch()); });
    picker->show();
    picker->raise();
    m_createTimePicker = picker;
}

void AccountEditPage::hideCreateTimeCalendar()
{
    // The QPointer is null once the calendar has been deleted, and is cleared here after a
    // dismissal, so calling this again, or with no calendar open, does nothing.
    if (m_createTimePicker)
        m_createTimePicker->dismiss();
    m_createTimePicker.clear();
}

QCoro::Task<> AccountEditPage::showMobileCreateTimePicker()
{
    QPointer guard(this);
    const std::optional<QDateTime> chosen = co_await CreateTimeSheet::pick(
        this, JournalTime::at(m_form->form().createTimeMs), Clock::today());
    // A sheet closed without a choice gives no value, and the form keeps its time.
    if (guard && chosen)
        m_form->setCreateTime(chosen->toMSecsSinceEpoch());
}
