#pragma once

#include "app_simple/services/api_service.h"
#include "domain/entities/account.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class AccountBloc;
class AccountFormView;
class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;
class Spinner;
class TradeDatePicker;

// The page on which the user creates a brokerage account ("新增账户") or edits one ("编辑账户"):
// its type, name, initial fund, creation time and fee settings, sent as events to the application's
// AccountBloc; when editing it also deletes the account or clears its data behind the login
// password. It pops itself with true after a save ("返回列表"), a delete or a clearing; "关闭" pops
// it with no result. Its openers reload what they show on true.
class AccountEditPage : public QWidget
{
    Q_OBJECT
public:
    // Wide layout above this window width.
    static constexpr int wideLayoutFrom = 501;

    // `bloc` may be null when the page sits under the root; it is then looked up when first shown.
    explicit AccountEditPage(AccountBloc *bloc, std::optional<Account> account = std::nullopt,
                             QWidget *parent = nullptr);
    ~AccountEditPage() override;

    bool isEditing() const { return m_account.has_value(); }
    AccountFormView *formView() const { return m_form; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildAppBar();
    void attach();
    void updateLayoutWidth();
    void onAccountState();
    void applyLoading();

    void submit();
    QCoro::Task<> showSaved(QString message);
    QCoro::Task<> showDeleted();
    QCoro::Task<> refreshInitialFund();
    QCoro::Task<> confirmDeleteAccount();
    QCoro::Task<> confirmClearData();
    void closePage(const QVariant &result);

    void selectCreateTime();
    void showPcCreateTimePicker();
    void hideCreateTimeCalendar();
    QCoro::Task<> showMobileCreateTimePicker();

    std::optional<Account> m_account;
    QPointer<AccountBloc> m_bloc;
    // The clearing goes with the first; the initial fund is read with the second, which stops when the page
    // goes.
    ApiService m_apiService;
    ApiService m_reads;
    AccountFormView *m_form = nullptr;
    QScrollArea *m_scroll = nullptr;
    QPushButton *m_save = nullptr;
    QToolButton *m_delete = nullptr;
    QToolButton *m_clear = nullptr;
    Spinner *m_spinner = nullptr;
    QLabel *m_title = nullptr;
    QPointer<TradeDatePicker> m_createTimePicker;
    bool m_attached = false;
    bool m_loading = false;
    // A create or edit of this page waits for the bloc's answer.
    bool m_saving = false;
    // A delete of this page waits for the bloc's answer.
    bool m_deleting = false;
};
