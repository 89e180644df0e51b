/*
 * Builds one form that serves both a new plan and a change to an existing one; whether a plan
 * record was handed in decides the titles, the starting values and the id sent on saving. The
 * cycle, execution day and next pay date live in members that the pickers write, while the amount
 * stays in its text field until it is read. Each show method paints its labels from that state, so
 * a change to a member has to be followed by the matching show call. The coroutines started from
 * the constructor and the clicks are not awaited, so each holds a QPointer to the dialog and tests
 * it after waiting.
 */
#include "features/fund/presentation/dip/fund_dip_edit_dialog.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/dialog_stop.h"
#include "shared/widgets/floating_note.h"
#include "features/fund/domain/dip_pay_dates.h"
#include "features/fund/domain/dip_plan_body.h"
#include "features/fund/domain/dip_plan_record.h"
#include "features/fund/domain/dip_plan_texts.h"
#include "features/fund/presentation/dip/dip_cycle_picker.h"
#include "features/fund/presentation/dip/dip_date_picker.h"
#include "features/fund/presentation/dip/fund_nav_lines.h"
#include "features/fund/presentation/widgets/fund_dialog_parts.h"
#include "shared/widgets/platform_button.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <chrono>

namespace {

constexpr std::chrono::seconds kDipNoticeTime{2};
constexpr int kDipRingDiameter = 18;

QLabel *fieldTitle(const QString &text)
{
    return TextLabel::create(text, AppTheme::TextStyle::BodyStrong);
}

// A missing change is grey, while a change of exactly 0.0 is a present value and goes to the
// theme's own rule: the test asks whether the optional holds something, not whether the number is
// zero.
QColor changeColor(std::optional<double> change)
{
    if (!change)
        return AppTheme::secondaryText();
    return AppTheme::changeColour(*change);
}

} // namespace

// The arguments are taken by value because a coroutine keeps its parameters in its own frame;
// references could dangle while the dialog is open.
QCoro::Task<bool> FundDipEditDialog::open(QWidget *context, ApiService api, qint64 accountId, QString fundCode,
                                          QString fundName, std::optional<QJsonObject> plan)
{
    auto *dialog = new FundDipEditDialog(context, std::move(api), accountId, std::move(fundCode),
                                         std::move(fundName), std::move(plan));
    const QVariant saved = co_await dialog->showForResult();
    // The successful save pops with true. A result without a value reads as false here, since an
    // empty QVariant converts to false.
    co_return saved.toBool();
}

// m_reads is derived from m_api, so it has to be initialised after it; the member order in the
// class sets this, not the order of this list.
FundDipEditDialog::FundDipEditDialog(QWidget *context, ApiService api, qint64 accountId, QString fundCode,
                                     QString fundName, std::optional<QJsonObject> plan)
    : OverlayDialog(context, {.maxWidth = dialogWidth, .maxHeight = dialogHeight, .fill = true}),
      m_api(std::move(api)),
      m_reads(m_api.stoppedBy(DialogStop::of(*this))),
      m_accountId(accountId),
      m_fundCode(std::move(fundCode)),
      m_fundName(std::move(fundName)),
      m_plan(std::move(plan))
{
    setObjectName(QStringLiteral("FundDipEditDialog"));
    // Without a plan the members keep the defaults of the class, cycle "week" with day 1, and no
    // pay date until the load or the user sets one.
    if (m_plan) {
        m_cycleType = DipPlanRecord::cycleType(*m_plan);
        m_executeDay = DipPlanRecord::executeDay(*m_plan);
        m_nextPayDate = DipPlanRecord::nextPayDate(*m_plan);
    }

    QWidget *panel = FundDialogParts::roundedPanel(QStringLiteral("fundDipEditPanel"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(20, 16, 20, 20);
    layout->setSpacing(12);
    QLabel *title = TextLabel::create(m_plan ? QStringLiteral("修改定投计划") : QStringLiteral("新增定投计划"),
                                      AppTheme::TextStyle::Subtitle);
    title->setObjectName(QStringLiteral("dialogTitle"));
    layout->addWidget(FundDialogParts::titleBar(title, this));
    layout->addWidget(buildHeader());
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(buildForm());
    // QScrollArea::setWidget() turns the widget's autoFillBackground on, so this must come after
    // it; set earlier it would be undone and the form would paint over the panel's background.
    scroll->widget()->setAutoFillBackground(false);
    layout->addWidget(scroll, 1);
    m_save = PlatformButton::dialogAction(m_plan ? QStringLiteral("保存修改") : QStringLiteral("保存定投计划"),
                                          [this] { save(); });
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_save->setRingDiameter(kDipRingDiameter);
    m_save->setMinimumHeight(44);
    layout->addWidget(m_save);
    setPanel(panel);

    // From here on the widgets of the header and the form exist, which the show methods rely on:
    // they use the label pointers without a null test.
    if (m_plan)
        m_amount->setText(DipPlanRecord::amountText(*m_plan));
    showNav();
    // Needed although a text change also refreshes the line: a new plan sets no text, and setting
    // an empty text on an empty field emits no textChanged.
    showFeeLine();
    showCycle();
    showNextDate();
    // Comes last because the coroutine runs at once up to its first wait, and goes on to write to
    // the labels built above.
    loadNav();
}

QWidget *FundDipEditDialog::buildHeader()
{
    auto *header = new QFrame;
    header->setObjectName(QStringLiteral("fundHeader"));
    // The selector names the frame's object name, so the background and the rounded corners stay
    // on the frame and are not inherited by the labels inside it.
    header->setStyleSheet(QStringLiteral("#fundHeader { background: %1; border-radius: 8px; }")
                              .arg(AppTheme::css(AppTheme::subtleBackground())));
    auto *layout = new QVBoxLayout(header);
    layout->setContentsMargins(14, 10, 14, 10);
    layout->setSpacing(6);

    const FundNavLines::Labels nav = FundNavLines::addTo(layout, m_fundName, DipPlanTexts::editorBareCode(m_fundCode));
    m_navValue = nav.navValue;
    m_navChange = nav.navChange;
    m_navDate = nav.navDate;
    return header;
}

// Creates the amount field and the labels for fee, cycle and date, but leaves the texts of those
// labels empty; the constructor fills them through the show methods once the whole form stands.
QWidget *FundDipEditDialog::buildForm()
{
    auto *form = new QWidget;
    auto *layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 4, 4, 4);
    layout->setSpacing(8);

    layout->addWidget(fieldTitle(QStringLiteral("同步定投金额")));
    auto *amountBox = new QFrame;
    amountBox->setObjectName(QStringLiteral("amountBox"));
    // The second rule is meant to reach the line edit inside the box: it loses its own border and
    // background, so sign and field look like one input.
    amountBox->setStyleSheet(QStringLiteral("#amountBox { border: 1px solid %1; border-radius: 6px; background: %2; }"
                                            " QLineEdit { border: none; background: transparent; }")
                                 .arg(AppTheme::css(AppTheme::border()), AppTheme::css(AppTheme::surface())));
    auto *amountLayout = new QHBoxLayout(amountBox);
    amountLayout->setContentsMargins(12, 4, 12, 4);
    amountLayout->addWidget(TextLabel::create(QStringLiteral("¥"), AppTheme::TextStyle::BodyLarge));
    m_amount = new QLineEdit;
    m_amount->setObjectName(QStringLiteral("amountField"));
    m_amount->setPlaceholderText(QStringLiteral("输入已定投金额"));
    // This is a hint to on-screen keyboards and checks nothing. The text is passed on as typed, to
    // the fee line and, on saving, to DipPlanBody::build().
    m_amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_amount->setFont(AppTheme::font(AppTheme::TextStyle::BodyLarge));
    m_amount->setMinimumHeight(36);
    connect(m_amount, &QLineEdit::textChanged, this, [this] { showFeeLine(); });
    amountLayout->addWidget(m_amount, 1);
    layout->addWidget(amountBox);
    m_feeLine = TextLabel::coloured(QString(), AppTheme::TextStyle::Caption, AppTheme::secondaryText());
    m_feeLine->setObjectName(QStringLiteral("feeLine"));
    m_feeLine->setWordWrap(true);
    layout->addWidget(m_feeLine);

    layout->addSpacing(8);
    layout->addWidget(fieldTitle(QStringLiteral("原平台定投周期")));
    QPushButton *cycleRow = selectionRow(QStringLiteral("cycleRow"), &m_cycleText);
    // The returned task is dropped; the coroutine still runs to its end by itself, which is why
    // pickCycle() guards against the dialog being gone.
    connect(cycleRow, &QPushButton::clicked, this, [this] { pickCycle(); });
    layout->addWidget(cycleRow);

    layout->addSpacing(8);
    layout->addWidget(fieldTitle(QStringLiteral("下次定投时间")));
    QPushButton *dateRow = selectionRow(QStringLiteral("dateRow"), &m_dateText);
    connect(dateRow, &QPushButton::clicked, this, [this] { pickDate(); });
    layout->addWidget(dateRow);
    layout->addStretch(1);
    return form;
}

// Hands the row back and writes its label through `text`, so that the caller can keep it in a
// member for later repainting. The label's object name is derived from the row's: "cycleRow" gives
// "cycleRowText".
QPushButton *FundDipEditDialog::selectionRow(const QString &objectName, QLabel **text)
{
    QPushButton *row = FundDialogParts::cardButton(objectName, AppTheme::surface(), AppTheme::border(), 6);
    row->setMinimumHeight(44);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 0, 10, 0);
    *text = TextLabel::create(QString(), AppTheme::TextStyle::Body);
    (*text)->setObjectName(objectName + QStringLiteral("Text"));
    layout->addWidget(*text, 1);
    layout->addWidget(FundDialogParts::icon(FundScreenIcons::Shape::ChevronDown, AppTheme::secondaryText(), 16));
    return row;
}

// Only a failure-free load changes anything; a new plan then starts at the first candidate date, unless
// the user chose one meanwhile.
QCoro::Task<> FundDipEditDialog::loadNav()
{
    QPointer guard(this);
    const ApiResult<QList<QJsonObject>> rows = co_await m_reads.getKLineData(m_fundCode, 10);
    // The guard is tested first, since after the dialog's destruction no member may be touched any
    // more.
    if (!guard || !rows)
        co_return;
    m_nav = FundNavReading::fromRows(*rows);
    showNav();
    // A plan under change is left alone even if its record has no pay date. For a new plan, a date
    // set while the rows were loading, by either picker, is kept.
    if (!m_plan && !m_nextPayDate) {
        const QList<qint64> candidates = DipPayDates::candidates(m_cycleType, m_executeDay);
        if (!candidates.isEmpty()) {
            m_nextPayDate = candidates.constFirst();
            showNextDate();
        }
    }
}

QCoro::Task<> FundDipEditDialog::pickCycle()
{
    QPointer guard(this);
    const DipCycleChoice current{m_cycleType, m_executeDay};
    const std::optional<DipCycleChoice> chosen = co_await DipCyclePicker::choose(this, current);
    if (!guard || !chosen)
        co_return;
    m_cycleType = chosen->cycleType;
    m_executeDay = chosen->executeDay;
    // The old date belonged to the old cycle, so it gives way to the first candidate of the new
    // one. The candidates are computed after both members are set, and the list is tested because
    // constFirst() must not be called on an empty one.
    const QList<qint64> candidates = DipPayDates::candidates(m_cycleType, m_executeDay);
    if (!candidates.isEmpty())
        m_nextPayDate = candidates.constFirst();
    showCycle();
    showNextDate();
}

QCoro::Task<> FundDipEditDialog::pickDate()
{
    // Computed anew on each click, so the choice follows the cycle as it stands now. With no
    // candidates the picker is not opened at all.
    const QList<qint64> candidates = DipPayDates::candidates(m_cycleType, m_executeDay);
    if (candidates.isEmpty())
        co_return;
    QPointer guard(this);
    const std::optional<qint64> chosen = co_await DipDatePicker::choose(this, candidates, m_nextPayDate);
    if (!guard || !chosen)
        co_return;
    m_nextPayDate = *chosen;
    showNextDate();
}

// Collects the form into a draft, lets DipPlanBody turn it into the request body and sends that.
// The dialog closes after a success; after a failure it stays open with the user's entries.
QCoro::Task<> FundDipEditDialog::save()
{
    DipPlanDraft draft;
    // The id is set just for a plan under change; for a new plan the draft keeps its initial
    // planId.
    if (m_plan)
        draft.planId = DipPlanRecord::id(*m_plan);
    draft.accountId = m_accountId;
    draft.fundCode = m_fundCode;
    draft.fundName = m_fundName;
    draft.amountText = m_amount->text();
    // The same rate as in showFeeLine(), so the estimate the user saw and the saved plan rest on
    // one figure.
    draft.feeRate = DipPlanRecord::feeRate(m_plan);
    draft.cycleType = m_cycleType;
    draft.executeDay = m_executeDay;
    draft.nextPayDate = m_nextPayDate;
    const std::expected<OrderedJsonObject, QString> body = DipPlanBody::build(draft);
    // The error is already a text for the user. This return comes before the button turns busy, so
    // there is nothing to reset and no request has been sent.
    if (!body) {
        FloatingNote::show(this, body.error(), kDipNoticeTime);
        co_return;
    }
    QPointer guard(this);
    m_save->setBusy(true);
    // Sent through m_api, not m_reads, so that closing the dialog does not stop a save under way.
    const ApiResult<qint64> saved = co_await m_api.saveDipPlan(*body);
    if (!guard)
        co_return;
    if (!saved) {
        // Just the failure path releases the button; after a success it stays busy while the
        // dialog closes.
        m_save->setBusy(false);
        FloatingNote::show(this, QStringLiteral("保存失败: ") + saved.error().printed(), kDipNoticeTime);
        co_return;
    }
    // On the opener's window, so that it stays after this dialog has closed.
    FloatingNote::show(parentWidget() ? parentWidget() : this, QStringLiteral("定投计划已保存"), kDipNoticeTime);
    pop(true);
}

void FundDipEditDialog::showNav()
{
    m_navValue->setText(DipPlanTexts::nav(m_nav.nav));
    m_navChange->setText(DipPlanTexts::dayChange(m_nav.dayChange));
    FundDialogParts::setTextColor(m_navChange, changeColor(m_nav.dayChange));
    m_navDate->setText(DipPlanTexts::navDateLine(m_nav.navDate));
}

void FundDipEditDialog::showFeeLine()
{
    m_feeLine->setText(DipPlanTexts::feeLine(m_amount->text(), DipPlanRecord::feeRate(m_plan)));
}

void FundDipEditDialog::showCycle()
{
    // An empty text means there is no cycle to describe; the row then shows a prompt in the
    // secondary colour instead of a value in the body colour.
    const QString text = DipPlanTexts::cycleText(m_cycleType, m_executeDay);
    m_cycleText->setText(text.isEmpty() ? QStringLiteral("选择周期") : text);
    FundDialogParts::setTextColor(m_cycleText, text.isEmpty() ? AppTheme::secondaryText()
                                                              : AppTheme::textColor(AppTheme::TextStyle::Body));
}

void FundDipEditDialog::showNextDate()
{
    // Presence of the optional decides both the text and the colour, so prompt and value cannot be
    // mixed up.
    m_dateText->setText(m_nextPayDate ? DipPlanTexts::dateWithWeek(*m_nextPayDate) : QStringLiteral("选择首期定投日期"));
    FundDialogParts::setTextColor(m_dateText, m_nextPayDate ? AppTheme::textColor(AppTheme::TextStyle::Body)
                                                            : AppTheme::secondaryText());
}
