/*
 * Shows the form that adds or edits a condition and carries its save through the bloc. The
 * constructor fills the fields from the given condition, if there is one, and then attaches to a
 * bloc at once or when the page is first shown. submit() checks the texts, marks the save as
 * pending and sends the event. The answer comes back through onConditionState(), which either
 * closes the page or shows the error and leaves the form open. The bloc is shared with the list,
 * so its loading locks this form too.
 */
#include "features/condition/presentation/condition_add_page.h"

#include "shared/theme/app_theme.h"
#include "shared/bloc/root_link.h"
#include "shared/widgets/floating_note.h"
#include "shared/bloc/bloc_registry.h"
#include "core/errors/error_handler.h"
#include "features/auth/presentation/widgets/auth_style.h"
#include "features/condition/bloc/condition_bloc.h"
#include "features/condition/presentation/widgets/condition_rows_card.h"
#include "shared/navigation/navigator.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/page_app_bar.h"
#include "shared/widgets/text_label.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include <chrono>

using namespace std::chrono_literals;

ConditionAddPage::ConditionAddPage(std::optional<TradeCondition> condition, ConditionBloc *bloc, QWidget *parent)
    : QWidget(parent), m_condition(std::move(condition))
{
    setObjectName(QStringLiteral("ConditionAddPage"));
    // A child widget does not paint its palette's Window colour by itself; without this the colour
    // set below would not show.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, AppTheme::subtleBackground());
    setPalette(palette);

    auto *bar = new PageAppBar(isEditing() ? QStringLiteral("编辑买卖条件") : QStringLiteral("新增买卖条件"),
                               PageAppBar::TitlePlacement::Centre);
    bar->setLeading(PageAppBar::Leading::Back);

    m_market = new ConditionRowsCard(QStringLiteral("大盘信号"), PageIcons::Shape::Globe, maxMarketSignals,
                                     QStringLiteral("如：上证指数上涨0.5%以上"),
                                     m_condition ? m_condition->marketIndicators : QStringList());
    m_market->setObjectName(QStringLiteral("marketSignals"));
    m_stock = new ConditionRowsCard(QStringLiteral("个股要求"), PageIcons::Shape::Chart, maxStockRequirements,
                                    QStringLiteral("如：市盈率低于行业平均"),
                                    m_condition ? m_condition->stockIndicators : QStringList());
    m_stock->setObjectName(QStringLiteral("stockRequirements"));
    m_save = new BusyButton(isEditing() ? QStringLiteral("保存修改") : QStringLiteral("保存条件"), 20);
    m_save->setObjectName(QStringLiteral("saveConditionButton"));
    m_save->setFixedHeight(50);
    m_save->setFont(AppTheme::font(AppTheme::TextStyle::BodyStrong));
    m_save->setStyleSheet(AuthStyle::primaryButtonStyleSheet(8));
    connect(m_save, &QPushButton::clicked, this, &ConditionAddPage::submit);

    auto *form = new QWidget;
    auto *formLayout = new QVBoxLayout(form);
    formLayout->setContentsMargins(16, 16, 16, 16);
    formLayout->setSpacing(16);
    // Creates m_name and m_nameError, so it has to run before attach(), whose applyBusy() uses
    // m_name without a check.
    formLayout->addWidget(buildNameCard());
    formLayout->addWidget(m_market);
    formLayout->addWidget(m_stock);
    formLayout->addWidget(m_save);
    formLayout->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(form);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(scroll, 1);

    // Attaching comes last because it applies the busy state to all the input widgets at once.
    if (bloc)
        attach(*bloc);
    RootLink::onShow(this, [this](BlocRegistry &blocs) {
        if (!m_bloc)
            attach(blocs.get<ConditionBloc>());
    });
}

QWidget *ConditionAddPage::buildNameCard()
{
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("conditionNameCard"));
    // The selector by object name keeps the background and the rounded corners on the card, so the
    // labels and the edit inside do not take them over.
    card->setStyleSheet(
        QStringLiteral("#conditionNameCard { background: %1; border-radius: 8px; }").arg(AppTheme::surface().name()));
    auto *title = new QHBoxLayout;
    title->setSpacing(0);
    title->addWidget(TextLabel::create(QStringLiteral("条件名称"), AppTheme::TextStyle::Subtitle));
    title->addWidget(TextLabel::coloured(QStringLiteral(" *"), AppTheme::TextStyle::Subtitle, AppTheme::errorRed()));
    title->addStretch(1);

    m_name = new QLineEdit(m_condition ? m_condition->conditionName : QString());
    m_name->setObjectName(QStringLiteral("conditionNameEdit"));
    m_name->setPlaceholderText(QStringLiteral("如：均线多头策略"));
    m_name->setMinimumHeight(36);
    m_nameError = TextLabel::coloured(QString(), AppTheme::TextStyle::Caption, AppTheme::errorRed());
    m_nameError->hide();
    // The message speaks of the name it was given for: it goes as soon as the name changes.
    connect(m_name, &QLineEdit::textChanged, m_nameError, &QWidget::hide);

    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(8);
    layout->addLayout(title);
    layout->addWidget(m_name);
    layout->addWidget(m_nameError);
    return card;
}

QString ConditionAddPage::nameError() const
{
    // isHidden() tells whether the label itself was hidden, not whether it is on screen, so a
    // message counts even while the page is not shown.
    return m_nameError->isHidden() ? QString() : m_nameError->text();
}

void ConditionAddPage::attach(ConditionBloc &bloc)
{
    // The first bloc stays. A second connection would run onConditionState() twice for each
    // change.
    if (m_bloc)
        return;
    m_bloc = &bloc;
    connect(m_bloc, &BlocBase::stateChanged, this, &ConditionAddPage::onConditionState);
    // The bloc may already be loading when the page attaches, and no signal would tell of that, so
    // its present state is applied here.
    applyBusy(std::holds_alternative<ConditionLoading>(m_bloc->state()));
}

// Only the answer to this page's own save is this page's: the list beneath loads through the same bloc.
void ConditionAddPage::onConditionState()
{
    // A copy, because the pointers taken below look into it and must outlast a change of the
    // bloc's state while the note or the dialog is shown.
    const ConditionState state = m_bloc->state();
    // Applied before the m_saving check, so a load begun by the list locks and frees the form as
    // well.
    applyBusy(std::holds_alternative<ConditionLoading>(state));
    if (!m_saving)
        return;
    if (const auto *success = std::get_if<ConditionOperationSuccess>(&state)) {
        // Cleared first, so that a later success, such as one for a delete, is not taken for this
        // save.
        m_saving = false;
        // The note is put on the window rather than on the page, which is about to leave.
        FloatingNote::show(window(), success->message, 1s, FloatingNote::Tone::Success);
        leave();
    } else if (const auto *failure = std::get_if<ConditionFailure>(&state)) {
        m_saving = false;
        // The page stays open with what was typed, and with m_saving cleared the user can submit
        // again.
        ErrorHandler::showErrorDialog(this, failure->failure);
    }
}

void ConditionAddPage::applyBusy(bool busy)
{
    m_name->setEnabled(!busy);
    m_market->setBusy(busy);
    m_stock->setBusy(busy);
    m_save->setBusy(busy);
}

// A name of blanks only is refused as well: it would be saved as a condition without a name.
void ConditionAddPage::submit()
{
    // There is no bloc until the page has attached, and the QPointer turns null again if the bloc
    // is destroyed. The other two conditions keep a second click from sending the same save twice.
    if (!m_bloc || m_saving || m_save->isBusy())
        return;
    // A name typed as "  A  " is sent as "A", while one of three blanks becomes empty and stops
    // below.
    const QString name = m_name->text().trimmed();
    m_nameError->setText(QStringLiteral("请输入条件名称"));
    // The label is set either way, so a message from an earlier attempt goes once the name is
    // filled in.
    m_nameError->setVisible(name.isEmpty());
    if (name.isEmpty())
        return;
    // The checks run from top to bottom and stop at the first that fails, so the user meets one
    // message at a time.
    const QStringList market = m_market->texts();
    if (market.isEmpty()) {
        ErrorHandler::showErrorDialog(this, Failure::business(QStringLiteral("请至少输入一个大盘信号")));
        return;
    }
    const QStringList stock = m_stock->texts();
    if (stock.isEmpty()) {
        ErrorHandler::showErrorDialog(this, Failure::business(QStringLiteral("请至少输入一个个股要求")));
        return;
    }
    // Set before the event goes out, so that an answer arriving during add() would still count as
    // this page's.
    m_saving = true;
    // The stored id decides between the two events: with it the existing condition is changed,
    // without it a new one is added.
    if (m_condition)
        m_bloc->add(UpdateConditionEvent{m_condition->id, name, market, stock});
    else
        m_bloc->add(AddConditionEvent{name, market, stock});
}

// The list beneath reloads on the same success; the page only leaves.
void ConditionAddPage::leave()
{
    // The page may stand outside a navigator, in which case nothing is closed. Otherwise true is
    // handed back as the result of the page.
    if (Navigator *navigator = Navigator::of(this))
        navigator->pop(true);
}
