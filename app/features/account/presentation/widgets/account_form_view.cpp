/*
 * Shows the account editor and keeps what the user enters in m_form, the model that everything on
 * screen is drawn from. All controls are built once; user input writes to the model, and a change
 * that affects which controls are visible is followed by redraw, which copies the model into the
 * controls and deals the shown ones out to the cards again. AccountFormRules decides what is shown
 * and which messages appear. Tier rows are outside redraw and have their own syncTiers, so code
 * that replaces them in the model must call both.
 */
#include "features/account/presentation/widgets/account_form_view.h"

#include "shared/theme/app_theme.h"
#include "features/account/presentation/form/account_fee_defaults.h"
#include "features/account/presentation/form/account_form.h"
#include "features/account/presentation/form/account_form_rules.h"
#include "features/account/presentation/widgets/account_form_card.h"
#include "features/account/presentation/widgets/account_icons.h"
#include "features/account/presentation/widgets/account_text_field.h"
#include "features/account/presentation/widgets/account_type_selector.h"
#include "features/account/presentation/widgets/fee_tier_editor.h"
#include "app_simple/widgets/trade_icons.h"
#include "shared/widgets/text_label.h"
#include "shared/widgets/toggle_switch.h"
#include "domain/entities/account_type.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using Card = AccountFormRules::Card;
using Row = QList<QWidget *>;

// One row of the table that buildFields turns into inputs. The label of the initial fund and the
// hint of the flat fee threshold are only starting values, since syncTexts sets them again on each
// redraw.
struct FieldSpec
{
    AccountField field;
    // Becomes the object name of the inner line edit, not of the AccountTextField around it, so a
    // lookup by this name finds the QLineEdit.
    const char *name;
    const char *label;
    const char *hint;
    const char *help;
};

// Every input of the form with the object name of its box, its label, hint and help text.
const FieldSpec fieldSpecs[] = {
    {AccountField::AccountName, "accountName", "账户名称 *", "如：中信建投-主账户", ""},
    {AccountField::InitialFund, "initialFund", "初始资金（元） *", "如：10000.00", ""},
    {AccountField::StampDutyRate, "stampDutyRate", "印花税率（万分之）*", "如：0.50", "卖出时收取，成交金额 × 印花税率"},
    {AccountField::MarginRate, "marginRate", "融资费率（年利率%）*", "如：6.00", "融资费用 = 实际使用资金 × 年利率 ÷ 360"},
    {AccountField::CommissionRate, "commissionRate", "交易费率（万分之）*", "如：3.00（即万3）", ""},
    {AccountField::MinCommission, "minCommission", "最低收取（元）*", "如：5.00", "手续费不足最低值时，按最低值收取"},
    {AccountField::EtfCommissionRate, "etfCommissionRate", "ETF佣金率（万分之）", "如：0.50（万0.5）", ""},
    {AccountField::EtfMinCommission, "etfMinCommission", "ETF最低佣金（元/笔）", "如：0.10", ""},
    {AccountField::EtfManagementRate, "etfManagementRate", "ETF证管费率（万分之）", "如：0.20", ""},
    {AccountField::EtfHandlingRate, "etfHandlingRate", "ETF经手费率（万分之）", "如：0.40", ""},
    {AccountField::EtfClearingRate, "etfClearingRate", "ETF结算费率（万分之）", "如：0.10", ""},
    {AccountField::EtfStampDutyRate, "etfStampDutyRate", "ETF印花税率（万分之）", "如：0（ETF免印花税）", ""},
    {AccountField::HkCommissionRate, "hkCommissionRate", "港股佣金率（万分之）*", "如：1.00（万1）", ""},
    {AccountField::HkMinCommission, "hkMinCommission", "港股最低佣金（港币）*", "如：5.00", ""},
    {AccountField::HkPlatformFee, "hkPlatformFee", "港股平台费（港币/笔）*", "如：30.00", ""},
    {AccountField::HkClearingRate, "hkClearingRate", "港股结算费率（万分之）*", "如：0.42", ""},
    {AccountField::UsCommissionPerShare, "usCommissionPerShare", "美股佣金（美分/股）*", "如：0.29", ""},
    {AccountField::UsMinCommission, "usMinCommission", "美股最低佣金（美元）*", "如：0.99", ""},
    {AccountField::UsPlatformPerShare, "usPlatformPerShare", "美股平台费（美分/股）*", "如：0.50", ""},
    {AccountField::UsMinPlatform, "usMinPlatform", "美股最低平台费（美元）*", "如：5.00", ""},
    {AccountField::UsClearingPerShare, "usClearingPerShare", "美股结算费（美分/股）*", "如：0.30", ""},
    {AccountField::UsMinClearing, "usMinClearing", "美股最低结算费（美元）*", "如：0.01", ""},
    {AccountField::FundSubscribeRate, "fundSubscribeRate", "前端申购费率（%）", "如：1.50", ""},
    {AccountField::FundSubscribeMinFee, "fundSubscribeMinFee", "最低申购费（元）", "如：10.00", ""},
    {AccountField::FundFlatFeeThreshold, "fundFlatFeeThreshold", "大额封顶门槛（元）", "如：1000000", ""},
    {AccountField::FundSubscribeFlatFee, "fundSubscribeFlatFee", "封顶固定费（元）", "如：1000.00", ""},
    {AccountField::FundManageRate, "fundManageRate", "管理费年化（%）", "如：1.50", ""},
    {AccountField::FundCustodyRate, "fundCustodyRate", "托管费年化（%）", "如：0.25", ""},
    {AccountField::FundServiceRate, "fundServiceRate", "C类销售服务费年化（%）", "如：0.40（C类免申购费时收取）", ""},
    {AccountField::FundMinSubscribe, "fundMinSubscribe", "最低申购金额（元）", "如：10", ""},
};

const QString fundIntroText = QStringLiteral(
    "本账户为同步模式：资金与交易均在外部平台（支付宝/天天基金等）进行，本应用仅做记录。\n\n"
    "· 创建后通过\"期初导入\"录入当前持仓（基金名称 + 持有金额 + 持有收益）\n"
    "· 后续加仓/卖出在\"交易记录\"中同步，卖出时选择费率自动计算费用\n"
    "· 净值每日自动更新，持仓市值与收益曲线自动刷新");

// Text is set to plain format so that markup characters appear as typed. Wrapping is on by
// default; a caller that needs a single line, such as the fund expander, switches it off
// afterwards.
QLabel *textLabel(const QString &text, AppTheme::TextStyle style, const QColor &color)
{
    auto *label = TextLabel::plain(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(AppTheme::font(style));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    return label;
}

QLabel *bodyLabel(const QString &text)
{
    return textLabel(text, AppTheme::TextStyle::Body, AppTheme::textColor(AppTheme::TextStyle::Body));
}

QLabel *noteLabel(const QString &text)
{
    return textLabel(text, AppTheme::TextStyle::Caption, AppTheme::secondaryText());
}

QFrame *dividerLine()
{
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::divider().name()));
    return line;
}

QPixmap cardIcon(AccountIcons::Shape shape)
{
    return AccountIcons::pixmap(shape, AppTheme::accent(), 20);
}

} // namespace

AccountFormView::AccountFormView(const AccountFormTexts &form, bool editing, QWidget *parent)
    : QWidget(parent), m_form(form), m_editing(editing)
{
    setObjectName(QStringLiteral("accountFormView"));
    // The order matters: buildCards puts the cards into the view's layout, and redraw then reads
    // nearly every control pointer and shows cards, which must already have a parent. The tier
    // editors are filled last because redraw does not touch them.
    buildFields();
    buildCards();
    redraw();
    syncTiers();
}

// Creates the inputs and connects them to the model. They start as hidden children of the view and
// move into a card when relayout first places them there.
void AccountFormView::buildFields()
{
    for (const FieldSpec &spec : fieldSpecs) {
        auto *field = new AccountTextField(QString::fromUtf8(spec.label), QString::fromUtf8(spec.hint), this);
        field->lineEdit()->setObjectName(QString::fromLatin1(spec.name));
        field->setHelp(QString::fromUtf8(spec.help));
        // The account name is the one input in the table that is not a number.
        if (spec.field != AccountField::AccountName)
            field->setDecimalKeyboard();
        const AccountField id = spec.field;
        // Typing updates the model alone, without a redraw, so the field being edited is not
        // rewritten under the cursor. An input that should change what is shown needs its own
        // redraw call.
        connect(field, &AccountTextField::textEdited, this, [this, id](const QString &text) { m_form[id] = text; });
        // Indexed by the AccountField value, the same index that AccountFormTexts uses for its
        // texts. Loops over m_fields test for null, so a field value without a table row is
        // skipped.
        m_fields[std::size_t(id)] = field;
        // Fields wait hidden under the form until a card places them.
        field->hide();
    }
    // Has no parent yet; relayout puts it on the funds card in every state of the form, so it
    // needs no hiding here.
    m_createTime = new AccountTextField(QString(), QString());
    m_createTime->lineEdit()->setObjectName(QStringLiteral("createTime"));
    // The time is picked outside this view: a press only emits the request, and the answer comes
    // back through setCreateTime. An account being edited keeps its time, and presses during
    // loading are dropped.
    connect(m_createTime, &AccountTextField::pressed, this, [this] {
        if (!m_editing && !m_loading)
            emit createTimeRequested();
    });
    // Display only: it is not in m_fields and writes nothing to the model. Because setLoading does
    // not touch it, it stays disabled when loading ends. It appears only in the wide, expanded
    // fund card.
    m_sharePrecision = new AccountTextField(QStringLiteral("份额精度"), QString(), this);
    m_sharePrecision->lineEdit()->setObjectName(QStringLiteral("fundSharePrecision"));
    m_sharePrecision->setHelp(QStringLiteral("默认 2 位小数（100.00份）"));
    m_sharePrecision->setEnabled(false);
    m_sharePrecision->hide();
}

void AccountFormView::buildCards()
{
    m_typeCaption = bodyLabel(QStringLiteral("账户类型 *"));
    m_typeSelector = new AccountTypeSelector;
    connect(m_typeSelector, &AccountTypeSelector::typePicked, this, &AccountFormView::pickType);

    m_importLater = new QCheckBox(QStringLiteral("需要导入持仓数据,可不填写"));
    m_importLater->setObjectName(QStringLiteral("importLaterCheck"));
    m_importLater->setStyleSheet(QStringLiteral("QCheckBox { color: %1; }").arg(AppTheme::errorRed().name()));
    // Uses clicked rather than toggled because setImportLater overwrites the initial fund. clicked
    // fires on user action only, so the setChecked call in syncTexts cannot reset an amount that
    // was just loaded into the form.
    connect(m_importLater, &QCheckBox::clicked, this, &AccountFormView::setImportLater);
    m_importNote = noteLabel(QStringLiteral("账户资金可不填，前往导入数据录入账户快照，会自动计算"));

    m_etfNote = noteLabel(QString());
    m_etfSwitchRow = buildEtfSwitchRow();
    m_marketNote = noteLabel(QString());
    m_marketHeading = textLabel(QString(), AppTheme::TextStyle::BodyStrong, AppTheme::accent());

    m_fundIntro = bodyLabel(fundIntroText);
    m_fundDivider = dividerLine();
    m_fundExpander = buildFundExpander();
    m_fundNote = noteLabel(QStringLiteral("申购/赎回/管理费按费率计费；交易记录按\"基金代码\"记录申购（确认日+1份额）与赎回"));
    m_feeModeHeading = textLabel(QStringLiteral("收费模式"), AppTheme::TextStyle::BodyStrong,
                                 AppTheme::textColor(AppTheme::TextStyle::Body));
    m_feeModeChips = buildFeeModeChips();
    m_backendTiers = new FeeTierEditor(FeeTierText::Kind::Backend, this);
    m_redeemTiers = new FeeTierEditor(FeeTierText::Kind::Redemption, this);
    // fundRows leaves these out while the fee section is collapsed, so the first relayout may not
    // place them. Parenting them here gives them an owner from the start, and hiding them keeps
    // them from showing at the view's corner.
    for (QWidget *control : std::initializer_list<QWidget *>{m_fundNote, m_feeModeHeading, m_feeModeChips,
                                                              m_backendTiers, m_redeemTiers}) {
        control->setParent(this);
        control->hide();
    }
    // The editors own the rows while the user works on them; each change copies the whole list
    // back, so m_form is current when it is checked.
    connect(m_backendTiers, &FeeTierEditor::rowsChanged, this,
            [this] { m_form.backendTiers = m_backendTiers->rows(); });
    connect(m_redeemTiers, &FeeTierEditor::rowsChanged, this, [this] { m_form.redeemTiers = m_redeemTiers->rows(); });

    m_basicCard = new AccountFormCard(cardIcon(AccountIcons::Shape::Person), QStringLiteral("基本信息"));
    m_fundsCard = new AccountFormCard(cardIcon(AccountIcons::Shape::Wallet), QStringLiteral("资金与时间"));
    m_ratesCard = new AccountFormCard(cardIcon(AccountIcons::Shape::Percent), QStringLiteral("费率配置"));
    m_commissionCard = new AccountFormCard(cardIcon(AccountIcons::Shape::Receipt), QStringLiteral("佣金配置"));
    // The ETF and market cards get their titles in syncTexts, because the wording depends on the
    // account type.
    m_etfCard = new AccountFormCard(cardIcon(AccountIcons::Shape::PieChart), QString());
    m_marketCard = new AccountFormCard(cardIcon(AccountIcons::Shape::Globe), QString());
    m_fundCard = new AccountFormCard(cardIcon(AccountIcons::Shape::Sync), QStringLiteral("同步模式说明"));
    m_basicCard->setObjectName(QStringLiteral("basicCard"));
    m_fundsCard->setObjectName(QStringLiteral("fundsCard"));
    m_ratesCard->setObjectName(QStringLiteral("ratesCard"));
    m_commissionCard->setObjectName(QStringLiteral("commissionCard"));
    m_etfCard->setObjectName(QStringLiteral("etfCard"));
    m_marketCard->setObjectName(QStringLiteral("marketCard"));
    m_fundCard->setObjectName(QStringLiteral("fundCard"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 24);
    layout->setSpacing(14);
    // The order of this list is the order on screen. Every card is added once and later only shown
    // or hidden, so the order holds for all account types.
    for (QWidget *card : {static_cast<QWidget *>(m_basicCard), static_cast<QWidget *>(m_fundsCard),
                          static_cast<QWidget *>(m_ratesCard), static_cast<QWidget *>(m_commissionCard),
                          static_cast<QWidget *>(m_etfCard), static_cast<QWidget *>(m_marketCard),
                          static_cast<QWidget *>(m_fundCard), buildInfoBox()})
        layout->addWidget(card);
    layout->addStretch(1);
}

// Also sets m_etfSwitch, which syncTexts uses, so this must run before the first redraw.
QWidget *AccountFormView::buildEtfSwitchRow()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(bodyLabel(QStringLiteral("启用ETF独立费率")));
    texts->addWidget(noteLabel(QStringLiteral("关闭时ETF/LOF交易按账户默认费率计费")));
    layout->addLayout(texts, 1);
    m_etfSwitch = new ToggleSwitch;
    m_etfSwitch->setObjectName(QStringLiteral("etfSwitch"));
    layout->addWidget(m_etfSwitch);
    connect(m_etfSwitch, &ToggleSwitch::toggled, this, [this](bool on) {
        // Skips the redraw when the model already holds this value, so only a real change rebuilds
        // the rows.
        if (m_form.etfFeeEnabled == on)
            return;
        m_form.etfFeeEnabled = on;
        redraw();
    });
    return row;
}

// Builds the clickable header of the fund fee section and sets m_fundExpandArrow, m_fundStatus and
// m_fundSwitch on the way. Both the switch and a click on the row itself, caught by eventFilter,
// end in setFundFeesExpanded.
QWidget *AccountFormView::buildFundExpander()
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("fundFeeExpander"));
    row->setCursor(Qt::PointingHandCursor);
    row->installEventFilter(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(8);
    m_fundExpandArrow = TextLabel::plain();
    layout->addWidget(m_fundExpandArrow);
    auto *title = textLabel(QStringLiteral("费率设置（可选）"), AppTheme::TextStyle::BodyStrong,
                            AppTheme::textColor(AppTheme::TextStyle::Body));
    title->setWordWrap(false);
    layout->addWidget(title);
    m_fundStatus = noteLabel(QString());
    m_fundStatus->setObjectName(QStringLiteral("fundFeeStatus"));
    m_fundStatus->setWordWrap(false);
    layout->addWidget(m_fundStatus, 1);
    m_fundSwitch = new ToggleSwitch;
    m_fundSwitch->setObjectName(QStringLiteral("fundFeeSwitch"));
    layout->addWidget(m_fundSwitch);
    connect(m_fundSwitch, &ToggleSwitch::toggled, this, &AccountFormView::setFundFeesExpanded);
    return row;
}

QWidget *AccountFormView::buildFeeModeChips()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // The group is exclusive by default, so checking one chip releases the others. The button ids
    // are the fundFeeMode values themselves: clicking the second chip stores 2, and syncTexts
    // finds the chip to check by the same number.
    m_feeModes = new QButtonGroup(this);
    const std::pair<int, const char *> modes[] = {{1, "A类 前端收费"}, {2, "B类 后端收费"}, {3, "C类 免申购费"}};
    for (const auto &[mode, label] : modes) {
        auto *chip = new QPushButton(QString::fromUtf8(label));
        chip->setObjectName(QStringLiteral("feeMode-%1").arg(mode));
        chip->setCheckable(true);
        // Without this, Enter in a dialog could press a chip instead of the dialog's own default
        // button.
        chip->setAutoDefault(false);
        chip->setCursor(Qt::PointingHandCursor);
        // The disabled rule stands last because it must win over the checked rule, which has equal
        // weight: a checked chip that is disabled keeps its accent border and background but gets
        // the disabled text color.
        chip->setStyleSheet(
            QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 14px; padding: 4px 12px;"
                           " background: %2; color: %3; }"
                           "QPushButton:checked { border-color: %4; background: %5; color: %4; }"
                           "QPushButton:disabled { color: %6; }")
                .arg(AppTheme::divider().name(), AppTheme::surface().name(),
                     AppTheme::textColor(AppTheme::TextStyle::Body).name(), AppTheme::accent().name(),
                     AppTheme::hoverBackground().name(), AppTheme::disabledText().name()));
        m_feeModes->addButton(chip, mode);
        layout->addWidget(chip);
    }
    layout->addStretch(1);
    // idClicked is emitted for user clicks only, so checking a chip from syncTexts does not come
    // back here. The redraw is needed because the mode can change which fields and tiers the rules
    // show.
    connect(m_feeModes, &QButtonGroup::idClicked, this, [this](int mode) {
        m_form.fundFeeMode = mode;
        redraw();
    });
    return row;
}

// The text is the same for all account types, so no pointer is kept and redraw never updates it.
QWidget *AccountFormView::buildInfoBox()
{
    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("feeInfoBox"));
    box->setStyleSheet(QStringLiteral("#feeInfoBox { background: %1; border-radius: 10px; }")
                           .arg(AppTheme::infoBackground().name()));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(6);
    auto *header = new QHBoxLayout;
    auto *icon = TextLabel::plain();
    icon->setPixmap(AccountIcons::pixmap(AccountIcons::Shape::Info, AppTheme::accent(), 18));
    header->addWidget(icon);
    header->addWidget(textLabel(QStringLiteral("费率说明"), AppTheme::TextStyle::BodyStrong, AppTheme::accent()), 1);
    layout->addLayout(header);
    for (const char *line : {"1. 手续费 = 成交金额 × 费率（不足最低手续费时按最低收取）；",
                             "2. 印花税 = 卖出金额 × 印花税率（国家固定收取，买入无）；",
                             "3. 证管费、经手费、过户费等已包含在费率中。"})
        layout->addWidget(noteLabel(QString::fromUtf8(line)));
    return box;
}

// Replaces everything entered so far, tier rows included, hence the extra syncTiers. The editing,
// width and loading states are not part of the form and stay as they are.
void AccountFormView::setForm(const AccountFormTexts &form)
{
    m_form = form;
    redraw();
    syncTiers();
}

// Changes the model and the field together and skips the redraw, since an amount alone does not go
// through a new choice of rows. Setting only the field would let the next redraw bring the old
// text back.
void AccountFormView::setInitialFundText(const QString &text)
{
    m_form[AccountField::InitialFund] = text;
    field(AccountField::InitialFund)->setText(text);
}

void AccountFormView::setCreateTime(qint64 epochMs)
{
    m_form.createTimeMs = epochMs;
    m_createTime->setText(AccountForm::createTimeText(epochMs));
}

void AccountFormView::setWide(bool wide)
{
    if (m_wide == wide)
        return;
    m_wide = wide;
    // A full redraw rather than relayout alone, because the hint of the flat fee threshold also
    // depends on the width.
    redraw();
}

void AccountFormView::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    // Disabling a parent disables its children in Qt, so the expander row takes its switch along
    // and the chip row takes its chips. The row's click handling needs its own check in
    // eventFilter.
    for (QWidget *control : std::initializer_list<QWidget *>{
             m_typeSelector, m_importLater, m_createTime, m_fundExpander, m_feeModeChips, m_backendTiers,
             m_redeemTiers})
        control->setEnabled(!loading);
    for (AccountTextField *input : m_fields) {
        if (input)
            input->setEnabled(!loading);
    }
}

// Puts the current messages on the fields and returns whether the form may be submitted. The
// result comes from the rules and the model, not from the messages on screen. Call it before
// firstFieldWithMessage, which reads the messages set here.
bool AccountFormView::showChecks()
{
    for (std::size_t i = 0; i < accountFieldCount; ++i) {
        const auto id = AccountField(i);
        if (!m_fields[i])
            continue;
        const bool shown = AccountFormRules::isShown(id, m_form, m_editing);
        // Hidden fields are given no message, which also clears one left from a time when the
        // field was shown.
        m_fields[i]->setError(shown ? AccountFormRules::check(id, m_form, m_editing) : std::nullopt);
    }
    if (AccountFormRules::areTiersShown(FeeTierText::Kind::Backend, m_form))
        m_backendTiers->showChecks();
    if (AccountFormRules::areTiersShown(FeeTierText::Kind::Redemption, m_form))
        m_redeemTiers->showChecks();
    return AccountFormRules::isValid(m_form, m_editing);
}

// Finds the topmost visible field with a message, for example to scroll to it. Returns null when
// there is none, and also while the view itself is not visible, because isVisible is then false
// for its children.
QWidget *AccountFormView::firstFieldWithMessage() const
{
    QWidget *first = nullptr;
    int firstTop = 0;
    // The order of findChildren follows the object tree, not the screen, so positions are compared
    // in the view's coordinates. With messages at 420 and 180 the field at 180 wins; at equal
    // height the one found first stays.
    for (AccountTextField *input : findChildren<AccountTextField *>()) {
        if (!input->isVisible() || input->error().isEmpty())
            continue;
        const int top = input->mapTo(this, QPoint(0, 0)).y();
        if (!first || top < firstTop) {
            first = input;
            firstTop = top;
        }
    }
    return first;
}

bool AccountFormView::eventFilter(QObject *watched, QEvent *event)
{
    // Event filters run before a disabled widget discards its mouse events, so the enabled state
    // must be tested here or the row would still react during loading.
    if (watched == m_fundExpander && event->type() == QEvent::MouseButtonRelease && m_fundExpander->isEnabled()) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // A left release counts only inside the row, so dragging off before letting go cancels the
        // click. Releases of other buttons are consumed without effect.
        if (mouse->button() == Qt::LeftButton && m_fundExpander->rect().contains(mouse->position().toPoint()))
            setFundFeesExpanded(!m_form.fundFeesExpanded);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The model gets the new type and its default fees before anything is drawn, so texts, titles and
// cards change together. The tier editors are refreshed separately because redraw leaves them
// alone.
void AccountFormView::pickType(int code)
{
    m_form.accountType = code;
    AccountFeeDefaults::apply(m_form, code);
    redraw();
    syncTiers();
}

void AccountFormView::setImportLater(bool on)
{
    m_form.importLater = on;
    // Overwrites whatever amount was typed, in both directions: with 5000.00 entered, ticking the
    // box gives 0 and unticking it gives 10000.00, not 5000.00 again.
    m_form[AccountField::InitialFund] = on ? QStringLiteral("0") : QStringLiteral("10000.00");
    redraw();
}

void AccountFormView::setFundFeesExpanded(bool expanded)
{
    // Both the switch and the row click lead here; the test keeps a value that is already set from
    // rebuilding the rows.
    if (m_form.fundFeesExpanded == expanded)
        return;
    m_form.fundFeesExpanded = expanded;
    redraw();
}

// Makes the screen follow m_form, so change the model first: a text or choice set only on a
// control is overwritten here.
void AccountFormView::redraw()
{
    syncTexts();
    relayout();
}

// Puts the model's texts and choices into the controls; the tier rows are left alone (syncTiers).
void AccountFormView::syncTexts()
{
    // Hidden fields are filled too, so they show the model's text as soon as a later choice
    // reveals them.
    for (std::size_t i = 0; i < accountFieldCount; ++i) {
        if (m_fields[i])
            m_fields[i]->setText(m_form.texts[i]);
    }
    const bool importLater = m_form.importLater;
    AccountTextField *initialFund = field(AccountField::InitialFund);
    const bool fundReadOnly = AccountFormRules::isInitialFundReadOnly(m_form, m_editing);
    // The star marks a required entry and is dropped when the user cannot type the amount.
    initialFund->setLabel(fundReadOnly ? QStringLiteral("初始资金（元）") : QStringLiteral("初始资金（元） *"));
    initialFund->setReadOnly(fundReadOnly);
    m_importLater->setChecked(importLater);

    m_createTime->setText(AccountForm::createTimeText(m_form.createTimeMs));
    m_createTime->setLabel(m_editing ? QStringLiteral("创建时间") : QStringLiteral("创建时间 *"));
    m_createTime->setReadOnly(true, m_editing);
    // The icon invites a press, and a press does nothing when editing.
    if (!m_editing)
        m_createTime->setEndIcon(QIcon(TradeIcons::calendar(AppTheme::secondaryText(), 18)));

    m_typeSelector->setSelected(m_form.accountType);
    // Both blockers last until the function returns. The model already holds the values being set,
    // so the toggled handlers have nothing to do.
    const QSignalBlocker etfBlocker(m_etfSwitch);
    m_etfSwitch->setChecked(m_form.etfFeeEnabled);
    const QSignalBlocker fundBlocker(m_fundSwitch);
    m_fundSwitch->setChecked(m_form.fundFeesExpanded);
    m_fundStatus->setText(m_form.fundFeesExpanded ? QStringLiteral("已展开") : QStringLiteral("未配置费率"));
    m_fundExpandArrow->setPixmap(AccountIcons::pixmap(
        m_form.fundFeesExpanded ? AccountIcons::Shape::ExpandLess : AccountIcons::Shape::ExpandMore,
        AppTheme::secondaryText(), 20));
    // button returns null for a mode without a chip; the chip checked before then stays checked.
    if (QAbstractButton *chip = m_feeModes->button(m_form.fundFeeMode))
        chip->setChecked(true);
    m_sharePrecision->setHint(QStringLiteral("固定 %1 位小数").arg(m_form.fundSharePrecision));
    field(AccountField::FundFlatFeeThreshold)
        ->setHint(m_wide ? QStringLiteral("如：1000000") : QStringLiteral("如：1000000（0为不封顶）"));

    const bool stock = AccountType::paysAShareFees(m_form.accountType);
    m_etfCard->setTitle(stock ? QStringLiteral("场内基金（ETF/LOF）费率") : QStringLiteral("ETF 独立费率（港股/美股）"));
    m_etfNote->setText(stock ? QStringLiteral("ETF/LOF 按独立费率计费（费率因券商而异，请手动填写）；卖出征收印花税时在下方配置")
                             : QStringLiteral("港股ETF政府豁免印花税、美股ETF常免佣，可单独配置ETF费率组（佣金率+最低佣金+结算费，"
                                              "免印花税/证管费）；买入时按代码段/名称自动识别ETF，识别不准可在交易时手动勾选"));
    // Every type other than Hong Kong gets the US wording here. That does not show for types with
    // neither market, as relayout makes this card visible only when the rules ask for one of the
    // two.
    const bool hongKong = m_form.accountType == AccountType::HongKong;
    const QString marketTitle = hongKong ? QStringLiteral("港股费率（HK）") : QStringLiteral("美股费率（US）");
    m_marketCard->setTitle(marketTitle);
    m_marketNote->setText(hongKong ? QStringLiteral("港股：佣金=max(金额×佣金率, 最低佣金) + 平台费 + 结算费 + 双边印花税")
                                   : QStringLiteral("美股：按股计费（佣金/平台费/结算费均按股），无印花税"));
    m_marketHeading->setText(marketTitle);
    m_marketHeading->setStyleSheet(
        QStringLiteral("color: %1;").arg(hongKong ? AppTheme::accent().name() : AppTheme::success().name()));
}

// Kept apart from redraw so that a switch, a chip or a width change does not reset the tier rows
// being edited. It runs only where the model's tiers may have been replaced: on construction, in
// setForm and in pickType.
void AccountFormView::syncTiers()
{
    m_backendTiers->setRows(m_form.backendTiers);
    m_redeemTiers->setRows(m_form.redeemTiers);
}

// Pairs of the shown fields side by side when wide, one field a line when narrow.
QList<QList<QWidget *>> AccountFormView::lines(const QList<AccountField> &fields) const
{
    // Hidden fields are removed before pairing, so the rest close up: if the second of three is
    // hidden, the first and third share a line.
    QList<QWidget *> shown;
    for (AccountField id : fields) {
        if (AccountFormRules::isShown(id, m_form, m_editing))
            shown.append(field(id));
    }
    QList<QList<QWidget *>> rows;
    // mid stops at the end of the list, so an odd field ends up alone: five shown fields in wide
    // mode give rows of 2, 2 and 1, and the card gives the single one the full width.
    const qsizetype perLine = m_wide ? 2 : 1;
    for (qsizetype i = 0; i < shown.size(); i += perLine)
        rows.append(shown.mid(i, perLine));
    return rows;
}

// Hands each card its rows for the current type, choices and width. Rows are set on hidden cards
// too; their controls stay invisible with the card. The basic and funds cards are not switched
// here, as they are part of every form.
void AccountFormView::relayout()
{
    const auto cardShown = [this](Card card) { return AccountFormRules::isCardShown(card, m_form); };

    m_basicCard->setRows({{m_typeCaption}, {m_typeSelector}, {field(AccountField::AccountName)}});

    QList<QList<QWidget *>> funds;
    if (!m_editing && !AccountType::isFund(m_form.accountType))
        funds.append({m_importLater});
    if (!m_editing)
        funds.append({m_importNote});
    // The creation time is always in this list, so the row is never empty. Wide mode puts both
    // side by side; without the initial fund the time takes the whole line.
    QList<QWidget *> fundAndTime;
    if (AccountFormRules::isShown(AccountField::InitialFund, m_form, m_editing))
        fundAndTime.append(field(AccountField::InitialFund));
    fundAndTime.append(m_createTime);
    if (m_wide) {
        funds.append(fundAndTime);
    } else {
        for (QWidget *control : fundAndTime)
            funds.append({control});
    }
    m_fundsCard->setRows(funds);

    QList<QWidget *> rates;
    for (AccountField id : {AccountField::StampDutyRate, AccountField::MarginRate}) {
        if (AccountFormRules::isShown(id, m_form, m_editing))
            rates.append(field(id));
    }
    // Both rates share one line even in narrow mode, unlike the rows from lines. With neither
    // shown, the card gets no rows at all instead of one empty row.
    m_ratesCard->setRows(rates.isEmpty() ? QList<QList<QWidget *>>() : QList<QList<QWidget *>>{rates});
    m_commissionCard->setRows(lines({AccountField::CommissionRate, AccountField::MinCommission}));

    QList<QList<QWidget *>> etf{{m_etfNote}, {m_etfSwitchRow}};
    etf += lines({AccountField::EtfCommissionRate, AccountField::EtfMinCommission, AccountField::EtfManagementRate,
                  AccountField::EtfHandlingRate, AccountField::EtfClearingRate, AccountField::EtfStampDutyRate});
    m_etfCard->setRows(etf);

    // One card serves both markets: the list names the fields of both, and lines keeps those the
    // rules show for the current type.
    QList<QList<QWidget *>> market{{m_marketNote}, {m_marketHeading}};
    market += lines({AccountField::HkCommissionRate, AccountField::HkMinCommission, AccountField::HkPlatformFee,
                     AccountField::HkClearingRate, AccountField::UsCommissionPerShare, AccountField::UsMinCommission,
                     AccountField::UsPlatformPerShare, AccountField::UsMinPlatform, AccountField::UsClearingPerShare,
                     AccountField::UsMinClearing});
    m_marketCard->setRows(market);
    m_fundCard->setRows(fundRows());

    m_ratesCard->setVisible(cardShown(Card::Rates));
    m_commissionCard->setVisible(cardShown(Card::Commission));
    m_etfCard->setVisible(cardShown(Card::ExchangeFund));
    m_marketCard->setVisible(cardShown(Card::HongKong) || cardShown(Card::Us));
    m_fundCard->setVisible(cardShown(Card::Fund));
}

QList<QList<QWidget *>> AccountFormView::fundRows() const
{
    QList<QList<QWidget *>> rows{{m_fundIntro}, {m_fundDivider}, {m_fundExpander}};
    // Collapsing only takes the controls off the card; their texts, mode and tiers remain in
    // m_form and return when it is expanded.
    if (!m_form.fundFeesExpanded)
        return rows;
    rows.append(Row{m_fundNote});
    rows.append(Row{m_feeModeHeading});
    rows.append(Row{m_feeModeChips});
    rows += lines({AccountField::FundSubscribeRate, AccountField::FundSubscribeMinFee,
                   AccountField::FundFlatFeeThreshold, AccountField::FundSubscribeFlatFee});
    if (AccountFormRules::areTiersShown(FeeTierText::Kind::Backend, m_form))
        rows.append(Row{m_backendTiers});
    rows.append(Row{m_redeemTiers});
    rows += lines({AccountField::FundManageRate, AccountField::FundCustodyRate});
    rows.append(Row{field(AccountField::FundServiceRate)});
    // The share precision is informative only, so narrow mode omits it, and setRows hides it if it
    // was on the card before.
    if (m_wide)
        rows.append(Row{field(AccountField::FundMinSubscribe), m_sharePrecision});
    else
        rows.append(Row{field(AccountField::FundMinSubscribe)});
    return rows;
}
