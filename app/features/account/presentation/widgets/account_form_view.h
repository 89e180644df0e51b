#pragma once

#include "features/account/presentation/form/account_form_texts.h"

#include <QWidget>

#include <array>

class AccountFormCard;
class AccountTextField;
class AccountTypeSelector;
class FeeTierEditor;
class QButtonGroup;
class QCheckBox;
class QLabel;
class ToggleSwitch;

// The account editor's form: the cards of the selected type with their fields, switches, chips and
// tier rows, one scrolling column. It keeps what the user typed and chose in an AccountFormTexts and
// redraws from it; it checks its fields only when asked (on "保存"). Wide, pairs of fields stand side
// by side; narrow, every field but the two rates of "费率配置" has its own line.
class AccountFormView : public QWidget
{
    Q_OBJECT
public:
    AccountFormView(const AccountFormTexts &form, bool editing, QWidget *parent = nullptr);

    const AccountFormTexts &form() const { return m_form; }
    // Replaces everything shown, the tier rows included.
    void setForm(const AccountFormTexts &form);
    void setInitialFundText(const QString &text);
    void setCreateTime(qint64 epochMs);

    void setWide(bool wide);
    bool isWide() const { return m_wide; }
    // While the account bloc works everything but the ETF switch is disabled.
    void setLoading(bool loading);

    // Shows the message of every shown field and tier row (and clears the others'); true when all pass.
    bool showChecks();

    // The first field, from the top, that shows a message; null when none does.
    QWidget *firstFieldWithMessage() const;

    AccountTextField *field(AccountField field) const { return m_fields[std::size_t(field)]; }
    AccountTextField *createTimeField() const { return m_createTime; }

signals:
    void createTimeRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildFields();
    void buildCards();
    QWidget *buildEtfSwitchRow();
    QWidget *buildFundExpander();
    QWidget *buildFeeModeChips();
    QWidget *buildInfoBox();

    void pickType(int code);
    void setImportLater(bool on);
    void setFundFeesExpanded(bool expanded);
    void redraw();
    void syncTexts();
    void syncTiers();
    void relayout();
    QList<QList<QWidget *>> lines(const QList<AccountField> &fields) const;
    QList<QList<QWidget *>> fundRows() const;

    AccountFormTexts m_form;
    bool m_editing;
    bool m_wide = true;
    bool m_loading = false;

    std::array<AccountTextField *, accountFieldCount> m_fields{};
    AccountTextField *m_createTime = nullptr;
    AccountTextField *m_sharePrecision = nullptr;
    AccountTypeSelector *m_typeSelector = nullptr;
    QLabel *m_typeCaption = nullptr;
    QCheckBox *m_importLater = nullptr;
    QLabel *m_importNote = nullptr;
    QLabel *m_etfNote = nullptr;
    QWidget *m_etfSwitchRow = nullptr;
    ToggleSwitch *m_etfSwitch = nullptr;
    QLabel *m_marketNote = nullptr;
    QLabel *m_marketHeading = nullptr;
    QLabel *m_fundIntro = nullptr;
    QWidget *m_fundDivider = nullptr;
    QWidget *m_fundExpander = nullptr;
    QLabel *m_fundExpandArrow = nullptr;
    QLabel *m_fundStatus = nullptr;
    ToggleSwitch *m_fundSwitch = nullptr;
    QLabel *m_fundNote = nullptr;
    QLabel *m_feeModeHeading = nullptr;
    QWidget *m_feeModeChips = nullptr;
    QButtonGroup *m_feeModes = nullptr;
    FeeTierEditor *m_backendTiers = nullptr;
    FeeTierEditor *m_redeemTiers = nullptr;

    AccountFormCard *m_basicCard = nullptr;
    AccountFormCard *m_fundsCard = nullptr;
    AccountFormCard *m_ratesCard = nullptr;
    AccountFormCard *m_commissionCard = nullptr;
    AccountFormCard *m_etfCard = nullptr;
    AccountFormCard *m_marketCard = nullptr;
    AccountFormCard *m_fundCard = nullptr;
};
